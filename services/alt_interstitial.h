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
    // The scene "AdViewScene", which the game does not have: the log says so.
    void NextScene();

    bool isLoaded = false;
};
