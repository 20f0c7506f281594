/** @file TestAdNetwork.h A local ad network for the ad test screen and the tests: serves a test ad after a
 * delay, shows it as a full-screen overlay and reports shown, closed and, for rewarded ads, the reward. */
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>

#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "services/AdNetwork.h"

class TestAdNetwork final : public AdNetwork, public engine::FrameService {
public:
    // Builds the overlay of a shown ad; `close` ends the ad (its close button calls it). Without one the
    // overlay is a bare object and the ad ends with CloseShown.
    using OverlayMaker = std::function<engine::GameObject*(AdFormat format, std::function<void()> close)>;

    // `delaySeconds` of real time from a load (or the set-up, for placements it loads itself) to a ready ad.
    explicit TestAdNetwork(float delaySeconds = 1.0f, OverlayMaker overlayMaker = {});

    void Initialize(const std::string& appId, bool testMode) override;
    void Load(AdFormat format, const std::string& unit, AdListener* listener) override;
    bool IsLoaded(AdFormat format, const std::string& unit) const override;
    void Show(AdFormat format, const std::string& unit, AdListener* listener) override;
    void Forget(AdListener* listener) override;
    // Announces the loads that became ready. Added to the engine by InstallInto.
    void Poll() override;
    void InstallInto(engine::Engine& engine) { engine.AddFrameService(this); }

    bool IsShowing() const { return showing_; }
    engine::GameObject* Overlay() const { return overlay_.Get(); }
    // Ends the ad on screen: the reward for a rewarded ad watched to its end, then closed.
    void CloseShown();

    static constexpr double kRewardAmount = 1.0;
    static constexpr const char* kRewardType = "test reward";

private:
    struct Slot {
        double readyAt = 0.0;
        AdListener* listener = nullptr;
        bool announced = false;
    };
    using Key = std::pair<AdFormat, std::string>;

    static double Now();

    float delaySeconds_;
    OverlayMaker overlayMaker_;
    std::map<Key, Slot> slots_;
    bool loadsItself_ = false;
    double loadsItselfAt_ = 0.0;
    bool showing_ = false;
    AdFormat shownFormat_ = AdFormat::Interstitial;
    AdListener* shownListener_ = nullptr;
    engine::Handle<engine::GameObject> overlay_;
};
