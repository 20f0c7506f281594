/** @file ScreenshotDirector.h Decides when the window's picture is worth keeping: each screen once it has
 * settled, and every so many seconds. */
#pragma once

#include <string>

#include "engine/scene/Behaviour.h"

namespace kestrova {

// A screen is what a player sees as one: the loaded scenes and the panels and pop-ups shown in them. When
// that changes, the director waits until nothing has changed for kSettleSeconds (tweens have run, the loading
// dots are gone) and then asks for one picture, named after the screen, such as "004-Level-Select-Panel.png".
// With an interval it asks for one more every so many seconds of the engine's unscaled time from when it was
// configured, named "...-at-12s.png".
//
// It only decides. The window loop takes the request after the frame is drawn (TakeRequest) and writes the
// file, so the picture is the frame the player saw.
class ScreenshotDirector : public engine::Behaviour {
public:
    static constexpr double kSettleSeconds = 1.0;

    ScreenshotDirector() = default;
    ScreenshotDirector(const ScreenshotDirector&) = default;

    void Configure(std::string folder, double everySeconds);
    void OnLateFrame() override;

    // The file to write for the frame just drawn, once; empty when none is due.
    std::string TakeRequest();
    // The screen as it is now, in words: "Menu: Main Menu Panel + Settings Popup".
    static std::string DescribeScreen();
    int Requested() const { return counter_; }

private:
    void Request(const std::string& name);

    std::string folder_;
    double everySeconds_ = 0.0;
    std::string screen_;
    double changedAt_ = 0.0;
    bool taken_ = false;
    double startedAt_ = -1.0;
    double nextTimed_ = -1.0;
    int counter_ = 0;
    std::string pending_;
};

} // namespace kestrova
