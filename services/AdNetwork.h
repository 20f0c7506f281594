/** @file AdNetwork.h What the game needs of an outside ad network: set it up, load an interstitial or a
 * rewarded ad for a unit, ask whether one is ready, show it, and hear back through a listener. */
#pragma once

#include <string>

enum class AdFormat { Interstitial, Rewarded };

// The callbacks a network's kit makes, on the game thread. Borrowed by the network until Forget.
class AdListener {
public:
    virtual ~AdListener() = default;
    virtual void OnAdLoaded(AdFormat /*format*/) {}
    virtual void OnAdFailedToLoad(AdFormat /*format*/, const std::string& /*message*/) {}
    virtual void OnAdOpened(AdFormat /*format*/) {}
    virtual void OnAdFailedToShow(AdFormat /*format*/, const std::string& /*message*/) {}
    virtual void OnUserEarnedReward(double /*amount*/, const std::string& /*type*/) {}
    virtual void OnAdClosed(AdFormat /*format*/) {}
};

// The display network loads on request; the video network loads its placements by itself once initialised.
// Both are this interface.
class AdNetwork {
public:
    virtual ~AdNetwork() = default;
    virtual void Initialize(const std::string& appId, bool testMode) = 0;
    // The answer comes later, through the listener: loaded, or failed to load.
    virtual void Load(AdFormat format, const std::string& unit, AdListener* listener) = 0;
    virtual bool IsLoaded(AdFormat format, const std::string& unit) const = 0;
    // Shows a loaded ad (opened, then closed, and for a watched rewarded ad the reward before closing), or
    // reports failed to show.
    virtual void Show(AdFormat format, const std::string& unit, AdListener* listener) = 0;
    // The listener is going away: no callback reaches it any more.
    virtual void Forget(AdListener* listener) = 0;

    // The display and the video network of the running game; until Use installs others, both are the
    // desktop's, which has no ads to give ("no fill"). Borrowed; the end of the running engine goes back to
    // the desktop's.
    static AdNetwork& Display();
    static AdNetwork& Video();
    static void Use(AdNetwork* display, AdNetwork* video);
};
