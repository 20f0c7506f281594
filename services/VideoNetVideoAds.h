/** @file VideoNetVideoAds.h The video network's rewarded placement, and the video network's listener. */
#pragma once

#include "engine/runtime/Routine.h"
#include "engine/scene/Behaviour.h"
#include "services/AdNetwork.h"

class VideoNetVideoAds : public engine::Behaviour, public AdListener {
public:
    enum class ShowResult { Failed, Skipped, Finished };

    static VideoNetVideoAds* Instance();

    void OnSetUp() override;
    // Waits until ads are on; online at that moment, listens to the video network and initialises it.
    void OnStart() override;
    // Stops listening.
    void OnDestroyed() override;
    void ShowRewardedVideo();

    // The network's finish callback: a failed show is a warning; skipped or finished grants nothing.
    void OnVideoFinished(ShowResult result);
    void OnAdFailedToShow(AdFormat format, const std::string& message) override;
    void OnAdClosed(AdFormat format) override;

    bool testMode = false;

private:
    engine::Routine SetUpNetwork();
    bool listening_ = false;
};
