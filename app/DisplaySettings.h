/** @file DisplaySettings.h How the player wants the window: full screen or not, and the picture's size. */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/Singleton.h"

namespace kestrova {

// Kept in the preferences store under keys of its own, read when the manager is first used and written when a
// value changes, as the game's other settings are. The window reads it every frame and applies a change when
// Version() moves; headless runs keep it and never look.
class DisplaySettings : public Singleton<DisplaySettings> {
public:
    static constexpr std::string_view kFullscreen = "DisplayFullscreen";
    static constexpr std::string_view kRenderScale = "DisplayRenderScale";
    // The scene drawn at this many percent of the window's size; the interface stays sharp.
    static constexpr int kRenderScales[] = {100, 75, 50};

    DisplaySettings() = default;
    DisplaySettings(const DisplaySettings&) = default;

    void OnSingletonSetUp();

    bool Fullscreen() const { return fullscreen_; }
    void SetFullscreen(bool fullscreen);
    int RenderScalePercent() const { return renderScale_; }
    // To the next of kRenderScales, after the last back to the first.
    void CycleRenderScale();

    std::uint32_t Version() const { return version_; }
    std::string FullscreenCaption() const;
    std::string RenderScaleCaption() const;

private:
    bool fullscreen_ = false;
    int renderScale_ = 100;
    std::uint32_t version_ = 0;
};

} // namespace kestrova
