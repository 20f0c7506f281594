/** @file ContactTest.cpp Trigger enters and exits, collision enters, and who hears about them. */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/physics/SphereCollider.h"
#include "tests/engine/physics/PhysicsTestKit.h"

namespace {

using engine::BoxCollider;
using engine::GameObject;
using engine::RigidBody;
using engine::Vector3;
using physics_test::ContactProbe;
using physics_test::PhysicsTest;
using Lines = std::vector<std::string>;

// Runs small physics scenes and compares what each side heard with an expected list of lines. A
// test builds its objects, attaches probes before the first step, advances by fixed steps, then
// reads the probes, whose lines keep the order of the callbacks. Probes must go on before
// stepping, or the first enter is missed. Tests that loop over rows destroy their objects at the
// end of a row, so the next row starts with an empty scene. The using lines let lambdas that
// receive a Contacts& call the fixture's helpers through it.
class Contacts : public PhysicsTest {
public:
    using PhysicsTest::Body;
    using PhysicsTest::Physics;
    using PhysicsTest::Box;
    using PhysicsTest::Probe;
    using PhysicsTest::Steps;
    using PhysicsTest::Zone;

    // A ball without gravity at (x, 0, 0).
    GameObject* Ball(float x, bool kinematic = false) {
        GameObject* ball = GameObject::Create("ball");
        ball->GetTransform().SetPosition({x, 0.0f, 0.0f});
        ball->AddComponent<engine::SphereCollider>(0.5f);
        RigidBody* body = ball->AddComponent<RigidBody>();
        // Without gravity the ball stays at y = 0 and keeps its set velocity, so its x can be
        // predicted from the step count.
        body->SetUseGravity(false);
        body->SetKinematic(kinematic);
        return ball;
    }
};

// Drives the ball from x = -4 to x = 4 through the zone in two ways, by velocity and by MoveTo,
// and expects the same result from both. The unchanged speed and the straight path show that the
// trigger gave no push.
TEST_F(Contacts, ABodyPassingThroughATriggerEntersAndLeavesOnceAndIsNotPushed) {
    struct Row {
        const char* name;
        bool kinematic;
    };
    for (const Row& row : {Row{"dynamic ball", false}, Row{"kinematic ball", true}}) {
        SCOPED_TRACE(row.name);
        GameObject* zone = Zone("zone", Vector3::Zero);
        GameObject* ball = Ball(-4.0f, row.kinematic);
        Probe(zone);
        Probe(ball);
        const float speed = 4.0f;
        if (!row.kinematic) {
            Body(ball).SetVelocity({speed, 0.0f, 0.0f});
        }
        for (int step = 1; step <= 100; ++step) {
            if (row.kinematic) {
                // The target is worked out from the start and the step number, not added up, so
                // rounding errors do not accumulate. At 4 m/s, 100 steps cover 8 m, which makes a
                // step 0.02 s.
                Body(ball).MoveTo({-4.0f + speed * kStep * static_cast<float>(step), 0.0f, 0.0f},
                                  engine::Quaternion::Identity);
            }
            Steps(1);
        }
        EXPECT_EQ(Probe(zone).lines, (Lines{"enter ball", "exit ball"}));
        EXPECT_EQ(Probe(ball).lines, (Lines{"enter zone", "exit zone"}));
        // Holds for the kinematic row too: no velocity was set there, so the body has to report
        // the speed of its moves.
        EXPECT_NEAR(Body(ball).Velocity().x, speed, 1e-4f);
        EXPECT_NEAR(ball->GetTransform().Position().x, 4.0f, 1e-3f);
        EXPECT_NEAR(ball->GetTransform().Position().y, 0.0f, 1e-5f);
        // A zone left at the origin would give the next row's ball a second "enter zone".
        engine::DestroyImmediate(zone);
        engine::DestroyImmediate(ball);
    }
}

// Breaks an existing touch in four ways, then undoes the change where it can be undone. An object
// that is switched off does not hear its own exit, but the other side does, which is why the two
// lists differ in some rows.
TEST_F(Contacts, SwitchingASideOffInsideATriggerEndsTheTouchAtTheNextStep) {
    struct Row {
        const char* name;
        std::function<void(GameObject& zone, GameObject& ball, bool on)> toggle;
        Lines zoneHears; // after the ball entered, was switched off and back on
        Lines ballHears;
    };
    const std::vector<Row> rows = {
        {"ball object switched off",
         [](GameObject&, GameObject& ball, bool on) { ball.SetActive(on); },
         {"enter ball", "exit ball", "enter ball"},
         {"enter zone", "enter zone"}},
        {"ball's body destroyed, leaving a static collider",
         [](GameObject&, GameObject& ball, bool on) {
             // Acts only on the first call. The body is not put back, so no second enter follows:
             // the collider left behind is static, and a trigger notices bodies only. The ball's
             // object stays active and therefore hears its exit.
             if (!on) {
                 engine::DestroyImmediate(ball.GetComponent<RigidBody>());
             }
         },
         {"enter ball", "exit ball"},
         {"enter zone", "exit zone"}},
        {"zone's collider disabled",
         [](GameObject& zone, GameObject&, bool on) { zone.GetComponent<BoxCollider>()->SetEnabled(on); },
         {"enter ball", "exit ball", "enter ball"},
         {"enter zone", "exit zone", "enter zone"}},
        {"zone object switched off",
         [](GameObject& zone, GameObject&, bool on) { zone.SetActive(on); },
         {"enter ball", "enter ball"},
         {"enter zone", "exit zone", "enter zone"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        GameObject* zone = Zone("zone", Vector3::Zero);
        GameObject* ball = Ball(0.0f);
        Probe(zone);
        Probe(ball);
        // The ball is made inside the zone, so these steps give the first enter before anything is
        // toggled.
        Steps(5);
        row.toggle(*zone, *ball, false);
        Steps(5);
        row.toggle(*zone, *ball, true);
        Steps(5);
        EXPECT_EQ(Probe(zone).lines, row.zoneHears);
        EXPECT_EQ(Probe(ball).lines, row.ballHears);
        engine::DestroyImmediate(zone);
        engine::DestroyImmediate(ball);
    }
}

// The parts span z 0.5 to 2.5 and -3 to -1 relative to the bus, a gap of 1.5 m, while the zone is
// only 1 m thick. The front has therefore left before the rear enters, which fixes the order of
// the lines.
TEST_F(Contacts, EachColliderOfABodyEntersOnItsOwnAndTheBodysObjectHearsToo) {
    // A bus-like body: the body on the parent, a front and a rear collider on children.
    GameObject* bus = GameObject::Create("bus");
    bus->GetTransform().SetPosition({0.0f, 0.0f, -10.0f});
    RigidBody* body = bus->AddComponent<RigidBody>();
    body->SetUseGravity(false);
    for (const auto& [name, z] : {std::pair{"front", 1.5f}, std::pair{"rear", -2.0f}}) {
        GameObject* part = GameObject::Create(name, &bus->GetTransform());
        part->GetTransform().SetLocalPosition({0.0f, 0.0f, z});
        part->AddComponent<BoxCollider>(Vector3{2.0f, 2.0f, 2.0f});
        Probe(part);
    }
    GameObject* zone = Zone("zone", Vector3::Zero, {4.0f, 4.0f, 1.0f});
    Probe(zone);
    Probe(bus);
    body->SetVelocity({0.0f, 0.0f, 5.0f});
    Steps(200); // 20 m: both parts pass through

    EXPECT_EQ(Probe(zone).lines, (Lines{"enter front", "exit front", "enter rear", "exit rear"}));
    // The parent hears one pair per collider, not one merged pair for the whole body.
    EXPECT_EQ(Probe(bus).lines, (Lines{"enter zone", "exit zone", "enter zone", "exit zone"}));
    // A part hears of its own collider only, so the rear's passage adds nothing here.
    EXPECT_EQ(bus->GetTransform().Find("front")->GetComponent<ContactProbe>()->lines,
              (Lines{"enter zone", "exit zone"}));
}

TEST_F(Contacts, CollisionEnterOnceForEachSideWithTheOtherSidesTag) {
    GameObject* ground = Zone("ground", {0.0f, -0.5f, 0.0f}, {20.0f, 1.0f, 20.0f});
    // Zone makes a trigger; switching that off turns the box into solid static ground with its top
    // at y = 0.
    ground->GetComponent<BoxCollider>()->SetTrigger(false);
    ground->SetTag("Road");
    GameObject* ball = GameObject::Create("ball");
    ball->SetTag("Player");
    ball->GetTransform().SetPosition({0.0f, 3.0f, 0.0f});
    ball->AddComponent<engine::SphereCollider>(0.5f);
    ball->AddComponent<RigidBody>();
    Probe(ground);
    Probe(ball);
    // The centre falls 2.5 m, from 3 to 0.5. Under a gravity of 9.81 m/s² that takes about 0.7 s
    // and ends near 7 m/s, leaving over 2 s of rest.
    Seconds(3.0f); // lands and rests: a resting contact must not report again

    // These two stop the test on a mismatch, because seen[0] below must not be read from an empty
    // list.
    ASSERT_EQ(Probe(ball).lines, (Lines{"collision ground"}));
    ASSERT_EQ(Probe(ground).lines, (Lines{"collision ball"}));
    const ContactProbe::Seen& ballSide = Probe(ball).seen[0];
    EXPECT_EQ(ballSide.tag, "Road");
    EXPECT_EQ(ballSide.thisCollider, "ball");
    EXPECT_FALSE(ballSide.otherHasBody);
    EXPECT_NEAR(ballSide.normal.y, 1.0f, 1e-3f) << "pointing from the ground toward the ball";
    EXPECT_LT(ballSide.relativeVelocity.y, -5.0f) << "the ball fell onto the ground";
    // The ground's view mirrors the ball's: the normal points toward whoever is hearing, and the
    // velocity is the hearer's relative to the other, so both change sign.
    const ContactProbe::Seen& groundSide = Probe(ground).seen[0];
    EXPECT_EQ(groundSide.tag, "Player");
    EXPECT_TRUE(groundSide.otherHasBody);
    EXPECT_NEAR(groundSide.normal.y, -1.0f, 1e-3f);
    EXPECT_GT(groundSide.relativeVelocity.y, 5.0f);
}

// Stacks a solid static wall, two kinematic cars and a static trigger around one spot, so silence
// comes from the pairing rules and not from distance.
TEST_F(Contacts, OnlyPairsWithSomethingToMoveReport) {
    // Kinematic against static or kinematic never touches; a trigger notices bodies only.
    GameObject* wall = Zone("wall", {0.0f, 0.0f, 0.0f}, {1.0f, 4.0f, 4.0f});
    wall->GetComponent<BoxCollider>()->SetTrigger(false);
    GameObject* car = Box("car", {0.0f, 0.0f, 0.0f});
    Body(car).SetKinematic(true);
    GameObject* otherCar = Box("other car", {0.5f, 0.0f, 0.0f});
    Body(otherCar).SetKinematic(true);
    GameObject* staticZone = Zone("zone", {0.0f, 0.0f, 0.0f});
    Probe(wall);
    Probe(car);
    Probe(staticZone);
    Steps(5);
    EXPECT_EQ(Probe(wall).lines, Lines{});
    EXPECT_EQ(Probe(car).lines, (Lines{"enter zone"}));
    // Both cars enter in the same stretch of steps, and their order is not part of the rule.
    EXPECT_THAT(Probe(staticZone).lines, testing::UnorderedElementsAre("enter car", "enter other car"));
}

// The bus front starts at z = -3 and the car's rear is at z = -2, so at 3 m/s the 1 m gap closes
// after about a third of a second.
TEST_F(Contacts, AKinematicCarTouchedByADynamicBusHearsTheBusTag) {
    GameObject* car = Box("car", {0.0f, 0.5f, 0.0f}, {2.0f, 1.0f, 4.0f});
    Body(car).SetKinematic(true);
    GameObject* bus = Box("bus", {0.0f, 0.5f, -6.0f}, {2.0f, 1.0f, 6.0f}, 1000.0f);
    bus->SetTag("Player");
    Body(bus).SetUseGravity(false);
    Body(bus).SetVelocity({0.0f, 0.0f, 3.0f});
    Probe(car);
    Seconds(1.0f);
    ASSERT_EQ(Probe(car).lines, (Lines{"collision bus"}));
    EXPECT_EQ(Probe(car).seen[0].tag, "Player");
    EXPECT_NEAR(car->GetTransform().Position().z, 0.0f, 1e-5f) << "the bus cannot push a kinematic car";
}

TEST_F(Contacts, ACallbackMayDestroyEitherSide) {
    // The zone's own behaviour destroys the ball as soon as it enters; the ball's probe must not be called
    // on a destroyed object, and nothing reports again.
    class Destroyer : public engine::Behaviour {
    public:
        void OnTriggerEnter(engine::Collider& other) override {
            engine::DestroyImmediate(&other.GetGameObject());
        }
    };
    GameObject* zone = Zone("zone", Vector3::Zero);
    // Must be added before the probe: callbacks reach the zone's components in that order, and the
    // expectation below relies on the ball being gone when the probe's turn comes.
    zone->AddComponent<Destroyer>();
    Probe(zone);
    GameObject* ball = Ball(-3.0f);
    Probe(ball);
    Body(ball).SetVelocity({5.0f, 0.0f, 0.0f});
    Steps(60);
    EXPECT_EQ(Probe(zone).lines, Lines{}) << "its probe comes after the destroyer and sees no ball";
    // Looked up by name, because the ball pointer refers to a destroyed object by now.
    EXPECT_EQ(engine::World::Current().Find("ball"), nullptr);
}

// Objects that stand still for a while rest in the physics step; whatever then happens to them or around
// them is noticed as it would be on an object that never stood still.
TEST_F(Contacts, WhatStoodStillForAWhileStillNoticesWhatHappensToIt) {
    const auto kinematicCar = [this](const Vector3& at) {
        GameObject* car = Box("car", at, {2.0f, 1.0f, 4.0f});
        Body(car).SetKinematic(true);
        Body(car).SetUseGravity(false);
        return car;
    };
    struct Row {
        const char* name;
        // The pointers are passed by reference so that either function can create an object and
        // hand it back to the loop.
        std::function<void(Contacts&, GameObject*& zone, GameObject*& car)> setUp;
        std::function<void(Contacts&, GameObject*& zone, GameObject*& car)> change;
        Lines carHears;
    };
    const Row rows[] = {
        {"a car standing in a zone, then placed out of it",
         [&](Contacts&, GameObject*& zone, GameObject*& car) {
             zone = Zone("zone", Vector3::Zero, {6.0f, 2.0f, 6.0f});
             car = kinematicCar(Vector3::Zero);
         },
         [](Contacts&, GameObject*&, GameObject*& car) {
             car->GetTransform().SetPosition({20.0f, 0.0f, 0.0f});
         },
         {"enter zone", "exit zone"}},
        {"a car standing out of a zone, then placed in it",
         [&](Contacts&, GameObject*& zone, GameObject*& car) {
             zone = Zone("zone", Vector3::Zero, {6.0f, 2.0f, 6.0f});
             car = kinematicCar({20.0f, 0.0f, 0.0f});
         },
         [](Contacts&, GameObject*&, GameObject*& car) { car->GetTransform().SetPosition(Vector3::Zero); },
         {"enter zone"}},
        {"a zone made around a car that stood still",
         [&](Contacts&, GameObject*&, GameObject*& car) { car = kinematicCar(Vector3::Zero); },
         [](Contacts& test, GameObject*& zone, GameObject*&) {
             // Here setUp leaves the zone null and the change creates it, so the car has already
             // stood still when the zone appears around it.
             zone = test.Zone("zone", Vector3::Zero, {6.0f, 2.0f, 6.0f});
         },
         {"enter zone"}},
        {"a zone that stood still, placed over a car that stood still",
         [&](Contacts&, GameObject*& zone, GameObject*& car) {
             zone = Zone("zone", {20.0f, 0.0f, 0.0f}, {6.0f, 2.0f, 6.0f});
             car = kinematicCar(Vector3::Zero);
         },
         [](Contacts&, GameObject*& zone, GameObject*&) { zone->GetTransform().SetPosition(Vector3::Zero); },
         {"enter zone"}},
        {"a layer change while a car stands in a zone",
         [&](Contacts&, GameObject*& zone, GameObject*& car) {
             zone = Zone("zone", Vector3::Zero, {6.0f, 2.0f, 6.0f});
             car = kinematicCar(Vector3::Zero);
         },
         [](Contacts& test, GameObject*&, GameObject*&) { test.Physics().SetLayersCollide(3, 4, false); },
         {"enter zone"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        GameObject* zone = nullptr;
        GameObject* car = nullptr;
        row.setUp(*this, zone, car);
        Probe(car);
        // Lets the objects stand still for 30 steps, 0.6 s, before the change. Changing them at
        // once would only test freshly made objects.
        Steps(30);
        row.change(*this, zone, car);
        Steps(30);
        EXPECT_EQ(Probe(car).lines, row.carHears);
        EXPECT_FALSE(Body(car).IsSleeping()) << "a kinematic body is never reported asleep";
        engine::DestroyImmediate(zone);
        engine::DestroyImmediate(car);
    }
}

} // namespace
