/** @file AdsColler.h The actions scene buttons and animation events are wired to: the only way a display or
 * video ad is asked for. */
#pragma once

#include "engine/scene/Behaviour.h"

class AdsColler : public engine::Behaviour {
public:
    // ShowAd of the interstitial component, when there is one.
    void INTAdsCaller();
    // ShowRewardAdd of the current rewarded component, when there is one.
    void VDOAdsCaller();
};
