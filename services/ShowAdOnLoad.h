/** @file ShowAdOnLoad.h Settings of an ad shown when a scene loads; it shows nothing. */
#pragma once

#include <string>

#include "engine/scene/Behaviour.h"

class ShowAdOnLoad : public engine::Behaviour {
public:
    // Empty: no ad is shown on load.
    void init_video_ads() {}

    std::string zoneID;
    bool useTimeout = true;
    float timeoutDuration = 15.0f; // seconds
    float yieldTime = 0.5f;        // seconds
    float _startTime = 0.0f;
};
