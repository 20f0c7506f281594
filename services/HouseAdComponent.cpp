/** @file HouseAdComponent.cpp The house-ad components' routines, and the four components' start rules. */
#include "services/HouseAdComponent.h"

#include <utility>

#include "engine/net/HttpClient.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"
#include "engine/scene/HandleVisitor.h"
#include "engine/scene/World.h"
#include "engine/services/PlatformServices.h"
#include "engine/store/PreferencesStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "services/ServiceSettings.h"
#include "services/tw_banner.h"
#include "services/tw_interstitial.h"
#include "services/tw_moregames.h"
#include "services/tw_owninterstitial.h"

// Runs the house-ad components that share one base: fetch an ad, show it, report on it and remove
// it. Each derived OnStart chooses the first step, and the variant's settings steer the shared
// routines from there. LoadAd passes over games that are already installed. A tap reports the
// click and opens the link, then closes a full-screen ad or loads another into a smaller spot. The
// three strings here are shared by the whole process and filled in by tw_interstitial.
std::string HouseAdServer::houseadslink;
std::string HouseAdServer::houseadslinkbanner;
std::string HouseAdServer::GBundleId;

namespace {

engine::PlatformServices& Services() {
    return engine::Engine::Current().Services();
}

// Every screen with a house-ad spot would say it again.
void SayNoServerOnce() {
    static bool said = false;
    if (!std::exchange(said, true)) {
        engine::Log::Info("No house-ad server is set (houseAdsInterstitialUrl, houseAdsBannerUrl): no house ad");
    }
}

std::string DeviceId() {
    return Services().deviceIdentifier->Identifier();
}

} // namespace

void HouseAdComponent::VisitHandles(engine::HandleVisitor& visit) {
    visit(instImage, instcanvas);
}

void HouseAdComponent::LayOut() {
    engine::World::Current().MarkPersistent(GetGameObject());
    // The desktop is always landscape: the image is 96 % of the layer's reference size.
    if (engine::GameObject* layer = instcanvas.Get()) {
        if (auto* canvas = layer->GetComponent<engine::Canvas>()) {
            canvas->SetReferenceResolution({1024.0f, 768.0f});
        }
        // The layer stays hidden until LoadAd has an image for it.
        layer->SetActive(false);
    }
    if (engine::Image* image = instImage.Get()) {
        if (auto* rect = image->GetGameObject().GetComponent<engine::RectTransform>()) {
            // 1024 x 0.96 = 983.04 and 768 x 0.96 = 737.28. A change to the reference size above
            // has to be carried over here by hand.
            rect->SetSizeDelta({983.04f, 737.28f});
        }
    }
}

void HouseAdComponent::HideInPlace() {
    if (engine::GameObject* place = instcanvas.Get()) {
        place->SetActive(false);
    }
}

bool HouseAdComponent::IsInstalled(const std::string& bundleId) const {
    engine::Log::Info(" ********LaunchOtherApp " + bundleId);
    // An identifier the query refuses cannot be installed.
    return engine::AppInstallQuery::IsValidAppId(bundleId) &&
           Services().appInstallQuery->IsInstalled(bundleId);
}

// Asks for ads by index until one can be shown. A failed request, an unreadable answer or a failed
// image ends the routine and leaves the spot as it was. Once the image is in, the routine shows
// it, stores the ad's identifiers and then reports the impression with them.
engine::Routine HouseAdComponent::LoadAd(int index) {
    if (Base().empty() || !engine::Engine::Current().HasHttp()) {
        SayNoServerOnce();
        co_return;
    }
    engine::HttpClient& http = engine::Engine::Current().Http();
    while (true) {
        std::shared_ptr<engine::HttpRequest> request =
            http.Get(HouseAdRequests::LoadAd(Base(), variant_.path, index, Bid(), DeviceId()));
        co_await engine::WaitFor(request);
        std::string error;
        std::optional<HouseAdDescription> ad;
        if (request->Answered()) {
            ad = HouseAdDescription::Read(request->Body(), error);
        }
        if (!ad) {
            co_return;
        }
        if (ad->IsNoAd()) {
            // With no ad to give, a full-screen component closes itself through the install check;
            // false makes it close whatever the answer. A smaller spot just stays as it is.
            if (variant_.fullScreen) {
                StartRoutine(InstallCheckThenClose(false));
            }
            co_return;
        }
        if (IsInstalled(ad->packed)) {
            co_await engine::WaitSeconds{variant_.installedWait};
            // Started at 0 with the first two games installed, the third request asks for index 2.
            ++index;
            continue;
        }
        bannerimg = engine::Texture::Create("house ad", 300, 250);
        std::shared_ptr<engine::HttpRequest> image = http.GetImage(ad->image, bannerimg);
        co_await engine::WaitFor(image);
        if (!image->Answered()) {
            co_return;
        }
        if (engine::Image* shown = instImage.Get()) {
            // The sprite covers the whole texture, with the size read after loading, and has its
            // pivot in the centre.
            shown->SetSprite(
                engine::Sprite::Create(bannerimg,
                                       engine::Rect(0.0f, 0.0f, static_cast<float>(bannerimg->Width()),
                                                    static_cast<float>(bannerimg->Height())),
                                       {0.5f, 0.5f}));
        }
        if (variant_.fullScreen) {
            if (engine::GameObject* layer = instcanvas.Get()) {
                layer->SetActive(true);
            }
            // Stops game time behind a full-screen ad. frozeTime_ records that this component did
            // it, which is what lets Close start time again.
            engine::Time::SetScale(0.0f);
            frozeTime_ = true;
        } else if (engine::GameObject* place = instcanvas.Get()) {
            place->SetActive(true);
        }
        // The report below and a later Click read these. No wait lies between showing the ad and
        // setting them, so a tap finds the values of the ad on screen.
        spotid = ad->spotid;
        adid = ad->adid;
        blink = ad->link;
        if (variant_.writesShowTimeout) {
            // showtimeout counts minutes: at 1000 with a timeout of 5, the stored time is 1000 + 5
            // x 60 = 1300. The sum is made in long long and capped at the largest 32-bit int,
            // because the preference holds an int.
            const long long now = Services().clock->UnixSeconds();
            const long long until = now + ad->showtimeout * 60;
            engine::Engine::Current().Preferences().SetInt(
                kShowTimeoutKey, static_cast<int>(std::min<long long>(until, 2147483647LL)));
        }
        (void)http.Get(HouseAdRequests::SendReport(Base(), variant_.path, HouseAdRequests::Report::Impression,
                                                   spotid, adid, variant_.adIdInReports, Bid(), DeviceId()));
        // The impression report is not waited for, as nothing here depends on its answer.
        co_return;
    }
}

// Sends the install-check report and then closes. With parseAnswer true it closes only when the
// answer reads as an ad description; with false it closes even when the request failed. Without a
// server or HTTP it closes at once.
engine::Routine HouseAdComponent::InstallCheckThenClose(bool parseAnswer) {
    if (Base().empty() || !engine::Engine::Current().HasHttp()) {
        SayNoServerOnce();
        closenow();
        co_return;
    }
    std::shared_ptr<engine::HttpRequest> request = engine::Engine::Current().Http().Get(
        HouseAdRequests::SendReport(Base(), variant_.path, HouseAdRequests::Report::InstallCheck, spotid,
                                    adid, variant_.adIdInReports, Bid(), DeviceId()));
    co_await engine::WaitFor(request);
    std::string error;
    if (parseAnswer && !(request->Answered() && HouseAdDescription::Read(request->Body(), error))) {
        // The answer is read as an ad description; one that is not leaves the component where it is, hidden.
        co_return;
    }
    closenow();
}

void HouseAdComponent::clicked() {
    if (variant_.fullScreen) {
        engine::Log::Info("click");
    }
    StartRoutine(Click());
}

void HouseAdComponent::OnClick() {
    engine::Log::Info("click");
    StartRoutine(Click());
}

engine::Routine HouseAdComponent::Click() {
    if (!Base().empty() && engine::Engine::Current().HasHttp()) {
        std::shared_ptr<engine::HttpRequest> report = engine::Engine::Current().Http().Get(
            HouseAdRequests::SendReport(Base(), variant_.path, HouseAdRequests::Report::Click, spotid, adid,
                                        variant_.adIdInReports, Bid(), DeviceId()));
        // Waiting puts the report ahead of opening the link and of closing. Its result is not
        // looked at, so the link opens even when the report failed.
        co_await engine::WaitFor(report);
    }
    // The link comes from the server: the opener refuses anything but http and https.
    if (!blink.empty()) {
        (void)Services().addressOpener->Open(blink);
    }
    if (variant_.fullScreen) {
        closenow();
    } else {
        if (dynamic_cast<tw_moregames*>(this) != nullptr) {
            engine::Log::Info("click " + blink);
        }
        // A smaller spot stays and takes a new ad, asking from index 1 where its OnStart began at
        // 0.
        StartRoutine(LoadAd(1));
    }
}

void HouseAdComponent::closenow() {
    StartRoutine(Close());
}

engine::Routine HouseAdComponent::Close() {
    if (variant_.fullScreen) {
        // Clearing the flag makes a second Close leave the time scale alone.
        if (frozeTime_) {
            engine::Time::SetScale(1.0f);
            frozeTime_ = false;
        }
        // The wait is unscaled so that it also ends when the time scale is 0.
        co_await engine::WaitSecondsUnscaled{0.05f};
        if (engine::GameObject* layer = instcanvas.Get()) {
            layer->SetActive(false);
        }
    }
    // Destroys the whole object, not just this component, so it comes after the last use of the
    // component's members.
    engine::Destroy(&GetGameObject());
}

void tw_interstitial::OnSetUp() {
    const ServiceSettings& settings = ServiceSettings::Current();
    HouseAdServer::houseadslink = settings.Get("houseAdsInterstitialUrl");
    HouseAdServer::houseadslinkbanner = settings.Get("houseAdsBannerUrl");
    HouseAdServer::GBundleId = BundleId;
}

void tw_interstitial::OnStart() {
    // GBundleId is one shared string: writing it again here makes the interstitial that starts
    // last the one whose BundleId holds.
    HouseAdServer::GBundleId = BundleId;
    LayOut();
    engine::PreferencesStore& preferences = engine::Engine::Current().Preferences();
    const long long now = engine::Engine::Current().Services().clock->UnixSeconds();
    // An ad is loaded only when an earlier start has left the mark at 1 and the stored time has
    // passed. Otherwise the mark is set and the install check is sent instead. With 1300 stored, a
    // start at 1300 still gets the check, and one at 1301 loads an ad.
    if (preferences.GetInt(kSecondTimeKey) == 1 && preferences.GetInt(kShowTimeoutKey) < now) {
        StartRoutine(LoadAd(0));
    } else {
        preferences.SetInt(kSecondTimeKey, 1);
        StartRoutine(InstallCheckThenClose(true));
    }
}

// Uses the full-screen layout but makes no time check, so each start asks for an ad.
void tw_owninterstitial::OnStart() {
    LayOut();
    StartRoutine(LoadAd(0));
}

// Hides the place without LayOut, so the object is not marked persistent and the image keeps the
// size it has in the scene.
void tw_banner::OnStart() {
    HideInPlace();
    StartRoutine(LoadAd(0));
}

// Starts just as tw_banner does; in the shared code, Click tells this type apart only to log the
// link.
void tw_moregames::OnStart() {
    HideInPlace();
    StartRoutine(LoadAd(0));
}
