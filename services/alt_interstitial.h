/** @file alt_interstitial.h A test component of the ad test screen. */
#pragma once

#include "engine/scene/Behaviour.h"

class alt_interstitial : public engine::Behaviour {
public:
    void ainit() {}
    void LoadInterstitial() {}
    void ShowInterstitial() { isLoaded = false; }
    // Logs "InterstitialAdTest was destroyed!".
    void OnDestroyed() override;
    // Loads the scene registered as "AdViewScene"; without one the log says so and nothing changes.
    void NextScene();
    static constexpr const char* kNextSceneName = "AdViewScene";

    bool isLoaded = false;
};
