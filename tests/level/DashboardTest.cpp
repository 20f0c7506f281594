/** @file DashboardTest.cpp The dashboard's read-outs, the driving controls and the direction arrow. */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/Constants.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/media/MeshRenderer.h"
#include "engine/media/Sprite.h"
#include "engine/media/Texture.h"
#include "engine/physics/CarController.h"
#include "engine/physics/PressControl.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "level/ControllsUIHandler.h"
#include "level/DashboardUIHandler.h"
#include "level/DirectionalArrow.h"
#include "tests/support/EngineTest.h"
#include "tests/support/HookProbe.h"

namespace {

using engine::GameObject;
using engine::Vector3;

// Checks three parts of the driving interface with separate fixtures. The dashboard tests hand a
// value straight to an update method and read back text, colour, sprite or pointer position,
// without running a frame. The control tests likewise need no frames: they compare which controls
// a car was given and how often a button was really switched. The arrow tests do run frames,
// because the arrow turns towards its target in the physics step, while showing and hiding it
// takes effect at once.
engine::Text* MakeText(const std::string& name) {
    return GameObject::Create(name)->AddComponent<engine::Text>();
}

class DashboardTest : public testing_support::EngineTest {
protected:
    // The display fields are filled by hand with objects that stand alone in the scene. The late
    // and negative colours differ from their counterparts, so a wrong choice of colour shows up in
    // the checks.
    DashboardTest() {
        dashboard = GameObject::Create("dashboard")->AddComponent<DashboardUIHandler>();
        dashboard->kmCounter = MakeText("km");
        dashboard->timeRemainingCounter = MakeText("time");
        dashboard->passengerCounter = MakeText("passengers");
        dashboard->goldEarnedText = MakeText("gold");
        dashboard->goldEarnedDollarText = MakeText("gold sign");
        dashboard->BusStopsToGo = MakeText("stops");
        dashboard->happinessIcon = GameObject::Create("face")->AddComponent<engine::Image>();
        dashboard->brakePointer = GameObject::Create("pointer")->AddComponent<engine::Image>();
        // The gauge runs diagonally on purpose: a pointer that moved along x alone would miss the
        // expected heights.
        dashboard->brakeStart = {-40.0f, 0.0f, 0.0f};
        dashboard->brakeEnd = {40.0f, 20.0f, 0.0f};
        dashboard->inTimeColor = engine::Color::White;
        dashboard->tooLateColor = engine::Color::Red;
        dashboard->positiveGold = engine::Color::Yellow;
        dashboard->negativeGold = engine::Color::Red;
    }

    DashboardUIHandler* dashboard = nullptr;
};

TEST_F(DashboardTest, TheTimeShowsMinutesAndSecondsAndTurnsLateBelowZero) {
    struct Case {
        float seconds;
        const char* shown;
        bool late;
    };
    // Fractions of a second are dropped, not rounded: 59.7 gives 00:59. Minutes do not roll over
    // into hours: 3725 s is 62 x 60 + 5 and reads 62:05. Below zero the digits come from the size
    // of the number and the minus is put in front, so -61 reads -01:01. At -0.4 the digits are all
    // zero, yet the minus and the late colour already apply.
    for (const Case c : {Case{75.4f, "01:15", false}, Case{59.7f, "00:59", false}, Case{0.0f, "00:00", false},
                         Case{3725.0f, "62:05", false}, Case{-5.2f, "-00:05", true},
                         Case{-0.4f, "-00:00", true}, Case{-61.0f, "-01:01", true}}) {
        dashboard->UpdateTimeRemainingCounter(c.seconds);
        EXPECT_EQ(dashboard->timeRemainingCounter->GetText(), c.shown) << c.seconds;
        EXPECT_EQ(dashboard->timeRemainingCounter->GetColor(),
                  c.late ? engine::Color::Red : engine::Color::White)
            << c.seconds;
    }
}

TEST_F(DashboardTest, SpeedIsWholeKilometresAndNeverMinusZero) {
    struct Case {
        float kmh;
        const char* shown;
    };
    // Speeds are rounded to the nearest whole number, so 49.6 shows 50. Driving backwards keeps
    // its sign, as -7.8 shows -8, but -0.3 rounds to zero and must not read "-0".
    for (const Case c : {Case{0.0f, "0"}, Case{0.4f, "0"}, Case{49.6f, "50"}, Case{12.0f, "12"},
                         Case{-0.3f, "0"}, Case{-7.8f, "-8"}}) {
        dashboard->UpdateDashBoardKMPerHour(c.kmh);
        EXPECT_EQ(dashboard->kmCounter->GetText(), c.shown) << c.kmh;
    }
}

TEST_F(DashboardTest, GoldTakesItsColourFromItsSignAndZeroCountsAsPositive) {
    struct Case {
        int gold;
        const char* shown;
        engine::Color color;
    };
    // Zero sits on the boundary and takes the positive colour. The number and the currency sign
    // are separate texts and have to change colour together.
    for (const Case& c : {Case{250, "250", engine::Color::Yellow}, Case{0, "0", engine::Color::Yellow},
                          Case{-30, "-30", engine::Color::Red}}) {
        dashboard->UpdateGold(c.gold);
        EXPECT_EQ(dashboard->goldEarnedText->GetText(), c.shown);
        EXPECT_EQ(dashboard->goldEarnedText->GetColor(), c.color) << c.gold;
        EXPECT_EQ(dashboard->goldEarnedDollarText->GetColor(), c.color) << c.gold;
        // No text was ever set on the sign, so anything written there would come from UpdateGold.
        EXPECT_EQ(dashboard->goldEarnedDollarText->GetText(), "") << "the sign keeps its own text";
    }
}

TEST_F(DashboardTest, TheBrakePointerLiesAlongTheGaugeAndStopsAtItsEnd) {
    struct Case {
        float brake;
        Vector3 at;
    };
    // The pointer's place is the brake value's share of the range, laid between start and end. A
    // brake of 0.35 in the range 0 to 0.7 is one half: x is -40 + 0.5 x 80 = 0 and y is 0.5 x 20 =
    // 10. A brake of 3.0 lies far beyond the range and is held at the end point.
    for (const Case& c : {Case{0.0f, {-40.0f, 0.0f, 0.0f}}, Case{0.35f, {0.0f, 10.0f, 0.0f}},
                          Case{0.7f, {40.0f, 20.0f, 0.0f}}, Case{3.0f, {40.0f, 20.0f, 0.0f}}}) {
        dashboard->UpdateBrakePointer(0.0f, 0.7f, c.brake);
        // Compared with a small tolerance, because the share is worked out in floating point.
        EXPECT_TRUE(
            Vector3::Approximately(dashboard->brakePointer->GetTransform().LocalPosition(), c.at, 1e-3f))
            << c.brake;
    }
}

TEST_F(DashboardTest, CountersAndTheFaceShowWhatTheyAreGiven) {
    dashboard->UpdatePassengerCounter(7);
    dashboard->UpdateBusStops(3);
    EXPECT_EQ(dashboard->passengerCounter->GetText(), "7");
    EXPECT_EQ(dashboard->BusStopsToGo->GetText(), "3");
    // Just the icon of the band is filled in, as it is what the face is checked against.
    Difficulty::HappinessLevel band;
    band.happinessIcon = engine::Sprite::FromTexture(engine::Texture::Create("smile", 8, 8));
    dashboard->UpdateHappinessIcon(band);
    EXPECT_EQ(dashboard->happinessIcon->GetSprite(), band.happinessIcon);
}

TEST_F(DashboardTest, MissingDisplaysAreSkipped) {
    // None of the display fields is assigned. The calls include a late time and negative gold, so
    // the colour changes have to cope with missing texts too, and reaching the end is the whole
    // test.
    auto* bare = GameObject::Create("bare dashboard")->AddComponent<DashboardUIHandler>();
    bare->UpdateDashBoardKMPerHour(10.0f);
    bare->UpdatePassengerCounter(1);
    bare->UpdateTimeRemainingCounter(-3.0f);
    bare->UpdateHappinessIcon(Difficulty::HappinessLevel{});
    bare->UpdateBrakePointer(0.0f, 0.7f, 0.2f);
    bare->UpdateGold(-5);
    bare->UpdateBusStops(2);
    SUCCEED();
}

class ControlsTest : public testing_support::EngineTest {};

TEST_F(ControlsTest, TheBusReadsItsFiveControlsFromTheInterface) {
    auto* controls = GameObject::Create("controls")->AddComponent<ControllsUIHandler>();
    // Makes a separate control for every role, so that two swapped assignments would be noticed in
    // the comparisons below.
    auto press = [](const char* name) {
        return GameObject::Create(name)->AddComponent<engine::PressControl>();
    };
    controls->gas = press("gas");
    controls->brake = press("brake");
    controls->left = press("left");
    controls->right = press("right");
    controls->handbrake = press("handbrake");
    auto* car = GameObject::Create("car")->AddComponent<engine::CarController>();
    // Hands the controls over to the car, which keeps them in fields of its own. The checks
    // compare identity, not state.
    controls->SetGuiControllsForCar(*car);
    EXPECT_EQ(car->gasPedalUI.Get(), controls->gas.Get());
    EXPECT_EQ(car->brakePedalUI.Get(), controls->brake.Get());
    EXPECT_EQ(car->leftArrowUI.Get(), controls->left.Get());
    EXPECT_EQ(car->rightArrowUI.Get(), controls->right.Get());
    EXPECT_EQ(car->handbrakeUI.Get(), controls->handbrake.Get());
}

TEST_F(ControlsTest, TheOpenDoorsButtonChangesOnlyWhenItsStateDiffers) {
    auto* controls = GameObject::Create("controls")->AddComponent<ControllsUIHandler>();
    controls->SwitchEnabledStateButton(true); // without a button: nothing
    GameObject* button = GameObject::Create("open doors");
    // The probe writes down just the two activation hooks, which shows real changes of state and
    // not mere calls.
    auto journal = std::make_shared<testing_support::Journal>();
    auto* probe = button->AddComponent<testing_support::HookProbe>();
    probe->journal = journal;
    probe->only = {"Activated", "Deactivated"};
    controls->openDoorsButton = button;

    controls->SwitchEnabledStateButton(true);
    EXPECT_TRUE(journal->empty()) << "already shown";
    // Two calls with the same value follow each other here and again below. The journal must end
    // up with one entry per pair: four calls, two changes.
    controls->SwitchEnabledStateButton(false);
    controls->SwitchEnabledStateButton(false);
    EXPECT_FALSE(button->ActiveSelf());
    controls->SwitchEnabledStateButton(true);
    controls->SwitchEnabledStateButton(true);
    EXPECT_TRUE(button->ActiveSelf());
    EXPECT_EQ(*journal, (testing_support::Journal{"probe.Deactivated", "probe.Activated"}));
}

class ArrowTest : public testing_support::EngineTest {
protected:
    ArrowTest() {
        GameObject* object = GameObject::Create("arrow");
        arrow = object->AddComponent<DirectionalArrow>();
        // The renderer sits on a child of the arrow, so hiding the arrow has to reach renderers
        // below its own object.
        GameObject* model = GameObject::Create("model", &object->GetTransform());
        renderer = model->AddComponent<engine::MeshRenderer>();
        stop = &GameObject::Create("stop")->GetTransform();
        stop->SetPosition({10.0f, 0.0f, 10.0f});
    }

    // A unit vector from the arrow to the stop. Its dot product with the arrow's forward is the
    // cosine of the angle between them, so a value above 0.9999 means less than about one degree
    // off.
    Vector3 ToStop() const { return (stop->Position() - arrow->GetTransform().Position()).Normalized(); }

    DirectionalArrow* arrow = nullptr;
    engine::MeshRenderer* renderer = nullptr;
    engine::Transform* stop = nullptr;
};

TEST_F(ArrowTest, NoTargetHidesTheArrowAndATargetShowsItAgain) {
    arrow->SetTarget(stop);
    RunFrames(1);
    EXPECT_TRUE(arrow->IsOn());
    EXPECT_TRUE(renderer->Enabled());
    // Clearing the target must hide the arrow within the call: no frame runs before the checks.
    // Setting a target again also turns the arrow back on without a call to TurnOn.
    arrow->SetTarget(nullptr);
    EXPECT_FALSE(arrow->IsOn());
    EXPECT_FALSE(renderer->Enabled());
    arrow->SetTarget(stop);
    EXPECT_TRUE(renderer->Enabled());
    EXPECT_EQ(arrow->Target(), stop);
}

TEST_F(ArrowTest, PointsAtItsTargetEveryPhysicsStepWhileOn) {
    arrow->SetTarget(stop);
    RunFrames(2);
    EXPECT_GT(Vector3::Dot(arrow->GetTransform().Forward(), ToStop()), 0.9999f);

    // The arrow still points towards (10, 0, 10). Seen from the origin the stop now lies at -x, so
    // the dot product is about -0.71 for as long as the arrow does not turn.
    stop->SetPosition({-10.0f, 0.0f, 0.0f});
    // Turned off before any frame runs, so that no physics step can follow the stop to its new
    // place.
    arrow->TurnOff();
    RunFrames(2);
    EXPECT_LT(Vector3::Dot(arrow->GetTransform().Forward(), ToStop()), 0.0f) << "an arrow off stands still";
    arrow->TurnOn();
    RunFrames(2);
    EXPECT_GT(Vector3::Dot(arrow->GetTransform().Forward(), ToStop()), 0.9999f);
}

TEST_F(ArrowTest, TheModelsRestTurnIsKeptOnTopOfThePointing) {
    // A model that points along its own up axis, say, is turned by the content to lie along forward.
    arrow->GetTransform().SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
    // The rest turn is set before the first frame, so the arrow can take it down before it starts
    // pointing. Read later, it would already contain the pointing itself.
    arrow->SetTarget(stop);
    RunFrames(2);
    EXPECT_TRUE(Vector3::Approximately(arrow->eulerAngles, {90.0f, 0.0f, 0.0f}, 1e-3f));
    // The right-hand factor acts first: the model is laid along forward by its rest turn, then the
    // result is turned towards the stop. The other order would tilt the pointing direction.
    const engine::Quaternion expected =
        engine::Quaternion::LookRotation(ToStop()) * engine::Quaternion::Euler(90.0f, 0.0f, 0.0f);
    EXPECT_TRUE(engine::Quaternion::Approximately(arrow->GetTransform().Rotation(), expected, 0.05f));
}

TEST_F(ArrowTest, OutsideTheDrivingSceneTheArrowTurnsItselfOff) {
    DirectionalArrow* inMenu = nullptr;
    // The scene's objects are made by this callback when the scene is loaded, so the pointer is
    // captured by reference and filled in then. The ASSERT below catches a callback that never
    // ran.
    Scenes().Register(Constants::MENU_SCREEN_SCENE_NUMBER, "menu", [&inMenu](engine::Scene&) {
        GameObject* object = GameObject::Create("menu arrow");
        object->AddComponent<engine::MeshRenderer>();
        inMenu = object->AddComponent<DirectionalArrow>();
    });
    Scenes().Load(Constants::MENU_SCREEN_SCENE_NUMBER);
    RunFrames(2);
    ASSERT_NE(inMenu, nullptr);
    // The test makes no call that would turn the arrow off, so it must have done so itself after
    // finding which scene it is in.
    EXPECT_FALSE(inMenu->IsOn());
    EXPECT_FALSE(inMenu->GetGameObject().GetComponent<engine::MeshRenderer>()->Enabled());
}

} // namespace
