/** @file AdComponents.cpp The ad placements of the display and the video network: set-up once ads are on,
 * show requests with their fallbacks, and the callbacks, which only log. */
#include "engine/runtime/Log.h"
#include "engine/services/PlatformServices.h"
#include "services/Datamanager.h"
#include "services/DisplayNetManagerInt.h"
#include "services/DisplayNetVideoReward.h"
#include "services/PersistentInstance.h"
#include "services/ServerDataManager.h"
#include "services/VideoNetIntAds.h"
#include "services/VideoNetVideoAds.h"

namespace {

// Runs an interstitial and a rewarded placement on each of two ad networks. Each placement starts
// a routine that waits until ads are on, checks the connection once, and then loads an ad
// (display) or initializes the network (video). A display placement with no ad ready passes the
// show request to its video counterpart, found through these slots, and asks for a new load.
InstanceSlot<DisplayNetManagerInt> displayInterstitial;
InstanceSlot<DisplayNetVideoReward> displayRewarded;
InstanceSlot<VideoNetIntAds> videoInterstitial;
InstanceSlot<VideoNetVideoAds> videoRewarded;

bool Online() {
    return engine::Engine::Current().Services().reachability->IsInternetReachable();
}

// An identifier as the configuration left it; empty without a ServerDataManager.
std::string Id(std::string ServerDataManager::*field) {
    // Read anew at each call, so an identifier changed by a later configuration is used from the
    // next load or show on.
    const ServerDataManager* data = ServerDataManager::Instance();
    return data != nullptr ? data->*field : std::string();
}

} // namespace

// The gate of all four show methods. It is asked at each show because the connection may have gone
// since set-up.
bool AdsMayShow() {
    return Online() && AdsAreOn();
}

// ---- DisplayNetManagerInt
// ------------------------------------------------------------------------------------

DisplayNetManagerInt* DisplayNetManagerInt::Instance() {
    return displayInterstitial.Get();
}

void DisplayNetManagerInt::OnSetUp() {
    (void)TakePersistentInstance(displayInterstitial, this);
}

void DisplayNetManagerInt::OnStart() {
    StartRoutine(SetUpNetwork());
}

// Load and Show hand this object to the network as listener, so it has to be withdrawn before the
// object is gone.
void DisplayNetManagerInt::OnDestroyed() {
    AdNetwork::Display().Forget(this);
}

engine::Routine DisplayNetManagerInt::SetUpNetwork() {
    co_await engine::WaitUntil([] { return AdsAreOn(); });
    // Checked once, not awaited: when offline at this moment the routine ends without a load, and
    // the first ShowAd that passes its gate makes the request instead.
    if (!Online()) {
        co_return;
    }
    RequestInterstitial();
}

void DisplayNetManagerInt::RequestInterstitial() {
    // Records that a load was requested, not that an ad has arrived; IsLoaded answers that.
    interstitial = true;
    AdNetwork::Display().Load(AdFormat::Interstitial, Id(&ServerDataManager::DisplayNetIntId), this);
}

// Shows a loaded ad, or falls back and prepares the next attempt. Before any request, interstitial
// is false, so the first call tries the video network and requests a load; a later call can show
// that ad. A successful show requests nothing itself.
void DisplayNetManagerInt::ShowAd() {
    if (!AdsMayShow()) {
        return;
    }
    AdNetwork& network = AdNetwork::Display();
    if (interstitial && network.IsLoaded(AdFormat::Interstitial, Id(&ServerDataManager::DisplayNetIntId))) {
        engine::Log::Info("AdShow");
        network.Show(AdFormat::Interstitial, Id(&ServerDataManager::DisplayNetIntId), this);
        return;
    }
    if (VideoNetIntAds* video = VideoNetIntAds::Instance()) {
        video->ShowInterstitialAd();
    }
    // Reached whether or not the video network had something to show.
    RequestInterstitial();
}

void DisplayNetManagerInt::OnAdLoaded(AdFormat) {
    engine::Log::Info("HandleAdLoaded event received");
}
// Nothing is retried here; the next ShowAd that finds no loaded ad requests one again.
void DisplayNetManagerInt::OnAdFailedToLoad(AdFormat, const std::string&) {
    engine::Log::Info("faild to Load");
}
void DisplayNetManagerInt::OnAdOpened(AdFormat) {
    engine::Log::Info("HandleAdOpened event received");
}
void DisplayNetManagerInt::OnAdClosed(AdFormat) {
    engine::Log::Info("HandleAdClosed event received");
}

// ---- DisplayNetVideoReward
// -----------------------------------------------------------------------------------

DisplayNetVideoReward* DisplayNetVideoReward::Instance() {
    return displayRewarded.Get();
}

// Fills the slot directly, while the other three placements go through TakePersistentInstance.
void DisplayNetVideoReward::OnSetUp() {
    displayRewarded.Set(this);
}

void DisplayNetVideoReward::OnStart() {
    StartRoutine(SetUpNetwork());
}

void DisplayNetVideoReward::OnDestroyed() {
    AdNetwork::Display().Forget(this);
}

engine::Routine DisplayNetVideoReward::SetUpNetwork() {
    co_await engine::WaitUntil([] { return AdsAreOn(); });
    if (!Online()) {
        co_return;
    }
    rewardedAd = true;
    AdNetwork::Display().Load(AdFormat::Rewarded, Id(&ServerDataManager::DisplayNetVideoId), this);
}

void DisplayNetVideoReward::ShowRewardAdd() {
    if (!AdsMayShow()) {
        return;
    }
    AdNetwork& network = AdNetwork::Display();
    if (rewardedAd && network.IsLoaded(AdFormat::Rewarded, Id(&ServerDataManager::DisplayNetVideoId))) {
        network.Show(AdFormat::Rewarded, Id(&ServerDataManager::DisplayNetVideoId), this);
        return;
    }
    if (VideoNetVideoAds* video = VideoNetVideoAds::Instance()) {
        video->ShowRewardedVideo();
    }
    // Repeats the whole set-up, so the connection is checked again before the load; with ads
    // already on, the wait has nothing left to wait for.
    StartRoutine(SetUpNetwork());
}

void DisplayNetVideoReward::OnAdLoaded(AdFormat) {
    engine::Log::Info("HandleRewardedAdLoaded event received");
}
void DisplayNetVideoReward::OnAdOpened(AdFormat) {
    engine::Log::Info("HandleRewardedAdOpening event received");
}
void DisplayNetVideoReward::OnAdFailedToShow(AdFormat, const std::string& message) {
    engine::Log::Info("HandleRewardedAdFailedToShow event received with message: " + message);
}
void DisplayNetVideoReward::OnUserEarnedReward(double amount, const std::string& type) {
    // The game grants nothing for a watched ad.
    std::string shown = std::to_string(amount);
    // std::to_string writes six decimals. 2.500000 becomes 2.5; 10.000000 becomes "10." and loses
    // its point below. The point stops the erasing, so the zero of 10 survives.
    shown.erase(shown.find_last_not_of('0') + 1);
    if (!shown.empty() && shown.back() == '.') {
        shown.pop_back();
    }
    engine::Log::Info("HandleRewardedAdRewarded event received for " + shown + " " + type);
}
void DisplayNetVideoReward::OnAdClosed(AdFormat) {
    engine::Log::Info("HandleRewardedAdClosed event received");
}

// ---- VideoNetIntAds
// ------------------------------------------------------------------------------------------

VideoNetIntAds* VideoNetIntAds::Instance() {
    return videoInterstitial.Get();
}

void VideoNetIntAds::OnSetUp() {
    (void)TakePersistentInstance(videoInterstitial, this);
}

void VideoNetIntAds::OnStart() {
    StartRoutine(SetUpNetwork());
}

engine::Routine VideoNetIntAds::SetUpNetwork() {
    co_await engine::WaitUntil([] { return AdsAreOn(); });
    if (!Online()) {
        co_return;
    }
    // Unlike the display placements, no load is requested here; ShowInterstitialAd just asks
    // whether an ad is ready. VideoNetVideoAds initializes the same network with the same
    // identifier, so with both present the call is made twice.
    AdNetwork::Video().Initialize(Id(&ServerDataManager::VideoNetAppID), testMode);
}

void VideoNetIntAds::ShowInterstitialAd() {
    if (!AdsMayShow()) {
        return;
    }
    AdNetwork& network = AdNetwork::Video();
    if (!network.IsLoaded(AdFormat::Interstitial, Id(&ServerDataManager::VideoNetIntID))) {
        engine::Log::Info("Interstitial ad not ready at the moment! Please try again later!");
        return;
    }
    engine::Log::Info("Showing the video network's interstitial");
    // No listener is passed, so this placement has no callbacks and nothing to withdraw when
    // destroyed.
    network.Show(AdFormat::Interstitial, Id(&ServerDataManager::VideoNetIntID), nullptr);
}

// ---- VideoNetVideoAds
// ----------------------------------------------------------------------------------------

VideoNetVideoAds* VideoNetVideoAds::Instance() {
    return videoRewarded.Get();
}

void VideoNetVideoAds::OnSetUp() {
    (void)TakePersistentInstance(videoRewarded, this);
}

void VideoNetVideoAds::OnStart() {
    StartRoutine(SetUpNetwork());
}

void VideoNetVideoAds::OnDestroyed() {
    if (listening_) {
        AdNetwork::Video().Forget(this);
        listening_ = false;
    }
}

engine::Routine VideoNetVideoAds::SetUpNetwork() {
    co_await engine::WaitUntil([] { return AdsAreOn(); });
    if (!Online()) {
        co_return;
    }
    listening_ = true;
    AdNetwork::Video().Initialize(Id(&ServerDataManager::VideoNetAppID), testMode);
}

// The end of the rewarded fallback chain: when no video is ready it logs and returns, and the
// reload is left to DisplayNetVideoReward.
void VideoNetVideoAds::ShowRewardedVideo() {
    if (!AdsMayShow()) {
        return;
    }
    AdNetwork& network = AdNetwork::Video();
    if (!network.IsLoaded(AdFormat::Rewarded, Id(&ServerDataManager::VideoNetVideoID))) {
        engine::Log::Info("Rewarded video is not ready at the moment! Please try again later!");
        return;
    }
    network.Show(AdFormat::Rewarded, Id(&ServerDataManager::VideoNetVideoID), this);
}

// Both endings of a shown video meet here; a finished one has no effect and grants nothing.
void VideoNetVideoAds::OnVideoFinished(ShowResult result) {
    if (result == ShowResult::Failed) {
        engine::Log::Warning("The ad did not finish due to an error.");
    }
}

// The network's message is dropped; the log line above is the same for each failure.
void VideoNetVideoAds::OnAdFailedToShow(AdFormat, const std::string&) {
    OnVideoFinished(ShowResult::Failed);
}

// Closing counts as finished, without a look at how much was watched.
void VideoNetVideoAds::OnAdClosed(AdFormat) {
    OnVideoFinished(ShowResult::Finished);
}
