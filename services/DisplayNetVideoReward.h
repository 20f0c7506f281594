/** @file DisplayNetVideoReward.h The display network's rewarded ads, with the video network's rewarded video
 * as the fallback. A watched ad grants nothing. */
#pragma once

#include "engine/runtime/Routine.h"
#include "engine/scene/Behaviour.h"
#include "services/AdNetwork.h"

class DisplayNetVideoReward : public engine::Behaviour, public AdListener {
public:
    // Every component set up takes the place; none persists.
    static DisplayNetVideoReward* Instance();

    void OnSetUp() override;
    void OnStart() override;
    void OnDestroyed() override;

    // Shows the loaded rewarded ad; without one, asks the video network for its rewarded video and sets the
    // network up again (which waits for the flag, then loads a new one).
    void ShowRewardAdd();

    void OnAdLoaded(AdFormat format) override;
    void OnAdOpened(AdFormat format) override;
    void OnAdFailedToShow(AdFormat format, const std::string& message) override;
    void OnUserEarnedReward(double amount, const std::string& type) override;
    void OnAdClosed(AdFormat format) override;

    // Whether a rewarded ad was created in this run.
    bool rewardedAd = false;
    bool reward = false;
    int rewardNo1 = 0;

private:
    engine::Routine SetUpNetwork();
};
