/** @file VideoNetIntAds.h The video network's interstitial placement. */
#pragma once

#include "engine/runtime/Routine.h"
#include "engine/scene/Behaviour.h"

class VideoNetIntAds : public engine::Behaviour {
public:
    static VideoNetIntAds* Instance();

    void OnSetUp() override;
    // Waits until ads are on; online at that moment, initialises the video network.
    void OnStart() override;
    void ShowInterstitialAd();

    bool testMode = false;

private:
    engine::Routine SetUpNetwork();
};
