/** @file DrivingInterfaceTest.cpp The driving scene built from the shipped content, played through its
 * controls and buttons. */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/AccessSettings.h"
#include "app/ContentLoader.h"
#include "app/DrivingInterface.h"
#include "app/ReceiptView.h"
#include "app/ReplayFile.h"
#include "app/ReplayRecorder.h"
#include "app/ReplayWatcher.h"
#include "app/UiKit.h"
#include "core/EventSystem.h"
#include "core/MissionCompletionEvent.h"
#include "core/PauseEvent.h"
#include "core/RequestSwitchPanelEvent.h"
#include "core/RequestSwitchPopUpEvent.h"
#include "core/RestartEvent.h"
#include "core/ThroughRedLightEvent.h"
#include "customization/CustomizationManager.h"
#include "engine/media/Camera.h"
#include "engine/physics/BoxCollider.h"
#ifdef KESTROVA_HAS_WINDOW
#include "engine/render/FontAtlas.h"
#include "engine/render/TextLayout.h"
#endif
#include "app/art/BusLooks.h"
#include "engine/physics/CarController.h"
#include "engine/physics/PressControl.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiHitTest.h"
#include "engine/ui/UiPointerInput.h"
#include "flow/GameManager.h"
#include "flow/SaveScore.h"
#include "level/DashboardUIHandler.h"
#include "level/LevelCompletePanel.h"
#include "level/LevelHandler.h"
#include "level/ParkingSpotTrigger.h"
#include "level/PenaltyRewardHandler.h"
#include "level/PlayerCamera.h"
#include "level/PlayerVariables.h"
#include "missions/Mission.h"
#include "missions/MissionCompletedLabel.h"
#include "missions/MissionManager.h"
#include "services/MainManager.h"
#include "tests/app/ScreenTextFit.h"
#include "tests/app/ShippedContent.h"
#include "tests/support/EngineTest.h"
#include "ui/Panel.h"
#include "ui/Popup.h"
#include "ui/SwitchPanelScriptGame.h"
#include "ui/SwitchPopupScript.h"
#include "ui/TutorialPopup.h"

namespace driving_testing {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using kestrova::DrivingInterface;
using State = LevelHandler::LevelState;

using app_testing::ContentDirectory;

// Builds the driving scene from the shipped content and plays it as a player would, with taps,
// held controls and keys, then checks the level, the panels, the bus, the camera and the saved
// gold. The fixture loads the content, fills the managers and registers the scenes; Open loads the
// driving scene, whose builder stores the pointers to its parts in ui. Tests then move the bus to
// stops or hold pedals, run frames and read the results through short accessors. Events that the
// game's own code would send are raised with this helper. The accessors need Open to have run, and
// loading the scene again replaces what ui points to.
template <class E, class... Args> void Raise(Args... args) {
    E e(args...);
    Tarnwick::Events::EventSystem::Instance().Raise(e);
}

// The shipped content loaded and built, the managers filled as the start-up fills them, and the four scenes:
// scene 2 is a flat ground under the city's stops plus the driving interface, scene 3 an empty stand-in for
// the loading screen. The screen has the interface's reference size, so taps land where controls are laid
// out.
class DrivingScene : public testing_support::EngineTest {
protected:
    static constexpr int kDriving = 2;
    static constexpr int kLoading = 3;

    void SetUp() override {
        ASSERT_TRUE(engine::Screen::SetSize(kestrova::kReferenceResolution));
        // Validation comes before building, and the managers below take their packs, buses,
        // drivers and missions from the built content. InitializeManagers follows once those lists
        // are filled.
        ASSERT_TRUE(loader.LoadAndValidate(ContentDirectory()));
        ASSERT_TRUE(loader.Build());
        const ContentSet& content = loader.Content();
        GameManager::Instance().allLevelPacks = content.levelPacks;
        CustomizationManager& customization = CustomizationManager::Instance();
        for (const ContentSet::BusData& bus : content.buses) {
            customization.carData.push_back(bus.asset);
        }
        for (const ContentSet::DriverData& driver : content.drivers) {
            customization.drivers.push_back(driver.asset);
        }
        MissionManager::Instance().allMissions.assign(content.missions.begin(), content.missions.end());
        MainManager::InitializeManagers();

        // Taps reach the interface through this component. It is made before the driving scene is
        // loaded and must outlive that load, so it is marked persistent.
        GameObject* pointer = GameObject::Create("Pointer Input");
        GetWorld().MarkPersistent(*pointer);
        pointer->AddComponent<engine::UiPointerInput>();

        Scenes().Register(0, "start-up", [](engine::Scene&) {});
        Scenes().Register(1, "menu", [](engine::Scene&) {});
        Scenes().Register(kDriving, "driving", [this](engine::Scene&) {
            // The box is 1 high with its centre at -0.5, so its top lies at height 0. It reaches
            // from -25 to 675 in x and from -40 to 440 in z.
            GameObject* ground = GameObject::Create("Ground");
            ground->GetTransform().SetPosition({325.0f, -0.5f, 200.0f});
            ground->AddComponent<engine::BoxCollider>(Vector3{700.0f, 1.0f, 480.0f});
            ui = kestrova::BuildDrivingInterface(loader.Content(), nullptr);
        });
        Scenes().Register(kLoading, "loading", [](engine::Scene&) {});
    }

    // The driving scene with its first frame run, after the tutorial has been played unless told otherwise.
    void Open(bool tutorialPlayed = true) {
        // The first level counts as the tutorial level until it is completed. The mark goes on the
        // template before the load, because the scene decides about the tutorial while it starts.
        if (tutorialPlayed) {
            Template(0, 0)->Completed = true;
        }
        Scenes().Load(kDriving);
        RunFrames(1);
    }

    // This is the level as the pack holds it, where completion and unlocking are recorded. The
    // running level with its stops is reached through Handler().CurrentLevel() instead. The
    // indexes start at 0 and are not checked.
    Level* Template(int pack, int level) const {
        return GameManager::Instance()
            .AllLevelPacks()[static_cast<std::size_t>(pack)]
            ->LevelsOfThisPack()[static_cast<std::size_t>(level)]
            .Get();
    }
    LevelHandler& Handler() const { return *ui.level; }
    engine::CarController& Car() const { return *Handler().theCarController.Get(); }
    GameObject& Bus() const { return Car().GetGameObject(); }
    PlayerVariables& Variables() const { return *Handler().thePlayerVariables.Get(); }
    engine::Transform* ViewPoint(int index) const {
        return Variables().theCameraViewPoints[static_cast<std::size_t>(index)].ToLookAtPoint.Get();
    }
    // Stops belong to the level being played, numbered from 0, so the same number means another
    // place once the next level has started.
    ParkingSpotTrigger& Stop(int part) const {
        return *Handler().CurrentLevel()->theLevelParts[static_cast<std::size_t>(part)].TheParkingSpot.Get();
    }
    // This is the time left for the current part, so it falls while the level runs and stands
    // still while it is paused.
    float PartTime() const { return Handler().CurrentLevelPart()->TimeForThisLevelPart; }
    static std::string Shown(const engine::Handle<engine::Text>& text) { return text->GetText(); }

    // Puts the bus at rest on the stop, facing its way, and lets the physics see it.
    void MoveBusTo(int part) {
        // The bus is set down directly instead of being driven there. Without clearing both
        // velocities it would carry its old motion on and roll off the stop during the frames that
        // follow.
        const engine::Transform& stop = Stop(part).GetTransform();
        Bus().GetTransform().SetPositionAndRotation(stop.Position(), stop.Rotation());
        if (engine::RigidBody* body = Car().rigid.Get()) {
            body->SetVelocity(Vector3::Zero);
            body->SetAngularVelocity(Vector3::Zero);
        }
        RunFrames(3);
    }

    // A finger down and up on the middle of the shown object of that name, then a frame; false (with a
    // failure) when nothing of that name shows.
    bool Tap(const std::string& name) {
        // Find gives nothing for a hidden object, which is why tests also use it to check that a
        // control is not on the screen.
        GameObject* object = GetWorld().Find(name);
        if (object == nullptr) {
            ADD_FAILURE() << "nothing named \"" << name << "\" shows";
            return false;
        }
        const engine::Vector2 at = engine::UiPointerInput::ScreenCentreOf(*object);
        // Finger down and finger up are both queued before the one frame that handles them, so a
        // tap takes a single frame. The same pointer number ties the two together.
        Input().PressPointer(1, at);
        Input().ReleasePointer(1, at);
        RunFrames(1);
        return true;
    }

    // Docks at the part, opens the doors, lets the passengers walk in and closes the doors.
    void ServeThroughTheDoors(int part, float walkSeconds = 8.0f) {
        // The walk has to be long enough for the passengers to reach their seats before the doors
        // close; 8 seconds do for the stops used here. A failed tap ends only this helper, so
        // callers check the level's state afterwards.
        MoveBusTo(part);
        ASSERT_TRUE(Tap(DrivingInterface::kOpenDoors));
        RunFor(walkSeconds);
        ASSERT_TRUE(Tap(DrivingInterface::kCloseDoors));
    }

    // Holds for `seconds` with the given holds on, then lets go.
    void Hold(const std::vector<std::function<void(bool)>>& holds, float seconds) {
        // No frame runs after the release, so a check right after the call sees the bus as it was
        // at the end of the hold, still under gas or steering.
        for (const auto& hold : holds) {
            hold(true);
        }
        RunFor(seconds);
        for (const auto& hold : holds) {
            hold(false);
        }
    }
    // Keys and on-screen controls are wrapped into the same kind of function, which takes true for
    // down and false for up, so one table can run the same test through both.
    std::function<void(bool)> Key(engine::Key key) {
        return [this, key](bool down) {
            if (down) {
                Input().PressKey(key);
            } else {
                Input().ReleaseKey(key);
            }
        };
    }
    static std::function<void(bool)> Held(engine::PressControl* control) {
        return [control](bool down) { control->SetHeld(down); };
    }

    // Lists the indexes of the active pages with commas between them. A result of "0" therefore
    // also proves that no second page is open, and an empty text that none is.
    std::string ActiveTutorialPages() const {
        std::string active;
        const auto& pages = ui.tutorialPopup->tutorialPopups;
        for (std::size_t i = 0; i < pages.size(); ++i) {
            if (pages[i]->ActiveSelf()) {
                active += (active.empty() ? "" : ",") + std::to_string(i);
            }
        }
        return active;
    }

    ContentLoader loader;
    DrivingInterface ui;
};

TEST_F(DrivingScene, TheFirstLevelSetsUpWithTheChosenBusAtItsFirstStop) {
    CustomizationManager& customization = CustomizationManager::Instance();
    // The choice must be made before Open, because the bus is put into the scene while it loads.
    // The second of the content's buses is taken, so a scene that ignored the choice and used the
    // first would fail the name check.
    customization.SetSelectedCar(1);
    customization.SetCurrentCar(customization.carData[1].get());
    Open();

    EXPECT_EQ(Handler().CurrentLevelState(), State::InGame);
    ASSERT_NE(Handler().CurrentLevel(), nullptr);
    EXPECT_EQ(Handler().CurrentLevel()->theLevelParts.size(), 3u) << "the first level of the first pack";
    // Only the start of the name is compared, as the copy in the scene may carry more after the
    // template's name.
    EXPECT_EQ(Bus().Name().rfind("Bus midi9", 0), 0u) << Bus().Name();
    EXPECT_EQ(Variables().placesToSit.size(), 10u);
    EXPECT_LT((Bus().GetTransform().Position() - Stop(0).GetTransform().Position()).Magnitude(), 0.3f);
    // Of the three parts the first is served by standing there at the start. That leaves two stops
    // on the display, and the arrow already points at stop 1.
    EXPECT_EQ(Handler().timesParked, 1) << "the starting stop is served at once";

    EXPECT_EQ(ui.camera->followAndLookAt.Get(), ViewPoint(0));
    EXPECT_EQ(ui.camera->playerRigid.Get(), Car().rigid.Get());
    DirectionalArrow* arrow = Variables().theDirectionalArrow.Get();
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->Target(), &Stop(1).GetTransform());
    EXPECT_TRUE(arrow->IsOn());

    EXPECT_TRUE(ui.controlsPanel->IsVisable());
    EXPECT_EQ(Bus_UI::SwitchPopupScript::CurrentPopup(), TypeOfPopup::NONE) << "no tutorial once played";
    EXPECT_FALSE(Handler().pause);
    EXPECT_EQ(GetWorld().Find(DrivingInterface::kOpenDoors), nullptr) << "not docked yet";
    EXPECT_EQ(Shown(ui.dashboard->BusStopsToGo), "2");
    EXPECT_NE(ui.dashboard->happinessIcon->GetSprite(), nullptr) << "the band's face";

    // Built again, the scene finds the templates dressed: what it added lives on with them, once.
    GameObject& busTemplate = customization.carData[1]->CarTemplate()->GetGameObject();
    // A handle can tell that its object has been destroyed, which a plain pointer could not. It is
    // taken before the second load to show that the arrow lives through it.
    const engine::Handle<DirectionalArrow> arrowOfTemplate =
        busTemplate.GetComponent<PlayerVariables>()->theDirectionalArrow;
    // The count would grow if dressing the template again added a second arrow or another set of
    // parts.
    const std::size_t children = busTemplate.GetTransform().Children().size();
    Scenes().Load(kDriving);
    RunFrames(1);
    EXPECT_TRUE(arrowOfTemplate.IsValid()) << "the arrow is the template's, not the scene's";
    EXPECT_EQ(busTemplate.GetComponent<PlayerVariables>()->theDirectionalArrow.Get(), arrowOfTemplate.Get());
    EXPECT_EQ(busTemplate.GetTransform().Children().size(), children);
    EXPECT_EQ(Handler().CurrentLevelState(), State::InGame);
    EXPECT_EQ(Variables().theDirectionalArrow->Target(), &Stop(1).GetTransform());
}

TEST_F(DrivingScene, EveryControlShowsWithItsScreenUnderItsNameWithACaptionAndTakesTaps) {
    Open(false);
    struct Screen {
        const char* what;
        std::function<void()> show;
        std::vector<std::string> names;
    };
    // Both helpers return a function and raise nothing yet, so the table can be filled first and
    // its screens shown one after the other in the loop.
    auto panel = [](TypeOfPanel type) {
        return [type] { Raise<Bus_UI::RequestSwitchPanelEvent>(type, false); };
    };
    auto popup = [](TypeOfPopup type) {
        return [type] { Raise<Bus_UI::RequestSwitchPopUpEvent>(type, false); };
    };
    const std::vector<Screen> screens = {
        {"tutorial", [] {}, {DrivingInterface::TutorialNext(0)}},
        {"controls, docked",
         [this] {
             // The pop-up is closed twice on purpose. The first closes the opening tutorial page;
             // reaching stop 1 of a level not yet completed then opens the docking page, which
             // would cover the controls.
             Raise<Bus_UI::RequestSwitchPopUpEvent>(TypeOfPopup::NONE, false);
             MoveBusTo(1);
             Raise<Bus_UI::RequestSwitchPopUpEvent>(TypeOfPopup::NONE, false);
         },
         {"Gas", "Brake", "Left", "Right", "Handbrake", "Horn", "Open Doors", "Change View", "Pause"}},
        {"passengers", panel(TypeOfPanel::GAME_SCREEN_PASSENGERS), {"Close Doors"}},
        {"pause", panel(TypeOfPanel::GAME_SCREEN_PAUSE), {"Resume", "Restart", "Settings", "Menu"}},
        {"win", panel(TypeOfPanel::GAME_SCREEN_WIN), {"Continue", "Replay", "Win Menu"}},
        {"fail", panel(TypeOfPanel::GAME_SCREEN_LOSE), {"Retry", "Fail Menu"}},
        {"settings",
         popup(TypeOfPopup::SETTINGS),
         {"Music", "Sound Effects", "Graphics Quality", "Close Settings"}},
    };
    std::set<std::string> checked;
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.what);
        // The screens follow one another with no restart between them, so their order matters. The
        // tutorial must come first, while its page is still open, and the settings lie over the
        // panel shown before them.
        screen.show();
        for (const std::string& name : screen.names) {
            SCOPED_TRACE(name);
            checked.insert(name);
            GameObject* object = GetWorld().Find(name);
            ASSERT_NE(object, nullptr);
            const engine::Text* caption = kestrova::UiKit::Caption(*object);
            ASSERT_NE(caption, nullptr);
            EXPECT_FALSE(caption->GetText().empty());
            // Nothing drawn over it takes its taps.
            const engine::UiHitTest::Hit hit = engine::UiHitTest::Find(
                engine::Screen::Size(), engine::UiPointerInput::ScreenCentreOf(*object));
            // The hit must be the object itself and not a graphic in front of it or its own
            // caption. Controls that are held and have no button component are covered too: both
            // sides of the button check are then null.
            ASSERT_TRUE(hit);
            EXPECT_EQ(&hit.graphic->GetGameObject(), object);
            EXPECT_EQ(hit.button, object->GetComponent<engine::Button>());
        }
    }
    // Every name the interface hands out was met above, once; the tutorial's other pages have a test below.
    std::set<std::string> made;
    // Inserting into the set reports false for a name already there, which finds doubles. A
    // control added to the interface but not to the table above fails the second check, so the
    // table has to grow with it.
    for (const std::string& name : ui.controlNames) {
        EXPECT_TRUE(made.insert(name).second) << name << " is made twice";
        if (name.rfind("Tutorial", 0) != 0) {
            EXPECT_TRUE(checked.count(name) == 1) << name << " was not checked";
        }
    }
    EXPECT_EQ(made.size(), ui.controlNames.size());
}

// 9 mm at 160 dots an inch: what a thumb hits without a second try.
constexpr float kTouchPixels = 57.0f;

TEST_F(DrivingScene, EveryDrivingControlIsAThumbWideInsideTheScreenAndApartOnAPhoneAndOnADesktopWindow) {
    Open();
    // The order matters further down, where place 0 is read as Gas and place 6 as Open Doors.
    const std::vector<std::pair<std::string, const engine::Component*>> driving = {
        {"Gas", ui.gas},
        {"Brake", ui.brake},
        {"Left", ui.left},
        {"Right", ui.right},
        {"Handbrake", ui.handbrake},
        {"Horn", ui.horn},
        {"Open Doors", ui.openDoors},
        {"Change View", ui.changeView},
        {"Pause", ui.pause}};
    std::vector<float> gasHeights;
    for (const Vector2 screen :
         {Vector2{800.0f, 360.0f}, Vector2{1280.0f, 720.0f}, Vector2{1920.0f, 1080.0f}}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(screen.x)) + " x " +
                     std::to_string(static_cast<int>(screen.y)));
        // A frame has to run after the size changes, so that the layout can follow before the
        // controls are measured.
        ASSERT_TRUE(engine::Screen::SetSize(screen));
        RunFrames(1);
        std::vector<engine::Rect> placed;
        auto check = [&screen](const std::string& name, const engine::Component& control) {
            // Corners 0 and 2 lie opposite each other, the lowest and the highest, so the two give
            // the whole rectangle. Heights count from the bottom of the screen, which is why a
            // negative y is off the bottom.
            const auto corners =
                engine::RectTransform::ScreenFrameOf(control.GetGameObject(), screen).Corners();
            const engine::Rect rect = engine::Rect::FromMinMax(corners[0], corners[2]);
            EXPECT_GE(rect.width, kTouchPixels) << name;
            EXPECT_GE(rect.height, kTouchPixels) << name;
            EXPECT_GE(rect.x, 0.0f) << name << " off the left edge";
            EXPECT_GE(rect.y, 0.0f) << name << " off the bottom";
            EXPECT_LE(rect.x + rect.width, screen.x) << name << " off the right edge";
            EXPECT_LE(rect.y + rect.height, screen.y) << name << " off the top";
            return rect;
        };
        for (const auto& [name, control] : driving) {
            ASSERT_NE(control, nullptr) << name;
            placed.push_back(check(name, *control));
        }
        // Starting b after a compares each pair once and no control with itself; nine controls
        // make 36 pairs. Two that share just an edge count as apart.
        for (std::size_t a = 0; a < placed.size(); ++a) {
            for (std::size_t b = a + 1; b < placed.size(); ++b) {
                const engine::Rect& p = placed[a];
                const engine::Rect& q = placed[b];
                const bool apart = p.x + p.width <= q.x || q.x + q.width <= p.x || p.y + p.height <= q.y ||
                                   q.y + q.height <= p.y;
                EXPECT_TRUE(apart) << driving[a].first << " overlaps " << driving[b].first;
            }
        }
        // On a taller window the controls grow less than the canvas does, so they leave the road in view.
        gasHeights.push_back(placed[0].height / (screen.y / 360.0f));
        // The closing button takes the opening one's place on the boarding panel.
        const engine::Rect closing = check("Close Doors", *ui.closeDoors);
        // The closing button is measured like the others but kept out of the list, since sharing
        // the opening button's place would count as an overlap. The two belong to different
        // panels.
        EXPECT_EQ(closing.Center(), placed[6].Center());
    }
    ASSERT_EQ(gasHeights.size(), 3u);
    EXPECT_LT(gasHeights[1], gasHeights[0] * 0.9f) << "1280 x 720: smaller than the phone's layout scaled up";
    EXPECT_LT(gasHeights[2], gasHeights[1]) << "1920 x 1080: smaller still";
}

#ifdef KESTROVA_HAS_WINDOW
// The dashboard's words as the interface draws them at each of the player's text sizes, with the widest
// values a level shows, over the high-contrast shadow too: no word runs into an icon or another word, and all
// stay on the board.
TEST_F(DrivingScene, TheDashboardsWordsStayClearOfItsIconsAndOfEachOtherAtEveryTextSize) {
    Open();
    engine::FontAtlas font;
    ASSERT_TRUE(font.Load((ContentDirectory() / "fonts" / "DejaVuSans.ttf").string()));
    DashboardUIHandler& dashboard = *ui.dashboard;
    // The words are written straight into the display's texts. No frame may run after this, as the
    // dashboard would put its own speed and time back.
    dashboard.kmCounter->SetText("188");
    dashboard.timeRemainingCounter->SetText("-00:53");
    dashboard.passengerCounter->SetText("88");
    dashboard.goldEarnedText->SetText("-888");
    dashboard.BusStopsToGo->SetText("12");
    GameObject& board = dashboard.GetGameObject();
    std::vector<engine::Text*> texts;
    board.GetComponentsInChildren(texts);
    std::vector<engine::Image*> images;
    board.GetComponentsInChildren(images);
    // With too few texts found the loops below would have little to compare and the test could
    // pass without proving much.
    ASSERT_GE(texts.size(), 10u);
    // Takes the four corners through the frame's matrix and keeps the lowest and highest values,
    // so a frame that is scaled or turned still gives an upright rectangle around it. The huge
    // starting values are replaced by the first corner.
    auto screenRect = [](const engine::RectTransform::Frame& frame, const engine::Rect& local) {
        Vector2 low{1e9f, 1e9f};
        Vector2 high{-1e9f, -1e9f};
        for (const Vector2 corner :
             {local.Min(), local.Max(), Vector2{local.x, local.Max().y}, Vector2{local.Max().x, local.y}}) {
            const Vector3 at = frame.toScreen.MultiplyPoint3x4({corner.x, corner.y, 0.0f});
            low = {std::min(low.x, at.x), std::min(low.y, at.y)};
            high = {std::max(high.x, at.x), std::max(high.y, at.y)};
        }
        return engine::Rect::FromMinMax(low, high);
    };
    // Apart by a gap a player sees: 2 pixels on a 360-pixel-tall window, 4 on a 720-pixel one.
    float gap = 0.0f;
    // The gap is captured by reference, so the value set for each window below is the one used,
    // not the 0 it starts with.
    auto apart = [&gap](const engine::Rect& p, const engine::Rect& q) {
        return p.x + p.width + gap <= q.x || q.x + q.width + gap <= p.x || p.y + p.height + gap <= q.y ||
               q.y + q.height + gap <= p.y;
    };
    engine::TextLayout layout;
    for (const Vector2 screen : {Vector2{800.0f, 360.0f}, Vector2{1280.0f, 720.0f}}) {
        const float unit = screen.y / kestrova::kReferenceResolution.y;
        gap = 6.0f * unit;
        const engine::Rect boardRect = screenRect(engine::RectTransform::ScreenFrameOf(board, screen),
                                                  engine::RectTransform::ScreenFrameOf(board, screen).rect);
        std::vector<std::pair<std::string, engine::Rect>> icons;
        for (engine::Image* image : images) {
            // The board's own picture lies under the words and would touch them all, so it is no
            // icon.
            if (&image->GetGameObject() != &board) {
                const auto frame = engine::RectTransform::ScreenFrameOf(image->GetGameObject(), screen);
                icons.emplace_back(image->GetGameObject().Name(), screenRect(frame, frame.rect));
            }
        }
        for (const int percent : kestrova::AccessSettings::kTextScales) {
            SCOPED_TRACE(std::to_string(static_cast<int>(screen.x)) + " x " +
                         std::to_string(static_cast<int>(screen.y)) + " at " + std::to_string(percent) +
                         " %");
            std::vector<std::pair<std::string, engine::Rect>> words;
            for (const engine::Text* text : texts) {
                const auto frame = engine::RectTransform::ScreenFrameOf(text->GetGameObject(), screen);
                // The words are laid out here at the chosen size instead of changing the player's
                // setting, and the ink that comes out is compared, not the box, which may well be
                // larger than the word.
                layout.LayScaled(font, text->GetText(), static_cast<float>(text->FontSize()),
                                 static_cast<float>(percent) / 100.0f, frame.rect, text->Alignment());
                engine::Rect ink = screenRect(frame, layout.InkBounds());
                // The shadow high contrast puts under light words, down and to the right.
                const float shadow = std::max(1.5f, 0.06f * static_cast<float>(text->FontSize())) * unit;
                // Heights grow upwards, so a shadow below the word lowers y, and the height grows
                // by the same amount to keep the top where it was. A font size of 20 gives 1.2 and
                // is raised to 1.5, while 40 gives 2.4, both before scaling to the window.
                ink = engine::Rect(ink.x, ink.y - shadow, ink.width + shadow, ink.height + shadow);
                const std::string name = text->GetGameObject().Name() + " \"" + text->GetText() + "\"";
                EXPECT_GE(ink.x, boardRect.x) << name << " runs off the board";
                EXPECT_LE(ink.x + ink.width, boardRect.x + boardRect.width) << name << " runs off the board";
                for (const auto& [icon, rect] : icons) {
                    EXPECT_TRUE(apart(ink, rect)) << name << " runs into " << icon;
                }
                for (const auto& [other, rect] : words) {
                    EXPECT_TRUE(apart(ink, rect)) << name << " runs into " << other;
                }
                // A word joins the list after its own checks, so it is not compared with itself
                // and each pair is tested once.
                words.emplace_back(name, ink);
            }
        }
    }
}
#endif

#ifdef KESTROVA_HAS_WINDOW
// Every word of the driving screens reads whole on a phone held sideways and on a desktop window, at the
// smallest and the largest text size: the display and the controls, the pause panel and its settings, the
// win panel and its receipt, the fail panel.
TEST_F(DrivingScene, NoWordOfAnyDrivingScreenIsCutOrCrowdedOnAPhoneOrADesktopWindowAtAnyTextSize) {
    engine::FontAtlas font;
    ASSERT_TRUE(font.Load((ContentDirectory() / "fonts" / "DejaVuSans.ttf").string()));
    Open();
    // Runs frames at both window sizes and then puts the reference size back, so the next tap
    // finds the screen the fixture set up. The game goes on during those frames unless it is
    // paused.
    auto check = [&](const std::string& screen) {
        for (const Vector2 size : {Vector2{800.0f, 360.0f}, Vector2{1280.0f, 720.0f}}) {
            ASSERT_TRUE(engine::Screen::SetSize(size));
            RunFrames(1);
            for (const float scale : {1.0f, 1.5f}) {
                for (const std::string& problem : app_testing::CrowdedWords(font, size, scale)) {
                    ADD_FAILURE() << screen << ", " << size.x << " x " << size.y << " at " << scale * 100.0f
                                  << " %: " << problem;
                }
            }
        }
        ASSERT_TRUE(engine::Screen::SetSize(kestrova::kReferenceResolution));
        RunFrames(1);
    };
    check("driving");
    ASSERT_TRUE(Tap(DrivingInterface::kPause));
    check("pause");
    ASSERT_TRUE(Tap(DrivingInterface::kSettings));
    check("pause, settings");
    ASSERT_TRUE(Tap(DrivingInterface::kCloseSettings));
    ASSERT_TRUE(Tap(DrivingInterface::kResume));
    // The red light puts a penalty beside the arrivals, so the receipt checked later has rows of
    // both kinds.
    Raise<ThroughRedLightEvent>();
    ServeThroughTheDoors(1);
    check("boarding over");
    ServeThroughTheDoors(2);
    ASSERT_EQ(Handler().CurrentLevelState(), State::FinishedLevel);
    check("level complete");
    ASSERT_TRUE(Tap("Receipt"));
    RunFrames(1);
    check("receipt");
    ASSERT_TRUE(Tap("Receipt Close"));
    // The fail panel is called up directly; the level itself was won, so it would not show by
    // playing on.
    Raise<Bus_UI::RequestSwitchPanelEvent>(TypeOfPanel::GAME_SCREEN_LOSE, false);
    RunFrames(1);
    check("level failed");
}
#endif

TEST_F(DrivingScene, GasDrivesTheBusForwardAndBrakeStopsItWhileTheDashboardShowsSpeedAndTime) {
    Open();
    struct Row {
        const char* what;
        std::function<void(bool)> gas;
        std::function<void(bool)> brake;
    };
    const Row rows[] = {
        {"held controls", Held(ui.gas), Held(ui.brake)},
        {"arrow keys", Key(engine::Key::Up), Key(engine::Key::Down)},
        {"letter keys", Key(engine::Key::W), Key(engine::Key::S)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row starts again from the first stop and at rest, so the distance and speed of one
        // way of pressing do not help the next.
        Raise<RestartEvent>();
        RunFrames(1);
        const Vector3 start = Bus().GetTransform().Position();
        const Vector3 forward = Bus().GetTransform().Forward();
        const float timeBefore = PartTime();

        Hold({row.gas}, 3.0f);
        // The movement is measured along the heading the bus had at the start, so sliding sideways
        // or rolling back cannot pass for driving.
        EXPECT_GT(Vector3::Dot(Bus().GetTransform().Position() - start, forward), 5.0f);
        EXPECT_GT(Car().speed, 5.0f);
        EXPECT_EQ(Shown(ui.dashboard->kmCounter), std::to_string(std::lround(Car().speed)));
        // Three seconds were driven, and the small allowance of a tenth covers rounding in the
        // frame times.
        EXPECT_LT(PartTime(), timeBefore - 2.9f);
        // "MM:SS" of what is left for stop 1.
        const std::string left = Shown(ui.dashboard->timeRemainingCounter);
        ASSERT_GE(left.size(), 5u);
        // The first two characters are minutes and the two after the colon seconds: "01:45" is
        // read as 1 * 60 + 45, or 105. The display shows whole seconds, so it may differ from the
        // exact time by up to one.
        EXPECT_NEAR(std::stoi(left.substr(0, 2)) * 60 + std::stoi(left.substr(3, 2)), PartTime(), 1.0f)
            << left;

        row.brake(true);
        float slowest = Car().speed;
        // The loop gives the bus up to 360 frames, six seconds, and ends as soon as it has nearly
        // stopped. Leaving at that moment matters, because the lowest speed is kept by size
        // without its sign and a bus moving backwards would count as moving.
        for (int frame = 0; frame < 6 * 60 && slowest > 0.5f; ++frame) {
            RunFrames(1);
            slowest = std::min(slowest, std::fabs(Car().speed));
        }
        row.brake(false);
        EXPECT_LE(slowest, 0.5f) << "the bus came to a stop";
    }
}

TEST_F(DrivingScene, TheArrowsAndTheirKeysSteerTheBus) {
    Open();
    struct Row {
        const char* what;
        std::function<void(bool)> steer;
        float side; // -1 left, 1 right
    };
    const Row rows[] = {
        {"left control", Held(ui.left), -1.0f},       {"Left key", Key(engine::Key::Left), -1.0f},
        {"A key", Key(engine::Key::A), -1.0f},        {"right control", Held(ui.right), 1.0f},
        {"Right key", Key(engine::Key::Right), 1.0f}, {"D key", Key(engine::Key::D), 1.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Raise<RestartEvent>();
        RunFrames(1);
        // The direction to the right is taken before the bus moves. Afterwards the new heading's
        // share along it is the sine of the angle turned, positive to the right; 0.05 is about 3
        // degrees. Multiplying by the side makes a left turn positive as well.
        const Vector3 right = Bus().GetTransform().Right();
        Hold({Held(ui.gas), row.steer}, 3.0f);
        EXPECT_GT(row.side * Vector3::Dot(Bus().GetTransform().Forward(), right), 0.05f);
    }
}

TEST_F(DrivingScene, AStopIsServedThroughTheDoorsButtons) {
    Open();
    MoveBusTo(1);
    ASSERT_TRUE(Tap(DrivingInterface::kOpenDoors));
    EXPECT_TRUE(ui.passengersPanel->IsVisable());
    EXPECT_FALSE(ui.controlsPanel->IsVisable());
    EXPECT_EQ(Handler().CurrentLevelState(), State::LoadPassengers);
    EXPECT_EQ(ui.camera->followAndLookAt.Get(), Variables().lookAtDoorViewPoint.ToLookAtPoint.Get())
        << "boarding is watched at the door";
    // Opening the doors has already created or chosen this part's passengers, before they have
    // walked anywhere.
    ASSERT_EQ(Handler().passengersOfThisLevelPart.size(), 2u);

    RunFor(8.0f);
    for (const auto& passenger : Handler().passengersOfThisLevelPart) {
        // Each passenger is given a seat, and hanging below the seat's own place in the bus is the
        // sign of having arrived there.
        ASSERT_NE(passenger->MySeat(), nullptr);
        EXPECT_EQ(passenger->GetTransform().Parent(), passenger->MySeat()->placeToSit.Get()) << "walked in";
    }
    ASSERT_TRUE(Tap(DrivingInterface::kCloseDoors));
    EXPECT_TRUE(ui.controlsPanel->IsVisable());
    EXPECT_EQ(Handler().CurrentLevelState(), State::InGame);
    // Closing the doors moves the level on to part 2, which is the last of three counted from 0.
    // That is why the arrow turns to stop 2 and one stop is left to go.
    EXPECT_EQ(Handler().currentLevelPart, 2);
    EXPECT_EQ(Variables().theDirectionalArrow->Target(), &Stop(2).GetTransform());
    EXPECT_EQ(ui.camera->followAndLookAt.Get(), ViewPoint(0));
    EXPECT_EQ(Shown(ui.dashboard->passengerCounter), "2");
    EXPECT_EQ(Shown(ui.dashboard->BusStopsToGo), "1");
    EXPECT_EQ(Shown(ui.penaltyReward->displayEventText), "Arrived in time!");
    EXPECT_TRUE(Car().Enabled()) << "free to drive on";
}

TEST_F(DrivingScene, TheLastStopShowsTheTotalsAndContinueGoesThroughTheLoadingScreenToTheNextLevel) {
    Open();
    // The balance is noted before the stops are served, so the checks work from the difference and
    // do not depend on what the player starts with.
    const int moneyBefore = SaveScore::Instance().Money();
    ServeThroughTheDoors(1);
    ServeThroughTheDoors(2);

    ASSERT_EQ(Handler().CurrentLevelState(), State::FinishedLevel);
    EXPECT_TRUE(ui.winPanel->IsVisable());
    const int paid = SaveScore::Instance().Money() - moneyBefore;
    // The win panel below shows 300 for three passengers, which is 100 each. The rewards for
    // arriving in time come on top, so the sum paid must be larger than the fares alone.
    EXPECT_GT(paid, 300) << "three fares and two in-time rewards";
    EXPECT_EQ(Preferences().GetInt(SaveScore::kMoney), moneyBefore + paid);
    EXPECT_EQ(Shown(ui.winPanel->amountOfPassengerText), "3");
    EXPECT_EQ(Shown(ui.winPanel->feeEarnedText), "300");
    EXPECT_EQ(Shown(ui.winPanel->penaltyOrBonusText), "Driving Bonus");
    EXPECT_EQ(Shown(ui.winPanel->totalGoldEarnedText), std::to_string(paid));
    EXPECT_EQ(GetWorld().Find("Win Gold")->GetComponent<engine::Text>()->GetText(),
              std::to_string(moneyBefore + paid))
        << "the balance with the gold paid";
    // Winning the first level is recorded on the pack's own copy of the next one, which is what
    // Continue then goes on to.
    EXPECT_TRUE(Template(0, 1)->Unlocked);

    ASSERT_TRUE(Tap(DrivingInterface::kContinue));
    EXPECT_EQ(GameManager::Instance().CurrentLevelIndex(), 1);
    EXPECT_EQ(GameManager::Instance().NextSceneIndex(), kDriving);
    // The loading screen is added beside the driving scene and does not replace it, so the handler
    // can still be asked in the next check.
    EXPECT_TRUE(Scenes().IsLoaded(kLoading));
    EXPECT_TRUE(Handler().pause) << "paused for the loading screen";

    // What the loading screen does for the same scene: restart in place, then resume on the player's tap.
    Raise<RestartEvent>();
    Raise<Bus_UI::PauseEvent>(SetToActivity::Inactive);
    Scenes().Unload(kLoading);
    RunFrames(1);
    EXPECT_EQ(Handler().CurrentLevelState(), State::InGame);
    // Four parts with the first one served at the start leave the three stops shown at the end of
    // this test. Stop(0) in the next check is already the new level's first stop.
    EXPECT_EQ(Handler().CurrentLevel()->theLevelParts.size(), 4u) << "the second level";
    EXPECT_LT((Bus().GetTransform().Position() - Stop(0).GetTransform().Position()).Magnitude(), 0.3f);
    EXPECT_TRUE(ui.controlsPanel->IsVisable());
    EXPECT_FALSE(ui.winPanel->IsVisable());
    EXPECT_EQ(Shown(ui.dashboard->passengerCounter), "0");
    EXPECT_EQ(Shown(ui.dashboard->BusStopsToGo), "3");
}

TEST_F(DrivingScene, PauseHoldsTheLevelAndThePausePanelLeadsOn) {
    Open();
    ASSERT_TRUE(Tap(DrivingInterface::kPause));
    EXPECT_TRUE(ui.pausePanel->IsVisable());
    EXPECT_TRUE(Handler().pause);
    EXPECT_TRUE(GameManager::Instance().Pause());
    EXPECT_EQ(GetWorld().Find(DrivingInterface::kGas), nullptr) << "no driving behind the pause panel";
    // The time is noted after the pause has taken hold, so a whole second of frames must leave it
    // exactly as it was.
    const float frozen = PartTime();
    RunFor(1.0f);
    EXPECT_FLOAT_EQ(PartTime(), frozen);

    // Settings open over the pause panel, and closing them leaves the game paused.
    ASSERT_TRUE(Tap(DrivingInterface::kSettings));
    EXPECT_TRUE(ui.settingsPopup->IsVisable());
    // The switch is compared with its own earlier state, so the test does not depend on whether
    // music starts on or off.
    const bool music = SaveScore::Instance().MusicOn();
    ASSERT_TRUE(Tap(DrivingInterface::kMusic));
    EXPECT_NE(SaveScore::Instance().MusicOn(), music);
    ASSERT_TRUE(Tap(DrivingInterface::kCloseSettings));
    EXPECT_FALSE(ui.settingsPopup->IsVisable());
    EXPECT_TRUE(ui.pausePanel->IsVisable());
    EXPECT_TRUE(Handler().pause);

    ASSERT_TRUE(Tap(DrivingInterface::kResume));
    EXPECT_TRUE(ui.controlsPanel->IsVisable());
    EXPECT_FALSE(Handler().pause);
    EXPECT_FALSE(GameManager::Instance().Pause());
    RunFrames(1);
    EXPECT_LT(PartTime(), frozen);

    // Leaving through the pause panel asks the loading screen for the scene.
    struct Row {
        const char* name;
        int scene;
    };
    // Restart asks for scene 2 and Menu for scene 1, but both go through the loading scene. The
    // loading scene is then taken away and the game resumed by hand, so the second row starts from
    // driving again.
    for (const Row& row : {Row{DrivingInterface::kRestart, kDriving}, Row{DrivingInterface::kMenu, 1}}) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(Tap(DrivingInterface::kPause));
        ASSERT_TRUE(Tap(row.name));
        EXPECT_TRUE(Scenes().IsLoaded(kLoading));
        EXPECT_EQ(GameManager::Instance().NextSceneIndex(), row.scene);
        Scenes().Unload(kLoading);
        ASSERT_TRUE(Tap(DrivingInterface::kResume));
    }
}

TEST_F(DrivingScene, LosingTheWindowsFocusPausesALevelBeingDrivenAndNothingElse) {
    Open();
    Input().LoseFocus();
    // The loss of focus is acted on in the next frame, so one has to run before the panel is
    // checked.
    RunFrames(1);
    EXPECT_TRUE(ui.pausePanel->IsVisable());
    EXPECT_TRUE(GameManager::Instance().Pause());
    const float frozen = PartTime();
    Input().GainFocus();
    RunFor(1.0f);
    EXPECT_FLOAT_EQ(PartTime(), frozen) << "coming back shows the pause panel; the player resumes";

    // Already paused, or with a pop-up open, the focus changes nothing.
    ASSERT_TRUE(Tap(DrivingInterface::kSettings));
    // The pop-up is the interesting part here: a second pause request would close the settings or
    // change the panel under them, and the player would lose the place.
    Input().LoseFocus();
    RunFrames(1);
    EXPECT_TRUE(ui.settingsPopup->IsVisable());
    EXPECT_TRUE(ui.pausePanel->IsVisable());
}

TEST_F(DrivingScene, TheTutorialLevelOpensItsPagesAtTheStartAndTheDockingPageAtTheFirstStop) {
    Open(false);
    EXPECT_TRUE(ui.tutorialPopup->IsVisable());
    EXPECT_EQ(ActiveTutorialPages(), "0");
    EXPECT_TRUE(Handler().pause) << "the bus waits while the player reads";

    // The opening lesson has pages 0 to 2 and the docking lesson pages 3 and 4. Next leads within
    // a lesson, and closing its last page lets the level run again.
    ASSERT_TRUE(Tap(DrivingInterface::TutorialNext(0)));
    ASSERT_TRUE(Tap(DrivingInterface::TutorialNext(1)));
    EXPECT_EQ(ActiveTutorialPages(), "2");
    ASSERT_TRUE(Tap(DrivingInterface::TutorialClose(2)));
    EXPECT_FALSE(ui.tutorialPopup->IsVisable());
    EXPECT_FALSE(Handler().pause);

    MoveBusTo(1);
    EXPECT_TRUE(ui.tutorialPopup->IsVisable());
    EXPECT_EQ(ActiveTutorialPages(), "3") << "the docking page";
    EXPECT_TRUE(Handler().pause);
    // The doors are already offered while the page holds the level, so the button is ready as soon
    // as the page closes.
    EXPECT_TRUE(Handler().OpenDoorsOffered());
    ASSERT_TRUE(Tap(DrivingInterface::TutorialNext(3)));
    EXPECT_EQ(ActiveTutorialPages(), "4");
    ASSERT_TRUE(Tap(DrivingInterface::TutorialClose(4)));
    EXPECT_FALSE(ui.tutorialPopup->IsVisable());
    EXPECT_FALSE(Handler().pause);

    // The docking page has been read: the next stop opens nothing that stays.
    ASSERT_TRUE(Tap(DrivingInterface::kOpenDoors));
    // The passengers need this time to walk in; the doors are closed after it and the level moves
    // on to the next stop.
    RunFor(8.0f);
    ASSERT_TRUE(Tap(DrivingInterface::kCloseDoors));
    MoveBusTo(2);
    EXPECT_FALSE(ui.tutorialPopup->IsVisable());
    EXPECT_FALSE(Handler().pause);
    EXPECT_NE(GetWorld().Find(DrivingInterface::kOpenDoors), nullptr);
}

TEST_F(DrivingScene, TheBusShowsItsWheelsRollingItsBrakeLampsOnlyWhileBrakingItsDoorsItsSpeedAndSteering) {
    Open();
    auto* looks = Bus().GetComponent<kestrova::art::BusLooks>();
    ASSERT_NE(looks, nullptr);
    ASSERT_FALSE(looks->wheels.empty());
    // The glow is read from the material that is drawn, as the red part of its own light, so the
    // test sees what the player sees and not just the flag that says the lamps are lit.
    engine::Material* lamps = looks->brakeLamps->SharedMaterials().front().get();
    const auto lampGlow = [lamps] { return lamps->GetColor(engine::Material::kEmissionColor).r; };

    // Standing, the needle points down to the left, where the dial has its 0.
    RunFrames(2);
    // Turning the upward direction by the needle's rotation gives the way it points: a negative x
    // is to the left and a negative y is down.
    const Vector3 resting = looks->needle->LocalRotation() * Vector3::Up;
    EXPECT_LT(resting.x, -0.5f);
    EXPECT_LT(resting.y, 0.0f);

    const auto gas = Held(ui.gas);
    gas(true);
    RunFor(3.0f);
    // The angle is read one frame apart. DeltaAngle takes the short way round, so a wheel going
    // from 355 to 5 degrees counts as 10 forward and not as 350 back.
    const float before = looks->wheels.front().rolled;
    RunFrames(1);
    const float turned = engine::Mathf::DeltaAngle(before, looks->wheels.front().rolled);
    // Dividing by 3.6 turns km/h into metres a second; times the frame's length it is the road
    // covered, and over the radius the angle. At 36 km/h and a radius of 0.5 a sixtieth of a
    // second gives 0.167 metres, 0.333 radians or about 19 degrees.
    const float expected = Car().ForwardSpeedKmh() / 3.6f * engine::Time::Delta() /
                           looks->wheels.front().radius * engine::Mathf::Rad2Deg;
    EXPECT_GT(turned, 1.0f) << "the wheels roll forward as the bus drives";
    // The allowance is a fifth of the expected angle plus half a degree, because the speed read
    // after the frame need not be the one the wheel was turned with.
    EXPECT_NEAR(turned, expected, expected * 0.2f + 0.5f) << "as far as the road went under them";
    EXPECT_FALSE(looks->BrakeLampsLit()) << "not while driving on";
    EXPECT_LT(lampGlow(), 0.05f);
    EXPECT_GT(looks->GaugeKmPerHour(), 5.0f);
    EXPECT_NEAR(looks->GaugeKmPerHour(), Car().speed, 1.0f) << "the needle reads what the dashboard shows";
    // Steering right turns the wheel clockwise as the driver sees it: its top goes to the right.
    Held(ui.right)(true);
    RunFor(0.6f);
    EXPECT_GT(looks->SteeringWheelDegrees(), 30.0f);
    EXPECT_GT((looks->steeringWheel->LocalRotation() * Vector3::Up).x, 0.2f);
    Held(ui.right)(false);
    Held(ui.left)(true);
    // Steering left gets twice the time, since the wheel must first come back from the right
    // before it can pass 30 degrees on the other side.
    RunFor(1.2f);
    EXPECT_LT(looks->SteeringWheelDegrees(), -30.0f);
    EXPECT_LT((looks->steeringWheel->LocalRotation() * Vector3::Up).x, -0.2f);
    Held(ui.left)(false);
    gas(false);

    const auto brake = Held(ui.brake);
    brake(true);
    RunFor(0.4f);
    EXPECT_TRUE(looks->BrakeLampsLit()) << "lit while the brakes hold";
    EXPECT_GT(lampGlow(), 0.5f);
    brake(false);

    MoveBusTo(1);
    // The closed position is noted relative to the leaf's parent, so the bus's own place in the
    // world does not enter the comparison. The same value shows at the end that the leaf came all
    // the way back.
    const Vector3 shut = looks->doorLeaves.front().shown->LocalPosition();
    ASSERT_TRUE(Tap(DrivingInterface::kOpenDoors));
    RunFor(1.0f);
    EXPECT_FLOAT_EQ(looks->DoorOpening(), 1.0f);
    EXPECT_GT((looks->doorLeaves.front().shown->LocalPosition() - shut).Magnitude(), 0.3f)
        << "the leaves slid";
    ASSERT_TRUE(Tap(DrivingInterface::kCloseDoors));
    RunFor(1.0f);
    EXPECT_FLOAT_EQ(looks->DoorOpening(), 0.0f);
    EXPECT_LT((looks->doorLeaves.front().shown->LocalPosition() - shut).Magnitude(), 0.001f);
}

TEST_F(DrivingScene, TheCameraChasesTheBusAndChangeViewStepsThroughTheBusViews) {
    Open();
    Hold({Held(ui.gas)}, 3.0f);
    // The camera's place is taken from the bus's view point. A negative share along the bus's
    // heading means behind it, so less than -5 is more than 5 behind.
    const Vector3 offset = ui.camera->GetTransform().Position() - ViewPoint(0)->Position();
    EXPECT_LT(Vector3::Dot(offset, Bus().GetTransform().Forward()), -5.0f) << "behind the bus";
    EXPECT_GT(offset.y, 2.0f) << "and above it";
    EXPECT_GT(ui.lens->FieldOfView(), ui.camera->minimumFOV) << "wider with speed";

    DirectionalArrow& arrow = *Variables().theDirectionalArrow.Get();
    // There are two views, so stepping on from 1 comes round to 0. The list ends with 1 so that
    // the cab view is active for the checks below.
    for (int view : {1, 0, 1}) {
        ASSERT_TRUE(Tap(DrivingInterface::kChangeView));
        EXPECT_EQ(Handler().cameraPosition, view);
        EXPECT_EQ(ui.camera->followAndLookAt.Get(), ViewPoint(view));
        EXPECT_EQ(arrow.GetTransform().Parent(), ViewPoint(view)) << "the arrow rides with the view";
    }
    // The cab view sits at the driver's eyes, looking where the bus looks and a little down, over the
    // dashboard at the road.
    RunFrames(1);
    EXPECT_LT((ui.camera->GetTransform().Position() - ViewPoint(1)->Position()).Magnitude(), 0.01f);
    const Vector3 look = ui.camera->GetTransform().Forward();
    const Vector3 ahead = Bus().GetTransform().Forward();
    // The height is taken out of both directions before they are compared, so the downward tilt
    // does not count against looking straight ahead. A value of 0.999 allows about 2.5 degrees to
    // either side.
    const Vector3 level = Vector3{look.x, 0.0f, look.z}.Normalized();
    EXPECT_GT(Vector3::Dot(level, Vector3{ahead.x, 0.0f, ahead.z}.Normalized()), 0.999f) << "straight ahead";
    EXPECT_LT(look.y, -0.05f) << "down at the road";
    // As sines the two limits stand for roughly 3 and 20 degrees below level.
    EXPECT_GT(look.y, -0.35f) << "not at the floor";
}

TEST_F(DrivingScene, PenaltiesPopUpOverTheDisplayAndCompletedMissionsSlideIn) {
    Open();
    const std::string goldBefore = Shown(ui.dashboard->goldEarnedText);
    Raise<ThroughRedLightEvent>();
    EXPECT_EQ(Shown(ui.penaltyReward->displayEventText), "Red Light!");
    EXPECT_EQ(Shown(ui.penaltyReward->penaltyRewardText).back(), 'd') << "... Gold";
    EXPECT_EQ(Shown(ui.penaltyReward->penaltyRewardText).front(), '-');
    EXPECT_NE(Shown(ui.dashboard->goldEarnedText), goldBefore);
    // The message starts small and grows, so its full size is checked only after half a second.
    RunFor(0.5f);
    EXPECT_EQ(ui.penaltyReward->displayEventText->GetTransform().LocalScale(), Vector3::One) << "grown";

    // The event carries a pointer to this mission, so it has to stay alive while the frames below
    // run.
    Mission mission;
    mission.NameOfMission = "Careful driver";
    mission.CompletedState = Mission::Completion::Completed;
    // The resting place is read before the event. Positions grow upwards, so a value at least 200
    // smaller means the label has come down that far.
    const float hidden = ui.missionLabel->missionCompletedContainer->GetTransform().LocalPosition().y;
    Raise<MissionCompletionEvent>(&mission);
    RunFor(1.0f);
    EXPECT_NE(ui.missionLabel->missionTitle->GetText().find("Careful driver"), std::string::npos);
    EXPECT_LT(ui.missionLabel->missionCompletedContainer->GetTransform().LocalPosition().y, hidden - 200.0f)
        << "slid down into view";
}

TEST_F(DrivingScene, TheWinPanelsReceiptListsEveryBookingWithWhatItMeasuredAndScrolls) {
    Open();
    // More bookings than the sheet has rows: red lights between the stops.
    for (int i = 0; i < 6; ++i) {
        Raise<ThroughRedLightEvent>();
    }
    ServeThroughTheDoors(1);
    ServeThroughTheDoors(2);
    ASSERT_EQ(Handler().CurrentLevelState(), State::FinishedLevel);
    // A closed sheet is hidden and so not found by name; it has to be looked up again after the
    // tap that opens it.
    engine::GameObject* sheet = GetWorld().Find("Receipt Sheet");
    EXPECT_EQ(sheet, nullptr) << "closed until asked for";

    ASSERT_TRUE(Tap("Receipt"));
    RunFrames(1);
    sheet = GetWorld().Find("Receipt Sheet");
    ASSERT_NE(sheet, nullptr);
    auto* view = sheet->GetComponent<kestrova::ReceiptView>();
    const Receipt& receipt = Handler().receipt;
    ASSERT_EQ(receipt.lines.size(), 8u) << "six red lights and two in-time arrivals";
    const std::vector<std::string>& rows = view->Rows();
    // Eight bookings take two rows each, which makes 16, and the fares and the gold bring it to
    // 18. The even rows name a booking and the odd ones say what it measured.
    EXPECT_EQ(rows.size(), 2 * receipt.lines.size() + 2) << "two rows a booking, the fares and the gold";
    EXPECT_NE(rows[0].find("Red Light!"), std::string::npos) << rows[0];
    EXPECT_NE(rows[1].find("km/h"), std::string::npos) << "what was measured: " << rows[1];
    EXPECT_EQ(rows.back(), "Gold paid: " + std::to_string(receipt.goldPaid));
    // The sum of the lines must come to exactly the gold that was paid, so nothing can change the
    // pay without showing on the receipt.
    EXPECT_EQ(receipt.Total(), receipt.goldPaid);
    EXPECT_EQ(GetWorld().Find("Receipt Row 0")->GetComponent<engine::Text>()->GetText(), rows[0]);

    // Down to the end and no further, then back up to the top and no further.
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(Tap("Receipt Down"));
    }
    // Twenty taps are more than the 18 rows, so scrolling must have stopped by itself. Row 9 is
    // the lowest on the sheet, so ten fit, and the first one shown is 18 - 10, or row 8.
    EXPECT_EQ(view->FirstShown(), static_cast<int>(rows.size()) - kestrova::ReceiptView::kRows);
    EXPECT_EQ(GetWorld().Find("Receipt Row 9")->GetComponent<engine::Text>()->GetText(), rows.back());
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(Tap("Receipt Up"));
    }
    EXPECT_EQ(view->FirstShown(), 0);
    ASSERT_TRUE(Tap("Receipt Close"));
    EXPECT_FALSE(view->IsOpen());
    EXPECT_EQ(GetWorld().Find("Receipt Sheet"), nullptr);
}

TEST_F(DrivingScene, AReceiptsWatchButtonOpensTheKeptRunFromItsBookingInAWindowOfItsOwn) {
    struct Started {
        std::filesystem::path program;
        std::vector<std::string> arguments;
    };
    std::vector<Started> started;
    // The launcher below reads this by reference, so setting it to false later makes the next
    // start fail without installing another launcher.
    bool launches = true;
    kestrova::ReplayWatcher& watcher = kestrova::ReplayWatcher::Instance();
    watcher.Configure("/the/content", true);
    watcher.SetProgram("/the/game");
    watcher.SetLauncher([&](const std::filesystem::path& program, const std::vector<std::string>& arguments,
                            std::string& error) {
        // Nothing is really started; the call is just written down. The error text is filled in
        // even on success, which also shows that it is not displayed then.
        started.push_back({program, arguments});
        error = "no room for another process";
        return launches;
    });
    // The watcher is shared by the whole program and its launcher refers to variables of this
    // test. The destructor clears it before those variables go, also when an ASSERT leaves the
    // test early.
    struct Restore {
        ~Restore() {
            kestrova::ReplayWatcher::Instance().Configure({}, false);
            kestrova::ReplayWatcher::Instance().SetLauncher({});
            kestrova::ReplayWatcher::Instance().SetProgram({});
            kestrova::ReplayWatcher::Instance().SetReplaying({});
        }
    } restore;

    Open();
    // One red light and two arrivals make three bookings, in rows 0, 2 and 4. Row 6 is the first
    // after them and holds the fares.
    Raise<ThroughRedLightEvent>();
    ServeThroughTheDoors(1);
    ServeThroughTheDoors(2);
    ASSERT_EQ(Handler().CurrentLevelState(), State::FinishedLevel);
    ASSERT_TRUE(Tap("Receipt"));
    // A button is named after its row, not its booking, and is found only while it shows.
    auto shown = [&](int row) { return GetWorld().Find("Receipt Watch " + std::to_string(row)) != nullptr; };
    auto notice = [&] { return GetWorld().Find("Receipt Notice")->GetComponent<engine::Text>()->GetText(); };
    EXPECT_TRUE(shown(0)) << "beside the first booking";
    EXPECT_FALSE(shown(1)) << "not beside what it measured";
    EXPECT_TRUE(shown(2));
    EXPECT_FALSE(shown(6)) << "not beside the fares";

    // Nothing kept yet (the recording could not be saved, say): the sheet says so and nothing starts.
    ASSERT_TRUE(Tap("Receipt Watch 2"));
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(notice(), "This run was not kept, so it cannot be watched again.");

    // The process number keeps test programs running at the same time out of each other's folder,
    // and clearing it first removes what an earlier run may have left.
    const std::filesystem::path saves =
        std::filesystem::temp_directory_path() / ("receipt-watch-" + std::to_string(::getpid()));
    std::filesystem::remove_all(saves);
    auto* recorder = GameObject::Create("Replay")->AddComponent<kestrova::ReplayRecorder>();
    recorder->Configure(saves, "0123456789abcdef");
    // An empty record is enough, since the launcher does not play it; the sheet just needs a saved
    // file to name. The same tap that failed above now starts something.
    ASSERT_TRUE(recorder->Keep(kestrova::ReplayRecord{}));
    ASSERT_TRUE(Tap("Receipt Watch 2"));
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].program, "/the/game");
    EXPECT_EQ(started[0].arguments,
              (std::vector<std::string>{"--replay", recorder->LastSaved().string(), "--from-line", "2",
                                        "--content", "/the/content"}));
    EXPECT_EQ(notice(), "Booking 2 plays again in a new window.");

    launches = false;
    ASSERT_TRUE(Tap("Receipt Watch 0"));
    EXPECT_EQ(started.back().arguments[3], "1");
    // The launcher's own error text ends up in the notice, so the player learns the reason.
    EXPECT_EQ(notice(), "The replay could not be opened: no room for another process.");

    // Without a window there is nowhere to watch: no buttons.
    watcher.Configure("/the/content", false);
    // The sheet is closed and opened again so that it decides anew which buttons to show.
    ASSERT_TRUE(Tap("Receipt Close"));
    ASSERT_TRUE(Tap("Receipt"));
    EXPECT_FALSE(shown(0));
    std::filesystem::remove_all(saves);
}

} // namespace driving_testing
