/** @file DisplayNetManagerInt.h The display network's interstitials: loaded once ads are on, shown on
 * request, with the video network's interstitial as the fallback. */
#pragma once

#include "engine/runtime/Routine.h"
#include "engine/scene/Behaviour.h"
#include "services/AdNetwork.h"

class DisplayNetManagerInt : public engine::Behaviour, public AdListener {
public:
    static DisplayNetManagerInt* Instance();

    void OnSetUp() override;
    // Waits until ads are on; online at that moment, requests the first interstitial, else never in this run.
    void OnStart() override;
    void OnDestroyed() override;

    // Shows the loaded interstitial ("AdShow" in the log); without one, asks the video network for its
    // interstitial and requests a new one. Nothing while offline or with ads off.
    void ShowAd();
    void RequestInterstitial();

    void OnAdLoaded(AdFormat format) override;
    void OnAdFailedToLoad(AdFormat format, const std::string& message) override;
    void OnAdOpened(AdFormat format) override;
    void OnAdClosed(AdFormat format) override;

    // Whether the network was set up in this run.
    bool interstitial = false;

private:
    engine::Routine SetUpNetwork();
};
