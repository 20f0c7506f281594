/** @file AdPlacementTest.cpp Interstitial and rewarded placements over the local test network and the
 * desktop's no-fill network: nothing before ads are on, the fallbacks, and a watched ad that grants nothing.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/GameObject.h"
#include "services/AdMoment.h"
#include "services/AdsColler.h"
#include "services/Datamanager.h"
#include "services/DisplayNetManagerInt.h"
#include "services/DisplayNetVideoReward.h"
#include "services/MainManager.h"
#include "services/ServerDataManager.h"
#include "services/ShowAds.h"
#include "services/TestAdNetwork.h"
#include "services/VideoNetIntAds.h"
#include "services/VideoNetVideoAds.h"
#include "services/alt_interstitial.h"
#include "tests/support/EngineTest.h"

namespace {

using engine::LogLevel;

// Runs the ad placements against two test networks, one standing in for the display network and
// one for the video network, and checks what is shown, logged and requested again. The fixture
// builds the networks, the ids and the placement components with ads still off; AdsOn then raises
// the flag and lets time pass so that first ads can load. Show requests go through the caller
// component, which tries the display network first and falls back to the video network. An ad
// stays on screen until CloseShown, so a test closes one before asking for the next.
class AdPlacement : public testing_support::EngineTest {
protected:
    AdPlacement() {
        display.InstallInto(GetEngine());
        video.InstallInto(GetEngine());
        // The networks are in place before any placement component exists, so none of them can
        // start against another network.
        AdNetwork::Use(&display, &video);
        engine::GameObject* online = engine::GameObject::Create("OnlineServices");
        flags = online->AddComponent<Datamanager>();
        auto* ids = online->AddComponent<ServerDataManager>();
        ids->DisplayNetIntId = "display-int";
        ids->DisplayNetVideoId = "display-rewarded";
        ids->VideoNetAppID = "video-app";
        ids->VideoNetIntID = "video-int";
        ids->VideoNetVideoID = "video-rewarded";
        Preferences().SetInt("FirstTime", 1);
        interstitial =
            engine::GameObject::Create("DisplayNetManagerInt")->AddComponent<DisplayNetManagerInt>();
        rewarded = engine::GameObject::Create("DisplayNetVideoReward")->AddComponent<DisplayNetVideoReward>();
        videoInterstitial = engine::GameObject::Create("VideoNetIntAds")->AddComponent<VideoNetIntAds>();
        videoRewarded = engine::GameObject::Create("VideoNetVideoAds")->AddComponent<VideoNetVideoAds>();
        caller = engine::GameObject::Create("buttons")->AddComponent<AdsColler>();
        // The components get their first frame here, while the ads flag has not yet been raised by
        // a test.
        RunFrames(1);
    }

    // The networks go before the engine whose components still speak to them as they are destroyed.
    ~AdPlacement() override {
        AdNetwork::Use(nullptr, nullptr);
        // Both networks are members of this class and are destroyed before the base fixture, so
        // the engine must let go of their addresses first.
        GetEngine().RemoveFrameService(&display);
        GetEngine().RemoveFrameService(&video);
    }

    // The second of running time lets the placements notice the flag and their first ads finish
    // loading; tests may ask for a show straight afterwards.
    void AdsOn() {
        flags->SetIsads(1);
        RunFor(1.0f);
    }

    // Two separate instances let a test tell which network showed an ad, the first choice or the
    // fallback.
    TestAdNetwork display{0.5f};
    TestAdNetwork video{0.5f};
    // These pointers are not owned: the components belong to their game objects, and the fixture
    // never deletes them.
    Datamanager* flags = nullptr;
    DisplayNetManagerInt* interstitial = nullptr;
    DisplayNetVideoReward* rewarded = nullptr;
    VideoNetIntAds* videoInterstitial = nullptr;
    VideoNetVideoAds* videoRewarded = nullptr;
    AdsColler* caller = nullptr;
};

TEST_F(AdPlacement, WithAdsOffNothingIsSetUpOrShown) {
    // Three times as long as AdsOn waits, so an ad that was merely slow to load would have turned
    // up by now.
    RunFor(3.0f);
    caller->INTAdsCaller();
    caller->VDOAdsCaller();
    EXPECT_FALSE(interstitial->interstitial);
    EXPECT_FALSE(rewarded->rewardedAd);
    EXPECT_FALSE(video.IsLoaded(AdFormat::Interstitial, "video-int")) << "the video network was never set up";
    EXPECT_FALSE(display.IsShowing());
    EXPECT_EQ(log.Count(LogLevel::Info, "AdShow"), 0);
}

TEST_F(AdPlacement, TwoShowRequestsInARowShowTheInterstitialThenFallBackToTheVideoNetwork) {
    AdsOn();
    EXPECT_TRUE(log.Contains(LogLevel::Info, "HandleAdLoaded event received"));
    caller->INTAdsCaller();
    ASSERT_TRUE(display.IsShowing());
    EXPECT_TRUE(log.Contains(LogLevel::Info, "AdShow"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "HandleAdOpened event received"));
    display.CloseShown();
    EXPECT_TRUE(log.Contains(LogLevel::Info, "HandleAdClosed event received"));

    // The first show used up the loaded interstitial, so this request finds none, turns to the
    // video network and also asks for a replacement.
    caller->INTAdsCaller();
    EXPECT_FALSE(display.IsShowing()) << "no new interstitial was requested after the show";
    EXPECT_TRUE(video.IsShowing()) << "the video network's interstitial instead";
    // Still one, from the first show: the fallback does not write this line.
    EXPECT_EQ(log.Count(LogLevel::Info, "AdShow"), 1);
    video.CloseShown();
    // The replacement needs time to load before it can be reported as ready.
    RunFor(1.0f);
    EXPECT_TRUE(display.IsLoaded(AdFormat::Interstitial, "display-int")) << "and a new one was requested";
}

TEST_F(AdPlacement, AScreenComingIntoViewAsksForItsKindOfAdOnce) {
    AdsOn();
    struct Case {
        AdMoment::Kind kind;
        const char* opened;
    };
    // Each kind is shown once, so the ads loaded by AdsOn are enough and no case waits for a
    // reload.
    const Case cases[] = {{AdMoment::Kind::Interstitial, "HandleAdOpened event received"},
                          {AdMoment::Kind::Rewarded, "HandleRewardedAdOpening event received"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opened);
        engine::GameObject* screen = engine::GameObject::Create("screen");
        screen->AddComponent<AdMoment>()->kind = c.kind;
        // Shown and hidden again while being built: no moment.
        screen->SetActive(false);
        RunFrames(2);
        EXPECT_FALSE(display.IsShowing());
        screen->SetActive(true);
        RunFrames(2);
        ASSERT_TRUE(display.IsShowing());
        EXPECT_EQ(log.Count(LogLevel::Info, c.opened), 1);
        display.CloseShown();
        RunFrames(2);
        EXPECT_EQ(log.Count(LogLevel::Info, c.opened), 1) << "once per showing, not every frame";
        // Removed at once so that the first screen cannot ask for an ad during the second case.
        engine::DestroyImmediate(screen);
    }
}

TEST_F(AdPlacement, TheTestInterstitialMovesOnToTheAdSceneOnlyWhenOneIsRegistered) {
    auto* test = engine::GameObject::Create("test interstitial")->AddComponent<alt_interstitial>();
    test->NextScene();
    RunFrames(1);
    // The scene number is -1 as long as no scene has become active, so the failed request changed
    // nothing but the log.
    EXPECT_EQ(Scenes().ActiveSceneNumber(), -1);
    EXPECT_EQ(log.Count(LogLevel::Error, "\"AdViewScene\" is not registered"), 1);

    // An empty builder is enough, as only the scene's number is checked.
    Scenes().Register(0, alt_interstitial::kNextSceneName, [](engine::Scene&) {});
    test->NextScene();
    RunFrames(1);
    EXPECT_EQ(Scenes().ActiveSceneNumber(), 0);
}

TEST_F(AdPlacement, AdsTurningOnWhileOfflineLeaveTheNetworksUnsetForTheRun) {
    // The connection is down at the moment the flag is noticed. Setup is skipped then, and the
    // connection coming back does not make up for it in the two seconds that follow.
    Reachability().Set(false);
    AdsOn();
    Reachability().Set(true);
    RunFor(2.0f);
    EXPECT_FALSE(interstitial->interstitial);
    EXPECT_FALSE(video.IsLoaded(AdFormat::Interstitial, "video-int"));
    // Neither network has anything loaded, so the request ends in the not-ready message, but it
    // still leaves a new interstitial request behind.
    caller->INTAdsCaller();
    EXPECT_FALSE(display.IsShowing());
    EXPECT_TRUE(
        log.Contains(LogLevel::Info, "Interstitial ad not ready at the moment! Please try again later!"));
    EXPECT_TRUE(interstitial->interstitial) << "the show request asks for a new interstitial";
}

TEST_F(AdPlacement, ShowRequestsWhileOfflineReturnAtOnce) {
    // Ads are loaded before the connection drops, so it is the connection check that stops the
    // shows and not a lack of ads.
    AdsOn();
    Reachability().Set(false);
    caller->INTAdsCaller();
    caller->VDOAdsCaller();
    EXPECT_FALSE(display.IsShowing());
    EXPECT_EQ(log.Count(LogLevel::Info, "AdShow"), 0);
}

TEST_F(AdPlacement, AWatchedRewardedAdIsLoggedAndGrantsNothing) {
    // A known balance, so that a reward paid out by mistake would show as a figure other than 120.
    Preferences().SetInt("Money", 120);
    AdsOn();
    caller->VDOAdsCaller();
    ASSERT_TRUE(display.IsShowing());
    display.CloseShown();
    EXPECT_TRUE(log.Contains(LogLevel::Info, "HandleRewardedAdOpening event received"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "HandleRewardedAdRewarded event received for 1 test reward"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "HandleRewardedAdClosed event received"));
    EXPECT_EQ(Preferences().GetInt("Money"), 120);

    // None loaded now: the video network's rewarded video, and a new rewarded ad once the flag is read again.
    caller->VDOAdsCaller();
    EXPECT_TRUE(video.IsShowing());
    video.CloseShown();
    RunFor(1.0f);
    EXPECT_TRUE(display.IsLoaded(AdFormat::Rewarded, "display-rewarded"));
    EXPECT_EQ(Preferences().GetInt("Money"), 120);
}

TEST_F(AdPlacement, TheDesktopNetworkHasNoFillAndSaysSoThroughTheSameCallbacks) {
    // Null for both selects the desktop's own network. It is done before AdsOn so that the first
    // requests already go there and fail.
    AdNetwork::Use(nullptr, nullptr);
    AdsOn();
    EXPECT_TRUE(log.Contains(LogLevel::Info, "faild to Load"));
    caller->INTAdsCaller();
    caller->VDOAdsCaller();
    EXPECT_TRUE(
        log.Contains(LogLevel::Info, "Interstitial ad not ready at the moment! Please try again later!"));
    EXPECT_TRUE(
        log.Contains(LogLevel::Info, "Rewarded video is not ready at the moment! Please try again later!"));
    EXPECT_EQ(log.Count(LogLevel::Info, "AdShow"), 0);
}

TEST_F(AdPlacement, ALaterCopyOfAPersistentPlacementRemovesItself) {
    engine::GameObject* copy = engine::GameObject::Create("DisplayNetManagerInt (2)");
    // The copy is destroyed inside AddComponent, before any frame runs. The handle reads as null
    // from then on, where the raw pointer would dangle.
    engine::Handle<engine::GameObject> copyHandle = copy;
    copy->AddComponent<DisplayNetManagerInt>();
    EXPECT_EQ(copyHandle.Get(), nullptr);
    EXPECT_EQ(DisplayNetManagerInt::Instance(), interstitial);
}

// A null line means that nothing at all may be logged. LOADEDINTER is found anywhere in the text,
// as in xx_LOADEDINTER_yy, unless HIDDENINTER is there too as in the fifth case; LOADINTERFAILED
// must match exactly, so a trailing space is enough to miss it.
TEST_F(AdPlacement, TheThirdNetworksEventTexts) {
    struct Case {
        const char* event;
        const char* line;
    } cases[] = {
        {"LOADEDINTER", "loaded!"},  {"xx_LOADEDINTER_yy", "loaded!"},     {"LOADINTERFAILED", "failed!"},
        {"DISPLAYEDINTER", nullptr}, {"HIDDENINTER LOADEDINTER", nullptr}, {"LOADINTERFAILED ", nullptr},
        {"something else", nullptr},
    };
    MainManager& main = MainManager::Instance();
    for (const Case& c : cases) {
        // Without this, a line from an earlier case could satisfy the check for a later one.
        log.Clear();
        main.onThirdNetEventReceived(c.event);
        if (c.line == nullptr) {
            EXPECT_EQ(log.Count(LogLevel::Info), 0) << c.event;
        } else {
            EXPECT_TRUE(log.Contains(LogLevel::Info, c.line)) << c.event;
        }
    }
    // The failure event already ran once in the loop, so the log is emptied to make the count of
    // one belong to this call.
    log.Clear();
    main.onThirdNetEventReceived("LOADINTERFAILED");
    EXPECT_EQ(log.Count(LogLevel::Info, "Display network ad shown"), 1);
}

TEST_F(AdPlacement, ShowAdsWritesItsKeyAndCountsTenFrames) {
    auto* show = engine::GameObject::Create("ShowAds")->AddComponent<ShowAds>();
    RunFrames(1);
    EXPECT_EQ(Preferences().GetInt("ShowAdsBool"), 2);
    EXPECT_TRUE(show->StartAds);
    // With the frame above this makes ten: the tenth clears StartAds and sets the counter back to
    // 0.
    RunFrames(9);
    EXPECT_FALSE(show->StartAds);
    EXPECT_EQ(show->tim, 0);
}

} // namespace
