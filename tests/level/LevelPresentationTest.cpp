/** @file LevelPresentationTest.cpp A level played with its camera, dashboard, controls, arrow and win screen.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "core/PauseEvent.h"
#include "core/RestartEvent.h"
#include "core/SelectCameraEvent.h"
#include "core/SettingsEvent.h"
#include "core/ThroughRedLightEvent.h"
#include "engine/math/Color.h"
#include "engine/media/Camera.h"
#include "engine/media/MeshRenderer.h"
#include "engine/media/Sprite.h"
#include "engine/media/Texture.h"
#include "engine/ui/Image.h"
#include "level/ControllsUIHandler.h"
#include "level/DashboardUIHandler.h"
#include "level/DirectionalArrow.h"
#include "level/LevelCompletePanel.h"
#include "level/PlayerCamera.h"
#include "tests/level/LevelFixture.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using level_testing::LevelTest;
using State = LevelHandler::LevelState;

// The event type is named by the caller and the constructor arguments are deduced. The event is a
// local object, which is enough because its handlers have finished when Raise returns.
template <class E, class... Args> void Raise(Args... args) {
    E e(args...);
    Tarnwick::Events::EventSystem::Instance().Raise(e);
}

// Each call costs 50 gold and 10 happiness with the fixture's difficulty, the figures the sums
// below are built on.
void RedLight() {
    Raise<ThroughRedLightEvent>();
}

// One step forward that goes round at the end: with the two views of the bus it leads from 0 to 1
// and from 1 back to 0.
void NextView() {
    Raise<Bus_UI::SelectCameraEvent>(1, true, false);
}

// The driving scene's interface as the content sets it up: a camera found by its name, a dashboard with
// every display, the driving controls with their own throttle, and the win screen. The bus template gets an
// arrow, a door view and a second view without the arrow.
class Presentation : public LevelTest {
protected:
    // The two offsets differ so that a test can tell which view placed the arrow.
    static constexpr Vector3 kArrowOffset{0.0f, 3.0f, 1.0f};
    static constexpr Vector3 kCabArrowOffset{0.0f, 2.0f, 0.0f};

    Presentation() {
        for (const char* name : {"happy", "calm", "sad"}) {
            faces.push_back(engine::Sprite::FromTexture(engine::Texture::Create(name, 8, 8)));
        }
        // Faces and bands are matched by index, so faces[0] belongs to the band from 60, faces[1]
        // to the one from 30 and faces[2] to the lowest. The difficulty must hold at least three
        // bands.
        for (std::size_t i = 0; i < faces.size(); ++i) {
            difficulty->happinessLevels[i].happinessIcon = faces[i];
        }

        // The object's name matters: the camera is not handed to the level, which has to find it
        // as "Camera".
        GameObject* cameraObject = GameObject::Create("Camera");
        lens = cameraObject->AddComponent<engine::Camera>();
        camera = cameraObject->AddComponent<PlayerCamera>();

        dashboard = GameObject::Create("dashboard")->AddComponent<DashboardUIHandler>();
        auto text = [](const char* name) { return GameObject::Create(name)->AddComponent<engine::Text>(); };
        dashboard->kmCounter = text("km");
        dashboard->timeRemainingCounter = text("time");
        dashboard->passengerCounter = text("passengers");
        dashboard->goldEarnedText = text("gold");
        dashboard->BusStopsToGo = text("stops");
        dashboard->happinessIcon = GameObject::Create("face")->AddComponent<engine::Image>();
        dashboard->brakePointer = GameObject::Create("pointer")->AddComponent<engine::Image>();
        dashboard->brakeStart = {0.0f, 0.0f, 0.0f};
        // The pointer moves along x from 0 to 70, so half of the highest brake level puts it at
        // 35.
        dashboard->brakeEnd = {70.0f, 0.0f, 0.0f};
        dashboard->tooLateColor = engine::Color::Red;
        dashboard->inTimeColor = engine::Color::White;
        dashboard->positiveGold = engine::Color::Yellow;
        dashboard->negativeGold = engine::Color::Red;

        controls = GameObject::Create("controls")->AddComponent<ControllsUIHandler>();
        // A control separate from the fixture's gas, so a bus that moves with it must have been
        // bound to the interface. The brake is the fixture's own.
        throttle = GameObject::Create("throttle")->AddComponent<engine::PressControl>();
        controls->gas = throttle;
        controls->brake = brake;
        for (auto* control : {&controls->left, &controls->right, &controls->handbrake}) {
            *control = GameObject::Create("control")->AddComponent<engine::PressControl>();
        }
        openDoors = GameObject::Create("open doors");
        controls->openDoorsButton = openDoors;

        GameObject* winObject = GameObject::Create("win");
        win = winObject->AddComponent<LevelCompletePanel>();
        win->container = winObject;
        for (auto* field :
             {&win->amountOfPassengerText, &win->feeEarnedText, &win->happinessBonusText,
              &win->penaltyOrBonusText, &win->totalPenaltyOrBonusText, &win->totalGoldEarnedText}) {
            *field = text("win text");
        }
    }

    // StartUp, with the bus template dressed as above.
    void StartUpDressed() {
        StartUp();
        GameObject& bus = CustomizationManager::Instance().carData[0]->CarTemplate()->GetGameObject();
        auto* variables = bus.GetComponent<PlayerVariables>();
        GameObject* arrowObject = GameObject::Create("Arrow", &bus.GetTransform());
        arrowObject->AddComponent<engine::MeshRenderer>();
        variables->theDirectionalArrow = arrowObject->AddComponent<DirectionalArrow>();
        variables->theCameraViewPoints[0].ArrowOffset = kArrowOffset;
        variables->theCameraViewPoints[0].Distance = 12.0f;
        // View 1 hides the arrow but still has an offset for it, which lets a test check placing
        // and showing separately.
        variables->theCameraViewPoints[1].ShowArrow = false;
        variables->theCameraViewPoints[1].ArrowOffset = kCabArrowOffset;
        GameObject* door = GameObject::Create("Door View", &bus.GetTransform());
        door->GetTransform().SetLocalPosition({4.0f, 2.0f, 4.5f});
        variables->lookAtDoorViewPoint.ToLookAtPoint = &door->GetTransform();
        variables->lookAtDoorViewPoint.ForceAtLocation = true;
    }

    // Hands over dashboard, controls and win screen from within Play, before the level is set up.
    // The camera is left out on purpose, so the level has to search for it.
    LevelHandler* PlayDressed(int frames = 1) {
        return Play(frames, [this](LevelHandler& level) {
            level.theDashboardHandler = dashboard;
            level.theControllsHandler = controls;
            level.theLevelCompletePanel = win;
        });
    }

    // Asks the handler anew at each call, as do the two helpers below, because a restart destroys
    // the bus and a kept reference would point to the old one.
    PlayerVariables& Variables() const { return *handler->thePlayerVariables.Get(); }
    DirectionalArrow& Arrow() const { return *Variables().theDirectionalArrow.Get(); }
    engine::Transform* ViewPoint(int index) const {
        return Variables().theCameraViewPoints[static_cast<std::size_t>(index)].ToLookAtPoint.Get();
    }
    std::string Shown(const engine::Handle<engine::Text>& text) const { return text->GetText(); }

    std::vector<std::shared_ptr<engine::Sprite>> faces;
    engine::Camera* lens = nullptr;
    PlayerCamera* camera = nullptr;
    DashboardUIHandler* dashboard = nullptr;
    ControllsUIHandler* controls = nullptr;
    engine::PressControl* throttle = nullptr;
    GameObject* openDoors = nullptr;
    LevelCompletePanel* win = nullptr;
};

TEST_F(Presentation, SetUpFindsTheCameraByNameAndGivesItTheBusAndTheFirstView) {
    MakePacks({{{{0, 10.0f}, {0, 30.0f}, {0, 30.0f}}}});
    StartUpDressed();
    ASSERT_TRUE(SaveScore::Instance().QualityHigh());
    PlayDressed();
    // This message marks a search for the camera. The count is still one after the restart below,
    // so the camera found first is kept.
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "No Camera Assigned, trying to find one."), 1);
    EXPECT_EQ(handler->theCamera.Get(), camera);
    EXPECT_EQ(camera->playerRigid.Get(), Car().rigid.Get());
    EXPECT_EQ(camera->followAndLookAt.Get(), ViewPoint(0));
    EXPECT_FLOAT_EQ(camera->distance, 12.0f);
    EXPECT_FLOAT_EQ(lens->FarClip(), 500.0f);

    // Low quality, then a restart: the camera is known by now and sees less far.
    Raise<Bus_UI::SettingsEvent>(SetToActivity::Inactive, TypeOfSettings::HIGH_QUALITY);
    ASSERT_FALSE(SaveScore::Instance().QualityHigh());
    // Leaves the first view so that the return to position 0 after the restart is visible.
    NextView();
    Raise<RestartEvent>();
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "No Camera Assigned"), 1);
    EXPECT_FLOAT_EQ(lens->FarClip(), 125.0f);
    EXPECT_EQ(handler->cameraPosition, 0);
    EXPECT_EQ(camera->followAndLookAt.Get(), ViewPoint(0)) << "the new bus's first view";
    EXPECT_EQ(camera->playerRigid.Get(), Car().rigid.Get());
}

TEST_F(Presentation, AMovingBusIsChasedFromBehindAfterTheFrame) {
    MakePacks({{{{0, 10.0f}, {0, 30.0f}}}});
    StartUpDressed();
    PlayDressed();
    DriveAway();
    throttle->SetHeld(true);
    RunFor(3.0f);
    const engine::Transform& point = *ViewPoint(0);
    const Vector3 offset = camera->GetTransform().Position() - point.Position();
    // The dot product is the camera's offset along the bus's heading: below -11 means more than 11
    // units behind the view point, close to the distance of 12 set for this view.
    EXPECT_LT(Vector3::Dot(offset, Bus().GetTransform().Forward()), -11.0f) << "behind the bus";
    EXPECT_GT(lens->FieldOfView(), 50.0f) << "wider with speed";
    EXPECT_LE(lens->FieldOfView(), 70.0f);
}

TEST_F(Presentation, TheThrottleOfTheInterfaceDrivesTheBusAndTheDashboardShowsItsSpeedAndBraking) {
    MakePacks({{{{0, 10.0f}, {0, 30.0f}}}});
    StartUpDressed();
    PlayDressed();
    EXPECT_EQ(Car().gasPedalUI.Get(), throttle) << "bound before the bus starts";
    EXPECT_EQ(Shown(dashboard->kmCounter), "0");
    DriveAway();
    throttle->SetHeld(true);
    RunFor(3.0f);
    throttle->SetHeld(false);
    EXPECT_GT(Car().speed, 5.0f);
    // The counter shows the rounded speed, so 12.6 would read 13. No frame runs between the two
    // readings, hence the exact match.
    EXPECT_EQ(Shown(dashboard->kmCounter), std::to_string(std::lround(Car().speed)));

    brake->SetHeld(true);
    RunFor(0.3f);
    // At brake level zero the pointer's start position would pass the check below without having
    // moved.
    ASSERT_GT(handler->brakeLevel, 0.0f);
    const float expected = 70.0f * handler->brakeLevel / handler->maxBrakeLevel;
    EXPECT_NEAR(dashboard->brakePointer->GetTransform().LocalPosition().x, expected, 1e-3f);
}

// The gold on the dashboard is fares less penalties plus rewards, without the happiness
// multiplier: 200 at first, 200 - 250 = -50 after the red lights, 500 - 250 + 25 = 275 after stop
// 1 and 275 - 40 = 235 when late.
TEST_F(Presentation, TheDashboardFollowsAScriptedLevel) {
    MakePacks({{{{2, 10.0f}, {3, 20.0f}, {1, 30.0f}}}});
    StartUpDressed();
    PlayDressed();
    EXPECT_EQ(Shown(dashboard->BusStopsToGo), "2");
    EXPECT_EQ(Shown(dashboard->passengerCounter), "2");
    EXPECT_EQ(Shown(dashboard->goldEarnedText), "200") << "the fares so far";
    EXPECT_EQ(dashboard->happinessIcon->GetSprite(), faces[1]) << "happiness 50: the calm band";
    // The part's 20 s less one frame are just under 20, and the display cuts off the fraction.
    EXPECT_EQ(Shown(dashboard->timeRemainingCounter), "00:19");
    EXPECT_EQ(dashboard->timeRemainingCounter->GetColor(), engine::Color::White);

    // Five red lights: 250 gold and 50 happiness lost, below the fares and into the lowest band.
    for (int i = 0; i < 5; ++i) {
        RedLight();
    }
    EXPECT_EQ(Shown(dashboard->goldEarnedText), "-50");
    EXPECT_EQ(dashboard->goldEarnedText->GetColor(), engine::Color::Red);
    // 50 - 5 x 10 = 0, which is below the border of 30.
    EXPECT_EQ(dashboard->happinessIcon->GetSprite(), faces[2]);

    // Served in time: 3 more passengers, +25 gold.
    ServeStop(1, 10.0f);
    EXPECT_EQ(Shown(dashboard->passengerCounter), "5");
    EXPECT_EQ(Shown(dashboard->goldEarnedText), "275");
    EXPECT_EQ(dashboard->goldEarnedText->GetColor(), engine::Color::Yellow);
    EXPECT_EQ(Shown(dashboard->BusStopsToGo), "1");

    // The last stop's 30 s run out.
    DriveAway();
    RunFor(31.5f);
    // The clock counts on below zero with a minus sign. The seconds are left out of the
    // comparison.
    EXPECT_EQ(Shown(dashboard->timeRemainingCounter).substr(0, 4), "-00:");
    EXPECT_EQ(dashboard->timeRemainingCounter->GetColor(), engine::Color::Red);
    EXPECT_EQ(Shown(dashboard->goldEarnedText), "235") << "the late penalty";
}

// Free driving has no stop, so there is nothing for the arrow to aim at and no doors button to
// offer; the displays must still show readable zeros.
TEST_F(Presentation, WithoutALevelTheDashboardShowsZerosAndTheArrowIsOff) {
    MakePacks({{{{0, 10.0f}, {0, 10.0f}}}});
    StartUpDressed();
    GameManager::Instance().SetLevelPack(nullptr, GameManager::kNone);
    PlayDressed();
    ASSERT_EQ(handler->CurrentLevel(), nullptr);
    EXPECT_EQ(Shown(dashboard->passengerCounter), "0");
    EXPECT_EQ(Shown(dashboard->timeRemainingCounter), "00:00");
    EXPECT_EQ(Shown(dashboard->BusStopsToGo), "0");
    EXPECT_FALSE(Arrow().IsOn());
    EXPECT_EQ(Arrow().Target(), nullptr);
    EXPECT_FALSE(openDoors->ActiveSelf());
}

TEST_F(Presentation, TheArrowPointsToTheCurrentStopAndRidesWithTheView) {
    MakePacks({{{{0, 10.0f}, {0, 30.0f}, {0, 30.0f}}}});
    StartUpDressed();
    PlayDressed(3);
    EXPECT_EQ(Arrow().Target(), &Stop(1).GetTransform());
    EXPECT_TRUE(Arrow().IsOn());
    EXPECT_EQ(Arrow().GetTransform().Parent(), ViewPoint(0));
    EXPECT_TRUE(Vector3::Approximately(Arrow().GetTransform().LocalPosition(), kArrowOffset));
    const Vector3 toStop =
        (Stop(1).GetTransform().Position() - Arrow().GetTransform().Position()).Normalized();
    // Allows less than 3 degrees between the arrow's direction and the stop.
    EXPECT_GT(Vector3::Dot(Arrow().GetTransform().Forward(), toStop), 0.999f);

    // The arrow moves to the new view point even though that view hides it, so it is in place when
    // something turns it on.
    NextView();
    EXPECT_EQ(camera->followAndLookAt.Get(), ViewPoint(1));
    EXPECT_EQ(Arrow().GetTransform().Parent(), ViewPoint(1));
    EXPECT_TRUE(Vector3::Approximately(Arrow().GetTransform().LocalPosition(), kCabArrowOffset));
    EXPECT_FALSE(Arrow().IsOn()) << "this view hides the arrow";

    // A new current stop turns it on, whatever the view says.
    ServeStop(1);
    EXPECT_EQ(Arrow().Target(), &Stop(2).GetTransform());
    EXPECT_TRUE(Arrow().IsOn());
}

TEST_F(Presentation, TheDoorsButtonShowsWhileDockedAndBoardingLooksAtTheDoor) {
    MakePacks({{{{0, 10.0f}, {2, 30.0f}, {0, 30.0f}}}});
    StartUpDressed();
    PlayDressed();
    EXPECT_FALSE(openDoors->ActiveSelf());
    DockAt(1);
    EXPECT_TRUE(openDoors->ActiveSelf());
    // The second view is chosen before boarding, as a camera that simply fell back to view 0
    // afterwards would otherwise go unnoticed.
    NextView();

    OpenDoors();
    // Boarding borrows the camera for the door view without changing the chosen view, and closing
    // the doors has to give it back, together with its ForceAtLocation setting.
    EXPECT_EQ(camera->followAndLookAt.Get(), Variables().lookAtDoorViewPoint.ToLookAtPoint.Get());
    EXPECT_TRUE(camera->ForceAtLocation);
    EXPECT_EQ(Arrow().GetTransform().Parent(), ViewPoint(1)) << "the arrow stays as it was";
    RunFrames(2);
    CloseDoors();
    EXPECT_EQ(camera->followAndLookAt.Get(), ViewPoint(1)) << "back to the chosen view";
    EXPECT_FALSE(camera->ForceAtLocation);
    EXPECT_FALSE(openDoors->ActiveSelf());

    DockAt(2);
    EXPECT_TRUE(openDoors->ActiveSelf());
    // Leaves without opening the doors, so it is the departure and not a served stop that hides
    // the button.
    DriveAway();
    EXPECT_FALSE(openDoors->ActiveSelf()) << "leaving the stop hides it";
}

// Level and camera each keep a pause state of their own. They have to change together, and the
// restart must not release either of them before the resume.
TEST_F(Presentation, PausingPausesTheCameraAndARestartLeavesItPaused) {
    MakePacks({{{{0, 10.0f}, {0, 30.0f}}}});
    StartUpDressed();
    PlayDressed();
    Raise<Bus_UI::PauseEvent>(SetToActivity::Active);
    EXPECT_TRUE(camera->IsPaused());
    Raise<RestartEvent>();
    EXPECT_TRUE(handler->pause);
    EXPECT_TRUE(camera->IsPaused()) << "until the game is resumed";
    Raise<Bus_UI::PauseEvent>(SetToActivity::Inactive);
    EXPECT_FALSE(handler->pause);
    EXPECT_FALSE(camera->IsPaused());
}

// The multiplier applies to the fares alone. Calm pays 300 + 25 = 325; happy reaches 75 and pays
// 300 x 1.5 + 25 = 475; three red lights leave 25 happiness and pay 300 x 0.5 - 150 + 25 = 25. The
// fare line shows 300 in all cases, before the multiplier.
TEST_F(Presentation, TheWinScreenShowsTheFiguresOfTheGoldPaid) {
    struct Case {
        const char* what;
        int redLights;
        float happinessGiven;
        const char* happiness;
        const char* caption;
        const char* driving;
    };
    // Three passengers at 100; the second stop served in time (+25 gold, +5 happiness). Happiness starts
    // at 50.
    for (const Case& c : {Case{"calm, a bonus", 0, 0.0f, "0", "Driving Bonus", "+25"},
                          Case{"happy", 0, 20.0f, "+50%", "Driving Bonus", "+25"},
                          Case{"sad, penalties", 3, 0.0f, "-50%", "Driving Penalty", "-125"},
                          Case{"penalties beyond the fares", 9, 0.0f, "-50%", "Driving Penalty", "-425"}}) {
        ResetContent();
        MakePacks({{{{1, 10.0f}, {2, 30.0f}}}});
        StartUpDressed();
        const int moneyBefore = Money();
        PlayDressed();
        for (int i = 0; i < c.redLights; ++i) {
            RedLight();
        }
        // The value is changed directly, so the band has to be worked out again by hand: 50 + 20 =
        // 70 moves the happy case above 60.
        handler->currentHappiness += c.happinessGiven;
        handler->RecalculateHappinessLevel();
        ServeStop(1, 10.0f);
        ASSERT_EQ(handler->CurrentLevelState(), State::FinishedLevel) << c.what;
        const int paid = Money() - moneyBefore;
        EXPECT_EQ(Shown(win->amountOfPassengerText), "3") << c.what;
        EXPECT_EQ(Shown(win->feeEarnedText), "300") << c.what;
        EXPECT_EQ(Shown(win->happinessBonusText), c.happiness) << c.what;
        EXPECT_EQ(Shown(win->penaltyOrBonusText), c.caption) << c.what;
        EXPECT_EQ(Shown(win->totalPenaltyOrBonusText), c.driving) << c.what;
        // The screen must show what was really paid, so in the last case it reads 0 and not the
        // negative sum.
        EXPECT_EQ(Shown(win->totalGoldEarnedText), std::to_string(paid)) << c.what;
        EXPECT_EQ(win->currentGold, paid) << c.what;
        if (c.redLights == 9) {
            EXPECT_EQ(paid, 0) << "300 x 0.5 - 450 + 25 is paid as nothing";
        }
    }
}

} // namespace
