/** @file AdMoment.h A moment of play at which the game asks for an ad: when the screen carrying this
 * component comes into view. */
#pragma once

#include "engine/scene/Behaviour.h"

class AdMoment : public engine::Behaviour {
public:
    enum class Kind { Interstitial, Rewarded };

    // A screen shown and hidden again while it is being built is no moment: the ask waits for the first
    // frame the screen is still in view.
    void OnActivated() override { pending_ = true; }
    void OnDeactivated() override { pending_ = false; }
    // Asks through the scene's AdsColler, as a wired button would; the placements refuse while ads are off.
    void OnFrame() override;

    Kind kind = Kind::Interstitial;

private:
    bool pending_ = false;
};
