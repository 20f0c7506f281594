/** @file HouseAd.cpp */
#include "services/HouseAd.h"

#include <utility>

#include "engine/net/HttpClient.h"
#include "engine/runtime/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/HandleVisitor.h"
#include "engine/services/PlatformServices.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "services/HouseAdDescription.h"
#include "services/ServiceSettings.h"

// Fetches one banner over HTTP and makes the button a link to it. StartAds runs at most one Fetch
// per component; it sets shownAd before the active check, so a call on an inactive object uses up
// that one attempt. Fetch asks for the banner text, splits out the link and the image address,
// loads the image, and only then sets ready_ and enables the button. A tap starts OpenLink, which
// asks the server for the final address and opens it.
void HouseAd::StartAds() {
    if (shownAd) {
        return;
    }
    shownAd = true;
    if (GetGameObject().ActiveInHierarchy()) {
        StartRoutine(Fetch());
    }
}

void HouseAd::VisitHandles(engine::HandleVisitor& visit) {
    OverrideButton::VisitHandles(visit);
    visit(shownWithBanner);
}

void HouseAd::OnActivated() {
    OverrideButton::OnActivated();
    // Until a banner is shown there is nothing to tap: the spot takes no taps and no menu focus.
    if (auto* control = GetGameObject().GetComponent<engine::Button>(); control != nullptr && !ready_) {
        control->SetInteractable(false);
    }
    if (engine::GameObject* mark = shownWithBanner.Get(); mark != nullptr && !ready_) {
        mark->SetActive(false);
    }
    if (startWhenShown) {
        StartAds();
    }
}

engine::Routine HouseAd::Fetch() {
    const ServiceSettings& settings = ServiceSettings::Current();
    if (settings.Get("houseAdsUrl").empty() || !engine::Engine::Current().HasHttp()) {
        static bool said = false;
        // The exchange returns the old value, so the line is logged on the first pass only. The
        // flag is shared by all HouseAd objects.
        if (!std::exchange(said, true)) {
            engine::Log::Info("No house-ad request address is set (houseAdsUrl): no banner");
        }
        co_return;
    }
    engine::HttpClient& http = engine::Engine::Current().Http();
    std::shared_ptr<engine::HttpRequest> request = http.Get(HouseAdRequests::BannerRequest(
        settings.Get("houseAdsUrl"), settings.Get("houseAdsCode"), settings.Get("houseAdsSecondKey")));
    co_await engine::WaitFor(request);
    if (!request->Answered()) {
        engine::Log::Error("The house-ad banner could not be fetched: " + request->Error());
        co_return;
    }
    // The answer is "<anything>-tw-<link>-tw-<image address>[-tw-...]".
    std::vector<std::string> parts;
    const std::string& text = request->Body();
    std::size_t start = 0;
    // Each pass takes the text up to the next separator, and the last takes the rest.
    // "x-tw-L-tw-I" gives x, L and I, so parts[1] is the link and parts[2] the image address. A
    // text without a separator gives one part and fails the check below.
    while (true) {
        const std::size_t at = text.find("-tw-", start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) {
            break;
        }
        start = at + 4;
    }
    if (parts.size() <= 2) {
        // Quoted on one line and to a bounded length: the answer is the server's, not ours.
        std::string quoted = text.substr(0, 200);
        // Control characters such as line breaks become spaces. The cast matters where char is
        // signed: without it, bytes above 127 would be negative and count as control characters.
        for (char& c : quoted) {
            if (static_cast<unsigned char>(c) < 0x20) {
                c = ' ';
            }
        }
        engine::Log::Error("The house-ad banner answer is not one: \"" + quoted + "\"");
        co_return;
    }
    bannerurl = parts[1];
    bannerimg = engine::Texture::Create("house ad banner", banner_width, banner_height);
    std::shared_ptr<engine::HttpRequest> image = http.GetImage(parts[2], bannerimg);
    co_await engine::WaitFor(image);
    // When the image fails, ready_ stays false and the button is not enabled, although bannerurl
    // is already set.
    if (!image->Answered()) {
        engine::Log::Error("The house-ad banner's image could not be fetched: " + image->Error());
        co_return;
    }
    engine::GameObject& object = GetGameObject();
    engine::RawImage* picture = object.GetComponent<engine::RawImage>();
    if (picture == nullptr) {
        picture = object.AddComponent<engine::RawImage>();
    }
    picture->SetTexture(bannerimg);
    if (auto* rect = object.GetComponent<engine::RectTransform>()) {
        rect->SetSizeDelta({static_cast<float>(banner_width), static_cast<float>(banner_height)});
    }
    // OnActivated tests this flag: once it is true, hiding and showing the spot again no longer
    // disables the button or hides the mark.
    ready_ = true;
    if (auto* control = object.GetComponent<engine::Button>()) {
        control->SetInteractable(true);
    }
    if (engine::GameObject* mark = shownWithBanner.Get()) {
        mark->SetActive(true);
    }
}

void HouseAd::ButtonClick() {
    OverrideButton::ButtonClick();
    // The link is empty until a banner answer has been read, so a tap before that does only what
    // the base button does.
    if (!bannerurl.empty()) {
        StartRoutine(OpenLink());
    }
}

engine::Routine HouseAd::OpenLink() {
    if (!engine::Engine::Current().HasHttp()) {
        co_return;
    }
    // The banner's link is itself a request address, and the body of its answer is the address to
    // open. The parameter is joined with "&", so bannerurl must already carry a query string. A
    // failed request opens nothing.
    std::shared_ptr<engine::HttpRequest> request =
        engine::Engine::Current().Http().Get(bannerurl + "&givelink=1");
    co_await engine::WaitFor(request);
    if (request->Answered()) {
        // The server's text is opened only when it is a web address.
        (void)engine::Engine::Current().Services().addressOpener->Open(request->Body());
    }
}
