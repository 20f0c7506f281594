/** @file CarControllerTest.cpp The bus on flat ground: start-up, speed, brakes, freeze, pause, reverse,
 * steering. */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/physics/CarController.h"
#include "engine/physics/PressControl.h"
#include "tests/engine/physics/PhysicsTestKit.h"

namespace {

using engine::CarController;
using engine::GameObject;
using engine::PressControl;
using engine::RigidBody;
using engine::Vector3;
using physics_test::Need;
using physics_test::PhysicsTest;

// A default-tuned bus settled on a 3 km square ground box, with its five press controls bound.
class Bus : public PhysicsTest {
protected:
    // Builds the scene in a fixed order: ground, bus, controls bound to the car, start-up, then
    // one second of simulation so that the bus has settled on its wheels before a test begins.
    Bus() {
        GameObject* ground = GameObject::Create("ground");
        // The box is 1 m thick and centred half a metre down, so its upper face lies at y = 0, the
        // height at which the bus origin should rest.
        ground->GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
        ground->AddComponent<engine::BoxCollider>(Vector3{3000.0f, 1.0f, 3000.0f});
        bus = MakeBus("bus");
        car = &Need(bus->GetComponent<CarController>());
        gas = Control("gas");
        brake = Control("brake");
        left = Control("left");
        right = Control("right");
        handbrake = Control("handbrake");
        car->gasPedalUI = gas;
        car->brakePedalUI = brake;
        car->leftArrowUI = left;
        car->rightArrowUI = right;
        car->handbrakeUI = handbrake;
        car->Initialize();
        Seconds(1.0f);
    }

    // The body's collider as a bus template would carry it; no rigid body: the start-up makes one.
    static GameObject* MakeBus(const std::string& name) {
        GameObject* object = GameObject::Create(name);
        object->AddComponent<engine::BoxCollider>(Vector3{2.5f, 2.6f, 12.0f}, Vector3{0.0f, 1.75f, 0.0f});
        object->AddComponent<CarController>();
        return object;
    }

    static PressControl* Control(const std::string& name) {
        return GameObject::Create(name)->AddComponent<PressControl>();
    }

    // Steps until `done` holds; the seconds that took, or a negative number after `limit` seconds.
    float StepUntil(const std::function<bool()>& done, float limit) {
        // The limit is turned into a whole number of steps, so this always ends. At a step of 0.02
        // s, a limit of 30 s is about 1500 steps.
        for (int step = 1; step <= static_cast<int>(limit / kStep); ++step) {
            Steps(1);
            // Tested after each step, so even a condition that held from the start costs one step.
            // Success is therefore always above zero and cannot be confused with the -1 of a
            // time-out.
            if (done()) {
                return static_cast<float>(step) * kStep;
            }
        }
        return -1.0f;
    }

    // The speed is checked once a step, so the bus may be slightly above the target on return. The
    // gas is released by then and the bus is coasting.
    void DriveTo(float kmh) {
        gas->SetHeld(true);
        ASSERT_GT(StepUntil([&] { return car->speed >= kmh; }, 30.0f), 0.0f)
            << "never reached " << kmh << " km/h";
        gas->SetHeld(false);
    }

    Vector3 Position() const { return bus->GetTransform().Position(); }

public:
    // These are public because the steering test forms pointers to members such as &Bus::right.
    // Each test is a derived class, and protected access would not allow that form.
    GameObject* bus = nullptr;
    CarController* car = nullptr;
    PressControl* gas = nullptr;
    PressControl* brake = nullptr;
    PressControl* left = nullptr;
    PressControl* right = nullptr;
    PressControl* handbrake = nullptr;
};

TEST_F(Bus, RestsOnItsWheelsWithNothingPressed) {
    EXPECT_NEAR(Position().y, 0.0f, 0.05f) << "the default wheels carry the bus with its origin at the road";
    EXPECT_LT(car->speed, 0.01f) << "still, not creeping";
    EXPECT_FLOAT_EQ(car->brakeLevel(), 0.0f);
    EXPECT_EQ(car->Gear(), 1);
    ASSERT_EQ(car->WheelCount(), 4);
    for (int i = 0; i < car->WheelCount(); ++i) {
        EXPECT_TRUE(car->Wheel(i).grounded) << "wheel " << i;
        // On a flat road at y = 0 a wheel's centre sits one radius above the ground.
        EXPECT_NEAR(car->Wheel(i).position.y, car->tuning.wheels[static_cast<std::size_t>(i)].radius, 0.01f);
    }
}

TEST_F(Bus, StartUpRunsOnceFindsOrMakesTheBodyAndSetsTheStep) {
    EXPECT_EQ(car->rigid.Get(), bus->GetComponent<RigidBody>());
    EXPECT_FLOAT_EQ(Need(car->rigid.Get()).Mass(), car->tuning.mass);
    EXPECT_EQ(Need(car->rigid.Get()).CenterOfMass(), car->tuning.centerOfMass);

    // A value other than 0.02 is set first, so that the change made by the start-up shows. It is
    // set again before the second call, where it must survive.
    engine::Time::SetFixedStep(0.05f);
    GameObject* second = MakeBus("second bus");
    // Placed 20 m to the side so that the two buses, each 2.5 m wide, do not touch.
    second->GetTransform().SetPosition({20.0f, 0.0f, 0.0f});
    CarController* other = &Need(second->GetComponent<CarController>());
    other->Initialize();
    EXPECT_FLOAT_EQ(engine::Time::FixedStep(), 0.02f);
    engine::Time::SetFixedStep(0.05f);
    other->Initialize();
    EXPECT_FLOAT_EQ(engine::Time::FixedStep(), 0.05f) << "a second call does nothing";
    std::vector<RigidBody*> bodies;
    second->GetComponents(bodies);
    // Still one body after two calls: the start-up must not add another.
    EXPECT_EQ(bodies.size(), 1u);

    // Left to itself, a bus starts up at its start hook.
    GameObject* third = MakeBus("third bus");
    third->GetTransform().SetPosition({-20.0f, 0.0f, 0.0f});
    EXPECT_FALSE(Need(third->GetComponent<CarController>()).IsInitialized());
    Steps(1);
    EXPECT_TRUE(Need(third->GetComponent<CarController>()).IsInitialized());
}

TEST_F(Bus, FullThrottleReachesFiftyWithinItsBandAndTopsOutAtTheGovernor) {
    gas->SetHeld(true);
    const float zero = Position().z;
    const float toFifty = StepUntil([&] { return car->speed >= 50.0f; }, 30.0f);
    // A time-out gives -1 and fails this lower bound, so it needs no check of its own.
    EXPECT_GE(toFifty, 7.5f);
    EXPECT_LE(toFifty, 10.0f);
    EXPECT_EQ(car->Gear(), 3);
    EXPECT_FLOAT_EQ(car->brakeLevel(), 0.0f);
    EXPECT_NEAR(Position().x, 0.0f, 0.05f) << "straight ahead";
    EXPECT_GT(Position().z - zero, 50.0f);

    // The gas is still held, so 40 more seconds bring the bus to its plateau. It must end within 3
    // km/h below the governed speed and never above it.
    Seconds(40.0f);
    EXPECT_LE(car->speed, car->tuning.topSpeedKmh);
    EXPECT_GE(car->speed, car->tuning.topSpeedKmh - 3.0f);
    EXPECT_NEAR(car->ForwardSpeedKmh(), car->speed, 0.1f);
}

TEST_F(Bus, FullBrakeFromFiftyStopsWithinItsBandAtABrakeLevelOfOne) {
    DriveTo(50.0f);
    brake->SetHeld(true);
    const float start = Position().z;
    // The starting values lie on the wrong side on purpose: if no sample falls into the window, 10
    // and 0 both fail the comparison with 1.
    float lowest = 10.0f;
    float highest = 0.0f;
    const float toStop = StepUntil(
        [&] {
            // Samples only the middle of the stop, leaving out the moment the brake takes hold and
            // the last bit before standstill.
            if (car->speed > 5.0f && car->speed < 45.0f) {
                lowest = std::fmin(lowest, car->brakeLevel());
                highest = std::fmax(highest, car->brakeLevel());
            }
            // The forward speed is signed, so this ends at the first step at or below 0.1 km/h,
            // even if the bus starts to roll back. The brake is still held, and holding it longer
            // would lead into reverse.
            return car->ForwardSpeedKmh() <= 0.1f;
        },
        10.0f);
    ASSERT_GT(toStop, 0.0f);
    const float distance = Position().z - start;
    // 50 km/h is 13.9 m/s, so by v² / 2d a stop in 15 m means about 6.4 m/s² and one in 24 m about
    // 4.0 m/s².
    EXPECT_GE(distance, 15.0f);
    EXPECT_LE(distance, 24.0f);
    EXPECT_NEAR(lowest, 1.0f, 1e-4f);
    EXPECT_NEAR(highest, 1.0f, 1e-4f);
    EXPECT_FALSE(car->IsReversing()) << "stopping is not reversing";
}

TEST_F(Bus, HoldingTheBrakeAtAStandstillReversesAndTheGasTakesItBack) {
    brake->SetHeld(true);
    // The pedal stays down from here on, so the reverse delay is running. After 0.3 s it must not
    // have passed, after 2.3 s it must have.
    Seconds(0.3f);
    EXPECT_FALSE(car->IsReversing()) << "not before the reverse delay";
    Seconds(2.0f);
    EXPECT_TRUE(car->IsReversing());
    EXPECT_EQ(car->Gear(), -1);
    EXPECT_LT(car->ForwardSpeedKmh(), -5.0f);
    EXPECT_FLOAT_EQ(car->brakeLevel(), 0.0f) << "in reverse the brake pedal drives";
    EXPECT_GT(Position().z, -20.0f);
    Seconds(10.0f);
    // Reverse speed is negative, so the limit is a lower bound, with half a km/h of slack.
    EXPECT_GE(car->ForwardSpeedKmh(), -car->tuning.reverseTopSpeedKmh - 0.5f);

    // The pedals are swapped while the bus still rolls backwards. After half a second the gas must
    // be braking, and only once the bus has stopped does it drive forwards.
    brake->SetHeld(false);
    gas->SetHeld(true);
    Seconds(0.5f);
    EXPECT_NEAR(car->brakeLevel(), 1.0f, 1e-4f) << "in reverse the gas pedal brakes";
    Seconds(4.0f);
    EXPECT_FALSE(car->IsReversing());
    EXPECT_GT(car->ForwardSpeedKmh(), 3.0f);
}

TEST_F(Bus, FreezingStopsTheBusAtOnceAndHoldsItAgainstTheGas) {
    DriveTo(30.0f);
    car->DisableRigidBody();
    // Read without a step in between, so the call itself has to stop the body.
    EXPECT_EQ(Need(car->rigid.Get()).Velocity(), Vector3::Zero);
    // 100 is far above the 1 of a fully pressed brake pedal, so a frozen bus can be told from a
    // braking one.
    EXPECT_FLOAT_EQ(car->brakeLevel(), 100.0f);
    EXPECT_FLOAT_EQ(car->speed, 0.0f);
    EXPECT_FALSE(car->Enabled());
    // The body is still simulated and has to be held in place, which is why a drift of up to 0.2 m
    // is accepted below.
    EXPECT_FALSE(Need(car->rigid.Get()).IsKinematic());
    gas->SetHeld(true);
    const Vector3 frozenAt = Position();
    Seconds(2.0f);
    EXPECT_LT(Vector3::Distance(Position(), frozenAt), 0.2f);
    EXPECT_FLOAT_EQ(car->brakeLevel(), 100.0f);
    for (int i = 0; i < car->WheelCount(); ++i) {
        EXPECT_TRUE(car->Wheel(i).grounded) << "the wheels still carry a frozen bus";
    }

    // The gas has been held all along, so the bus must drive off without a new press.
    car->EnableRigidBody();
    Seconds(2.0f);
    EXPECT_GT(car->speed, 5.0f);
    EXPECT_FLOAT_EQ(car->brakeLevel(), 0.0f);
}

TEST_F(Bus, AfterAPauseTheBusMovesOnAsItMoved) {
    gas->SetHeld(true);
    ASSERT_GT(StepUntil([&] { return car->speed >= 40.0f; }, 30.0f), 0.0f);
    const Vector3 velocity = Need(car->rigid.Get()).Velocity();
    // The torque is summed over the wheels so that the test need not know which of them are
    // driven.
    float drive = 0.0f;
    for (int i = 0; i < car->WheelCount(); ++i) {
        drive += car->Wheel(i).motorTorque;
    }
    ASSERT_GT(drive, 0.0f);

    car->Pause();
    EXPECT_FLOAT_EQ(car->brakeLevel(), 100.0f);
    const Vector3 pausedAt = Position();
    Seconds(1.0f);
    EXPECT_LT(Vector3::Distance(Position(), pausedAt), 0.05f);

    car->ContinueFromPause();
    // Velocity, brake level and torque are compared before any step runs, so continuing has to
    // restore them itself instead of letting them build up again.
    EXPECT_TRUE(Vector3::Approximately(Need(car->rigid.Get()).Velocity(), velocity, 1e-4f));
    EXPECT_FLOAT_EQ(car->brakeLevel(), 0.0f);
    float resumedDrive = 0.0f;
    for (int i = 0; i < car->WheelCount(); ++i) {
        resumedDrive += car->Wheel(i).motorTorque;
    }
    EXPECT_NEAR(resumedDrive, drive, 1e-2f);
    EXPECT_TRUE(car->Enabled());
    Seconds(0.5f);
    EXPECT_GT(car->speed, 40.0f) << "still accelerating with the gas held";
}

TEST_F(Bus, ArrowsSteerTheirWayAndLockLessAtSpeed) {
    struct Row {
        const char* name;
        // A pointer to member lets the same loop press either arrow of the fixture.
        PressControl* Bus::*arrow;
        float sign; // of the yaw
    };
    // Multiplying by the sign turns the left arrow's negative angles and positions into positive
    // ones, so both directions share the same bounds.
    for (const Row& row : {Row{"right", &Bus::right, 1.0f}, Row{"left", &Bus::left, -1.0f}}) {
        SCOPED_TRACE(row.name);
        DriveTo(15.0f);
        (this->*row.arrow)->SetHeld(true);
        Seconds(1.0f);
        const float slowLock = std::fabs(car->Wheel(0).steerDegrees);
        EXPECT_GT(car->Wheel(0).steerDegrees * row.sign, 20.0f);
        EXPECT_FLOAT_EQ(car->Wheel(2).steerDegrees, 0.0f) << "rear wheels do not steer";
        Seconds(2.0f);
        float yaw = bus->GetTransform().EulerAngles().y;
        // Brings the angle into the range around zero. A left turn read as 320 becomes -40, and
        // times the sign of -1 that is 40, which passes the bound of 30.
        yaw = yaw > 180.0f ? yaw - 360.0f : yaw;
        EXPECT_GT(yaw * row.sign, 30.0f);
        EXPECT_GT(Position().x * row.sign, 2.0f);
        (this->*row.arrow)->SetHeld(false);
        Seconds(1.0f);
        EXPECT_FLOAT_EQ(car->Wheel(0).steerDegrees, 0.0f) << "back to the centre once released";

        gas->SetHeld(true);
        StepUntil([&] { return car->speed >= 60.0f; }, 30.0f);
        (this->*row.arrow)->SetHeld(true);
        Seconds(1.0f);
        EXPECT_LT(std::fabs(car->Wheel(0).steerDegrees), slowLock * 0.7f);
        (this->*row.arrow)->SetHeld(false);
        gas->SetHeld(false);
        // Restores the start for the next arrow: brake almost to a halt, release the pedal before
        // it can lead into reverse, move the bus back to the origin and let it settle for a
        // second.
        brake->SetHeld(true);
        StepUntil([&] { return car->speed < 0.5f; }, 20.0f);
        brake->SetHeld(false);
        bus->GetTransform().SetPositionAndRotation(Vector3::Zero, engine::Quaternion::Identity);
        Seconds(1.0f);
    }
}

TEST_F(Bus, TheHandbrakeHoldsTheRearWheelsOnly) {
    DriveTo(30.0f);
    handbrake->SetHeld(true);
    Steps(1);
    for (int i = 0; i < car->WheelCount(); ++i) {
        const bool rear = car->tuning.wheels[static_cast<std::size_t>(i)].handbrake;
        // The gas was released by DriveTo and no brake pedal is pressed, so the front wheels must
        // show no brake torque and no wheel any drive.
        EXPECT_FLOAT_EQ(car->Wheel(i).brakeTorque, rear ? car->tuning.handbrakeTorque : 0.0f)
            << "wheel " << i;
        EXPECT_FLOAT_EQ(car->Wheel(i).motorTorque, 0.0f);
    }
    // The level is the mean brake torque of the wheels over the tuned brake torque. With two of
    // four wheels held and both torques equal, it would be 2 / 4 = 0.5.
    EXPECT_NEAR(car->brakeLevel(), 2.0f * car->tuning.handbrakeTorque / 4.0f / car->tuning.brake, 1e-4f);
    EXPECT_GT(StepUntil([&] { return car->speed < 1.0f; }, 10.0f), 0.0f);
}

TEST_F(Bus, AKinematicBodyLeavesTheWheelsIdle) {
    DriveTo(20.0f);
    Need(car->rigid.Get()).SetKinematic(true);
    gas->SetHeld(true);
    const Vector3 heldAt = Position();
    Seconds(1.0f);
    // Compared exactly: a kinematic body must not move at all, even with the gas held.
    EXPECT_EQ(Position(), heldAt);
    // A NaN in the rotation would spread into everything worked out from it, so it is checked
    // before the body turns dynamic again.
    EXPECT_FALSE(std::isnan(bus->GetTransform().Rotation().w));
    Need(car->rigid.Get()).SetKinematic(false);
    Seconds(2.0f);
    EXPECT_GT(car->speed, 5.0f) << "back to dynamic, it drives again";
}

TEST_F(Bus, ACopyOfTheTemplateDrivesOnItsOwnBody) {
    GameObject* model = engine::World::Current().CreateTemplate("bus template");
    model->AddComponent<engine::BoxCollider>(Vector3{2.5f, 2.6f, 12.0f}, Vector3{0.0f, 1.75f, 0.0f});
    model->AddComponent<RigidBody>();
    CarController* template_ = model->AddComponent<CarController>();
    // This reference points inside the template and must lead to the copy's own body afterwards.
    // The gas control lies outside it, so template and copy share that one.
    template_->rigid = model->GetComponent<RigidBody>();
    template_->gasPedalUI = gas;
    // Set to a value of its own, so that the copy levelling off near 30 km/h shows the tuning came
    // along.
    template_->tuning.topSpeedKmh = 30.0f;
    // Placed 30 m to the side because the fixture's bus listens to the same gas control and drives
    // as well.
    GameObject* copy = engine::Instantiate(*model, Vector3{30.0f, 0.0f, 0.0f}, engine::Quaternion::Identity);
    CarController& copied = Need(copy->GetComponent<CarController>());
    EXPECT_EQ(copied.rigid.Get(), copy->GetComponent<RigidBody>());
    EXPECT_EQ(copied.gasPedalUI.Get(), gas);
    gas->SetHeld(true);
    Seconds(15.0f);
    EXPECT_NEAR(copied.speed, 30.0f, 3.0f);
    EXPECT_FALSE(template_->IsInitialized());
}

} // namespace
