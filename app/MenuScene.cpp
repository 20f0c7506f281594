/** @file MenuScene.cpp */
#include "app/MenuScene.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/AccessScreen.h"
#include "app/AdTestScreen.h"
#include "app/ControlsScreen.h"
#include "app/DisplaySettingsButtons.h"
#include "app/HouseAdPlaces.h"
#include "app/IconArt.h"
#include "app/LevelProgressView.h"
#include "app/PackPictures.h"
#include "app/UiKit.h"
#include "app/UsageDataButton.h"
#include "app/art/ShowroomArt.h"
#include "audio/AudioManager.h"
#include "core/Constants.h"
#include "core/EventSystem.h"
#include "core/RequestSwitchPopUpEvent.h"
#include "customization/GaragePanel.h"
#include "engine/media/Camera.h"
#include "engine/media/Material.h"
#include "engine/media/Mesh.h"
#include "engine/media/MeshRenderer.h"
#include "engine/runtime/Engine.h"
#include "engine/services/PlatformServices.h"
#include "engine/ui/RawImage.h"
#include "flow/SaveScore.h"
#include "services/StoreButtons.h"
#include "ui/BlinkingButton.h"
#include "ui/ChangeMoneyLabel.h"
#include "ui/ChangePanelButton.h"
#include "ui/ChangePopupButton.h"
#include "ui/LevelSelectPanel.h"
#include "ui/MainMenuPanel.h"
#include "ui/SelectGarageButton.h"
#include "ui/SelectLevelButton.h"
#include "ui/SelectLevelPackButton.h"
#include "ui/SelectTypeOfCustomizationButton.h"
#include "ui/SettingsButton.h"
#include "ui/SwitchPanelScriptMenu.h"
#include "ui/SwitchPopupScript.h"
#include "ui/SwitchTutorialButton.h"
#include "ui/Theme.h"
#include "ui/TutorialPopup.h"

namespace kestrova {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using Tarnwick::Events::EventSystem;

using Bus_UI::Theme;

// Builds the whole menu in code: the showroom behind it, five panels, the top bar and four
// pop-ups. BuildMenuScene at the end drives it, calling one builder for each screen and entering
// the result in the panel or pop-up switcher's list. The builders wire components together by
// filling their public fields, and most buttons only carry the panel or pop-up they lead to.
// Creation order matters throughout, since it decides what is drawn on top, and the garage needs
// the showroom's stands before it is built.
const Theme::Palette& Colors() {
    return Theme::Colors();
}

// Anchors of the screen's corners and edges.
constexpr Vector2 kBottomLeft{0.0f, 0.0f};
// Anchors are fractions of the parent, with x growing to the right and y upwards. Offsets from a
// right or top anchor are therefore negative to move inwards: {-170, 100} from this corner lies
// 170 units left of it and 100 above.
constexpr Vector2 kBottomRight{1.0f, 0.0f};
constexpr Vector2 kTop{0.5f, 1.0f};
constexpr Vector2 kTopLeft{0.0f, 1.0f};
constexpr Vector2 kTopRight{1.0f, 1.0f};
constexpr Vector2 kLeft{0.0f, 0.5f};
constexpr Vector2 kRight{1.0f, 0.5f};

// The game's button components and the engine's Button sit on the same object. This gets from the
// first to the second, for code that needs the control itself, such as a click listener or an
// interactable state.
engine::Button* ControlOf(const engine::Component& button) {
    return button.GetComponent<engine::Button>();
}

// For the few actions no game button raises: runs `action` on every click, with the click sound the game's
// buttons make. The listener goes with `owner`.
void OnClick(engine::Button& button, const engine::Object& owner, std::function<void()> action) {
    // The action is moved into the listener, which outlives this call. Whatever the action
    // captures by reference or pointer must live as long as `owner`; the callers here keep to this
    // by capturing the owner itself or nothing.
    button.AddClickListener(&owner, [action = std::move(action)] {
        AudioManager::Instance().PlayClickSound();
        action();
    });
}

// T may be the engine's plain button or one of the game's button components; the fields that give
// it a purpose are left for the caller to set. The font size is applied only when the button has a
// caption.
template <class T = engine::Button>
T* MakeButton(const std::string& name, GameObject* parent, const std::string& caption, const Place& place,
              int fontSize = Theme::kBody) {
    T* button = UiKit::Button<T>(name, parent, caption, place);
    if (engine::Text* words = UiKit::Caption(button->GetGameObject())) {
        words->SetFontSize(fontSize);
    }
    return button;
}

// Sets a destination and adds no listener: the change of panel is the work of the
// ChangePanelButton component.
Bus_UI::ChangePanelButton* PanelButton(const std::string& name, GameObject* parent,
                                       const std::string& caption, const Place& place, TypeOfPanel panel) {
    auto* button = MakeButton<Bus_UI::ChangePanelButton>(name, parent, caption, place);
    button->thePanelToGoTo = panel;
    return button;
}

// The counterpart of PanelButton for pop-ups. Passing TypeOfPopup::NONE makes a closing button,
// which is how the windows below get their Close, Not now, X and OK.
Bus_UI::ChangePopupButton* PopupButton(const std::string& name, GameObject* parent,
                                       const std::string& caption, const Place& place, TypeOfPopup popup) {
    auto* button = MakeButton<Bus_UI::ChangePopupButton>(name, parent, caption, place);
    button->thePopupToShow = popup;
    return button;
}

// Covers the whole parent and lies over what the parent already holds, so the moment of the call
// matters: before the contents for a shade, after them for a lock's cover.
GameObject* Backdrop(const std::string& name, GameObject* parent, const Color& color, bool catchesTaps) {
    GameObject* object = UiKit::Fill(name, parent);
    auto* image = object->AddComponent<engine::Image>();
    image->SetColor(color);
    // A catching backdrop keeps taps from the screens below while it shows.
    image->SetRaycastTarget(catchesTaps);
    return object;
}

// A pop-up's dimmed screen and its window, in which its contents go.
GameObject* PopupWindow(Bus_UI::Popup& popup, Vector2 size) {
    // The shade is made before the window so that the window lies over it. Contents must go into
    // the returned window, not the container, because their positions are counted from the
    // window's centre and edges.
    GameObject* container = UiKit::Container(popup);
    Backdrop("Shade", container, Colors().shade, true);
    return &UiKit::Box("Window", container, Colors().panel, {{0.0f, 0.0f}, size})->GetGameObject();
}

// --- Always on screen -------------------------------------------------------------------------------------

void BuildTopBar(GameObject* canvas) {
    // The width of 0 is an addition to the anchored span, so once the anchors below stretch from
    // edge to edge the bar is as wide as the canvas. Its centre lies 50 below the top, half its
    // height of 100, which puts its upper side on the screen's edge.
    GameObject* bar = UiKit::Node("Top Bar", canvas, {{0.0f, -50.0f}, {0.0f, 100.0f}, kTop});
    // Across the whole top edge, however wide the window.
    bar->GetComponent<engine::RectTransform>()->SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    bar->AddComponent<engine::Image>()->SetColor(Colors().bar);
    // The bar is made after the panels and lies over them, so it must let taps through to whatever
    // reaches under it.
    bar->GetComponent<engine::Image>()->SetRaycastTarget(false);
    UiKit::Label("Game Title", bar, "KESTROVA", {{200.0f, 0.0f}, {360.0f, 80.0f}, kLeft}, 48);
    GameObject* purse = UiKit::Node("Purse", bar, {{-190.0f, 0.0f}, {320.0f, 76.0f}, kRight});
    UiKit::Icon("Coin", purse, IconArt::Shape(IconArt::Icon::Gold), {{-120.0f, 0.0f}, {64.0f, 64.0f}})
        ->SetColor(Colors().accent);
    engine::Text* gold = UiKit::Label("Gold", purse, "0", {{30.0f, 0.0f}, {220.0f, 70.0f}}, 44);
    gold->SetColor(Colors().accent);
    // The label's "0" is a placeholder until this component writes the player's gold into it.
    bar->AddComponent<Bus_UI::ChangeMoneyLabel>()->moneyLabel = gold;
}

// --- Main menu --------------------------------------------------------------------------------------------

// The daily mission's box rises from below the screen's bottom right edge into view.
void BuildDailyMissionBox(Bus_UI::MainMenuPanel& menu, GameObject* container) {
    // Both heights are for the box's centre, measured from the bottom edge. With a height of 300,
    // -200 puts its top at -50, fully out of sight, while 330 makes it span 180 to 480, just above
    // the Quit button, whose top is at 160.
    constexpr float kHiddenY = -200.0f;
    constexpr float kShownY = 330.0f;
    GameObject* box =
        UiKit::Node("Daily Mission", container, {{-330.0f, kHiddenY}, {520.0f, 300.0f}, kBottomRight});
    box->AddComponent<engine::Image>()->SetColor(Colors().panel);
    box->GetComponent<engine::Image>()->SetRaycastTarget(false);
    box->GetComponent<engine::Image>()->SetCornerRadius(Theme::kPanelRadius);
    UiKit::Label("Daily Mission Header", box, "Daily mission", {{0.0f, 122.0f}, {480.0f, 46.0f}},
                 Theme::kCaption)
        ->SetColor(Colors().accent);
    menu.missionTitle = UiKit::Label("Mission Title", box, "", {{0.0f, 70.0f}, {480.0f, 46.0f}}, 36);

    // The compact and the detailed view fill the same box, and the Details button switches between
    // them. The header, the mission's title and that button belong to the box itself and so stay
    // in both views.
    GameObject* compact = UiKit::Fill("Mission Compact", box);
    GameObject* reward = UiKit::Node("Mission Reward", compact, {{0.0f, 0.0f}, {480.0f, 60.0f}});
    UiKit::Label("Reward Caption", reward, "Reward:", {{-100.0f, 0.0f}, {200.0f, 60.0f}}, 32);
    menu.missionRewardInGold = UiKit::Label("Reward Gold", reward, "", {{100.0f, 0.0f}, {200.0f, 60.0f}}, 36);
    menu.missionRewardInGold->SetColor(Colors().accent);
    // Lies exactly where the reward row does, so the two must not show together. It starts hidden,
    // and the two lists given to the menu below name which of them goes on and which goes off at
    // completion.
    engine::Text* done =
        UiKit::Label("Mission Done", compact, "Completed!", {{0.0f, 0.0f}, {480.0f, 60.0f}}, 36);
    done->SetColor(Colors().good);
    done->GetGameObject().SetActive(false);

    GameObject* detailed = UiKit::Fill("Mission Detailed", box);
    menu.infoText = UiKit::Label("Mission Description", detailed, "", {{0.0f, -10.0f}, {480.0f, 100.0f}},
                                 Theme::kCaption);
    // Hidden from the start, so the first press of Details has the compact view to switch away
    // from.
    detailed->SetActive(false);

    auto* toggle =
        MakeButton("Mission Details", box, "Details", {{0.0f, -105.0f}, {240.0f, 66.0f}}, Theme::kCaption);
    // The menu is both the listener's owner and what the action refers to, so the reference cannot
    // outlast its target.
    OnClick(*toggle, menu, [&menu] { menu.ToggleDailyMissionScreen(); });

    // From here on the panel runs the box through these fields. `startY` has to equal the height
    // the box was built at, or it would jump when the rise begins.
    menu.dailyMissionContainer = box->GetComponent<engine::RectTransform>();
    menu.basicDailyMissionScreen = compact;
    menu.infoDailyMissionScreen = detailed;
    menu.turnOnObjectsWhenMissionIsCompleted = {&done->GetGameObject()};
    menu.turnOffObjectsWhenMissionIsCompleted = {reward};
    menu.startY = kHiddenY;
    menu.endY = kShownY;
    menu.transitionTime = 0.6f;
}

// Shares its panel slot in the flow with the tutorial menu below: this one is registered as
// MAIN_MENU, the other as MAIN_MENU_TUTORIAL. The buttons hold no logic of their own beyond their
// destinations.
Bus_UI::Panel* BuildMainMenu(GameObject* canvas) {
    auto* menu = UiKit::Panel<Bus_UI::MainMenuPanel>("Main Menu Panel", canvas, TypeOfPanel::MAIN_MENU);
    GameObject* container = UiKit::Container(*menu);
    UiKit::Label("Main Menu Title", container, "Kestrova", {{0.0f, 360.0f}, {900.0f, 140.0f}}, 96);
    PanelButton("Play", container, "Play", {{0.0f, 160.0f}, {520.0f, 160.0f}}, TypeOfPanel::LEVEL_SELECT)
        ->GetComponent<engine::Image>()
        ->SetColor(Colors().primary);
    PanelButton("Garage", container, "Garage", {{0.0f, -15.0f}, {520.0f, 150.0f}}, TypeOfPanel::GARAGE);
    PopupButton("Settings", container, "Settings", {{0.0f, -185.0f}, {520.0f, 150.0f}},
                TypeOfPopup::SETTINGS);
    auto* rate = PopupButton("Rate", container, "Rate us", {{170.0f, 100.0f}, {260.0f, 120.0f}, kBottomLeft},
                             TypeOfPopup::RATE_GAME);
    // Asking for a rating without a store page to rate on would lead nowhere.
    rate->GetGameObject().SetActive(RateGameButton::HasLink());
    // Leads to the panel that asks whether to leave; the game is quit from there, not from this
    // button.
    PanelButton("Quit", container, "Quit", {{-170.0f, 100.0f}, {260.0f, 120.0f}, kBottomRight},
                TypeOfPanel::GO_BACK_SCREEN);
    BuildDailyMissionBox(*menu, container);
    HouseAdPlaces::AddToMainMenu(container);
    return menu;
}

// The only way on from here is the tutorial level: the main menu proper opens once it is completed.
Bus_UI::Panel* BuildTutorialMenu(GameObject* canvas, const ContentSet& content) {
    auto* panel = UiKit::Panel("Tutorial Menu Panel", canvas, TypeOfPanel::MAIN_MENU_TUTORIAL);
    GameObject* container = UiKit::Container(*panel);
    UiKit::Label("Tutorial Menu Title", container, "Kestrova", {{0.0f, 360.0f}, {900.0f, 140.0f}}, 96);
    std::string welcome = "Welcome aboard! Your first shift starts now.";
    // The pack list is tested before its first pack is read, and that pack's levels before the
    // first level, since front() on an empty vector is undefined. Content without a first level
    // keeps the general greeting.
    if (!content.packs.empty() && !content.packs.front().levels.empty()) {
        welcome = "Welcome aboard! Your first shift: " + content.packs.front().levels.front().name + ".";
    }
    UiKit::Label("Welcome", container, welcome, {{0.0f, 210.0f}, {1400.0f, 80.0f}}, 40);

    // Both requests go on one control, the pack's first: the level is chosen from the current pack.
    auto* pack = MakeButton<Bus_UI::SelectLevelPackButton>(
        "Start Tutorial", container, "Start your first shift", {{0.0f, 40.0f}, {620.0f, 130.0f}}, 44);
    pack->index = 0;
    GameObject& start = pack->GetGameObject();
    auto* level = start.AddComponent<Bus_UI::SelectLevelButton>();
    // Index 0 in both requests matches the front() entries the welcome line takes its name from.
    // If one of them changes, the greeting would name a different level from the one that starts.
    level->index = 0;
    level->goToSceneAfterSelect = TypeOfScene::GAME;
    auto* blink = start.AddComponent<Bus_UI::BlinkingButton>();
    blink->buttonImages = {start.GetComponent<engine::Image>()};
    blink->colorOn = Colors().accent;
    blink->colorOff = Colors().button;
    blink->timeTillBlink = 0.6f;
    // The blinking component adds itself to no control here, so the click has to be passed on to
    // it. It also owns the listener, which keeps the captured pointer valid.
    OnClick(*ControlOf(*pack), *blink, [blink] { blink->ButtonClick(); });

    PopupButton("How To Play", container, "How to play", {{0.0f, -110.0f}, {420.0f, 90.0f}},
                TypeOfPopup::TUTORIAL);
    PopupButton("Tutorial Settings", container, "Settings", {{0.0f, -220.0f}, {420.0f, 90.0f}},
                TypeOfPopup::SETTINGS);
    return panel;
}

// --- Level select -----------------------------------------------------------------------------------------

struct LevelButtonParts {
    // One level button serves two components. The badges go to the LevelSelectPanel, which handles
    // presence and lock, and the progress entry to the LevelProgressView, which writes name, score
    // and completion.
    Bus_UI::LevelSelectPanel::ButtonImage badges;
    LevelProgressView::LevelEntry progress;
};

// Places button k row by row from the top left, with the rows centred on the grid's middle. For 3
// columns and 2 rows, k = 4 is column 1 of row 1, so x = -270 + 270 = 0 and y = 100 - 200 = -100.
// The starting x of -270 centres three columns; another column count needs another start.
LevelButtonParts BuildLevelButton(GameObject* grid, int k, int columns, int rows) {
    const int column = k % columns;
    const int row = k / columns;
    const Place place{{-270.0f + 270.0f * static_cast<float>(column),
                       100.0f * static_cast<float>(rows - 1) - 200.0f * static_cast<float>(row)},
                      {220.0f, 170.0f}};
    const std::string number = std::to_string(k + 1);
    auto* button = MakeButton<Bus_UI::SelectLevelButton>("Level " + number, grid, number, place, 56);
    // The index counts from 0 while the caption and the object's name count from 1: "Level 1"
    // selects index 0.
    button->index = k;
    button->goToSceneAfterSelect = TypeOfScene::GAME;
    GameObject* object = &button->GetGameObject();
    // Lifts the number into the upper 55 percent of the face, which frees the lower part for the
    // name and the score.
    if (engine::RectTransform* caption = UiKit::Caption(*object)->GetRectTransform()) {
        caption->SetAnchors({0.0f, 0.45f}, {1.0f, 1.0f});
    }

    LevelButtonParts parts;
    parts.progress.button = ControlOf(*button);
    // Apart by a few units, so that at a larger text size the name and the score never touch.
    parts.progress.name = UiKit::Label("Name", object, "", {{0.0f, -20.0f}, {210.0f, 38.0f}}, 30);
    // The name's lower edge is at -20 - 19 = -39 and the score's upper edge at -61 + 17 = -44, a
    // gap of 5 units. Changing a height or a position here has to keep that gap.
    parts.progress.score = UiKit::Label("Score", object, "", {{0.0f, -61.0f}, {210.0f, 34.0f}}, 30);
    parts.progress.score->SetColor(Colors().accent);
    GameObject* done =
        &UiKit::Picture("Done", object, Colors().good, {{70.0f, 60.0f}, {80.0f, 36.0f}})->GetGameObject();
    done->GetComponent<engine::Image>()->SetCornerRadius(14.0f);
    UiKit::Label("Done Caption", done, "Done", {{0.0f, 0.0f}, {80.0f, 36.0f}}, 26);
    // Starts hidden; LevelProgressView switches it on for a completed level.
    done->SetActive(false);
    parts.progress.done = done;
    // Over the whole face, so a locked level reads as such.
    GameObject* lock = Backdrop("Lock", object, Colors().locked, false);
    // Matches the button's own corner radius, so the cover does not stick out at the corners. It
    // was made last to lie over the texts, and takes no taps itself: whether the level reacts is
    // decided by the button beneath.
    lock->GetComponent<engine::Image>()->SetCornerRadius(Theme::kButtonRadius);
    UiKit::Label("Lock Caption", lock, "Locked", {{0.0f, 0.0f}, {210.0f, 50.0f}}, 32);
    parts.badges = {object, lock};
    return parts;
}

Bus_UI::Panel* BuildLevelSelect(GameObject* canvas, const ContentSet& content) {
    auto* panel =
        UiKit::Panel<Bus_UI::LevelSelectPanel>("Level Select Panel", canvas, TypeOfPanel::LEVEL_SELECT);
    // Sits on the panel's own object beside the LevelSelectPanel. Both are filled in step below,
    // so that entry k means the same button in either list.
    auto* view = panel->GetGameObject().AddComponent<LevelProgressView>();
    GameObject* container = UiKit::Container(*panel);

    // As with the top bar, a width of 0 becomes the full width once the anchors are stretched. The
    // band covers 120 to 240 below the top edge, which keeps it clear of the bar's 100.
    engine::Image* band =
        UiKit::Picture("Pack Band", container, Colors().button, {{0.0f, -180.0f}, {0.0f, 120.0f}, kTop});
    // Across the whole width, however wide the window.
    band->GetRectTransform()->SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    panel->coloredImages = {band};
    view->packName = UiKit::Label("Pack Name", container, "", {{0.0f, -180.0f}, {900.0f, 100.0f}, kTop}, 56);
    // Browsing stops at the first and the last pack rather than wrapping round.
    auto* previous = MakeButton<Bus_UI::SelectLevelPackButton>(
        "Previous Pack", container, "< Pack", {{150.0f, -180.0f}, {220.0f, 90.0f}, kTopLeft});
    // With `addToCurrentIndex` set, the index is a step and not a position: from pack 2, -1 leads
    // to pack 1.
    previous->index = -1;
    previous->addToCurrentIndex = true;
    previous->stopAtEnd = true;
    auto* next = MakeButton<Bus_UI::SelectLevelPackButton>("Next Pack", container, "Pack >",
                                                           {{-150.0f, -180.0f}, {220.0f, 90.0f}, kTopRight});
    next->index = 1;
    next->addToCurrentIndex = true;
    next->stopAtEnd = true;

    // Made before the picture so that it lies behind it. Being 36 units larger in both directions,
    // it shows as a border of 18 on each side.
    UiKit::Box("Pack Picture Frame", container, Colors().panel, {{-560.0f, -40.0f}, {556.0f, 426.0f}});
    auto* picture = UiKit::Node("Pack Picture", container, {{-560.0f, -40.0f}, {520.0f, 390.0f}})
                        ->AddComponent<engine::RawImage>();
    picture->SetRaycastTarget(false);
    panel->levelImage = picture;

    GameObject* grid = UiKit::Node("Levels", container, {{300.0f, -40.0f}, {820.0f, 600.0f}});
    panel->showOnUnlocked = {grid};
    // One set of buttons serves all packs, so there must be enough for the largest. With packs of
    // 4 and 6 levels, 6 buttons are made, and the panel decides which of them show for the smaller
    // pack.
    std::size_t largest = 0;
    for (const ContentSet::PackData& pack : content.packs) {
        largest = std::max(largest, pack.levels.size());
        // The view looks these up by the pack's name and then by position, so the name must equal
        // the one the LevelPack reports and the levels must stay in the pack's order. Of two lists
        // with the same name, the first that is long enough wins.
        LevelProgressView::PackNames names{pack.name, {}};
        for (const ContentSet::LevelData& level : pack.levels) {
            names.levels.push_back(level.name);
        }
        view->names.push_back(std::move(names));
    }
    constexpr int kColumns = 3;
    const int count = static_cast<int>(largest);
    // Rounds up so that a part-filled row counts: 7 levels give (7 + 2) / 3 = 3 rows. Without
    // levels there are 0 rows and the loop makes no button.
    const int rows = (count + kColumns - 1) / kColumns;
    for (int k = 0; k < count; ++k) {
        LevelButtonParts parts = BuildLevelButton(grid, k, kColumns, rows);
        // Both lists grow in the same pass and must stay the same length and order.
        panel->levelButtons.push_back(parts.badges);
        view->levels.push_back(parts.progress);
    }

    // Backdrop stretches its object over the parent, so the anchors are first drawn together at
    // the centre. Only then is the size delta an actual size, and the cover gets the same place
    // and size as the level grid it stands in for.
    GameObject* locked = Backdrop("Pack Locked", container, Colors().locked, false);
    engine::RectTransform* lockedRect = locked->GetComponent<engine::RectTransform>();
    lockedRect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    lockedRect->SetAnchoredPosition({300.0f, -40.0f});
    lockedRect->SetSizeDelta({820.0f, 600.0f});
    UiKit::Label("Pack Locked Caption", locked, "This pack is still locked", {{0.0f, 0.0f}, {780.0f, 100.0f}},
                 48);
    // The counterpart of `showOnUnlocked`: the grid and this cover occupy one area, and the pack's
    // state decides between them.
    panel->showOnLocked = {locked};

    PanelButton("Back", container, "Back", {{170.0f, 100.0f}, {260.0f, 120.0f}, kBottomLeft},
                TypeOfPanel::MAIN_MENU);
    return panel;
}

// --- Garage -----------------------------------------------------------------------------------------------

// The showroom the menu camera looks at: the bus and the driver stand on its floor while the garage is open,
// and it makes the backdrop of every other panel.
struct Showroom {
    // Borrowed pointers to objects that belong to the scene; they are null until BuildShowroom
    // sets them.
    engine::Transform* busStand = nullptr;
    engine::Transform* driverStand = nullptr;
};

Showroom BuildShowroom() {
    art::ShowroomArt::Build();

    Showroom room;
    GameObject* bus = GameObject::Create("Bus Stand");
    bus->GetTransform().SetRotation(engine::Quaternion::Euler(0.0f, -35.0f, 0.0f));
    room.busStand = &bus->GetTransform();
    GameObject* driver = GameObject::Create("Driver Stand");
    // Beside the bus's front door, facing the camera.
    driver->GetTransform().SetPositionAndRotation({4.5f, 0.0f, -3.0f},
                                                  engine::Quaternion::Euler(0.0f, 180.0f, 0.0f));
    room.driverStand = &driver->GetTransform();

    GameObject* camera = GameObject::Create("Menu Camera");
    // The view direction is target - eye = (0, -2, 16): along positive z and about 7 degrees
    // downwards. The driver's half turn above faces against that direction; moving the camera to
    // another side would need new angles for both stands.
    const engine::Vector3 eye{0.0f, 3.5f, -16.0f};
    const engine::Vector3 target{0.0f, 1.5f, 0.0f};
    camera->GetTransform().SetPositionAndRotation(eye, engine::Quaternion::LookRotation(target - eye));
    auto* lens = camera->AddComponent<engine::Camera>();
    lens->SetFieldOfView(40.0f);
    lens->SetClearColor({0.18f, 0.2f, 0.24f, 1.0f});
    return room;
}

Bus_UI::Panel* BuildGarage(GameObject* canvas, const Showroom& room) {
    auto* garage = UiKit::Panel<Bus_UI::GaragePanel>("Garage Panel", canvas, TypeOfPanel::GARAGE);
    GameObject* container = UiKit::Container(*garage);
    // The garage puts what the player is looking at on these stands, which is why the showroom
    // must exist before this panel is built.
    garage->carHolder = room.busStand;
    garage->driverHolder = room.driverStand;

    // The order is relied on below, where positions 0, 1 and 2 become the garage's car, colour and
    // driver buttons. A new or moved row needs those assignments changed with it.
    const std::pair<const char*, TypeOfCustomization> tabs[] = {{"Bus", TypeOfCustomization::Car},
                                                                {"Paint", TypeOfCustomization::Paint},
                                                                {"Driver", TypeOfCustomization::Driver}};
    std::vector<engine::Transform*> tabTransforms;
    // The tabs stand at -300, 0 and 300. At a width of 260 that leaves 40 units between
    // neighbours.
    float x = -300.0f;
    for (const auto& [caption, kind] : tabs) {
        auto* tab = MakeButton<Bus_UI::SelectTypeOfCustomizationButton>(
            std::string(caption) + " Tab", container, caption, {{x, -180.0f}, {260.0f, 90.0f}, kTop});
        tab->theTypeOfCustomizationToSelect = kind;
        tabTransforms.push_back(&tab->GetTransform());
        x += 300.0f;
    }
    garage->carButton = tabTransforms[0];
    garage->colorButton = tabTransforms[1];
    garage->driverButton = tabTransforms[2];
    // An underline that moves to the current tab, keeping its place on it.
    garage->highLight = &UiKit::Picture("Tab Highlight", &tabTransforms[0]->GetGameObject(), Colors().accent,
                                        {{0.0f, -52.0f}, {240.0f, 10.0f}})
                             ->GetTransform();

    auto* previous = MakeButton<Bus_UI::SelectGarageButton>("Garage Previous", container, "<",
                                                            {{140.0f, 0.0f}, {160.0f, 160.0f}, kLeft}, 72);
    // A step from the item on show, as with the pack buttons. The same pair of buttons serves all
    // three tabs, so it names no kind of item.
    previous->index = -1;
    previous->addToCurrentIndex = true;
    auto* next = MakeButton<Bus_UI::SelectGarageButton>("Garage Next", container, ">",
                                                        {{-140.0f, 0.0f}, {160.0f, 160.0f}, kRight}, 72);
    next->index = 1;
    next->addToCurrentIndex = true;

    GameObject* price =
        &UiKit::Box("Price", container, Colors().panel, {{0.0f, -300.0f}, {520.0f, 70.0f}})->GetGameObject();
    garage->unlockButtonParent = price;
    garage->unlockButtonText = UiKit::Label("Price Text", price, "", {{0.0f, 0.0f}, {500.0f, 64.0f}}, 40);
    garage->unlockButtonText->SetColor(Colors().accent);
    // The two share a place: the garage shows the one that fits what is on the stand.
    garage->buyButton = MakeButton("Buy", container, "Buy", {{0.0f, -410.0f}, {380.0f, 140.0f}}, 48);
    garage->buyButton->GetComponent<engine::Image>()->SetColor(Colors().primary);
    auto* select = PanelButton("Garage Select", container, "Select", {{0.0f, -410.0f}, {380.0f, 140.0f}},
                               TypeOfPanel::LEVEL_SELECT);
    select->GetComponent<engine::Image>()->SetColor(Colors().primary);
    // The garage is given the engine's control, not the ChangePanelButton that sits on the same
    // object and leads on to the level select.
    garage->playButton = ControlOf(*select);
    // What the player chose to drive is kept for the next start, not only what was bought.
    OnClick(*ControlOf(*select), *select, [] { SaveScore::Instance().SaveCustomizationData(); });

    // Opens the social page of the settings, marks the player as a follower and tells the garage, which
    // unlocks a bus that asks for it.
    auto* like = MakeButton<FacebookButton>("Like Us", container, "Like us",
                                            {{-200.0f, 100.0f}, {300.0f, 120.0f}, kBottomRight});
    garage->facebookButton = &like->GetGameObject();

    PanelButton("Garage Back", container, "Back", {{170.0f, 100.0f}, {260.0f, 120.0f}, kBottomLeft},
                TypeOfPanel::MAIN_MENU);
    return garage;
}

// --- Leaving ----------------------------------------------------------------------------------------------

Bus_UI::Panel* BuildGoBackScreen(GameObject* canvas, Bus_UI::SwitchPanelScript& switcher) {
    auto* panel = UiKit::Panel("Go Back Panel", canvas, TypeOfPanel::GO_BACK_SCREEN);
    GameObject* container = UiKit::Container(*panel);
    // Made before the question and the buttons, so it dims what lies behind and stops taps there
    // without covering them.
    Backdrop("Shade", container, Colors().shade, true);
    UiKit::Label("Leave Question", container, "Leave the game?", {{0.0f, 120.0f}, {900.0f, 100.0f}}, 64);
    auto* leave = MakeButton("Leave Game", container, "Leave", {{-220.0f, -60.0f}, {360.0f, 110.0f}}, 44);
    // The switcher is taken by reference and also owns the listener, so it must already exist when
    // this panel is built; BuildMenuScene creates it first.
    OnClick(*leave, switcher, [&switcher] { switcher.Quit(); });
    PanelButton("Stay", container, "Stay", {{220.0f, -60.0f}, {360.0f, 110.0f}}, TypeOfPanel::MAIN_MENU);
    return panel;
}

// --- Pop-ups ----------------------------------------------------------------------------------------------

Bus_UI::Popup* BuildSettings(GameObject* canvas) {
    auto* popup = UiKit::Popup("Settings Popup", canvas, TypeOfPopup::SETTINGS);
    GameObject* window = PopupWindow(*popup, {1360.0f, 980.0f});
    UiKit::Label("Settings Title", window, "Settings", {{0.0f, 410.0f}, {600.0f, 80.0f}}, Theme::kHeading);
    struct Setting {
        const char* name;
        TypeOfSettings type;
        const char* on;
        const char* off;
    };
    const Setting settings[] = {
        {"Music", TypeOfSettings::MUSIC, "Music: On", "Music: Off"},
        {"Sound", TypeOfSettings::SOUND_EFFECTS, "Sound: On", "Sound: Off"},
        {"Quality", TypeOfSettings::HIGH_QUALITY, "Quality: High", "Quality: Low"},
    };
    // Two columns of touch-sized rows: sound and picture, then the window's own settings.
    const Vector2 row{600.0f, 175.0f};
    // The rows come out at 230, 35 and -160. A height of 175 and a step of 195 leave 20 units
    // between them, and 40 remain above the bottom row of buttons at -375.
    float y = 230.0f;
    for (const Setting& setting : settings) {
        // The "on" words are just the starting caption. The settings button gets both layouts
        // below, with the image and text it needs to show the state in force.
        auto* button =
            MakeButton<Bus_UI::SettingsButton>(setting.name, window, setting.on, {{-320.0f, y}, row});
        button->theTypeOfSettings = setting.type;
        button->setSettingsToThisActivity = SetToActivity::Toggle;
        button->onLayOut = {Colors().good, setting.on};
        button->offLayOut = {Colors().off, setting.off};
        button->buttonImage = button->GetGameObject().GetComponent<engine::Image>();
        button->buttonText = UiKit::Caption(button->GetGameObject());
        y -= 195.0f;
    }
    // Takes the same starting height, row size and step as the column on the left, so the two
    // columns line up. A change to one of these numbers above has to be repeated here.
    DisplaySettingsButtons::Add(window, {320.0f, 230.0f}, row, 195.0f);
    PopupButton("Close Settings", window, "Close", {{0.0f, -375.0f}, {400.0f, 175.0f}}, TypeOfPopup::NONE);
    AdTestScreen::AddOpenButton(window, {440.0f, -375.0f}, {300.0f, 120.0f});
    UsageDataButton::Add(window, {{-440.0f, -375.0f}, {300.0f, 120.0f}});
    return popup;
}

Bus_UI::Popup* BuildRateGame(GameObject* canvas) {
    auto* popup = UiKit::Popup("Rate Popup", canvas, TypeOfPopup::RATE_GAME);
    GameObject* window = PopupWindow(*popup, {840.0f, 520.0f});
    UiKit::Label("Rate Title", window, "Enjoying Kestrova?", {{0.0f, 170.0f}, {720.0f, 80.0f}}, 56);
    UiKit::Label("Rate Text", window, "A rating in the store helps us a lot.",
                 {{0.0f, 80.0f}, {720.0f, 60.0f}}, Theme::kCaption);
    // Once rated, the garage stops asking; the button's own toggle closes this pop-up.
    MakeButton<RateGameButton>("Rate Now", window, "Rate now", {{-190.0f, -130.0f}, {340.0f, 160.0f}});
    // Asks for no pop-up, so declining just closes the window and records nothing here.
    PopupButton("Not Now", window, "Not now", {{190.0f, -130.0f}, {340.0f, 160.0f}}, TypeOfPopup::NONE);
    return popup;
}

Bus_UI::Popup* BuildTutorial(GameObject* canvas, const std::vector<ContentSet::TutorialPage>& pages) {
    auto* popup = UiKit::Popup<Bus_UI::TutorialPopup>("Tutorial Popup", canvas, TypeOfPopup::TUTORIAL);
    GameObject* window = PopupWindow(*popup, {1000.0f, 600.0f});
    const int count = static_cast<int>(pages.size());
    // The pages are stacked in the same window with just the first one active, and the pop-up gets
    // them in reading order. Without pages the loop is skipped, and the window holds nothing but
    // its closing button.
    for (int i = 0; i < count; ++i) {
        const ContentSet::TutorialPage& content = pages[static_cast<std::size_t>(i)];
        const std::string number = std::to_string(i + 1);
        GameObject* page = UiKit::Fill("Tutorial Page " + number, window);
        UiKit::Label("Page Title", page, content.title, {{0.0f, 220.0f}, {880.0f, 80.0f}}, 56);
        UiKit::Label("Page Text", page, content.text, {{0.0f, 40.0f}, {880.0f, 260.0f}}, 36);
        UiKit::Label("Page Number", page, number + " / " + std::to_string(count),
                     {{-350.0f, -220.0f}, {200.0f, 60.0f}}, 30);
        // On the last page the step goes nowhere, which closes the pop-up.
        auto* step = MakeButton<Bus_UI::SwitchTutorialButton>("Tutorial Next " + number, page,
                                                              i + 1 < count ? "Next" : "Got it",
                                                              {{250.0f, -210.0f}, {320.0f, 150.0f}});
        // A step of one page forward from the page on show. It is the same on all pages, so adding
        // or moving a page needs no change here.
        step->index = 1;
        step->addToCurrentIndex = true;
        step->stopAtEnd = true;
        page->SetActive(i == 0);
        popup->tutorialPopups.emplace_back(page);
    }
    // Belongs to the window and not to a page, so it stays while the pages change, and being made
    // after them it lies on top. Centred 70 units in from the corner at a size of 120, it keeps 10
    // units from both edges.
    PopupButton("Close Tutorial", window, "X", {{-70.0f, -70.0f}, {120.0f, 120.0f}, kTopRight},
                TypeOfPopup::NONE);
    return popup;
}

Bus_UI::Popup* BuildNotEnoughGold(GameObject* canvas) {
    auto* popup = UiKit::Popup("Not Enough Gold Popup", canvas, TypeOfPopup::NOT_ENOUGH_GOLD);
    GameObject* window = PopupWindow(*popup, {760.0f, 440.0f});
    UiKit::Label("Not Enough Gold Title", window, "Not enough gold", {{0.0f, 100.0f}, {680.0f, 80.0f}}, 56)
        ->SetColor(Colors().accent);
    UiKit::Label("Not Enough Gold Text", window, "Drive more routes to earn it.",
                 {{0.0f, 10.0f}, {680.0f, 60.0f}}, 36);
    // Closing is all this window offers; it leaves the player on the panel beneath.
    PopupButton("Not Enough Gold OK", window, "OK", {{0.0f, -120.0f}, {320.0f, 150.0f}}, TypeOfPopup::NONE);
    return popup;
}

} // namespace

void BuildMenuScene(const ContentSet& content) {
    PackPictures::Give(content);
    // Comes before the panels because BuildGarage hands the two stands on to the garage.
    const Showroom room = BuildShowroom();

    GameObject* switchers = GameObject::Create("Menu Switchers");
    // Created ahead of the canvas contents, since the leave question needs the switcher to call
    // Quit on. The lists of both switchers are still empty here and are filled as the screens are
    // built.
    auto* panels = switchers->AddComponent<Bus_UI::SwitchPanelScriptMenu>();
    panels->startingPanel = TypeOfPanel::MAIN_MENU;
    auto* popups = switchers->AddComponent<Bus_UI::SwitchPopupScript>();
    popups->startingPopUp = TypeOfPopup::NONE;

    // Drawn in this order: the panels, the bar over them, the pop-ups over everything.
    GameObject* canvas = UiKit::Canvas("Menu Canvas");
    // The elements of a braced list are evaluated from left to right, so the builders run in the
    // order written and the drawing order is fixed. Passing the same calls as function arguments
    // would not promise that.
    for (Bus_UI::Panel* panel :
         {BuildMainMenu(canvas), BuildTutorialMenu(canvas, content), BuildLevelSelect(canvas, content),
          BuildGarage(canvas, room), BuildGoBackScreen(canvas, *panels)}) {
        // This is where a panel becomes known to the switcher. A new screen needs its builder in
        // the list above as well as a TypeOfPanel value for buttons to lead to.
        panels->allPanels.emplace_back(panel);
    }
    BuildTopBar(canvas);
    ControlsScreen::Build();
    // The screen is built only when enabled, so code that opens it cannot count on its being
    // there.
    if (AdTestScreen::Enabled()) {
        AdTestScreen::Build();
    }
    AccessScreen::Build();
    // Built after the bar so that their shades cover it too. The left-to-right order counts here
    // as well: a later pop-up lies over an earlier one.
    for (Bus_UI::Popup* popup : {BuildSettings(canvas), BuildRateGame(canvas),
                                 BuildTutorial(canvas, content.tutorialPages), BuildNotEnoughGold(canvas)}) {
        popups->allPopups.emplace_back(popup);
    }
}

} // namespace kestrova
