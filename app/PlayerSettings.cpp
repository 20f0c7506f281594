/** @file PlayerSettings.cpp */
#include "app/PlayerSettings.h"

#include "app/ControlBindings.h"
#include "app/DisplaySettings.h"
#include "engine/runtime/InputBindings.h"
#include "engine/runtime/Log.h"
#include "engine/store/JsonPreferencesFile.h"

namespace kestrova {

// Tells settings from progress by key, and copies the settings out of the save once. IsSetting
// goes by prefix alone, while Keys lists exact names and takes the actions from the installed
// control bindings, so a new action is included without a change here. MoveOutOfSaveOnce walks
// that list; a new setting that is not a binding has to be added to it to be moved.
bool PlayerSettings::IsSetting(std::string_view key) {
    return key.starts_with("Binding.") || key.starts_with("Display");
}

std::vector<std::string> PlayerSettings::Keys() {
    engine::InputBindings bindings;
    InstallControlBindings(bindings, nullptr);
    std::vector<std::string> keys;
    for (const std::string& action : bindings.ActionNames()) {
        keys.push_back(engine::InputBindings::PreferenceKey(action));
    }
    for (std::string_view key :
         {DisplaySettings::kFullscreen, DisplaySettings::kRenderScale, kWindowWidth, kWindowHeight}) {
        keys.emplace_back(key);
    }
    return keys;
}

bool PlayerSettings::MoveOutOfSaveOnce(const engine::PreferencesStore& save,
                                       engine::JsonPreferencesFile& settings) {
    if (settings.Existed()) {
        return false;
    }
    // A value's kind is not asked for by the store: a text read with a default no text equals is an integer.
    constexpr std::string_view kNotText = "\x01";
    int moved = 0;
    for (const std::string& key : Keys()) {
        // A value already in the settings wins over the save's, and a key the save lacks is left
        // unset rather than written with a default.
        if (!save.HasKey(key) || settings.HasKey(key)) {
            continue;
        }
        const std::string text = save.GetString(key, kNotText);
        if (text == kNotText) {
            settings.SetInt(key, save.GetInt(key));
        } else {
            settings.SetString(key, text);
        }
        ++moved;
    }
    // A failed write reports false, although the copied values are already set in the settings
    // object.
    if (!settings.Write()) {
        return false;
    }
    if (moved > 0) {
        engine::Log::Info("Moved " + std::to_string(moved) + " settings from the save into \"" +
                          settings.Path() + "\"; the save keeps its copy");
    }
    return true;
}

} // namespace kestrova
