/** @file TrafficCarTest.cpp Cars: halting behind obstacles and moving on, honking, braking for red lights,
 * freezing when the bus touches them, and what a new placement forgets. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/SaveScore.h"
#include "engine/media/AudioClip.h"
#include "engine/media/AudioSource.h"
#include "tests/traffic/TrafficTestKit.h"
#include "traffic/TrafficLight.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using Traffic::TrafficCar;
using Traffic::TrafficLight;
using Traffic::WayPoint;
using traffic_test::TrafficTest;

// Tests that need exact speeds call TrafficUpdate themselves, one call per step, while those about
// time and contact hand the car to Drive and run frames. Lights made here are announced to the car
// by hand through EnteredTrafficLight and LeftTrafficLight.
class Cars : public TrafficTest {
public:
    using TrafficTest::Block;
    using TrafficTest::Car;
    using TrafficTest::Connect;
    using TrafficTest::Drive;
    using TrafficTest::Point;

    // A straight road along +z from the origin, and a car placed at its start.
    TrafficCar* CarOnRoad(float speed) {
        WayPoint* a = Point("a", Vector3::Zero);
        WayPoint* b = Point("b", {0.0f, 0.0f, 400.0f});
        Connect(a, b);
        TrafficCar* car = Car("car", speed);
        car->Initialize(a, nullptr, nullptr);
        return car;
    }

    // The light object itself stays where it is created and only the stop line is moved to
    // `border`. Without a border the pointer is left unset, which is how a light with no stop line
    // is tested.
    TrafficLight* Light(const std::string& name, const Vector3& border, bool withBorder = true) {
        GameObject* object = GameObject::Create(name);
        auto* light = object->AddComponent<TrafficLight>();
        if (withBorder) {
            GameObject* line = GameObject::Create(name + " border", &object->GetTransform());
            line->GetTransform().SetPosition(border);
            light->border = &line->GetTransform();
        }
        return light;
    }

    static float Z(const TrafficCar& car) { return car.GetTransform().Position().z; }
};

TEST_F(Cars, AnObstacleOnAVehicleLayerHaltsTheCarUntilACheckFindsTheWayClear) {
    struct Row {
        const char* name;
        int layer;
        bool trigger;
        bool halts;
    };
    const std::vector<Row> rows = {
        {"another vehicle", 9, false, true},
        {"an obstacle", 14, false, true},
        {"a house on another layer", 0, false, false},
        {"a light's zone on the vehicles' layer", 9, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TrafficCar* car = CarOnRoad(10.0f);
        GameObject* block = Block("block", 12.0f, row.layer);
        block->GetComponent<engine::BoxCollider>()->SetTrigger(row.trigger);
        // Set after the placement, because Initialize draws a new delay each time. At 10 units a
        // second this fixes the first look at z = 5, from where a ray of 10 units reaches z = 15
        // and so covers the block at 12.
        car->timeTillNextRayCast = 0.5f;
        Drive(car);

        RunFor(0.5f); // the check runs at z = 5; the ray reaches 10 units ahead
        if (!row.halts) {
            EXPECT_TRUE(car->move);
            ClearScene();
            continue;
        }
        EXPECT_FALSE(car->move);
        const float haltedAt = Z(*car);
        EXPECT_NEAR(haltedAt, 5.0f, 0.2f);
        // Looks come one second apart, at 0.5 s and 1.5 s. This stops at 1.4 s, just before the
        // second one, and the 0.2 s run below crosses it and leaves 0.1 s of driving, about 1
        // unit, which clears the 0.5 asked for.
        RunFor(0.9f);
        EXPECT_FLOAT_EQ(Z(*car), haltedAt) << "halted between checks";
        EXPECT_FLOAT_EQ(car->movementSpeed, 10.0f) << "halting keeps the speed";

        block->SetActive(false);
        RunFor(0.2f); // the next check, one interval after the first
        EXPECT_TRUE(car->move);
        EXPECT_GT(Z(*car), haltedAt + 0.5f) << "moves on at once, at the speed it kept";
        ClearScene();
    }
}

TEST_F(Cars, AStandingCarNeverFindsAnObstacle) {
    TrafficCar* car = CarOnRoad(0.0f);
    // The block is close by and on a layer that halts a moving car in the test above, so the zero
    // speed alone accounts for nothing being found.
    Block("block", 2.1f, 9);
    RunFrames(1);
    EXPECT_FALSE(car->CheckForObstacles());
    EXPECT_TRUE(car->move);
}

TEST_F(Cars, AnObstacleMayMakeTheCarHonkUnlessItIsStoppingForALight) {
    struct Row {
        const char* name;
        bool horn;
        float chance;
        bool stoppingForLight;
        bool honks;
    };
    const std::vector<Row> rows = {
        {"a horn, always", true, 1.0f, false, true},
        {"a horn, never", true, -1.0f, false, false},
        {"no horn", false, 1.0f, false, false},
        {"braking for a light", true, 1.0f, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TrafficCar* car = CarOnRoad(10.0f);
        Block("block", 5.0f, 9);
        if (row.horn) {
            car->hornSound = engine::AudioClip::Create("horn", 0.8f);
        }
        car->chanceOfHornSound = row.chance;
        // The flag is set without any light, and the car is never handed to Drive, so it still
        // stands when the check is called by hand below.
        car->stoppingForLight = row.stoppingForLight;
        RunFrames(1);

        EXPECT_TRUE(car->CheckForObstacles()) << "halts whether or not it honks";
        EXPECT_FALSE(car->move);
        // The source is made by the first honk, so its absence shows that none happened.
        auto* source = car->GetGameObject().GetComponent<engine::AudioSource>();
        if (!row.honks) {
            EXPECT_EQ(source, nullptr);
            ClearScene();
            continue;
        }
        ASSERT_NE(source, nullptr);
        EXPECT_TRUE(source->IsPlaying());
        EXPECT_EQ(source->Clip(), car->hornSound);
        EXPECT_GE(source->Pitch(), 0.95f);
        EXPECT_LE(source->Pitch(), 1.05f);
        EXPECT_FLOAT_EQ(source->Volume(), 1.0f);

        EXPECT_TRUE(car->CheckForObstacles());
        std::vector<engine::AudioSource*> sources;
        car->GetGameObject().GetComponents(sources);
        EXPECT_EQ(sources.size(), 1u) << "the horn is made once";

        // The horn is a sound effect: switched off in the settings, it is silent.
        SaveScore::Instance().SetSoundEffectsVolume(0);
        // The volume is read again at each honk, so the existing source follows a changed setting.
        EXPECT_TRUE(car->CheckForObstacles());
        EXPECT_FLOAT_EQ(source->Volume(), 0.0f);
        // The settings live in one shared instance, so the volume must be put back or later rows
        // and tests would run with silent effects.
        SaveScore::Instance().SetSoundEffectsVolume(1);

        // A pooled car that comes back into play stays quiet.
        source->Stop();
        // The source has been stopped first, so a sound heard after this could only have been
        // started by the activation itself.
        car->GetGameObject().SetActive(false);
        car->GetGameObject().SetActive(true);
        EXPECT_FALSE(source->IsPlaying());
        ClearScene();
    }
}

TEST_F(Cars, ARedLightBrakesTheCarAtARateSetByItsDistanceToTheStopLine) {
    // The updates below are called by hand, so one real frame runs first to give them a frame
    // length. The expected speeds count on 1 / 60 s.
    RunFrames(1);
    TrafficCar* car = CarOnRoad(10.0f);
    // Puts the next look-ahead far beyond the test, so only the light can change the car's speed.
    car->timeTillNextRayCast = TrafficCar::kFrozenSeconds;
    TrafficLight* light = Light("light", {0.0f, 0.0f, 30.0f});
    car->EnteredTrafficLight(light);
    car->EnteredTrafficLight(light);
    EXPECT_EQ(car->currentTrafficLights.size(), 1u) << "a zone is listed once";

    for (int i = 0; i < 30; ++i) {
        car->TrafficUpdate();
    }
    EXPECT_FALSE(car->stoppingForLight) << "green: the car cruises on";
    EXPECT_FLOAT_EQ(car->movementSpeed, 10.0f);

    // Turned red with the car 25 units before the line: it brakes from that moment at 2 * 25 per second^2.
    car->GetTransform().SetPosition({0.0f, 0.0f, 5.0f});
    light->SwitchPassable(false);
    car->TrafficUpdate();
    EXPECT_TRUE(car->stoppingForLight);
    EXPECT_EQ(car->currentStoppingForTrafficLight, light);
    EXPECT_FLOAT_EQ(car->targetSpeed, 0.0f);
    EXPECT_FLOAT_EQ(car->speedIncreasePerSecond, 50.0f);
    EXPECT_FLOAT_EQ(car->movementSpeed, 10.0f - 50.0f / 60.0f);
    // Losing 50 / 60 = 0.83 per update, the car stands after 12 updates, so the rest of the 60
    // test that the speed does not drop below zero. It brakes over about 1 unit and halts near z =
    // 6, far short of the line.
    for (int i = 0; i < 60; ++i) {
        car->TrafficUpdate();
    }
    EXPECT_FLOAT_EQ(car->movementSpeed, 0.0f) << "eased down to the target, not below";
    // The distance to the line shrinks while braking, so a rate worked out anew each update would
    // no longer be 50.
    EXPECT_FLOAT_EQ(car->speedIncreasePerSecond, 50.0f) << "the rate is set once per stop";
    const float stoodAt = Z(*car);
    car->TrafficUpdate();
    EXPECT_FLOAT_EQ(Z(*car), stoodAt);

    light->SwitchPassable(true);
    car->TrafficUpdate();
    EXPECT_FALSE(car->stoppingForLight);
    EXPECT_FALSE(car->currentStoppingForTrafficLight);
    EXPECT_FLOAT_EQ(car->speedIncreasePerSecond, 25.0f) << "back to its normal rate";
    EXPECT_FLOAT_EQ(car->movementSpeed, 25.0f / 60.0f);
    // At 25 per second^2 the car needs 24 updates to reach 10, and the others show that it stays
    // there.
    for (int i = 0; i < 60; ++i) {
        car->TrafficUpdate();
    }
    EXPECT_FLOAT_EQ(car->movementSpeed, 10.0f) << "eased up to its cruising speed, not above";
}

TEST_F(Cars, ACarInTwoZonesStopsForTheFirstRedOneInTheOrderItEnteredThem) {
    RunFrames(1);
    TrafficCar* car = CarOnRoad(10.0f);
    car->timeTillNextRayCast = TrafficCar::kFrozenSeconds;
    TrafficLight* first = Light("first", {0.0f, 0.0f, 20.0f});
    TrafficLight* second = Light("second", {0.0f, 0.0f, 40.0f}, false);
    car->EnteredTrafficLight(first);
    car->EnteredTrafficLight(second);

    second->SwitchPassable(false);
    car->TrafficUpdate();
    EXPECT_EQ(car->currentStoppingForTrafficLight, second);
    EXPECT_FLOAT_EQ(car->speedIncreasePerSecond, 25.0f) << "a light without a stop line leaves the rate";
    // The car is already stopping for the second light, yet the first takes over as soon as it is
    // red: the choice is made anew at each update, in order of entry, and is not kept from the
    // last one.
    first->SwitchPassable(false);
    car->TrafficUpdate();
    EXPECT_EQ(car->currentStoppingForTrafficLight, first);

    // Leaving the zones ends the stop, whatever the lights show.
    car->LeftTrafficLight(first);
    car->TrafficUpdate();
    EXPECT_EQ(car->currentStoppingForTrafficLight, second);
    car->LeftTrafficLight(second);
    car->TrafficUpdate();
    EXPECT_FALSE(car->stoppingForLight);
    EXPECT_FLOAT_EQ(car->targetSpeed, 10.0f);
    EXPECT_TRUE(car->currentTrafficLights.empty());
}

TEST_F(Cars, TouchedByTheBusTheCarStandsForTheRestOfItsUse) {
    TrafficCar* car = CarOnRoad(2.0f);
    Drive(car);
    GameObject* bus = GameObject::Create("bus");
    bus->SetTag("Player");
    bus->GetTransform().SetPosition({0.0f, 0.75f, 12.0f});
    bus->AddComponent<engine::BoxCollider>(Vector3{2.0f, 1.5f, 6.0f});
    auto* body = bus->AddComponent<engine::RigidBody>();
    body->SetMass(1000.0f);
    body->SetUseGravity(false);
    // The bus's front starts at z = 9 and closes on the car at 6 + 2 = 8 units a second, so they
    // meet within about 1.1 s, well inside the 2 s run below.
    body->SetVelocity({0.0f, 0.0f, -6.0f});
    Block("stone", 60.0f, 14); // nothing in the way before the bus comes

    RunFor(2.0f);
    ASSERT_FALSE(car->move) << "the bus has touched it";
    // The touch sets the timer to kFrozenSeconds, and it can have counted down by less than the 2
    // s run so far. The later check allows 6 s for the 5 s run by then.
    EXPECT_GT(car->timeTillNextRayCast, TrafficCar::kFrozenSeconds - 2.0f) << "no look-ahead for a long while";
    const float stoodAt = Z(*car);

    // With the bus gone nothing blocks the car, so standing still must come from the touch and not
    // from an obstacle.
    engine::DestroyImmediate(bus);
    RunFor(3.0f);
    EXPECT_FALSE(car->move) << "not even a clear way sets it moving again";
    EXPECT_FLOAT_EQ(Z(*car), stoodAt);
    EXPECT_GT(car->timeTillNextRayCast, TrafficCar::kFrozenSeconds - 6.0f);
}

TEST_F(Cars, APlacementForgetsThePreviousUse) {
    RunFrames(1);
    TrafficCar* car = CarOnRoad(10.0f);
    TrafficLight* light = Light("light", {0.0f, 0.0f, 30.0f});
    light->SwitchPassable(false);
    car->EnteredTrafficLight(light);
    car->TrafficUpdate();
    ASSERT_TRUE(car->stoppingForLight);
    // These three are spoilt by hand, on top of what the red light has already changed: one update
    // at 2 * 30 = 60 per second^2 has taken the speed from 10 to 9. Each value is checked again
    // after the placement.
    car->move = false;
    car->timeTillNextRayCast = TrafficCar::kFrozenSeconds;
    car->GetComponent<engine::RigidBody>()->SetVelocity({3.0f, 0.0f, 0.0f});

    car->Initialize(car->StartWayPoint(), nullptr, nullptr);
    EXPECT_TRUE(car->move);
    EXPECT_FALSE(car->stoppingForLight);
    EXPECT_FALSE(car->currentStoppingForTrafficLight);
    EXPECT_TRUE(car->currentTrafficLights.empty());
    EXPECT_FLOAT_EQ(car->speedIncreasePerSecond, 25.0f);
    EXPECT_FLOAT_EQ(car->movementSpeed, 10.0f);
    EXPECT_FLOAT_EQ(car->targetSpeed, 10.0f);
    // The first delay is drawn at random, so only its range can be checked: above zero and at most
    // one interval.
    EXPECT_GT(car->timeTillNextRayCast, 0.0f);
    EXPECT_LE(car->timeTillNextRayCast, car->baseTimetillNextRaycast);
    EXPECT_EQ(car->GetComponent<engine::RigidBody>()->Velocity(), Vector3::Zero);
}

TEST_F(Cars, FirstLooksAheadOfCarsPlacedTogetherAreSpreadOverTheInterval) {
    WayPoint* a = Point("a", Vector3::Zero);
    Connect(a, Point("b", {0.0f, 0.0f, 100.0f}));
    // Both start outside the range of the draw, so the first car replaces them.
    float earliest = 2.0f;
    float latest = 0.0f;
    for (int i = 0; i < 50; ++i) {
        TrafficCar* car = Car("car " + std::to_string(i), 5.0f);
        car->Initialize(a, nullptr, nullptr);
        earliest = std::min(earliest, car->timeTillNextRayCast);
        latest = std::max(latest, car->timeTillNextRayCast);
    }
    // With 50 even draws over one second, the chance that none falls below 0.2 is 0.8^50, about 1
    // in 70,000, and the same holds for none above 0.8.
    EXPECT_GT(earliest, 0.0f);
    EXPECT_LT(earliest, 0.2f);
    EXPECT_GT(latest, 0.8f);
    EXPECT_LE(latest, 1.0f);
}

TEST_F(Cars, AFreshCarChoosesItsFirstLineWithTheKindsItsTemplateCarries) {
    // The only line forbids cars. A car that is not yet marked as one takes it once; placed again, it is a
    // car and its journey ends there.
    WayPoint* a = Point("a", Vector3::Zero);
    // The first flag is the one for cars and the second the one for pedestrians, so this line is
    // closed to cars alone among those two.
    Connect(a, Point("path", {0.0f, 0.0f, 10.0f}, {false, true, true}));
    TrafficCar* car = Car("car", 5.0f);
    car->Initialize(a, nullptr, nullptr);
    EXPECT_TRUE(car->car);
    EXPECT_FALSE(car->reachedEnd);
    // By the time Initialize returns the car is marked as one, but its line was chosen before
    // that, so the forbidden line is its target here. The second placement finds the mark already
    // set and has no line left to take.
    EXPECT_EQ(car->TargetWayPoint()->Name(), "path");
    car->Initialize(a, nullptr, nullptr);
    EXPECT_TRUE(car->reachedEnd);
}

} // namespace
