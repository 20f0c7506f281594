/** @file AdButtons.h The two ad buttons of the game's screens: the ad moment's button and the movie button.
 */
#pragma once

#include "ui/OverrideButton.h"

// The click sound, then the boot component's ad moment (which shows no ad of its own).
class ShowAdButton : public Bus_UI::OverrideButton {
public:
    void ButtonClick() override;
};

// Only the click sound: what a movie button should play is not decided, so it plays none.
class PlayMovieButton : public Bus_UI::OverrideButton {};
