/** @file HouseAdPlaces.cpp */
#include "app/HouseAdPlaces.h"

#include <string>

#include "app/UiKit.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "services/HouseAd.h"
#include "services/QurekaManager.h"
#include "services/StoreButtons.h"
#include "services/tw_banner.h"
#include "services/tw_moregames.h"

namespace kestrova {

namespace {

using engine::GameObject;
using engine::Vector2;

constexpr Vector2 kBottomLeft{0.0f, 0.0f};
constexpr Vector2 kBottomRight{1.0f, 0.0f};
constexpr Vector2 kLeft{0.0f, 0.5f};
// The house-ad server's pictures are 300 x 250.
constexpr Vector2 kAdSize{300.0f, 250.0f};
constexpr int kCaptionSize = 36;

template <class T>
T* LinkButton(const std::string& name, GameObject* parent, const std::string& caption, const Place& place) {
    T* button = UiKit::Button<T>(name, parent, caption, place);
    if (engine::Text* words = UiKit::Caption(button->GetGameObject())) {
        words->SetFontSize(kCaptionSize);
    }
    return button;
}

// A small "Ad" mark in the picture's top left corner, so that no one takes the promotion for the game's own.
GameObject* AdMark(GameObject* picture) {
    engine::Image* mark =
        UiKit::Picture("Ad Mark", picture, {0.0f, 0.0f, 0.0f, 0.7f},
                       {{-kAdSize.x / 2.0f + 26.0f, kAdSize.y / 2.0f - 18.0f}, {52.0f, 36.0f}});
    UiKit::Label("Ad Mark Text", &mark->GetGameObject(), "Ad", {{0.0f, 0.0f}, {52.0f, 36.0f}}, 24);
    return &mark->GetGameObject();
}

// A house-ad component whose picture sits in `container`, hidden until an ad is ready; a tap on the picture
// is the ad's tap. The component itself stays on the always-shown `canvas`.
template <class T>
void InPlace(const std::string& name, GameObject* canvas, GameObject* container, const Place& place) {
    GameObject* loader = GameObject::Create(name + " Loader", &canvas->GetTransform());
    T* ad = loader->AddComponent<T>();
    engine::Button* picture = UiKit::Button(name, container, "", place);
    GameObject& face = picture->GetGameObject();
    // The downloaded picture as it is, not tinted by a button's colour.
    engine::Image* image = face.GetComponent<engine::Image>();
    image->SetColor(engine::Color::White);
    AdMark(&face);
    ad->instImage = image;
    ad->instcanvas = &face;
    picture->AddClickListener(ad, [ad] { ad->OnClick(); });
}

} // namespace

void HouseAdPlaces::AddToMainMenu(GameObject* container) {
    // No picture and no taps until the banner came: the button has only its control until then.
    GameObject* spot = UiKit::Node("House Ad", container, {{200.0f, 40.0f}, kAdSize, kLeft});
    // Set up whole before it first shows, which is when it loads.
    spot->SetActive(false);
    spot->AddComponent<engine::Button>();
    auto* ad = spot->AddComponent<HouseAd>();
    ad->startWhenShown = true;
    ad->shownWithBanner = AdMark(spot);
    spot->SetActive(true);
    LinkButton<MoreGamesButton>("More Games", container, "More games",
                                {{440.0f, 80.0f}, {260.0f, 80.0f}, kBottomLeft});
    LinkButton<FacebookButton>("Follow Us", container, "Follow us",
                               {{740.0f, 80.0f}, {260.0f, 80.0f}, kBottomLeft});
    // The outside quiz site's button: only with its address, and hidden until ads are on.
    QurekaManager* quiz = QurekaManager::Instance();
    if (quiz != nullptr && !quiz->url.empty()) {
        engine::Button* button = LinkButton<engine::Button>("Play Quiz", container, "Play quiz",
                                                            {{1040.0f, 80.0f}, {260.0f, 80.0f}, kBottomLeft});
        button->AddClickListener(quiz, [quiz] { quiz->ShowQurekaAds(); });
        quiz->AddToList(&button->GetGameObject());
    }
}

void HouseAdPlaces::AddToPausePanel(GameObject* canvas, GameObject* container) {
    // Beside the pause box, clear of its buttons, so a tap meant for Menu never lands on the ad.
    InPlace<tw_banner>("House Ad Banner", canvas, container, {{790.0f, 20.0f}, kAdSize});
    LinkButton<MoreGamesButton>("Pause More Games", container, "More games",
                                {{-200.0f, 80.0f}, {300.0f, 90.0f}, kBottomRight});
}

void HouseAdPlaces::AddToWinPanel(GameObject* canvas, GameObject* container) {
    // Inside the win box, right of the earnings' values, where it straddles no border at any width.
    InPlace<tw_moregames>("House Ad Tile", canvas, container, {{575.0f, 90.0f}, kAdSize});
}

} // namespace kestrova
