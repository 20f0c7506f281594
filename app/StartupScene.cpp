/** @file StartupScene.cpp */
#include "app/StartupScene.h"

#include <string>

#include "app/UiKit.h"
#include "audio/AudioManager.h"
#include "customization/CustomizationManager.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "flow/GameManager.h"
#include "missions/MissionManager.h"
#include "services/APIManager.h"
#include "services/AdsColler.h"
#include "services/Datamanager.h"
#include "services/DisplayNetManagerInt.h"
#include "services/DisplayNetVideoReward.h"
#include "services/MainManager.h"
#include "services/NativeNotificationListener.h"
#include "services/QurekaManager.h"
#include "services/ServerDataManager.h"
#include "services/ServiceSettings.h"
#include "services/ShowAds.h"
#include "services/VideoNetIntAds.h"
#include "services/VideoNetVideoAds.h"
#include "services/tw_interstitial.h"
#include "services/tw_owninterstitial.h"

namespace kestrova {

namespace {

// A full-screen house ad's object: a layer above everything, the ad's picture (a tap on it is the ad's click)
// and a close button.
template <class T> T* FullScreenHouseAd(const std::string& objectName, const std::string& prefix, int order) {
    engine::GameObject* houseAd = engine::GameObject::Create(objectName);
    auto* ad = houseAd->AddComponent<T>();
    engine::GameObject* layer = UiKit::Canvas(prefix + "Layer", order);
    layer->GetTransform().SetParent(&houseAd->GetTransform());
    // The game stands still under the ad: the shade keeps taps from the screens below, which would otherwise
    // act on a frozen game.
    auto* shade = UiKit::Fill(prefix + "Shade", layer)->AddComponent<engine::Image>();
    shade->SetColor({0.02f, 0.03f, 0.05f, 0.9f});
    engine::Button* picture =
        UiKit::Button(prefix + "Image", layer, "", Place{{0.0f, 0.0f}, {983.04f, 737.28f}});
    engine::Image* shown = picture->GetGameObject().GetComponent<engine::Image>();
    // The downloaded picture as it is, not tinted by a button's colour.
    shown->SetColor(engine::Color::White);
    ad->instImage = shown;
    picture->AddClickListener(ad, [ad] { ad->clicked(); });
    engine::Button* close =
        UiKit::Button(prefix + "Close", layer, "Close", Place{{420.0f, 330.0f}, {160.0f, 70.0f}});
    engine::Image* mark = UiKit::Picture(prefix + "Mark", layer, {0.0f, 0.0f, 0.0f, 0.7f},
                                         Place{{-455.0f, 340.0f}, {60.0f, 40.0f}});
    UiKit::Label(prefix + "MarkText", &mark->GetGameObject(), "Ad", Place{{0.0f, 0.0f}, {60.0f, 40.0f}}, 28);
    close->AddClickListener(ad, [ad] { ad->closenow(); });
    ad->instcanvas = layer;
    return ad;
}

} // namespace

void BuildStartupScene(const ContentSet& content, const engine::AudioLibrary& clips) {
    // The managers hold what the editor would have put on them; the start-up order reads the saved
    // progress into these very assets.
    GameManager& game = GameManager::Instance();
    game.allLevelPacks = content.levelPacks;
    CustomizationManager& customization = CustomizationManager::Instance();
    customization.carData.clear();
    for (const ContentSet::BusData& bus : content.buses) {
        customization.carData.push_back(bus.asset);
    }
    customization.drivers.clear();
    for (const ContentSet::DriverData& driver : content.drivers) {
        customization.drivers.push_back(driver.asset);
    }
    MissionManager& missions = MissionManager::Instance();
    missions.allMissions.assign(content.missions.begin(), content.missions.end());
    AudioManager::Instance().AssignClips([&clips](std::string_view name) { return clips.Get(name); });
    MainManager::Instance();
    BuildOnlineServices(ServiceSettings::Current());
}

void BuildOnlineServices(const ServiceSettings& settings) {
    // One object for the remote configuration, kept across scenes (the configuration client persists it):
    // the ads flag and the identifiers must outlive the start-up scene for the ad components to read them.
    engine::GameObject* online = engine::GameObject::Create("OnlineServices");
    online->AddComponent<Datamanager>();
    online->AddComponent<ServerDataManager>()->ApplySettings(settings);
    APIManager::endPointUrl = settings.Get("configServerUrl");
    online->AddComponent<APIManager>();
    online->AddComponent<QurekaManager>()->url = settings.Get("qurekaUrl");
    online->AddComponent<NativeNotificationListener>();

    // The ad placements; each keeps its own object across scenes, and waits for the ads flag.
    const bool videoTestMode = settings.Get("videoNetTestMode") == "1";
    engine::GameObject::Create("DisplayNetManagerInt")->AddComponent<DisplayNetManagerInt>();
    engine::GameObject::Create("VideoNetIntAds")->AddComponent<VideoNetIntAds>()->testMode = videoTestMode;
    engine::GameObject::Create("VideoNetVideoAds")->AddComponent<VideoNetVideoAds>()->testMode =
        videoTestMode;
    engine::GameObject* rewarded = engine::GameObject::Create("DisplayNetVideoReward");
    rewarded->AddComponent<DisplayNetVideoReward>();
    rewarded->AddComponent<AdsColler>();
    rewarded->AddComponent<ShowAds>();
    engine::World::Current().MarkPersistent(*rewarded);

    // The maker's full-screen house ads: the one at most once per server-set interval, and the maker's own
    // on every start, under it, so that when both come the second waits for the first to close. Without
    // house-ad addresses the first only closes itself.
    auto* interstitial = FullScreenHouseAd<tw_interstitial>("tw_interstitial", "HouseAd", 900);
    interstitial->BundleId = settings.Get("packageName");
    // With no address to ask, the maker's own would wait hidden for the whole run.
    if (!settings.Get("houseAdsInterstitialUrl").empty()) {
        (void)FullScreenHouseAd<tw_owninterstitial>("tw_owninterstitial", "OwnHouseAd", 899);
    }
}

} // namespace kestrova
