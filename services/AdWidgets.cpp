/** @file AdWidgets.cpp The small ad components: the button actions, the "ShowAdsBool" writer, the video
 * helper and the test interstitial. */
#include "engine/runtime/Engine.h"
#include "engine/runtime/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/PreferencesStore.h"
#include "services/AdsColler.h"
#include "services/DisplayNetManagerInt.h"
#include "services/DisplayNetVideoReward.h"
#include "services/ShowAds.h"
#include "services/VideoNetAdsHelper.h"
#include "services/alt_interstitial.h"

// Small ad components that pass requests on or keep a little state. The two button actions look up
// the current interstitial or rewarded component at each call and do nothing when there is none.
// ShowAds writes its preference at start and then counts frames, the video helper logs and records
// the zone and callbacks it is given, and the test component loads a scene by its registered
// number.
void AdsColler::INTAdsCaller() {
    if (DisplayNetManagerInt* interstitial = DisplayNetManagerInt::Instance()) {
        interstitial->ShowAd();
    }
}

void AdsColler::VDOAdsCaller() {
    if (DisplayNetVideoReward* rewarded = DisplayNetVideoReward::Instance()) {
        rewarded->ShowRewardAdd();
    }
}

void ShowAds::OnStart() {
    engine::Engine::Current().Preferences().SetInt(kShowAdsKey, 2);
    StartAds = true;
}

// Counts frames, not seconds: with tim at 0, the tenth call resets it and clears StartAds, and
// later calls return at once.
void ShowAds::OnFrame() {
    if (!StartAds) {
        return;
    }
    if (++tim >= 10) {
        tim = 0;
        StartAds = false;
    }
}

VideoNetAdsHelper::Callback VideoNetAdsHelper::handleFinished;
VideoNetAdsHelper::Callback VideoNetAdsHelper::handleSkipped;
VideoNetAdsHelper::Callback VideoNetAdsHelper::handleFailed;
VideoNetAdsHelper::Callback VideoNetAdsHelper::onContinue;
std::string VideoNetAdsHelper::lastZone;

void VideoNetAdsHelper::initn() {
    engine::Log::Info("Checking the video network before setting it up");
}

void VideoNetAdsHelper::ShowAd(const std::string& zone) {
    lastZone = zone;
}

// Replaces all four callbacks, so an empty argument clears the earlier one. The one-argument
// overload changes the zone and leaves the callbacks as they were.
void VideoNetAdsHelper::ShowAd(const std::string& zone, Callback finished, Callback skipped, Callback failed,
                               Callback continued) {
    lastZone = zone;
    handleFinished = std::move(finished);
    handleSkipped = std::move(skipped);
    handleFailed = std::move(failed);
    onContinue = std::move(continued);
}

void alt_interstitial::OnDestroyed() {
    engine::Log::Info("InterstitialAdTest was destroyed!");
}

void alt_interstitial::NextScene() {
    engine::SceneManager& scenes = engine::Engine::Current().Scenes();
    const int number = scenes.NumberOf(kNextSceneName);
    // A negative number means the name is not registered, and it must not reach Load.
    if (number < 0) {
        engine::Log::Error(std::string("The scene \"") + kNextSceneName +
                           "\" is not registered; staying in this scene");
        return;
    }
    scenes.Load(number);
}
