/** @file DisplaySettings.cpp */
#include "app/DisplaySettings.h"

#include <algorithm>
#include <iterator>

#include "engine/store/PreferencesStore.h"

namespace kestrova {

namespace {

// Keeps the window choices in memory and mirrors them to the preferences store when the engine has
// one. Loading leaves the version alone; a change made afterwards updates the field, moves the
// version for whoever polls it, then writes its own key. Without a store the choices still work,
// but last only as long as this object.
engine::PreferencesStore* Store() {
    engine::Engine& engine = engine::Engine::Current();
    return engine.HasPreferences() ? &engine.Preferences() : nullptr;
}

bool KnownScale(int percent) {
    return std::find(std::begin(DisplaySettings::kRenderScales), std::end(DisplaySettings::kRenderScales),
                     percent) != std::end(DisplaySettings::kRenderScales);
}

} // namespace

void DisplaySettings::OnSingletonSetUp() {
    if (engine::PreferencesStore* store = Store()) {
        fullscreen_ = store->GetInt(kFullscreen) != 0;
        // An absent or hand-edited value draws the whole picture.
        const int scale = store->HasKey(kRenderScale) ? store->GetInt(kRenderScale) : 100;
        renderScale_ = KnownScale(scale) ? scale : 100;
    }
}

void DisplaySettings::SetFullscreen(bool fullscreen) {
    // Setting the value it already has returns before the version moves, so nothing is written or
    // applied again.
    if (fullscreen == fullscreen_) {
        return;
    }
    fullscreen_ = fullscreen;
    ++version_;
    if (engine::PreferencesStore* store = Store()) {
        store->SetInt(kFullscreen, fullscreen ? 1 : 0);
    }
}

void DisplaySettings::CycleRenderScale() {
    const auto* at = std::find(std::begin(kRenderScales), std::end(kRenderScales), renderScale_);
    // The end test comes first, so at + 1 is formed only from a real entry. 75 goes to 50, and 50,
    // the last, wraps to 100.
    renderScale_ =
        (at == std::end(kRenderScales) || at + 1 == std::end(kRenderScales)) ? kRenderScales[0] : at[1];
    ++version_;
    if (engine::PreferencesStore* store = Store()) {
        store->SetInt(kRenderScale, renderScale_);
    }
}

std::string DisplaySettings::FullscreenCaption() const {
    return fullscreen_ ? "Full screen: On" : "Full screen: Off";
}

std::string DisplaySettings::RenderScaleCaption() const {
    return "Picture: " + std::to_string(renderScale_) + " %";
}

} // namespace kestrova
