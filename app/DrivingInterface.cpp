/** @file DrivingInterface.cpp */
// Sections: the content's buses and faces; the heads-up display; the panels; the pop-ups; the camera, the
// level handler and the switchers.
#include "app/DrivingInterface.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/AccessScreen.h"
#include "app/AssistTag.h"
#include "app/BoundButtons.h"
#include "app/ContentSet.h"
#include "app/ControlBindings.h"
#include "app/ControlsScreen.h"
#include "app/DisplaySettingsButtons.h"
#include "app/HouseAdPlaces.h"
#include "app/IconArt.h"
#include "app/PauseOnFocusLoss.h"
#include "app/ReceiptView.h"
#include "app/TouchLayout.h"
#include "app/UiKit.h"
#include "audio/AudioManager.h"
#include "engine/math/Vector3.h"
#include "engine/media/Camera.h"
#include "engine/media/Sprite.h"
#include "engine/media/Texture.h"
#include "engine/physics/CarController.h"
#include "engine/physics/PressControl.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiNavigation.h"
#include "level/BusSounds.h"
#include "level/ControllsUIHandler.h"
#include "level/DashboardUIHandler.h"
#include "level/LevelCompletePanel.h"
#include "level/LevelFailPanel.h"
#include "level/LevelHandler.h"
#include "level/PenaltyRewardHandler.h"
#include "level/PlayerCamera.h"
#include "level/PlayerVariables.h"
#include "missions/MissionCompletedLabel.h"
#include "services/AdMoment.h"
#include "traffic/TrafficManager.h"
#include "ui/ChangeMoneyLabel.h"
#include "ui/ChangePanelButton.h"
#include "ui/ChangePopupButton.h"
#include "ui/ChangeSceneButton.h"
#include "ui/Panel.h"
#include "ui/Popup.h"
#include "ui/SelectCameraPositionButton.h"
#include "ui/SetPauseButton.h"
#include "ui/SettingsButton.h"
#include "ui/SwitchPanelScriptGame.h"
#include "ui/SwitchPopupScript.h"
#include "ui/SwitchTutorialButton.h"
#include "ui/Theme.h"
#include "ui/TutorialPopup.h"

namespace kestrova {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

// The tutorial page the level handler opens by itself at the tutorial's first stop: the page before it
// closes the pop-up instead of stepping on, so that the player meets it while docked.
constexpr int kDockingTutorialPage = 3;

using Bus_UI::Theme;
using Icon = IconArt::Icon;

const Theme::Palette& Colors() {
    return Theme::Colors();
}

// [the content's buses and faces] ------------------------------------------------------------------------

// A round face of 64 pixels, from a green smile (`mood` 1) to a red frown (`mood` -1).
std::shared_ptr<engine::Sprite> Face(const std::string& name, float mood) {
    constexpr int kSize = 64;
    const Color skin = mood >= 0.0f ? Color::Lerp({1.0f, 0.85f, 0.1f, 1.0f}, {0.2f, 0.8f, 0.2f, 1.0f}, mood)
                                    : Color::Lerp({1.0f, 0.85f, 0.1f, 1.0f}, {0.9f, 0.2f, 0.1f, 1.0f}, -mood);
    const Color ink{0.1f, 0.1f, 0.1f, 1.0f};
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kSize * kSize * 4), 0);
    auto put = [&rgba](int x, int y, const Color& color) {
        const auto at = static_cast<std::size_t>((y * kSize + x) * 4);
        rgba[at] = static_cast<std::uint8_t>(std::lround(color.r * 255.0f));
        rgba[at + 1] = static_cast<std::uint8_t>(std::lround(color.g * 255.0f));
        rgba[at + 2] = static_cast<std::uint8_t>(std::lround(color.b * 255.0f));
        rgba[at + 3] = static_cast<std::uint8_t>(std::lround(color.a * 255.0f));
    };
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const float dx = static_cast<float>(x) - 31.5f;
            const float dy = static_cast<float>(y) - 31.5f;
            if (dx * dx + dy * dy > 30.0f * 30.0f) {
                continue;
            }
            const bool eye = std::hypot(std::fabs(dx) - 10.0f, dy - 8.0f) < 4.0f;
            // The mouth's middle sinks for a smile and rises for a frown.
            const float across = dx / 14.0f;
            const bool mouth = std::fabs(across) <= 1.0f &&
                               std::fabs(dy - (-10.0f - 6.0f * mood * (1.0f - across * across))) < 1.5f;
            put(x, y, eye || mouth ? ink : skin);
        }
    }
    auto texture = engine::Texture::Create(name, kSize, kSize);
    (void)texture->SetPixels(kSize, kSize, std::move(rgba));
    return engine::Sprite::FromTexture(std::move(texture));
}

void GiveBandsFaces(const ContentSet& content) {
    for (const ContentSet::DifficultyData& difficulty : content.difficulties) {
        if (difficulty.asset == nullptr) {
            continue;
        }
        auto& bands = difficulty.asset->happinessLevels;
        for (std::size_t i = 0; i < bands.size(); ++i) {
            if (bands[i].happinessIcon != nullptr) {
                continue;
            }
            // The highest band (the first) smiles most.
            const float mood =
                bands.size() < 2 ? 0.0f
                                 : 1.0f - 2.0f * static_cast<float>(i) / static_cast<float>(bands.size() - 1);
            bands[i].happinessIcon = Face(difficulty.id + " band " + std::to_string(i), mood);
        }
    }
}

void DressContent(const ContentSet& content, engine::PressControl* horn) {
    for (const ContentSet::BusData& bus : content.buses) {
        engine::CarController* controller = bus.asset != nullptr ? bus.asset->carTemplate.Get() : nullptr;
        if (controller == nullptr) {
            continue;
        }
        GameObject& root = controller->GetGameObject();
        if (auto* sounds = root.GetComponent<BusSounds>()) {
            sounds->hornControl = horn;
        }
    }
    GiveBandsFaces(content);
}

// [building blocks] --------------------------------------------------------------------------------------

// A button carrying the game button T (engine::Button for a plain one), its name recorded.
template <class T>
T* NamedButton(DrivingInterface& made, const std::string& name, GameObject* parent,
               const std::string& caption, const Place& place) {
    made.controlNames.push_back(name);
    return UiKit::Button<T>(name, parent, caption, place);
}

engine::PressControl* NamedControl(DrivingInterface& made, const std::string& name, GameObject* parent,
                                   const std::string& caption, const Place& place,
                                   std::vector<engine::Key> keys) {
    made.controlNames.push_back(name);
    return UiKit::Control(name, parent, caption, place, std::move(keys));
}

engine::Button* EngineButton(const engine::Component& script) {
    return script.GetGameObject().GetComponent<engine::Button>();
}

// A shade over the whole screen; one that catches taps keeps them from what lies under a pop-up.
void Shade(GameObject* parent, bool catchesTaps) {
    GameObject* shade = UiKit::Fill("Shade", parent);
    auto* image = shade->AddComponent<engine::Image>();
    image->SetColor(Colors().shade);
    image->SetRaycastTarget(catchesTaps);
}

engine::Text* Title(GameObject* parent, const std::string& name, const std::string& text, float y) {
    return UiKit::Label(name, parent, text, {{0.0f, y}, {1200.0f, 110.0f}}, 72);
}

// [the heads-up display] ---------------------------------------------------------------------------------

DashboardUIHandler* BuildDashboard(GameObject* canvas) {
    GameObject* board = UiKit::Node("Dashboard", canvas, {{330.0f, -215.0f}, {620.0f, 400.0f}, {0.0f, 1.0f}});
    auto* backing = board->AddComponent<engine::Image>();
    backing->SetColor(Colors().panel);
    backing->SetCornerRadius(Theme::kPanelRadius);
    backing->SetRaycastTarget(false);
    auto* dashboard = board->AddComponent<DashboardUIHandler>();

    // Larger text grows only as far as its box (the renderer brings it back where it would not fit), so the
    // boxes keep apart from each other and from the icons, by a gap the high-contrast shadow cannot bridge:
    // no word runs into an icon or into another word at any text size.
    auto value = [board](const std::string& name, const std::string& text, Vector2 at, Vector2 size,
                         int font) {
        return UiKit::Label(name, board, text, {at, size}, font);
    };
    auto caption = [board](const std::string& name, const std::string& text, Vector2 at, float width) {
        return UiKit::Label(name, board, text, {at, {width, 36.0f}}, Theme::kCaption);
    };
    auto quiet = [&caption](const std::string& name, const std::string& text, Vector2 at, float width) {
        caption(name, text, at, width)->SetColor(Colors().quietText);
    };
    // Top row: speed, time left and the passengers' mood, the values a driver glances at most.
    dashboard->kmCounter = value("Speed", "0", {-205.0f, 130.0f}, {170.0f, 76.0f}, Theme::kHeading);
    quiet("Speed Unit", "km/h", {-205.0f, 68.0f}, 170.0f);
    dashboard->timeRemainingCounter =
        value("Time Left", "00:00", {25.0f, 130.0f}, {250.0f, 76.0f}, Theme::kHeading);
    quiet("Time Left Caption", "time left", {25.0f, 68.0f}, 250.0f);
    dashboard->happinessIcon =
        UiKit::Picture("Happiness", board, Color::White, {{238.0f, 110.0f}, {100.0f, 100.0f}});

    // Middle row: passengers, gold and stops, each an icon or a number with its word under it.
    UiKit::Icon("Passengers Icon", board, IconArt::Shape(Icon::Passengers),
                {{-268.0f, -5.0f}, {52.0f, 52.0f}});
    dashboard->passengerCounter = value("Passengers", "0", {-175.0f, -5.0f}, {110.0f, 60.0f}, Theme::kLarge);
    quiet("Passengers Caption", "passengers", {-205.0f, -65.0f}, 190.0f);
    engine::Image* coin =
        UiKit::Icon("Gold Icon", board, IconArt::Shape(Icon::Gold), {{-62.0f, -5.0f}, {52.0f, 52.0f}});
    coin->SetColor(Colors().accent);
    dashboard->goldEarnedText = value("Gold", "0", {40.0f, -5.0f}, {120.0f, 60.0f}, Theme::kLarge);
    dashboard->goldEarnedDollarText = caption("Gold Unit", "Gold", {10.0f, -65.0f}, 150.0f);
    dashboard->BusStopsToGo = value("Stops To Go", "0", {215.0f, -5.0f}, {110.0f, 60.0f}, Theme::kLarge);
    quiet("Stops Caption", "stops to go", {205.0f, -65.0f}, 180.0f);
    dashboard->positiveGold = Colors().accent;
    dashboard->negativeGold = Colors().bad;
    dashboard->tooLateColor = Colors().bad;

    // The pointer slides over the gauge by its offset from the gauge's middle.
    quiet("Brake Caption", "brake", {-225.0f, -150.0f}, 130.0f);
    engine::Image* gauge =
        UiKit::Picture("Brake Gauge", board, Colors().panelRaised, {{40.0f, -150.0f}, {320.0f, 24.0f}});
    gauge->SetCornerRadius(12.0f);
    engine::Image* pointer =
        UiKit::Picture("Brake Pointer", board, Colors().bad, {{40.0f, -150.0f}, {16.0f, 50.0f}});
    pointer->SetCornerRadius(6.0f);
    dashboard->brakeStart = {-160.0f, 0.0f, 0.0f};
    dashboard->brakeEnd = {160.0f, 0.0f, 0.0f};
    pointer->GetTransform().SetLocalPosition(dashboard->brakeStart);
    dashboard->brakePointer = pointer;
    return dashboard;
}

PenaltyRewardHandler* BuildPenaltyPopUp(GameObject* canvas) {
    GameObject* popUp = UiKit::Node("Penalty Pop-up", canvas, {{0.0f, 200.0f}, {900.0f, 220.0f}});
    auto* handler = popUp->AddComponent<PenaltyRewardHandler>();
    // Both texts share one place; their offsets are where the amount grows from and to.
    engine::Text* words = UiKit::Label("Event Text", popUp, "", {{0.0f, 0.0f}, {900.0f, 90.0f}}, 64);
    words->GetTransform().SetLocalPosition({0.0f, 50.0f, 0.0f});
    engine::Text* amount = UiKit::Label("Amount Text", popUp, "", {{0.0f, 0.0f}, {900.0f, 80.0f}}, 52);
    amount->GetTransform().SetLocalPosition({0.0f, -50.0f, 0.0f});
    handler->displayEventText = words;
    handler->penaltyRewardText = amount;
    return handler;
}

MissionCompletedLabel* BuildMissionBanner(GameObject* canvas) {
    // Laid out just above the top edge; the label slides it down into view and back.
    GameObject* banner =
        UiKit::Node("Mission Banner", canvas, {{0.0f, 90.0f}, {720.0f, 140.0f}, {0.5f, 1.0f}});
    auto* backing = banner->AddComponent<engine::Image>();
    backing->SetColor(Colors().panel);
    backing->SetCornerRadius(Theme::kPanelRadius);
    backing->SetRaycastTarget(false);
    engine::Text* title =
        UiKit::Label("Mission Title", banner, "", {{0.0f, 0.0f}, {680.0f, 120.0f}}, Theme::kBody);
    auto* label = canvas->AddComponent<MissionCompletedLabel>();
    label->missionCompletedContainer = banner->GetComponent<engine::RectTransform>();
    label->missionTitle = title;
    // The canvas's tree sits at height 0, so the hidden world height is the banner's laid-out place.
    label->startY = 0.0f;
    label->endY = -250.0f;
    return label;
}

// [the panels] -------------------------------------------------------------------------------------------

// Where the door buttons sit, the one that opens and the one that closes: bottom middle, above the corners'
// clusters' reach.
const Place kDoorPlace{{0.0f, 420.0f}, {380.0f, 180.0f}, {0.5f, 0.0f}};

// Puts the control's icon over its word, which moves to the bottom edge, and gives it a face colour of its
// own where one helps tell it apart (the pedals).
void DressControl(GameObject& control, Icon icon, std::optional<Color> face) {
    const auto* rect = control.GetComponent<engine::RectTransform>();
    const Vector2 size = rect != nullptr ? rect->SizeDelta() : Vector2{200.0f, 200.0f};
    const float iconSide = std::min(size.x * 0.62f, size.y - 70.0f);
    UiKit::Icon("Icon", &control, IconArt::Shape(icon), {{0.0f, 25.0f}, {iconSide, iconSide}});
    if (engine::Text* words = UiKit::Caption(control)) {
        engine::RectTransform* place = words->GetRectTransform();
        place->SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
        place->SetPivot({0.5f, 0.0f});
        place->SetAnchoredPosition({0.0f, 6.0f});
        place->SetSizeDelta({0.0f, 48.0f});
        words->SetFontSize(Theme::kCaption);
    }
    if (face.has_value()) {
        if (auto* image = control.GetComponent<engine::Image>()) {
            image->SetColor(*face);
        }
    }
}

void BuildControlsPanel(GameObject* canvas, DrivingInterface& made) {
    auto* panel = UiKit::Panel("Controls Panel", canvas, TypeOfPanel::GAME_SCREEN_CONTROLS);
    made.controlsPanel = panel;
    GameObject* inside = UiKit::Container(*panel);
    using engine::Key;
    // Every control is a touch target of at least Theme::kTouchTarget both ways (57 pixels on a phone held
    // sideways), thumbs' reach apart: steering in the bottom left, the pedals in the bottom right, the
    // screen's own buttons in the top right; the door button between the two clusters, clear of both on any
    // window from 4:3 to the widest phone.
    const Vector2 bottomLeft{0.0f, 0.0f};
    const Vector2 bottomRight{1.0f, 0.0f};
    made.left = NamedControl(made, made.kLeft, inside, "Left",
                             {{165.0f, 165.0f}, {250.0f, 250.0f}, bottomLeft}, {Key::Left, Key::A});
    made.right = NamedControl(made, made.kRight, inside, "Right",
                              {{445.0f, 165.0f}, {250.0f, 250.0f}, bottomLeft}, {Key::Right, Key::D});
    made.gas = NamedControl(made, made.kGas, inside, "Gas",
                            {{-155.0f, 210.0f}, {230.0f, 340.0f}, bottomRight}, {Key::Up, Key::W});
    made.brake = NamedControl(made, made.kBrake, inside, "Brake",
                              {{-420.0f, 160.0f}, {250.0f, 240.0f}, bottomRight}, {Key::Down, Key::S});
    made.handbrake = NamedControl(made, made.kHandbrake, inside, "Handbrake",
                                  {{-680.0f, 130.0f}, {230.0f, 180.0f}, bottomRight}, {Key::Space});
    made.horn = NamedControl(made, made.kHorn, inside, "Horn",
                             {{-420.0f, 400.0f}, {250.0f, 180.0f}, bottomRight}, {Key::H});
    DressControl(made.left->GetGameObject(), Icon::SteerLeft, std::nullopt);
    DressControl(made.right->GetGameObject(), Icon::SteerRight, std::nullopt);
    DressControl(made.gas->GetGameObject(), Icon::Gas, Colors().gas);
    DressControl(made.brake->GetGameObject(), Icon::Brake, Colors().brake);
    DressControl(made.handbrake->GetGameObject(), Icon::Handbrake, Colors().brake);
    DressControl(made.horn->GetGameObject(), Icon::Horn, std::nullopt);

    // Held by the bound actions too (a controller, a wheel, a re-bound key), beside the keys the bot and the
    // tests press.
    made.left->SetAction(ControlActions::kLeft);
    made.right->SetAction(ControlActions::kRight);
    made.gas->SetAction(ControlActions::kGas);
    made.brake->SetAction(ControlActions::kBrake);
    made.handbrake->SetAction(ControlActions::kHandbrake);
    made.horn->SetAction(ControlActions::kHorn);

    auto* doors =
        NamedButton<Bus_UI::ChangePanelButton>(made, made.kOpenDoors, inside, "Open Doors", kDoorPlace);
    DressControl(doors->GetGameObject(), Icon::Doors, Colors().primary);
    doors->thePanelToGoTo = TypeOfPanel::GAME_SCREEN_PASSENGERS;
    // Offered by the level handler once docked.
    doors->GetGameObject().SetActive(false);
    made.openDoors = EngineButton(*doors);

    auto* view = NamedButton<Bus_UI::SelectCameraPositionButton>(
        made, made.kChangeView, inside, "View", {{-340.0f, -110.0f}, {200.0f, 180.0f}, {1.0f, 1.0f}});
    DressControl(view->GetGameObject(), Icon::View, std::nullopt);
    view->index = 1;
    view->addToCurrentIndex = true;
    made.changeView = EngineButton(*view);

    // The panel first, then the pause: the switch closes any pop-up, which would resume the game.
    auto* pause = NamedButton<Bus_UI::ChangePanelButton>(
        made, made.kPause, inside, "Pause", {{-110.0f, -110.0f}, {180.0f, 180.0f}, {1.0f, 1.0f}});
    DressControl(pause->GetGameObject(), Icon::Pause, std::nullopt);
    pause->thePanelToGoTo = TypeOfPanel::GAME_SCREEN_PAUSE;
    pause->GetGameObject().AddComponent<Bus_UI::SetPauseButton>()->setPauseToThisActivity =
        SetToActivity::Active;
    made.pause = EngineButton(*pause);
    panel->GetGameObject().AddComponent<PauseOnFocusLoss>()->pauseButton = made.pause;

    made.assistTag = AssistTag::Build(inside);

    // Full size on a phone, smaller on a tall window; the door buttons of both panels alike, and the assist's
    // tag with the pedals it stands over.
    auto* sizing = panel->GetGameObject().AddComponent<TouchLayout>();
    for (engine::Component* control : std::initializer_list<engine::Component*>{
             made.left, made.right, made.gas, made.brake, made.handbrake, made.horn, made.openDoors,
             made.changeView, made.pause, made.assistTag}) {
        sizing->Add(*control->GetGameObject().GetComponent<engine::RectTransform>());
    }
    made.touchLayout = sizing;

    auto* controls = panel->GetGameObject().AddComponent<ControllsUIHandler>();
    controls->gas = made.gas;
    controls->brake = made.brake;
    controls->left = made.left;
    controls->right = made.right;
    controls->handbrake = made.handbrake;
    controls->openDoorsButton = &doors->GetGameObject();
    made.controls = controls;
}

void BuildPassengersPanel(GameObject* canvas, DrivingInterface& made) {
    auto* panel = UiKit::Panel("Passengers Panel", canvas, TypeOfPanel::GAME_SCREEN_PASSENGERS);
    made.passengersPanel = panel;
    GameObject* inside = UiKit::Container(*panel);
    UiKit::Box("Boarding Banner", inside, Colors().panel, {{0.0f, 580.0f}, {820.0f, 100.0f}, {0.5f, 0.0f}});
    UiKit::Label("Boarding", inside, "Passengers are boarding",
                 {{0.0f, 580.0f}, {1000.0f, 90.0f}, {0.5f, 0.0f}}, Theme::kLarge);
    auto* close =
        NamedButton<Bus_UI::ChangePanelButton>(made, made.kCloseDoors, inside, "Close Doors", kDoorPlace);
    DressControl(close->GetGameObject(), Icon::Doors, Colors().primary);
    close->thePanelToGoTo = TypeOfPanel::GAME_SCREEN_CONTROLS;
    made.closeDoors = EngineButton(*close);
    made.touchLayout->Add(*close->GetGameObject().GetComponent<engine::RectTransform>());
}

Bus_UI::ChangeSceneButton* SceneButton(DrivingInterface& made, GameObject* parent, const std::string& name,
                                       const std::string& caption, const Place& place, TypeOfScene scene) {
    auto* button = NamedButton<Bus_UI::ChangeSceneButton>(made, name, parent, caption, place);
    button->theSceneToGoTo = scene;
    return button;
}

void MoneyLabel(GameObject* parent, const std::string& name, float y) {
    engine::Text* text = UiKit::Label(name, parent, "0", {{60.0f, y}, {300.0f, 60.0f}}, 40);
    text->SetColor(Colors().accent);
    UiKit::Label(name + " Caption", parent, "Your gold", {{-200.0f, y}, {300.0f, 60.0f}}, 36);
    parent->AddComponent<Bus_UI::ChangeMoneyLabel>()->moneyLabel = text;
}

void BuildPausePanel(GameObject* canvas, DrivingInterface& made) {
    auto* panel = UiKit::Panel("Pause Panel", canvas, TypeOfPanel::GAME_SCREEN_PAUSE);
    made.pausePanel = panel;
    GameObject* inside = UiKit::Container(*panel);
    Shade(inside, true);
    UiKit::Box("Pause Box", inside, Colors().panel, {{0.0f, 0.0f}, {1240.0f, 900.0f}});
    Title(inside, "Pause Title", "Paused", 340.0f);
    const Vector2 size{340.0f, 180.0f};

    auto* resume = NamedButton<Bus_UI::ChangePanelButton>(made, made.kResume, inside, "Resume",
                                                          {{0.0f, 150.0f}, {560.0f, 180.0f}});
    UiKit::Caption(resume->GetGameObject())->SetFontSize(Theme::kLarge);
    resume->GetGameObject().GetComponent<engine::Image>()->SetColor(Colors().primary);
    resume->thePanelToGoTo = TypeOfPanel::GAME_SCREEN_CONTROLS;
    resume->GetGameObject().AddComponent<Bus_UI::SetPauseButton>()->setPauseToThisActivity =
        SetToActivity::Inactive;
    made.resume = EngineButton(*resume);
    // The game's own kind of scene: the loading screen restarts the level in place rather than reloading.
    made.restart = EngineButton(
        *SceneButton(made, inside, made.kRestart, "Restart", {{-380.0f, -90.0f}, size}, TypeOfScene::GAME));
    auto* settings = NamedButton<Bus_UI::ChangePopupButton>(made, made.kSettings, inside, "Settings",
                                                            {{0.0f, -90.0f}, size});
    settings->thePopupToShow = TypeOfPopup::SETTINGS;
    made.settings = EngineButton(*settings);
    made.menu = EngineButton(
        *SceneButton(made, inside, made.kMenu, "Menu", {{380.0f, -90.0f}, size}, TypeOfScene::MAIN_MENU));
    MoneyLabel(inside, "Pause Gold", -300.0f);
    HouseAdPlaces::AddToPausePanel(canvas, inside);
}

void BuildWinPanel(GameObject* canvas, DrivingInterface& made) {
    auto* panel = UiKit::Panel<LevelCompletePanel>("Win Panel", canvas, TypeOfPanel::GAME_SCREEN_WIN);
    made.winPanel = panel;
    GameObject* inside = UiKit::Container(*panel);
    Shade(inside, true);
    UiKit::Box("Win Box", inside, Colors().panel, {{0.0f, 0.0f}, {1480.0f, 1040.0f}});
    Title(inside, "Win Title", "Level Complete", 430.0f);
    // Words to the right of their column, the value beside them; an icon between the two where one helps.
    auto row = [inside](const std::string& name, const std::string& caption, float y, int font) {
        engine::Text* shown = UiKit::Label(name, inside, caption, {{-240.0f, y}, {460.0f, 70.0f}}, font);
        shown->SetAlignment(engine::TextAnchor::MiddleRight);
        return std::make_pair(
            shown, UiKit::Label(name + " Value", inside, "0", {{220.0f, y}, {360.0f, 70.0f}}, font));
    };
    auto icon = [inside](const std::string& name, Icon shape, float y, const Color& color) {
        UiKit::Icon(name + " Icon", inside, IconArt::Shape(shape), {{40.0f, y}, {60.0f, 60.0f}})
            ->SetColor(color);
    };
    panel->amountOfPassengerText = row("Win Passengers", "Passengers", 260.0f, 44).second;
    icon("Win Passengers", Icon::Passengers, 260.0f, Colors().icon);
    panel->feeEarnedText = row("Win Fares", "Fares", 180.0f, 44).second;
    panel->happinessBonusText = row("Win Happiness", "Happiness bonus", 100.0f, 44).second;
    icon("Win Happiness", Icon::Happiness, 100.0f, Colors().icon);
    // The caption of this row is the panel's: "Driving Bonus" or "Driving Penalty".
    auto [drivingCaption, driving] = row("Win Driving", "Driving Bonus", 20.0f, 44);
    panel->penaltyOrBonusText = drivingCaption;
    panel->totalPenaltyOrBonusText = driving;
    engine::Text* total = row("Win Total", "Gold earned", -90.0f, 60).second;
    icon("Win Total", Icon::Gold, -90.0f, Colors().accent);
    total->SetColor(Colors().accent);
    panel->totalGoldEarnedText = total;
    MoneyLabel(inside, "Win Gold", -180.0f);

    const Vector2 size{400.0f, 180.0f};
    made.continueButton =
        NamedButton<engine::Button>(made, made.kContinue, inside, "Continue", {{0.0f, -380.0f}, size});
    made.continueButton->GetGameObject().GetComponent<engine::Image>()->SetColor(Colors().primary);
    SceneButton(made, inside, made.kReplay, "Replay", {{-460.0f, -380.0f}, size}, TypeOfScene::GAME);
    SceneButton(made, inside, made.kWinMenu, "Menu", {{460.0f, -380.0f}, size}, TypeOfScene::MAIN_MENU);
    HouseAdPlaces::AddToWinPanel(canvas, inside);
    // A level's end is the pause in play where an interstitial interrupts nothing.
    inside->AddComponent<AdMoment>()->kind = AdMoment::Kind::Interstitial;
}

void BuildFailPanel(GameObject* canvas, DrivingInterface& made) {
    auto* panel = UiKit::Panel<LevelFailPanel>("Fail Panel", canvas, TypeOfPanel::GAME_SCREEN_LOSE);
    made.failPanel = panel;
    GameObject* inside = UiKit::Container(*panel);
    Shade(inside, true);
    UiKit::Box("Fail Box", inside, Colors().panel, {{0.0f, 40.0f}, {1100.0f, 620.0f}});
    Title(inside, "Fail Title", "Level Failed", 220.0f);
    const Vector2 size{400.0f, 180.0f};
    SceneButton(made, inside, made.kRetry, "Retry", {{-230.0f, -100.0f}, size}, TypeOfScene::GAME)
        ->GetGameObject()
        .GetComponent<engine::Image>()
        ->SetColor(Colors().primary);
    SceneButton(made, inside, made.kFailMenu, "Menu", {{230.0f, -100.0f}, size}, TypeOfScene::MAIN_MENU);
    // The rewarded placement's moment; a watched ad grants nothing.
    inside->AddComponent<AdMoment>()->kind = AdMoment::Kind::Rewarded;
}

// [the pop-ups] ------------------------------------------------------------------------------------------

void SettingsSwitch(DrivingInterface& made, GameObject* parent, const std::string& name,
                    const std::string& words, Vector2 at, TypeOfSettings setting) {
    auto* button = NamedButton<Bus_UI::SettingsButton>(made, name, parent, words, {at, {600.0f, 175.0f}});
    button->theTypeOfSettings = setting;
    button->setSettingsToThisActivity = SetToActivity::Toggle;
    button->onLayOut = {Colors().good, words + ": On"};
    button->offLayOut = {Colors().off, words + ": Off"};
    button->buttonImage = button->GetGameObject().GetComponent<engine::Image>();
    button->buttonText = UiKit::Caption(button->GetGameObject());
    button->buttonText->SetFontSize(Theme::kBody);
}

void BuildSettingsPopup(GameObject* canvas, DrivingInterface& made) {
    auto* popup = UiKit::Popup("Settings Pop-up", canvas, TypeOfPopup::SETTINGS);
    made.settingsPopup = popup;
    GameObject* inside = UiKit::Container(*popup);
    Shade(inside, true);
    UiKit::Box("Settings Box", inside, Colors().panel, {{0.0f, 0.0f}, {1360.0f, 980.0f}});
    UiKit::Label("Settings Title", inside, "Settings", {{0.0f, 410.0f}, {700.0f, 90.0f}}, Theme::kHeading);
    // Two columns of touch-sized rows: the sound and picture switches, then the window's own settings.
    SettingsSwitch(made, inside, made.kMusic, "Music", {-320.0f, 230.0f}, TypeOfSettings::MUSIC);
    SettingsSwitch(made, inside, made.kSoundEffects, "Sound Effects", {-320.0f, 35.0f},
                   TypeOfSettings::SOUND_EFFECTS);
    SettingsSwitch(made, inside, made.kGraphicsQuality, "Graphics Quality", {-320.0f, -160.0f},
                   TypeOfSettings::HIGH_QUALITY);
    DisplaySettingsButtons::Add(inside, {320.0f, 230.0f}, {600.0f, 175.0f}, 195.0f);
    // Settings open from the pause panel only: closing the pop-up resumes the game, so pause it again.
    auto* close = NamedButton<Bus_UI::ChangePopupButton>(made, made.kCloseSettings, inside, "Close",
                                                         {{0.0f, -375.0f}, {400.0f, 175.0f}});
    close->thePopupToShow = TypeOfPopup::NONE;
    close->GetGameObject().AddComponent<Bus_UI::SetPauseButton>()->setPauseToThisActivity =
        SetToActivity::Active;
}

void BuildTutorialPopup(GameObject* canvas, const ContentSet& content, DrivingInterface& made) {
    auto* popup = UiKit::Popup<Bus_UI::TutorialPopup>("Tutorial Pop-up", canvas, TypeOfPopup::TUTORIAL);
    made.tutorialPopup = popup;
    GameObject* inside = UiKit::Container(*popup);
    Shade(inside, true);
    const int pages = static_cast<int>(content.tutorialPages.size());
    for (int i = 0; i < pages; ++i) {
        const ContentSet::TutorialPage& text = content.tutorialPages[static_cast<std::size_t>(i)];
        GameObject* page =
            UiKit::Node("Tutorial Page " + std::to_string(i), inside, {{0.0f, 0.0f}, {1300.0f, 760.0f}});
        auto* box = page->AddComponent<engine::Image>();
        box->SetColor(Colors().panel);
        box->SetCornerRadius(Theme::kPanelRadius);
        box->SetRaycastTarget(false);
        UiKit::Label("Tutorial Title", page, text.title, {{0.0f, 290.0f}, {1200.0f, 90.0f}}, Theme::kHeading);
        UiKit::Label("Tutorial Text", page, text.text, {{0.0f, 70.0f}, {1200.0f, 300.0f}}, Theme::kBody);
        UiKit::Label("Tutorial Page Number", page, std::to_string(i + 1) + " / " + std::to_string(pages),
                     {{-500.0f, -260.0f}, {200.0f, 60.0f}}, Theme::kCaption)
            ->SetColor(Colors().quietText);
        const Place place{{0.0f, -260.0f}, {400.0f, 175.0f}};
        const bool closes = i + 1 == pages || i + 1 == kDockingTutorialPage;
        if (closes) {
            NamedButton<Bus_UI::ChangePopupButton>(made, made.TutorialClose(i), page, "Got it", place)
                ->thePopupToShow = TypeOfPopup::NONE;
        } else {
            auto* next =
                NamedButton<Bus_UI::SwitchTutorialButton>(made, made.TutorialNext(i), page, "Next", place);
            next->index = 1;
            next->addToCurrentIndex = true;
            next->stopAtEnd = true;
        }
        // The pop-up starts on the first page.
        page->SetActive(i == 0);
        popup->tutorialPopups.emplace_back(page);
    }
}

} // namespace

// [the camera, the level handler and the switchers] ------------------------------------------------------

DrivingInterface BuildDrivingInterface(const ContentSet& content, Traffic::TrafficManager* traffic) {
    DrivingInterface made;

    // Drawn in this order: the display under the panels, the pop-ups over everything.
    GameObject* canvas = UiKit::Canvas("Driving Interface");
    made.dashboard = BuildDashboard(canvas);
    made.penaltyReward = BuildPenaltyPopUp(canvas);
    made.missionLabel = BuildMissionBanner(canvas);
    BuildControlsPanel(canvas, made);
    BuildPassengersPanel(canvas, made);
    BuildPausePanel(canvas, made);
    BuildWinPanel(canvas, made);
    BuildFailPanel(canvas, made);
    BuildSettingsPopup(canvas, made);
    ControlsScreen::Build();
    AccessScreen::Build();
    BuildTutorialPopup(canvas, content, made);
    DressContent(content, made.horn);
    // The driving screen's buttons on keys and controller buttons; Start pauses and resumes.
    auto* bound = canvas->AddComponent<BoundButtons>();
    bound->Bind(ControlActions::kDoors, made.openDoors);
    bound->Bind(ControlActions::kDoors, made.closeDoors);
    bound->Bind(ControlActions::kCamera, made.changeView);
    bound->Bind(ControlActions::kPause, made.pause);
    bound->Bind(ControlActions::kPause, made.resume);

    GameObject* camera = GameObject::Create("Camera");
    made.lens = camera->AddComponent<engine::Camera>();
    made.camera = camera->AddComponent<PlayerCamera>();

    // Made after the interface and before the switchers: components start in the order they were made, so
    // the level is set up with every display in place, and the bus exists when the tutorial's opening pauses
    // the game.
    auto* level = GameObject::Create("Level Handler")->AddComponent<LevelHandler>();
    level->allPossiblePassengers = content.passengerTemplates;
    level->thePenaltyRewardHandler = made.penaltyReward;
    level->theDashboardHandler = made.dashboard;
    level->theControllsHandler = made.controls;
    level->theLevelCompletePanel = made.winPanel;
    level->theCamera = made.camera;
    level->theTrafficManager = traffic;
    made.level = level;
    // Over the result screens: what each booking measured.
    ReceiptView::Build(canvas, UiKit::Container(*made.winPanel), "Receipt", level);
    ReceiptView::Build(canvas, UiKit::Container(*made.failPanel), "Fail Receipt", level);
    made.continueButton->AddClickListener(level, [level] {
        AudioManager::Instance().PlayClickSound();
        level->GoToNextLevel();
    });

    GameObject* switchers = GameObject::Create("Interface Switchers");
    auto* panels = switchers->AddComponent<Bus_UI::SwitchPanelScriptGame>();
    for (Bus_UI::Panel* panel : std::initializer_list<Bus_UI::Panel*>{
             made.controlsPanel, made.passengersPanel, made.pausePanel, made.winPanel, made.failPanel}) {
        panels->allPanels.emplace_back(panel);
    }
    panels->startingPanel = TypeOfPanel::GAME_SCREEN_CONTROLS;
    made.panelSwitcher = panels;
    auto* popups = switchers->AddComponent<Bus_UI::SwitchPopupScript>();
    popups->allPopups.emplace_back(made.settingsPopup);
    popups->allPopups.emplace_back(made.tutorialPopup);
    made.popupSwitcher = popups;
    return made;
}

} // namespace kestrova
