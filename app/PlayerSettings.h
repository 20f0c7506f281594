/** @file PlayerSettings.h Which preferences are the player's settings (kept in the config folder) rather than
 * progress (kept in the save), and their one move out of the save. */
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class JsonPreferencesFile;
class PreferencesStore;
} // namespace engine

namespace kestrova {

class PlayerSettings {
public:
    PlayerSettings() = delete;

    // The window's last size in windowed mode, in points: kept at the end of a run, used at the next.
    static constexpr std::string_view kWindowWidth = "DisplayWindowWidth";
    static constexpr std::string_view kWindowHeight = "DisplayWindowHeight";

    // Controls ("Binding.<Action>") and the window ("Display..."): what a person sets once for the machine.
    static bool IsSetting(std::string_view key);

    // Every setting key the game writes today: each control's binding and the window's settings.
    static std::vector<std::string> Keys();

    // Earlier releases kept the settings in the save. When the settings file did not exist yet, copies every
    // setting the save holds into it and writes it (an empty one too, so the move happens once). The save
    // keeps its copies, untouched, so an earlier release run on the same save still finds them. True when
    // the file was written now.
    static bool MoveOutOfSaveOnce(const engine::PreferencesStore& save,
                                  engine::JsonPreferencesFile& settings);
};

} // namespace kestrova
