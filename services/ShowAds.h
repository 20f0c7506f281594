/** @file ShowAds.h Writes 2 to "ShowAdsBool" when it starts, then counts ten frames and stops. */
#pragma once

#include "engine/scene/Behaviour.h"

class ShowAds : public engine::Behaviour {
public:
    void OnStart() override;
    // Called once per frame.
    void OnFrame() override;

    static constexpr const char* kShowAdsKey = "ShowAdsBool";

    int tim = 0;
    bool StartAds = false;
};
