/** @file AutopilotDriverTest.cpp The driving bot on the shipped buses: routes driven to a docked stop, red
 * lights, traffic ahead, and a bus that cannot move. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/AutopilotDriver.h"
#include "app/ContentLoader.h"
#include "core/EventSystem.h"
#include "core/ThroughRedLightEvent.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CarController.h"
#include "engine/physics/PressControl.h"
#include "engine/physics/RigidBody.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "level/LevelHandler.h"
#include "tests/app/ShippedContent.h"
#include "tests/support/EngineTest.h"
#include "tests/traffic/LightsTestKit.h"
#include "traffic/BaseParkingGate.h"
#include "traffic/ParkingGate.h"
#include "traffic/RoadTrafficLight.h"
#include "traffic/TrafficCar.h"
#include "traffic/TrafficClass.h"
#include "traffic/TrafficLightGroup.h"
#include "traffic/TrafficLightHandler.h"
#include "traffic/TrainTrafficLight.h"

namespace autopilot_test {

using engine::GameObject;
using engine::Vector3;
using kestrova::AutopilotDriver;

using app_testing::ContentDirectory;

// A route as the city's are: points every two metres from a start pose, through straights and arcs.
class RouteBuilder {
public:
    RouteBuilder(const Vector3& start, float headingDegrees) : at_(start), heading_(headingDegrees) {
        points_.push_back(at_);
    }
    RouteBuilder& Straight(float metres) {
        const int steps = std::max(1, static_cast<int>(std::ceil(metres / kSpacing)));
        for (int i = 0; i < steps; ++i) {
            at_ = at_ + Direction(heading_) * (metres / static_cast<float>(steps));
            points_.push_back(at_);
        }
        return *this;
    }
    // Positive degrees turn right.
    RouteBuilder& Turn(float radius, float degrees) {
        const float length = radius * std::fabs(degrees) * engine::Mathf::Deg2Rad;
        const int steps = std::max(1, static_cast<int>(std::ceil(length / kSpacing)));
        const float turn = degrees / static_cast<float>(steps);
        const float chord = 2.0f * radius * std::sin(0.5f * std::fabs(turn) * engine::Mathf::Deg2Rad);
        for (int i = 0; i < steps; ++i) {
            at_ = at_ + Direction(heading_ + 0.5f * turn) * chord;
            heading_ += turn;
            points_.push_back(at_);
        }
        return *this;
    }
    const std::vector<Vector3>& Points() const { return points_; }

private:
    static constexpr float kSpacing = 2.0f;
    static Vector3 Direction(float degrees) {
        const float radians = degrees * engine::Mathf::Deg2Rad;
        return {std::sin(radians), 0.0f, std::cos(radians)};
    }
    Vector3 at_;
    float heading_;
    std::vector<Vector3> points_;
};

// The bus's distance sideways from the nearest point of a polyline.
float DistanceToRoute(const Vector3& at, const std::vector<Vector3>& route) {
    float best = engine::Mathf::Infinity;
    for (std::size_t i = 0; i + 1 < route.size(); ++i) {
        const Vector3 ab = route[i + 1] - route[i];
        const float t = engine::Mathf::Clamp01(Vector3::Dot(at - route[i], ab) / ab.SqrMagnitude());
        const Vector3 nearest = route[i] + ab * t;
        best = std::min(best, std::hypot(at.x - nearest.x, at.z - nearest.z));
    }
    return best;
}

// Watches a drive frame by frame, as the level does: the brake reading through the level's own hard-brake
// watch, the speed, and how far the bus strays from its route.
class DriveProbe : public engine::Behaviour {
public:
    void OnFrame() override {
        const engine::CarController* controller = car.Get();
        if (controller == nullptr) {
            return;
        }
        const float reading = controller->brakeLevel();
        maxBrake = std::max(maxBrake, reading);
        if (LevelHandler* level = watch.Get()) {
            level->UpdateBrake(reading);
            maxWatch = std::max(maxWatch, level->brakeLevel);
            penalised = penalised || level->brakePenaltyReceived;
        }
        if (route != nullptr) {
            maxStray = std::max(maxStray, DistanceToRoute(controller->GetTransform().Position(), *route));
        }
        lowestKmh = std::min(lowestKmh, controller->speed);
        reversed = reversed || controller->IsReversing();
    }
    void ResetSpeed() { lowestKmh = engine::Mathf::Infinity; }

    engine::Handle<engine::CarController> car;
    engine::Handle<LevelHandler> watch;
    const std::vector<Vector3>* route = nullptr;
    float maxBrake = 0.0f;
    float maxWatch = 0.0f;
    bool penalised = false;
    float maxStray = 0.0f;
    float lowestKmh = engine::Mathf::Infinity;
    bool reversed = false;
};

using traffic_test::RedLightCounter;

// A flat ground, the shipped content, and a bus driven by the bot with the content's first bus unless
// told otherwise.
class AutopilotTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        GameObject* ground = GameObject::Create("ground");
        ground->GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
        ground->AddComponent<engine::BoxCollider>(Vector3{4000.0f, 1.0f, 4000.0f});
        ASSERT_TRUE(loader.LoadAndValidate(ContentDirectory()));
        ASSERT_TRUE(loader.Build());
    }

    // The bus at rest at `at` facing `heading` degrees, its controls held by a fresh driver, watched by a
    // fresh probe. Whatever an earlier call made is taken away first.
    AutopilotDriver& Start(const Vector3& at, float heading, std::size_t busIndex = 0) {
        TakeAway();
        const engine::CarController* bus = loader.Content().buses[busIndex].asset->carTemplate.Get();
        GameObject* made = engine::World::Current().Instantiate(
            bus->GetGameObject(), at, engine::Quaternion::Euler(0.0f, heading, 0.0f));
        car = made->GetComponent<engine::CarController>();
        GameObject* controls = GameObject::Create("controls");
        auto control = [&](const char* name) {
            GameObject* object = GameObject::Create(name, &controls->GetTransform());
            return object->AddComponent<engine::PressControl>();
        };
        car->gasPedalUI = control("gas");
        car->brakePedalUI = control("brake");
        car->leftArrowUI = control("left");
        car->rightArrowUI = control("right");
        car->Initialize();
        driver = controls->AddComponent<AutopilotDriver>();
        driver->car = car;
        driver->gas = car->gasPedalUI;
        driver->brake = car->brakePedalUI;
        driver->left = car->leftArrowUI;
        driver->right = car->rightArrowUI;

        GameObject* watchObject = GameObject::Create("brake watch");
        watchObject->SetActive(false);
        probe = controls->AddComponent<DriveProbe>();
        probe->car = car;
        probe->watch = watchObject->AddComponent<LevelHandler>();
        Keep(made);
        Keep(controls);
        Keep(watchObject);
        RunFrames(10); // settles on its springs
        return *driver;
    }

    // Taken away with the bus by the next Start, unless the test took it away itself.
    GameObject* Keep(GameObject* object) {
        made_.emplace_back(object);
        return object;
    }

    void TakeAway() {
        for (const engine::Handle<GameObject>& object : made_) {
            if (object.Get() != nullptr) {
                engine::DestroyImmediate(object.Get());
            }
        }
        made_.clear();
        groupA = nullptr;
        groupB = nullptr;
        car = nullptr;
        driver = nullptr;
        probe = nullptr;
    }

    // Runs frames until `done` or `seconds` pass; the seconds it took.
    float RunUntil(const std::function<bool()>& done, float seconds) {
        int frames = 0;
        const int limit = static_cast<int>(seconds / kFrameTime);
        while (frames < limit && !done()) {
            RunFrames(1);
            ++frames;
        }
        return static_cast<float>(frames) * kFrameTime;
    }

    Vector3 Position() const { return car->GetTransform().Position(); }
    // The z of the bus's front bumper on a route along +z.
    float FrontZ() const { return Position().z + 6.0f; }
    bool AtRest() const { return car->speed < 0.5f; }

    // A light with a 4 x 3 x 10 trigger zone at `at`, turned `yaw`, its stop line at `line` (world), in
    // group `group`; the light handler over both groups is made once, switching only when told to.
    template <class Light = Traffic::RoadTrafficLight>
    Light* MakeLight(const Vector3& at, float yaw, const Vector3& line) {
        if (groupA == nullptr) {
            groupA = Keep(GameObject::Create("A"))->AddComponent<Traffic::TrafficLightGroup>();
            groupB = Keep(GameObject::Create("B"))->AddComponent<Traffic::TrafficLightGroup>();
            groupA->cancelsOutTheseTrafficGroups.emplace_back(groupB);
            groupB->cancelsOutTheseTrafficGroups.emplace_back(groupA);
        }
        GameObject* object = Keep(GameObject::Create("light"));
        object->GetTransform().SetPosition(at);
        object->GetTransform().SetRotation(engine::Quaternion::Euler(0.0f, yaw, 0.0f));
        object->AddComponent<engine::BoxCollider>(Vector3{4.0f, 3.0f, 10.0f}, Vector3{0.0f, 1.5f, 0.0f})
            ->SetTrigger(true);
        Light* light = object->AddComponent<Light>();
        GameObject* border = GameObject::Create("light border", &object->GetTransform());
        border->GetTransform().SetPosition(line);
        light->border = &border->GetTransform();
        groupA->theTrafficLightsOfThisGroup.emplace_back(light);
        return light;
    }
    Traffic::TrafficLightHandler* MakeHandler() {
        GameObject* object = Keep(GameObject::Create("lights"));
        object->SetActive(false);
        auto* handler = object->AddComponent<Traffic::TrafficLightHandler>();
        handler->timeTillTrafficLightsAreSwitched = 100000.0f;
        handler->allTrafficGroups = {groupA, groupB};
        object->SetActive(true);
        return handler;
    }

    // A standing car of the traffic, as the traffic's kit builds one: kinematic, 2 x 1.5 x 4, on the
    // vehicles' layer, its base at `at`.
    GameObject* MakeTrafficCar(const Vector3& at, bool asAgent) {
        GameObject* object = Keep(GameObject::Create("traffic car"));
        object->SetLayer(9);
        object->GetTransform().SetPosition(at);
        object->AddComponent<engine::BoxCollider>(Vector3{2.0f, 1.5f, 4.0f}, Vector3{0.0f, 0.75f, 0.0f});
        auto* body = object->AddComponent<engine::RigidBody>();
        body->SetKinematic(true);
        body->SetUseGravity(false);
        if (asAgent) {
            object->AddComponent<Traffic::TrafficCar>()->movementSpeed = 0.0f;
        }
        return object;
    }
    // A pedestrian agent standing at `at`, on the default layer (no vehicle look-ahead sees it).
    GameObject* MakePedestrian(const Vector3& at) {
        GameObject* object = Keep(GameObject::Create("pedestrian"));
        object->GetTransform().SetPosition(at);
        object->AddComponent<engine::CapsuleCollider>(0.3f, 1.8f)->SetCenter({0.0f, 0.9f, 0.0f});
        auto* body = object->AddComponent<engine::RigidBody>();
        body->SetKinematic(true);
        body->SetUseGravity(false);
        object->AddComponent<Traffic::TrafficClass>()->pedestrian = true;
        return object;
    }

    ContentLoader loader;
    engine::CarController* car = nullptr;
    AutopilotDriver* driver = nullptr;
    DriveProbe* probe = nullptr;
    Traffic::TrafficLightGroup* groupA = nullptr;
    Traffic::TrafficLightGroup* groupB = nullptr;

private:
    std::vector<engine::Handle<GameObject>> made_;
};

} // namespace autopilot_test

namespace {

using autopilot_test::AutopilotTest;
using autopilot_test::RouteBuilder;
using engine::GameObject;
using engine::Vector3;
using kestrova::AutopilotDriver;

float Length(const std::vector<Vector3>& route) {
    float length = 0.0f;
    for (std::size_t i = 1; i < route.size(); ++i) {
        length += Vector3::Distance(route[i], route[i - 1]);
    }
    return length;
}

struct RouteRow {
    const char* name;
    std::vector<Vector3> route;
    float minAverageKmh;
};

std::vector<RouteRow> Routes() {
    const Vector3 origin{0.0f, 0.0f, 0.0f};
    return {
        {"straight 200 m", RouteBuilder(origin, 0.0f).Straight(200.0f).Points(), 20.0f},
        {"junction turn right",
         RouteBuilder(origin, 0.0f).Straight(60.0f).Turn(15.0f, 90.0f).Straight(50.0f).Points(), 15.0f},
        {"junction turn left",
         RouteBuilder(origin, 0.0f).Straight(60.0f).Turn(15.0f, -90.0f).Straight(50.0f).Points(), 15.0f},
        // Two arcs of 39 m shift the lane 6 m to the right over 30 m, then 20 m straight to the stop.
        {"pulling in 6 m to the right",
         RouteBuilder(origin, 0.0f)
             .Straight(40.0f)
             .Turn(39.0f, 22.62f)
             .Turn(39.0f, -22.62f)
             .Straight(20.0f)
             .Points(),
         15.0f},
    };
}

TEST_F(AutopilotTest, EachRouteEndsDockedAtASensibleSpeedWithoutHardBraking) {
    for (const RouteRow& row : Routes()) {
        SCOPED_TRACE(row.name);
        AutopilotDriver& bot = Start(row.route.front(), 0.0f);
        probe->route = &row.route;
        bot.Drive(row.route);
        const float limit = Length(row.route) / (row.minAverageKmh / 3.6f);
        const float took = RunUntil([&] { return bot.Arrived(); }, limit);
        RecordProperty(row.name, std::to_string(took) + " s, brake " + std::to_string(probe->maxBrake) +
                                     ", off route " + std::to_string(probe->maxStray) + " m");

        EXPECT_TRUE(bot.Arrived()) << "within " << limit << " s";
        EXPECT_EQ(bot.Holding(), AutopilotDriver::Hold::RouteEnd);
        EXPECT_LE(probe->maxBrake, bot.settings.brakeCap);
        EXPECT_FALSE(probe->penalised);
        EXPECT_LT(probe->maxWatch, 0.1f) << "the hard-brake watch only ever drains";
        EXPECT_LE(probe->maxStray, 1.0f) << "kept to its lane";
        EXPECT_FALSE(probe->reversed);
        EXPECT_FALSE(bot.Stuck());
        // Stays docked: standing on gentle pulses never selects reverse.
        RunFor(3.0f);
        EXPECT_TRUE(bot.Arrived());
        EXPECT_FALSE(probe->reversed);
        EXPECT_LE(car->brakeLevel(), bot.settings.standingBrakeCap);
    }
}

TEST_F(AutopilotTest, EveryShippedBusDocksAfterAJunctionTurn) {
    const RouteRow row = Routes()[1];
    for (std::size_t bus = 0; bus < loader.Content().buses.size(); ++bus) {
        SCOPED_TRACE(loader.Content().buses[bus].id);
        AutopilotDriver& bot = Start(row.route.front(), 0.0f, bus);
        probe->route = &row.route;
        bot.Drive(row.route);
        RunUntil([&] { return bot.Arrived(); }, Length(row.route) / (row.minAverageKmh / 3.6f));
        EXPECT_TRUE(bot.Arrived());
        EXPECT_LE(probe->maxBrake, bot.settings.brakeCap);
        EXPECT_LE(probe->maxStray, 1.0f);
    }
}

// The straight road of the light and traffic cases: along +z from the origin.
std::vector<Vector3> Road() {
    return RouteBuilder({0.0f, 0.0f, 0.0f}, 0.0f).Straight(220.0f).Points();
}

TEST_F(AutopilotTest, RedLightsAheadHoldTheBusAtTheirLineUntilGreenAndOthersDoNot) {
    enum class Light { Road, Crossing };
    struct Row {
        const char* name;
        Light kind;
        float yaw;
        Vector3 light;
        Vector3 line;
        // Metres between the bus's front and the line when the light turns red; 0: red from the start.
        float redAt;
        bool stops;
    };
    const std::vector<Row> rows = {
        {"red ahead, facing the bus's way",
         Light::Road,
         0.0f,
         {0.0f, 0.0f, 100.0f},
         {0.0f, 0.0f, 105.0f},
         0.0f,
         true},
        {"red ahead, its negative x along the road",
         Light::Road,
         90.0f,
         {0.0f, 0.0f, 100.0f},
         {0.0f, 0.0f, 105.0f},
         0.0f,
         true},
        {"a level crossing's lights flashing",
         Light::Crossing,
         0.0f,
         {0.0f, 0.0f, 100.0f},
         {0.0f, 0.0f, 105.0f},
         0.0f,
         true},
        // Its stop line as close to the bus's lane as one drawn on the road's middle: only the way the light
        // faces tells it is not the bus's.
        {"red for the oncoming lane",
         Light::Road,
         180.0f,
         {-3.5f, 0.0f, 110.0f},
         {-2.0f, 0.0f, 115.0f},
         0.0f,
         false},
        {"turning red 8 m before the bus",
         Light::Road,
         0.0f,
         {0.0f, 0.0f, 100.0f},
         {0.0f, 0.0f, 105.0f},
         8.0f,
         false},
    };
    const std::vector<Vector3> road = Road();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AutopilotDriver& bot = Start(road.front(), 0.0f);
        if (row.kind == Light::Crossing) {
            MakeLight<Traffic::TrainTrafficLight>(row.light, row.yaw, row.line);
        } else {
            MakeLight(row.light, row.yaw, row.line);
        }
        Traffic::TrafficLightHandler* handler = MakeHandler();
        handler->ForceLightsPassable(row.redAt > 0.0f ? groupA : groupB);
        auto* counter =
            Keep(GameObject::Create("red lights"))->AddComponent<autopilot_test::RedLightCounter>();
        bot.Drive(road);

        if (row.redAt > 0.0f) {
            RunUntil([&] { return FrontZ() >= row.line.z - row.redAt; }, 30.0f);
            ASSERT_GT(car->speed, bot.settings.lightApproachKmh) << "at the speed a green light is passed at";
            handler->ForceLightsPassable(groupB);
        } else {
            RunUntil([&] { return Position().z > 30.0f; }, 30.0f);
        }
        probe->ResetSpeed();
        if (!row.stops) {
            RunUntil([&] { return Position().z > row.line.z + 10.0f; }, 30.0f);
            EXPECT_GT(probe->lowestKmh, bot.settings.lightApproachKmh - 2.0f) << "drove on as a player would";
            EXPECT_LE(probe->maxBrake, bot.settings.brakeCap);
            RunUntil([&] { return bot.Arrived(); }, 30.0f);
            EXPECT_TRUE(bot.Arrived());
            continue;
        }
        RunUntil([&] { return AtRest(); }, 30.0f);
        EXPECT_LT(FrontZ(), row.line.z) << "stopped before the line";
        EXPECT_GT(FrontZ(), row.line.z - bot.settings.lightMargin - 2.0f) << "close to it";
        EXPECT_EQ(bot.Holding(), row.kind == Light::Crossing ? AutopilotDriver::Hold::CrossingLight
                                                             : AutopilotDriver::Hold::RedLight);
        const float stoodAt = Position().z;
        RunFor(bot.settings.stuckSeconds + 5.0f);
        EXPECT_NEAR(Position().z, stoodAt, 0.1f) << "stood while red";
        EXPECT_FALSE(bot.Stuck()) << "waiting for a light is not being stuck";

        handler->ForceLightsPassable(groupA);
        RunUntil([&] { return bot.Arrived(); }, 40.0f);
        EXPECT_TRUE(bot.Arrived()) << "went on at green";
        EXPECT_EQ(counter->count, 0);
        EXPECT_LE(probe->maxBrake, bot.settings.brakeCap);
        EXPECT_FALSE(probe->penalised);
        EXPECT_FALSE(probe->reversed);
    }
}

// The lights switch without warning: a green one is approached slowly enough that a red coming on a few
// metres before the bus is still stopped for, firmly, rather than run.
TEST_F(AutopilotTest, GreenLightsAreApproachedSoThatALateRedIsStillStoppedFor) {
    const std::vector<Vector3> road = Road();
    AutopilotDriver& bot = Start(road.front(), 0.0f);
    MakeLight({0.0f, 0.0f, 100.0f}, 0.0f, {0.0f, 0.0f, 105.0f});
    Traffic::TrafficLightHandler* handler = MakeHandler();
    handler->ForceLightsPassable(groupA);
    auto* counter = Keep(GameObject::Create("red lights"))->AddComponent<autopilot_test::RedLightCounter>();
    bot.Drive(road);
    RunUntil([&] { return FrontZ() >= 105.0f - 14.0f; }, 30.0f);
    EXPECT_LE(car->speed, bot.settings.lightApproachKmh + 10.0f) << "slowed for the light though it is green";
    handler->ForceLightsPassable(groupB);
    probe->ResetSpeed();
    RunUntil([&] { return AtRest(); }, 30.0f);
    EXPECT_LT(FrontZ(), 105.0f) << "stopped before the line";
    EXPECT_EQ(bot.Holding(), AutopilotDriver::Hold::RedLight);
    EXPECT_LE(probe->maxBrake, bot.settings.firmBrakeCap);
    EXPECT_FALSE(probe->penalised);
    handler->ForceLightsPassable(groupA);
    RunUntil([&] { return bot.Arrived(); }, 40.0f);
    EXPECT_TRUE(bot.Arrived());
    EXPECT_EQ(counter->count, 0);
}

TEST_F(AutopilotTest, TrafficInTheLaneHoldsTheBusBehindItUntilItHasGone) {
    enum class Thing { Car, BareBox, Pedestrian };
    struct Row {
        const char* name;
        Thing thing;
        Vector3 at;
        float nearEdge; // z of the side facing the bus
        bool stops;
    };
    const std::vector<Row> rows = {
        {"a traffic car in the lane", Thing::Car, {0.0f, 0.0f, 100.0f}, 98.0f, true},
        {"a box on the vehicles' layer", Thing::BareBox, {0.0f, 0.0f, 100.0f}, 98.0f, true},
        {"a pedestrian off the lane's middle", Thing::Pedestrian, {1.0f, 0.0f, 100.0f}, 99.7f, true},
        {"a traffic car in the next lane", Thing::Car, {-3.5f, 0.0f, 100.0f}, 98.0f, false},
    };
    const std::vector<Vector3> road = Road();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AutopilotDriver& bot = Start(road.front(), 0.0f);
        GameObject* thing = row.thing == Thing::Pedestrian ? MakePedestrian(row.at)
                                                           : MakeTrafficCar(row.at, row.thing == Thing::Car);
        bot.Drive(road);
        RunUntil([&] { return Position().z > 30.0f; }, 30.0f);
        if (!row.stops) {
            probe->ResetSpeed();
            RunUntil([&] { return Position().z > row.at.z + 10.0f; }, 30.0f);
            EXPECT_GT(probe->lowestKmh, 25.0f);
            continue;
        }
        RunUntil([&] { return AtRest(); }, 30.0f);
        EXPECT_LT(FrontZ(), row.nearEdge - 2.0f) << "a gap in front";
        EXPECT_GT(FrontZ(), row.nearEdge - bot.settings.trafficGap - 2.0f) << "but not a long one";
        EXPECT_EQ(bot.Holding(), AutopilotDriver::Hold::Traffic);
        RunFor(bot.settings.stuckSeconds + 2.0f);
        EXPECT_FALSE(bot.Stuck());

        engine::DestroyImmediate(thing);
        RunUntil([&] { return bot.Arrived(); }, 40.0f);
        EXPECT_TRUE(bot.Arrived()) << "went on once it had gone";
        EXPECT_LE(probe->maxBrake, bot.settings.brakeCap);
        EXPECT_FALSE(probe->penalised);
    }
}

// Cars crossing a junction do not look sideways for the bus: it waits at the junction's edge while one moves
// inside, and goes on past one that only stands there (for the bus, or frozen), or the two would wait for
// each other for good.
TEST_F(AutopilotTest, AJunctionIsEnteredOnlyWhileNoCarMovesInIt) {
    const std::vector<Vector3> road = Road();
    const Vector3 junction{0.0f, 0.0f, 120.0f};
    AutopilotDriver& bot = Start(road.front(), 0.0f);
    bot.junctions = {junction};
    // Off the bus's lane, inside the junction's circle.
    GameObject* crossing = MakeTrafficCar(junction + Vector3{8.0f, 0.0f, 0.0f}, true);
    auto* other = crossing->GetComponent<Traffic::TrafficCar>();
    other->move = true;
    bot.Drive(road);
    RunUntil([&] { return Position().z > 50.0f && AtRest(); }, 40.0f);
    EXPECT_GT(FrontZ(), junction.z - bot.settings.junctionRadius - bot.settings.trafficGap - 2.0f)
        << "came up to it";
    EXPECT_LT(FrontZ(), junction.z - bot.settings.junctionRadius) << "waited outside the junction";
    EXPECT_EQ(bot.Holding(), AutopilotDriver::Hold::Traffic);
    RunFor(3.0f);
    EXPECT_TRUE(AtRest());

    other->move = false;
    RunUntil([&] { return Position().z > junction.z + 10.0f; }, 30.0f);
    EXPECT_GT(Position().z, junction.z + 10.0f) << "went on past a car standing in the junction";
    RunUntil([&] { return bot.Arrived(); }, 40.0f);
    EXPECT_TRUE(bot.Arrived());
    EXPECT_FALSE(probe->penalised);
}

TEST_F(AutopilotTest, TrafficAppearingCloseAheadIsStoppedForFirmlyWithoutAPenalty) {
    const std::vector<Vector3> road = Road();
    AutopilotDriver& bot = Start(road.front(), 0.0f);
    bot.Drive(road);
    RunUntil([&] { return car->speed > 33.0f; }, 30.0f);
    // Its rear 28 m ahead of the bus's front: more than ordinary braking can stop in before the gap.
    const float rear = FrontZ() + 28.0f;
    MakeTrafficCar({0.0f, 0.0f, rear + 2.0f}, true);
    RunUntil([&] { return AtRest(); }, 20.0f);
    EXPECT_LT(FrontZ(), rear - 0.5f) << "did not touch it";
    EXPECT_GT(probe->maxBrake, bot.settings.brakeCap) << "braked firmly";
    EXPECT_LE(probe->maxBrake, bot.settings.firmBrakeCap);
    EXPECT_FALSE(probe->penalised);
}

TEST_F(AutopilotTest, ABusThatCannotGetOnOrCannotDockReportsStuck) {
    struct Row {
        const char* name;
        std::vector<Vector3> route;
        bool wall;
        const char* says;
    };
    const Vector3 origin{0.0f, 0.0f, 0.0f};
    const std::vector<Row> rows = {
        // As a kerb or a building the bus has run into: no traffic, on no vehicle layer.
        {"against a wall", Road(), true, "with nothing ahead of it"},
        // Its last metres hook round a right angle no bus can follow.
        {"at a stop it cannot line up with",
         RouteBuilder(origin, 0.0f).Straight(60.0f).Turn(1.0f, 90.0f).Straight(1.0f).Points(), false,
         "without being docked"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AutopilotDriver& bot = Start(origin, 0.0f);
        if (row.wall) {
            GameObject* wall = Keep(GameObject::Create("wall"));
            wall->GetTransform().SetPosition({0.0f, 1.5f, 12.0f});
            wall->AddComponent<engine::BoxCollider>(Vector3{8.0f, 3.0f, 1.0f});
        }
        bot.Drive(row.route);
        RunFor(5.0f);
        EXPECT_FALSE(bot.Stuck());
        RunUntil([&] { return bot.Stuck(); }, bot.settings.stuckSeconds + 30.0f);
        EXPECT_TRUE(bot.Stuck());
        EXPECT_FALSE(bot.Arrived());
        EXPECT_EQ(log.Count(engine::LogLevel::Warning, row.says), 1);
    }
}

TEST_F(AutopilotTest, StopBringsACruisingBusToRestGentlyAndHoldsIt) {
    const std::vector<Vector3> road = Road();
    AutopilotDriver& bot = Start(road.front(), 0.0f);
    bot.Drive(road);
    RunUntil([&] { return car->speed > 30.0f; }, 30.0f);
    bot.Stop();
    EXPECT_FALSE(bot.Driving());
    RunUntil([&] { return AtRest(); }, 20.0f);
    const Vector3 stood = Position();
    RunFor(5.0f);
    EXPECT_LT(Vector3::Distance(Position(), stood), 0.1f);
    EXPECT_FALSE(probe->reversed);
    EXPECT_FALSE(car->gasPedalUI->Pressed());
    EXPECT_LE(probe->maxBrake, bot.settings.brakeCap);
    EXPECT_FALSE(probe->penalised);
}

TEST_F(AutopilotTest, ARouteWithoutTwoDistinctPointsIsRefusedWithAWarning) {
    AutopilotDriver& bot = Start({0.0f, 0.0f, 0.0f}, 0.0f);
    bot.Drive({{0.0f, 0.0f, 10.0f}, {0.0f, 0.0f, 10.0f}});
    EXPECT_FALSE(bot.Driving());
    EXPECT_TRUE(bot.Route().empty());
    EXPECT_FALSE(bot.Arrived());
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "fewer than two distinct"), 1);
    RunFor(2.0f);
    EXPECT_LT(Position().z, 0.1f) << "the bus stays where it is";
}

TEST_F(AutopilotTest, APauseMidDriveIsNotBeingStuckAndTheDriveGoesOnAfterIt) {
    const std::vector<Vector3> road = Road();
    AutopilotDriver& bot = Start(road.front(), 0.0f);
    bot.Drive(road);
    RunUntil([&] { return car->speed > 30.0f; }, 30.0f);
    car->Pause();
    RunFor(bot.settings.stuckSeconds + 5.0f);
    EXPECT_FALSE(bot.Stuck());
    EXPECT_FALSE(car->gasPedalUI->Pressed()) << "nothing held while the bus is frozen";
    car->ContinueFromPause();
    RunUntil([&] { return bot.Arrived(); }, 40.0f);
    EXPECT_TRUE(bot.Arrived());
    EXPECT_FALSE(probe->penalised) << "the freeze's reading of 100 is not braking";
}

TEST_F(AutopilotTest, AClosedGateHoldsTheBusBeforeItsBarUntilItHasOpened) {
    struct Row {
        const char* name;
        bool opensForTheBus; // a parking gate with its zone before the bar, else a crossing's gate
    };
    const std::vector<Vector3> road = Road();
    for (const Row& row :
         {Row{"a level crossing's gate", false}, Row{"a parking gate opening for the bus", true}}) {
        SCOPED_TRACE(row.name);
        AutopilotDriver& bot = Start(road.front(), 0.0f);
        GameObject* object = Keep(GameObject::Create("gate"));
        object->SetActive(false);
        object->GetTransform().SetPosition({0.0f, 0.0f, 100.0f});
        GameObject* bar = GameObject::Create("bar", &object->GetTransform());
        BaseParkingGate* gate = nullptr;
        if (row.opensForTheBus) {
            object->AddComponent<engine::BoxCollider>(Vector3{4.0f, 3.0f, 10.0f}, Vector3{0.0f, 1.5f, -5.0f})
                ->SetTrigger(true);
            gate = object->AddComponent<ParkingGate>();
        } else {
            gate = object->AddComponent<BaseParkingGate>();
        }
        gate->parkingGate = &bar->GetTransform();
        gate->openedRotation = {0.0f, 0.0f, 90.0f};
        object->SetActive(true);
        bot.Drive(road);

        // Whether the bar was fully up when the bus's front crossed its line.
        bool passedClosed = false;
        float lastFront = FrontZ();
        auto watchBar = [&] {
            if (lastFront <= 100.0f && FrontZ() > 100.0f) {
                passedClosed = !gate->CurrentlyOpened() || gate->Moving();
            }
            lastFront = FrontZ();
        };
        if (!row.opensForTheBus) {
            RunUntil([&] { return Position().z > 30.0f && AtRest(); }, 40.0f);
            EXPECT_LT(FrontZ(), 100.0f - bot.settings.gateGap + 0.5f);
            EXPECT_GT(FrontZ(), 100.0f - bot.settings.gateGap - 2.0f);
            EXPECT_EQ(bot.Holding(), AutopilotDriver::Hold::Gate);
            RunFor(3.0f);
            gate->Open();
        }
        RunUntil(
            [&] {
                watchBar();
                return bot.Arrived();
            },
            60.0f);
        EXPECT_TRUE(bot.Arrived());
        EXPECT_FALSE(passedClosed) << "never under a bar that was not fully up";
        EXPECT_LE(probe->maxBrake, bot.settings.brakeCap);
    }
}

TEST_F(AutopilotTest, ABusLeftInReverseIsPutBackInDriveAndDrivesOn) {
    const std::vector<Vector3> road = RouteBuilder({0.0f, 0.0f, 0.0f}, 0.0f).Straight(80.0f).Points();
    AutopilotDriver& bot = Start(road.front(), 0.0f);
    bot.SetEnabled(false);
    // A player's brake held at a standstill selects reverse, then drives the bus backwards a little.
    car->brakePedalUI->SetHeld(true);
    RunUntil([&] { return car->ForwardSpeedKmh() < -5.0f; }, 10.0f);
    car->brakePedalUI->SetHeld(false);
    ASSERT_TRUE(car->IsReversing());
    probe->watch->brakeLevel = 0.0f; // what the player's brake put there is not the bot's
    probe->maxWatch = 0.0f;
    bot.SetEnabled(true);
    bot.Drive(road);
    RunUntil([&] { return bot.Arrived(); }, 40.0f);
    EXPECT_TRUE(bot.Arrived());
    EXPECT_FALSE(car->IsReversing());
    // Leaving reverse needs the gas, which brakes in reverse, held for the controller's delay; backing up
    // is slowed with pulses.
    EXPECT_LT(probe->maxWatch, 0.5f);
    EXPECT_FALSE(probe->penalised);
}

} // namespace
