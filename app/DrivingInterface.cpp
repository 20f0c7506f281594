/** @file DrivingInterface.cpp */
// Sections: the content's buses and faces; the heads-up display; the panels; the pop-ups; the camera, the
// level handler and the switchers.
#include "app/DrivingInterface.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/BoundButtons.h"
#include "app/ContentSet.h"
#include "app/ControlBindings.h"
#include "app/AccessScreen.h"
#include "app/ControlsScreen.h"
#include "app/DisplaySettingsButtons.h"
#include "app/PauseOnFocusLoss.h"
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

const Color kPanelShade{0.0f, 0.0f, 0.0f, 0.6f};
const Color kBoxColor{0.10f, 0.12f, 0.16f, 0.92f};
const Color kGold{1.0f, 0.85f, 0.0f, 1.0f};
const Color kSwitchOn{0.20f, 0.60f, 0.30f, 1.0f};
const Color kSwitchOff{0.40f, 0.40f, 0.40f, 1.0f};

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
    image->SetColor(kPanelShade);
    image->SetRaycastTarget(catchesTaps);
}

engine::Text* Title(GameObject* parent, const std::string& name, const std::string& text, float y) {
    return UiKit::Label(name, parent, text, {{0.0f, y}, {1200.0f, 110.0f}}, 72);
}

// [the heads-up display] ---------------------------------------------------------------------------------

DashboardUIHandler* BuildDashboard(GameObject* canvas) {
    GameObject* board = UiKit::Node("Dashboard", canvas, {{320.0f, -180.0f}, {600.0f, 320.0f}, {0.0f, 1.0f}});
    auto* backing = board->AddComponent<engine::Image>();
    backing->SetColor(kBoxColor);
    backing->SetRaycastTarget(false);
    auto* dashboard = board->AddComponent<DashboardUIHandler>();

    auto value = [board](const std::string& name, const std::string& text, Vector2 at, Vector2 size,
                         int font) {
        return UiKit::Label(name, board, text, {at, size}, font);
    };
    auto caption = [board](const std::string& name, const std::string& text, Vector2 at) {
        UiKit::Label(name, board, text, {at, {180.0f, 36.0f}}, 26);
    };
    dashboard->kmCounter = value("Speed", "0", {-190.0f, 100.0f}, {180.0f, 80.0f}, 64);
    caption("Speed Unit", "km/h", {-190.0f, 45.0f});
    dashboard->timeRemainingCounter = value("Time Left", "00:00", {60.0f, 100.0f}, {260.0f, 80.0f}, 64);
    caption("Time Left Caption", "time left", {60.0f, 45.0f});
    dashboard->happinessIcon =
        UiKit::Picture("Happiness", board, Color::White, {{230.0f, 80.0f}, {100.0f, 100.0f}});
    dashboard->passengerCounter = value("Passengers", "0", {-190.0f, -20.0f}, {180.0f, 60.0f}, 48);
    caption("Passengers Caption", "passengers", {-190.0f, -65.0f});
    dashboard->goldEarnedText = value("Gold", "0", {0.0f, -20.0f}, {160.0f, 60.0f}, 48);
    dashboard->goldEarnedDollarText = value("Gold Unit", "Gold", {120.0f, -20.0f}, {80.0f, 60.0f}, 30);
    dashboard->BusStopsToGo = value("Stops To Go", "0", {230.0f, -20.0f}, {120.0f, 60.0f}, 48);
    caption("Stops Caption", "stops to go", {230.0f, -65.0f});
    dashboard->positiveGold = kGold;
    dashboard->negativeGold = Color::Red;
    dashboard->tooLateColor = Color::Red;

    // The pointer slides over the gauge by its offset from the gauge's middle.
    caption("Brake Caption", "brake", {-220.0f, -125.0f});
    UiKit::Picture("Brake Gauge", board, {0.3f, 0.3f, 0.3f, 1.0f}, {{30.0f, -125.0f}, {300.0f, 20.0f}});
    engine::Image* pointer =
        UiKit::Picture("Brake Pointer", board, Color::Red, {{30.0f, -125.0f}, {14.0f, 44.0f}});
    dashboard->brakeStart = {-150.0f, 0.0f, 0.0f};
    dashboard->brakeEnd = {150.0f, 0.0f, 0.0f};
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
        UiKit::Node("Mission Banner", canvas, {{0.0f, 90.0f}, {1000.0f, 140.0f}, {0.5f, 1.0f}});
    auto* backing = banner->AddComponent<engine::Image>();
    backing->SetColor(kBoxColor);
    backing->SetRaycastTarget(false);
    engine::Text* title = UiKit::Label("Mission Title", banner, "", {{0.0f, 0.0f}, {960.0f, 120.0f}}, 40);
    auto* label = canvas->AddComponent<MissionCompletedLabel>();
    label->missionCompletedContainer = banner->GetComponent<engine::RectTransform>();
    label->missionTitle = title;
    // The canvas's tree sits at height 0, so the hidden world height is the banner's laid-out place.
    label->startY = 0.0f;
    label->endY = -250.0f;
    return label;
}

// [the panels] -------------------------------------------------------------------------------------------

void BuildControlsPanel(GameObject* canvas, DrivingInterface& made) {
    auto* panel = UiKit::Panel("Controls Panel", canvas, TypeOfPanel::GAME_SCREEN_CONTROLS);
    made.controlsPanel = panel;
    GameObject* inside = UiKit::Container(*panel);
    using engine::Key;
    made.left = NamedControl(made, made.kLeft, inside, "Left",
                             {{170.0f, 170.0f}, {240.0f, 240.0f}, {0.0f, 0.0f}}, {Key::Left, Key::A});
    made.right = NamedControl(made, made.kRight, inside, "Right",
                              {{440.0f, 170.0f}, {240.0f, 240.0f}, {0.0f, 0.0f}}, {Key::Right, Key::D});
    made.gas = NamedControl(made, made.kGas, inside, "Gas",
                            {{-160.0f, 200.0f}, {220.0f, 300.0f}, {1.0f, 0.0f}}, {Key::Up, Key::W});
    made.brake = NamedControl(made, made.kBrake, inside, "Brake",
                              {{-410.0f, 150.0f}, {220.0f, 200.0f}, {1.0f, 0.0f}}, {Key::Down, Key::S});
    made.handbrake = NamedControl(made, made.kHandbrake, inside, "Handbrake",
                                  {{-640.0f, 110.0f}, {180.0f, 120.0f}, {1.0f, 0.0f}}, {Key::Space});
    made.horn = NamedControl(made, made.kHorn, inside, "Horn",
                             {{-640.0f, 290.0f}, {180.0f, 120.0f}, {1.0f, 0.0f}}, {Key::H});

    // Held by the bound actions too (a controller, a wheel, a re-bound key), beside the keys the bot and the
    // tests press.
    made.left->SetAction(ControlActions::kLeft);
    made.right->SetAction(ControlActions::kRight);
    made.gas->SetAction(ControlActions::kGas);
    made.brake->SetAction(ControlActions::kBrake);
    made.handbrake->SetAction(ControlActions::kHandbrake);
    made.horn->SetAction(ControlActions::kHorn);

    auto* doors = NamedButton<Bus_UI::ChangePanelButton>(made, made.kOpenDoors, inside, "Open Doors",
                                                         {{0.0f, 320.0f}, {360.0f, 120.0f}, {0.5f, 0.0f}});
    doors->thePanelToGoTo = TypeOfPanel::GAME_SCREEN_PASSENGERS;
    // Offered by the level handler once docked.
    doors->GetGameObject().SetActive(false);
    made.openDoors = EngineButton(*doors);

    auto* view = NamedButton<Bus_UI::SelectCameraPositionButton>(
        made, made.kChangeView, inside, "View", {{-270.0f, -90.0f}, {180.0f, 120.0f}, {1.0f, 1.0f}});
    view->index = 1;
    view->addToCurrentIndex = true;
    made.changeView = EngineButton(*view);

    // The panel first, then the pause: the switch closes any pop-up, which would resume the game.
    auto* pause = NamedButton<Bus_UI::ChangePanelButton>(made, made.kPause, inside, "Pause",
                                                         {{-90.0f, -90.0f}, {140.0f, 120.0f}, {1.0f, 1.0f}});
    pause->thePanelToGoTo = TypeOfPanel::GAME_SCREEN_PAUSE;
    pause->GetGameObject().AddComponent<Bus_UI::SetPauseButton>()->setPauseToThisActivity =
        SetToActivity::Active;
    made.pause = EngineButton(*pause);
    panel->GetGameObject().AddComponent<PauseOnFocusLoss>()->pauseButton = made.pause;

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
    UiKit::Label("Boarding", inside, "Passengers are boarding", {{0.0f, 300.0f}, {1000.0f, 90.0f}}, 56);
    auto* close = NamedButton<Bus_UI::ChangePanelButton>(made, made.kCloseDoors, inside, "Close Doors",
                                                         {{0.0f, 320.0f}, {360.0f, 120.0f}, {0.5f, 0.0f}});
    close->thePanelToGoTo = TypeOfPanel::GAME_SCREEN_CONTROLS;
    made.closeDoors = EngineButton(*close);
}

Bus_UI::ChangeSceneButton* SceneButton(DrivingInterface& made, GameObject* parent, const std::string& name,
                                       const std::string& caption, const Place& place, TypeOfScene scene) {
    auto* button = NamedButton<Bus_UI::ChangeSceneButton>(made, name, parent, caption, place);
    button->theSceneToGoTo = scene;
    return button;
}

void MoneyLabel(GameObject* parent, const std::string& name, float y) {
    engine::Text* text = UiKit::Label(name, parent, "0", {{60.0f, y}, {300.0f, 60.0f}}, 40);
    text->SetColor(kGold);
    UiKit::Label(name + " Caption", parent, "Your gold", {{-200.0f, y}, {300.0f, 60.0f}}, 36);
    parent->AddComponent<Bus_UI::ChangeMoneyLabel>()->moneyLabel = text;
}

void BuildPausePanel(GameObject* canvas, DrivingInterface& made) {
    auto* panel = UiKit::Panel("Pause Panel", canvas, TypeOfPanel::GAME_SCREEN_PAUSE);
    made.pausePanel = panel;
    GameObject* inside = UiKit::Container(*panel);
    Shade(inside, true);
    Title(inside, "Pause Title", "Paused", 320.0f);
    const Vector2 size{420.0f, 100.0f};

    auto* resume =
        NamedButton<Bus_UI::ChangePanelButton>(made, made.kResume, inside, "Resume", {{0.0f, 170.0f}, size});
    resume->thePanelToGoTo = TypeOfPanel::GAME_SCREEN_CONTROLS;
    resume->GetGameObject().AddComponent<Bus_UI::SetPauseButton>()->setPauseToThisActivity =
        SetToActivity::Inactive;
    made.resume = EngineButton(*resume);
    // The game's own kind of scene: the loading screen restarts the level in place rather than reloading.
    made.restart = EngineButton(
        *SceneButton(made, inside, made.kRestart, "Restart", {{0.0f, 50.0f}, size}, TypeOfScene::GAME));
    auto* settings = NamedButton<Bus_UI::ChangePopupButton>(made, made.kSettings, inside, "Settings",
                                                            {{0.0f, -70.0f}, size});
    settings->thePopupToShow = TypeOfPopup::SETTINGS;
    made.settings = EngineButton(*settings);
    made.menu = EngineButton(
        *SceneButton(made, inside, made.kMenu, "Menu", {{0.0f, -190.0f}, size}, TypeOfScene::MAIN_MENU));
    MoneyLabel(inside, "Pause Gold", -320.0f);
}

void BuildWinPanel(GameObject* canvas, DrivingInterface& made) {
    auto* panel = UiKit::Panel<LevelCompletePanel>("Win Panel", canvas, TypeOfPanel::GAME_SCREEN_WIN);
    made.winPanel = panel;
    GameObject* inside = UiKit::Container(*panel);
    Shade(inside, true);
    Title(inside, "Win Title", "Level Complete", 400.0f);
    auto row = [inside](const std::string& name, const std::string& caption, float y, int font) {
        engine::Text* shown = UiKit::Label(name, inside, caption, {{-220.0f, y}, {460.0f, 70.0f}}, font);
        return std::make_pair(
            shown, UiKit::Label(name + " Value", inside, "0", {{220.0f, y}, {360.0f, 70.0f}}, font));
    };
    panel->amountOfPassengerText = row("Win Passengers", "Passengers", 260.0f, 44).second;
    panel->feeEarnedText = row("Win Fares", "Fares", 180.0f, 44).second;
    panel->happinessBonusText = row("Win Happiness", "Happiness bonus", 100.0f, 44).second;
    // The caption of this row is the panel's: "Driving Bonus" or "Driving Penalty".
    auto [drivingCaption, driving] = row("Win Driving", "Driving Bonus", 20.0f, 44);
    panel->penaltyOrBonusText = drivingCaption;
    panel->totalPenaltyOrBonusText = driving;
    engine::Text* total = row("Win Total", "Gold earned", -90.0f, 60).second;
    total->SetColor(kGold);
    panel->totalGoldEarnedText = total;
    MoneyLabel(inside, "Win Gold", -180.0f);

    const Vector2 size{400.0f, 110.0f};
    made.continueButton =
        NamedButton<engine::Button>(made, made.kContinue, inside, "Continue", {{0.0f, -330.0f}, size});
    SceneButton(made, inside, made.kReplay, "Replay", {{-460.0f, -330.0f}, size}, TypeOfScene::GAME);
    SceneButton(made, inside, made.kWinMenu, "Menu", {{460.0f, -330.0f}, size}, TypeOfScene::MAIN_MENU);
}

void BuildFailPanel(GameObject* canvas, DrivingInterface& made) {
    auto* panel = UiKit::Panel<LevelFailPanel>("Fail Panel", canvas, TypeOfPanel::GAME_SCREEN_LOSE);
    made.failPanel = panel;
    GameObject* inside = UiKit::Container(*panel);
    Shade(inside, true);
    Title(inside, "Fail Title", "Level Failed", 250.0f);
    const Vector2 size{400.0f, 110.0f};
    SceneButton(made, inside, made.kRetry, "Retry", {{-230.0f, -100.0f}, size}, TypeOfScene::GAME);
    SceneButton(made, inside, made.kFailMenu, "Menu", {{230.0f, -100.0f}, size}, TypeOfScene::MAIN_MENU);
}

// [the pop-ups] ------------------------------------------------------------------------------------------

void SettingsSwitch(DrivingInterface& made, GameObject* parent, const std::string& name,
                    const std::string& words, float y, TypeOfSettings setting) {
    auto* button =
        NamedButton<Bus_UI::SettingsButton>(made, name, parent, words, {{0.0f, y}, {560.0f, 90.0f}});
    button->theTypeOfSettings = setting;
    button->setSettingsToThisActivity = SetToActivity::Toggle;
    button->onLayOut = {kSwitchOn, words + ": On"};
    button->offLayOut = {kSwitchOff, words + ": Off"};
    button->buttonImage = button->GetGameObject().GetComponent<engine::Image>();
    button->buttonText = UiKit::Caption(button->GetGameObject());
}

void BuildSettingsPopup(GameObject* canvas, DrivingInterface& made) {
    auto* popup = UiKit::Popup("Settings Pop-up", canvas, TypeOfPopup::SETTINGS);
    made.settingsPopup = popup;
    GameObject* inside = UiKit::Container(*popup);
    Shade(inside, true);
    UiKit::Picture("Settings Box", inside, kBoxColor, {{0.0f, 0.0f}, {800.0f, 1000.0f}});
    UiKit::Label("Settings Title", inside, "Settings", {{0.0f, 420.0f}, {700.0f, 90.0f}}, 60);
    SettingsSwitch(made, inside, made.kMusic, "Music", 300.0f, TypeOfSettings::MUSIC);
    SettingsSwitch(made, inside, made.kSoundEffects, "Sound Effects", 190.0f, TypeOfSettings::SOUND_EFFECTS);
    SettingsSwitch(made, inside, made.kGraphicsQuality, "Graphics Quality", 80.0f,
                   TypeOfSettings::HIGH_QUALITY);
    DisplaySettingsButtons::Add(inside, {0.0f, -30.0f}, {560.0f, 90.0f}, 110.0f);
    // Settings open from the pause panel only: closing the pop-up resumes the game, so pause it again.
    auto* close = NamedButton<Bus_UI::ChangePopupButton>(made, made.kCloseSettings, inside, "Close",
                                                         {{0.0f, -400.0f}, {300.0f, 90.0f}});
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
            UiKit::Node("Tutorial Page " + std::to_string(i), inside, {{0.0f, 0.0f}, {1200.0f, 640.0f}});
        auto* box = page->AddComponent<engine::Image>();
        box->SetColor(kBoxColor);
        box->SetRaycastTarget(false);
        UiKit::Label("Tutorial Title", page, text.title, {{0.0f, 230.0f}, {1100.0f, 90.0f}}, 60);
        UiKit::Label("Tutorial Text", page, text.text, {{0.0f, 30.0f}, {1100.0f, 280.0f}}, 40);
        UiKit::Label("Tutorial Page Number", page, std::to_string(i + 1) + " / " + std::to_string(pages),
                     {{-460.0f, -240.0f}, {200.0f, 60.0f}}, 32);
        const Place place{{0.0f, -240.0f}, {360.0f, 100.0f}};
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
