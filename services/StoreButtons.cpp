/** @file StoreButtons.cpp */
#include "services/StoreButtons.h"

#include "core/EventSystem.h"
#include "core/FacebookEvent.h"
#include "core/RequestSwitchPopUpEvent.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/services/PlatformServices.h"
#include "flow/SaveScore.h"
#include "services/ServiceSettings.h"

namespace {

// Sends the player to the store, rating and social pages named in the settings. Every address
// passes through Open, which refuses an empty one, needs a running engine with platform services,
// and returns whether the opener accepted it. The buttons let their base class act first, then
// hide or open; they read the settings anew each time, so a changed address counts from the next
// activation or click.
bool Open(const std::string& address) {
    engine::Engine& running = engine::Engine::Current();
    return !address.empty() && running.HasServices() && running.Services().addressOpener->Open(address);
}

} // namespace

// The two texts are joined with nothing between them, so storeAppPageUrl must end exactly where
// the identifier belongs, as the default does with "id=".
std::string GameStorePage() {
    const ServiceSettings& settings = ServiceSettings::Current();
    return settings.Get("storeAppPageUrl") + settings.Get("packageName");
}

bool MoreGamesButton::HasLink() {
    const ServiceSettings& settings = ServiceSettings::Current();
    return !settings.Get("storeSearchUrl").empty() || !settings.Get("storeAppPageUrl").empty();
}

void MoreGamesButton::OnActivated() {
    OverrideButton::OnActivated();
    if (!HasLink()) {
        GetGameObject().SetActive(false);
    }
}

void MoreGamesButton::ButtonClick() {
    OverrideButton::ButtonClick();
    // The store page is tried only when the search did not open, be it for an empty setting,
    // absent services or an opener that returned false.
    if (!Open(ServiceSettings::Current().Get("storeSearchUrl"))) {
        (void)Open(GameStorePage());
    }
}

bool RateGameButton::HasLink() {
    return !ServiceSettings::Current().Get("storeAppPageUrl").empty();
}

void RateGameButton::OnActivated() {
    OverrideButton::OnActivated();
    if (!HasLink()) {
        GetGameObject().SetActive(false);
    }
}

void RateGameButton::ButtonClick() {
    OverrideButton::ButtonClick();
    SaveScore::Instance().SetAskForRating(false);
    Tarnwick::Events::EventSystem::Instance().Raise(
        Bus_UI::RequestSwitchPopUpEvent(TypeOfPopup::RATE_GAME, true));
    (void)Open(GameStorePage());
}

bool FacebookButton::HasLink() {
    return !ServiceSettings::Current().Get("facebookPageUrl").empty();
}

void FacebookButton::OnActivated() {
    OverrideButton::OnActivated();
    bool hide = !HasLink();
    // The saved like is read at the first activation only; later ones look at the link alone.
    // Without a link SaveScore is not asked at all.
    if (!checked_) {
        checked_ = true;
        hide = hide || SaveScore::Instance().LikedOnFaceBook();
    }
    if (hide) {
        GetGameObject().SetActive(false);
    }
}

void FacebookButton::ButtonClick() {
    OverrideButton::ButtonClick();
    Tarnwick::Events::EventSystem::Instance().Raise(Tarnwick::Events::FacebookEvent{});
    (void)Open(ServiceSettings::Current().Get("facebookPageUrl"));
    SaveScore::Instance().SetLikedOnFaceBook(true);
    GetGameObject().SetActive(false);
}
