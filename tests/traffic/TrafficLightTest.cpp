/** @file TrafficLightTest.cpp Light groups switching on demand, the random start, lamps, cars stopping at red
 * and going at green, and the bus running red lights. */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/media/MeshRenderer.h"
#include "tests/traffic/LightsTestKit.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using Traffic::RoadTrafficLight;
using Traffic::TrafficLight;
using Traffic::WayPoint;
using traffic_test::LightsTest;

class Lights : public LightsTest {};

TEST_F(Lights, DemandSwitchesGroupsAtMostOncePerInterval) {
    // Each row: groups and conflicts, the group forced green at the start, then steps of demand and time,
    // each followed by the groups that must be green.
    struct Step {
        std::string demand; // groups whose lights are touched, in order
        float seconds;
        std::string green;
    };
    struct Row {
        const char* name;
        std::string groups;
        std::vector<std::string> conflicts;
        char start;
        std::vector<Step> steps;
    };
    const std::vector<Row> rows = {
        {"demand for a red group waits out the interval, then turns it green and its conflict red",
         "AB",
         {"AB"},
         'A',
         {{"B", 1.0f, "A"}, {"", 2.1f, "B"}}},
        {"demand for the green group queues nothing", "AB", {"AB"}, 'A', {{"A", 3.1f, "A"}, {"", 5.0f, "A"}}},
        {"two conflicting demands: the first turns green, the second waits a whole interval more",
         "ABC",
         {"AB", "AC", "BC"},
         'A',
         {{"BC", 3.1f, "B"}, {"", 2.8f, "B"}, {"", 0.3f, "C"}}},
        {"demand later than the interval switches in the next frame",
         "AB",
         {"AB"},
         'A',
         {{"", 5.0f, "A"}, {"B", 1.0f / 60.0f, "B"}, {"A", 2.9f, "B"}, {"", 0.2f, "A"}}},
        {"a group named by neither end of a switch keeps its state",
         "ABC",
         {"AB"},
         'A',
         {{"", 0.0f, "AC"}, {"B", 3.1f, "BC"}}},
        {"demand for a group already queued queues it once",
         "AB",
         {"AB"},
         'A',
         {{"BB", 3.1f, "B"}, {"", 3.1f, "B"}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Groups(row.groups, row.conflicts);
        std::vector<TrafficLight*> lights;
        for (char group : row.groups) {
            lights.push_back(Light(std::string("light ") + group, std::string(1, group)));
        }
        Traffic::TrafficLightHandler* handler = Handler();
        handler->ForceLightsPassable(Group(row.start));
        for (std::size_t i = 0; i < row.steps.size(); ++i) {
            const Step& step = row.steps[i];
            SCOPED_TRACE("step " + std::to_string(i));
            for (char group : step.demand) {
                lights[static_cast<std::size_t>(group - 'A')]->OnTriggerEnter(Thing());
            }
            RunFor(step.seconds);
            EXPECT_EQ(Green(), step.green);
            for (std::size_t l = 0; l < lights.size(); ++l) {
                EXPECT_EQ(lights[l]->Passable(), step.green.find(row.groups[l]) != std::string::npos);
            }
        }
        ClearLights();
    }
}

TEST_F(Lights, TheRandomStartGreensAConsistentSetWhateverTheDraw) {
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        engine::Random::Seed(seed);
        Groups("ABCD", {"AB", "AC", "BC"});
        (void)Handler();
        const std::string green = Green();
        // Exactly one of the three that cancel each other; D cancels nothing and nothing cancels it.
        EXPECT_EQ(green.size(), 2u);
        EXPECT_EQ(green.back(), 'D');
        ClearLights();
    }
}

TEST_F(Lights, AGroupThatCancelsItselfIsLoggedAndNotTurnedRedByItself) {
    Groups("AB", {"AB"});
    Cancels('A', 'A');
    Cancels('B', 'B');
    (void)Handler();
    // Only the group drawn green looks at its own list; the other is placed red by it.
    const std::string green = Green();
    ASSERT_EQ(green.size(), 1u) << "the drawn group stays green";
    EXPECT_EQ(log.Count(engine::LogLevel::Error,
                        "TrafficLightGroup " + green + " includes itself as a canceled out traffic group."),
              1);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "includes itself"), 1);
}

TEST_F(Lights, ALightIsGreenOnlyWhileAllItsGroupsAreAndALightInNoGroupIsAlwaysGreen) {
    Groups("ABC", {"AB"});
    TrafficLight* shared = Light("shared", "AC");
    TrafficLight* loose = Light("loose", "");
    Traffic::TrafficLightHandler* handler = Handler();
    ASSERT_EQ(shared->TheGroupsIBelongTo().size(), 2u);
    EXPECT_EQ(handler->allTrafficLights.size(), 1u) << "a light in two groups is listed once";

    handler->ForceLightsPassable(Group('A'));
    EXPECT_TRUE(shared->Passable());
    handler->ForceLightsNotPassable(Group('C'));
    EXPECT_FALSE(shared->Passable());
    handler->ForceLightsPassable(Group('C'));
    handler->ForceLightsPassable(Group('B'));
    EXPECT_FALSE(shared->Passable()) << "A turned red with B";

    loose->SwitchPassable(false);
    loose->OnTriggerEnter(Thing());
    EXPECT_TRUE(handler->nextTrafficLightGroups.empty()) << "a light in no group asks for nothing";
    EXPECT_TRUE(loose->CheckIfTurnedOn());
    EXPECT_TRUE(loose->Passable());
}

TEST_F(Lights, WhilePausedQueuedGroupsWaitAndSwitchOnceResumed) {
    Groups("AB", {"AB"});
    TrafficLight* b = Light("b", "B");
    Traffic::TrafficLightHandler* handler = Handler();
    handler->ForceLightsPassable(Group('A'));
    handler->PauseCalculateNextTrafficGroups();
    b->OnTriggerEnter(Thing());
    RunFor(10.0f);
    EXPECT_EQ(Green(), "A");
    handler->UnPauseCalculateNextTrafficGroupsSwitch();
    RunFor(3.1f);
    EXPECT_EQ(Green(), "B");
}

TEST_F(Lights, RoadLampsShowTheLightsState) {
    Groups("AB", {"AB"});
    auto lamp = [](const std::string& name) {
        return GameObject::Create(name)->AddComponent<engine::MeshRenderer>();
    };
    engine::MeshRenderer* green = lamp("green");
    engine::MeshRenderer* red = lamp("red");
    GameObject* object = GameObject::Create("light");
    object->SetActive(false);
    auto* light = object->AddComponent<RoadTrafficLight>();
    light->greenLights = {green, nullptr};
    light->redLights = {red};
    Group('A')->theTrafficLightsOfThisGroup.emplace_back(light);
    object->SetActive(true);
    EXPECT_TRUE(green->Enabled());
    EXPECT_FALSE(red->Enabled()) << "set up green, the lamps show it before any switch";

    Traffic::TrafficLightHandler* handler = Handler();
    handler->ForceLightsPassable(Group('A'));
    EXPECT_TRUE(green->Enabled());
    EXPECT_FALSE(red->Enabled());
    handler->ForceLightsPassable(Group('B'));
    EXPECT_FALSE(green->Enabled());
    EXPECT_TRUE(red->Enabled());
}

TEST_F(Lights, TheBusRaisesOneEventPerRedLightPassedOnItsFarSide) {
    struct Row {
        const char* name;
        bool red;
        float exitX; // where the bus's collider is, in the light's local x, when it leaves
        int events;
    };
    const std::vector<Row> rows = {
        {"red, left on the negative side", true, -3.0f, 1},
        {"red, left on the positive side", true, 3.0f, 0},
        {"green", false, -3.0f, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        traffic_test::RedLightCounter* counter = Counter();
        Groups("AB", {"AB"});
        // Turned a quarter round: the light's local x is world -z.
        TrafficLight* light = Light("light", "A", {10.0f, 0.0f, 0.0f});
        light->GetTransform().SetRotation(engine::Quaternion::Euler(0.0f, 90.0f, 0.0f));
        Traffic::TrafficLightHandler* handler = Handler();
        handler->ForceLightsPassable(Group(row.red ? 'B' : 'A'));
        GameObject* bus = GameObject::Create("bus");
        bus->SetTag("Player");
        auto* body = bus->AddComponent<engine::BoxCollider>();
        light->OnTriggerEnter(*body);
        bus->GetTransform().SetPosition({10.0f, 0.0f, -row.exitX});
        light->OnTriggerExit(*body);
        EXPECT_EQ(counter->count, row.events);
        // The next pass is tested afresh.
        light->OnTriggerEnter(*body);
        light->OnTriggerExit(*body);
        EXPECT_EQ(counter->count, 2 * row.events);
        ClearLights();
    }
}

TEST_F(Lights, ABusWhoseFrontWasOverTheLineWhenTheLightTurnedRedIsNotBookedForIt) {
    // The light's stop line at local x = -3, the bus 12 long along x driving toward -x: its front is at its
    // centre's x - 6.
    struct Row {
        const char* name;
        float centreAtRed; // the bus's centre when the light turns red
        int events;
    };
    const std::vector<Row> rows = {
        {"front over the line", 2.0f, 0},
        {"front a metre short of the line", 4.0f, 1},
        {"front touching the line", 3.0f, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        traffic_test::RedLightCounter* counter = Counter();
        Groups("AB", {"AB"});
        TrafficLight* light = Light("light", "A");
        light->border->SetLocalPosition({-3.0f, 0.0f, 0.0f});
        Traffic::TrafficLightHandler* handler = Handler();
        handler->ForceLightsPassable(Group('A'));
        GameObject* bus = GameObject::Create("bus");
        bus->SetTag("Player");
        auto* body = bus->AddComponent<engine::BoxCollider>(Vector3{12.0f, 2.6f, 2.5f}, Vector3::Zero);
        bus->GetTransform().SetPosition({8.0f, 0.0f, 0.0f});
        light->OnTriggerEnter(*body);
        bus->GetTransform().SetPosition({row.centreAtRed, 0.0f, 0.0f});
        handler->ForceLightsPassable(Group('B'));
        ASSERT_FALSE(light->Passable());
        bus->GetTransform().SetPosition({-10.0f, 0.0f, 0.0f});
        light->OnTriggerExit(*body);
        EXPECT_EQ(counter->count, row.events);
        // What the bus did on one pass is forgotten on the next: entering at red and leaving is a red run.
        bus->GetTransform().SetPosition({8.0f, 0.0f, 0.0f});
        light->OnTriggerEnter(*body);
        bus->GetTransform().SetPosition({-10.0f, 0.0f, 0.0f});
        light->OnTriggerExit(*body);
        EXPECT_EQ(counter->count, row.events + 1);
        ClearLights();
    }
}

TEST_F(Lights, ABusWithTwoCollidersIsTestedAtItsFirstAndItsLastExit) {
    traffic_test::RedLightCounter* counter = Counter();
    Groups("AB", {"AB"});
    TrafficLight* light = Light("light", "A");
    Handler()->ForceLightsPassable(Group('B'));
    GameObject* bus = GameObject::Create("bus");
    bus->SetTag("Player");
    bus->GetTransform().SetPosition({-3.0f, 0.0f, 0.0f});
    GameObject* rear = GameObject::Create("rear", &bus->GetTransform());
    rear->SetTag("Player");
    auto* front = bus->AddComponent<engine::BoxCollider>();
    auto* back = rear->AddComponent<engine::BoxCollider>();

    light->OnTriggerEnter(*front);
    light->OnTriggerEnter(*back);
    EXPECT_EQ(light->playersEntered, 2);
    light->OnTriggerExit(*front);
    EXPECT_EQ(counter->count, 1);
    EXPECT_TRUE(light->playerPenaltilizied);
    light->OnTriggerExit(*back);
    EXPECT_EQ(counter->count, 2) << "the last exit clears the mark and tests again";
    light->OnTriggerExit(*back);
    EXPECT_EQ(counter->count, 2) << "an exit with nobody inside is ignored";
    light->OnTriggerExit(Thing());
    EXPECT_EQ(counter->count, 2) << "colliders not tagged Player are ignored";
}

TEST_F(Lights, ABusDestroyedInsideTheZoneIsForgottenAndTheNextBusIsBookedOncePerPass) {
    // A restart destroys the bus inside the zone, and its exit never comes.
    traffic_test::RedLightCounter* counter = Counter();
    Groups("AB", {"AB"});
    TrafficLight* light = Light("light", "A");
    Handler()->ForceLightsPassable(Group('B'));
    GameObject* old = GameObject::Create("old bus");
    old->SetTag("Player");
    light->OnTriggerEnter(*old->AddComponent<engine::BoxCollider>());
    engine::DestroyImmediate(old);

    GameObject* bus = GameObject::Create("bus");
    bus->SetTag("Player");
    bus->GetTransform().SetPosition({-3.0f, 0.0f, 0.0f});
    auto* body = bus->AddComponent<engine::BoxCollider>();
    for (int pass = 1; pass <= 3; ++pass) {
        light->OnTriggerEnter(*body);
        EXPECT_EQ(light->playersEntered, 1) << "pass " << pass;
        light->OnTriggerExit(*body);
        EXPECT_EQ(counter->count, pass) << "one booking per pass through red";
    }
}

TEST_F(Lights, ACarDrivingIntoARedLightsZoneStopsBeforeTheLineAndGoesWhenItsDemandTurnsItGreen) {
    Groups("AB", {"AB"});
    // The car's road runs along +z through the light's zone (z -5..5); the stop line is at z = 5.
    RoadTrafficLight* light = Light("light", "A", {0.0f, 0.0f, 20.0f});
    Traffic::TrafficLightHandler* handler = Handler();
    handler->ForceLightsPassable(Group('B'));
    WayPoint* from = Point("from", Vector3::Zero);
    WayPoint* to = Point("to", {0.0f, 0.0f, 200.0f});
    Connect(from, to);
    Traffic::TrafficCar* car = Car("car", 8.0f);
    car->timeTillNextRayCast = Traffic::TrafficCar::kFrozenSeconds;
    car->Initialize(from, nullptr, nullptr);
    Drive(car);
    RunFor(2.0f);
    ASSERT_FALSE(light->Passable());

    RunFor(0.8f);
    EXPECT_TRUE(car->stoppingForLight) << "the car's body entered the zone";
    EXPECT_EQ(handler->nextTrafficLightGroups.size(), 1u) << "its entry asked for the light's group";

    // Stop well before the far end of the zone, then stand until the handler's switch comes.
    float stoodAt = 0.0f;
    for (int i = 0; i < 60 && !light->Passable(); ++i) {
        RunFrames(1);
        stoodAt = car->GetTransform().Position().z;
    }
    EXPECT_LT(car->GetTransform().Position().z, 25.0f + 0.5f);
    EXPECT_GT(stoodAt, 12.0f) << "its front in the zone";
    RunFor(3.5f);
    EXPECT_TRUE(light->Passable());
    EXPECT_FALSE(car->stoppingForLight);
    RunFor(2.0f);
    EXPECT_GT(car->GetTransform().Position().z, stoodAt + 5.0f) << "moved on at green";
}

TEST_F(Lights, WhatStillStandsInARedLightsZoneAsksForGreenAgainAtTheNextSwitchAndNothingElseDoes) {
    // A's light has something in its zone while A is green; then the cross street's demand turns A red. Each
    // row says what becomes of the zone's contents before the cross demand, and whether A is asked for again.
    struct Row {
        const char* name;
        std::function<void(TrafficLight& light, GameObject& first, GameObject& second)> meanwhile;
        int inZone;
        bool greenAgain;
    };
    auto collider = [](GameObject& object) -> engine::Collider& {
        return *object.GetComponent<engine::BoxCollider>();
    };
    const std::vector<Row> rows = {
        {"one stays", [](TrafficLight&, GameObject&, GameObject&) {}, 1, true},
        {"it left",
         [&](TrafficLight& light, GameObject& first, GameObject&) { light.OnTriggerExit(collider(first)); },
         0, false},
        {"an exit twice, or of one never in, counts nothing off the next",
         [&](TrafficLight& light, GameObject& first, GameObject& second) {
             light.OnTriggerExit(collider(first));
             light.OnTriggerExit(collider(first));
             light.OnTriggerExit(collider(second));
             light.OnTriggerEnter(collider(second));
         },
         1, true},
        {"one entry per collider however often it is reported",
         [&](TrafficLight& light, GameObject& first, GameObject&) {
             light.OnTriggerEnter(collider(first));
             light.OnTriggerExit(collider(first));
         },
         0, false},
        {"switched off inside with no exit, as the pool takes a car back",
         [](TrafficLight&, GameObject& first, GameObject&) { first.SetActive(false); }, 0, false},
        {"destroyed inside",
         [](TrafficLight&, GameObject& first, GameObject&) { engine::DestroyImmediate(&first); }, 0, false},
        {"the light itself switched off and on again",
         [](TrafficLight& light, GameObject&, GameObject&) {
             light.GetGameObject().SetActive(false);
             light.GetGameObject().SetActive(true);
         },
         0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Groups("AB", {"AB"});
        TrafficLight* a = Light("a", "A");
        TrafficLight* b = Light("b", "B", {40.0f, 0.0f, 0.0f});
        Traffic::TrafficLightHandler* handler = Handler();
        handler->ForceLightsPassable(Group('A'));
        GameObject* first = GameObject::Create("first");
        GameObject* second = GameObject::Create("second");
        first->AddComponent<engine::BoxCollider>();
        second->AddComponent<engine::BoxCollider>();
        a->OnTriggerEnter(collider(*first));
        EXPECT_TRUE(handler->nextTrafficLightGroups.empty()) << "green: the entry asked for nothing";
        row.meanwhile(*a, *first, *second);
        EXPECT_EQ(a->CollidersInZone(), row.inZone);

        // A cross car passing through: its entry is the demand, and nothing stays in B's zone.
        b->OnTriggerEnter(Thing());
        b->OnTriggerExit(Thing());
        RunFor(3.1f);
        ASSERT_EQ(Green(), "B");
        RunFor(3.0f);
        EXPECT_EQ(Green(), row.greenAgain ? "A" : "B") << "within one interval of the cross switch";
        RunFor(6.1f);
        EXPECT_EQ(Green(), row.greenAgain ? "A" : "B") << "nothing waits at the other, so it stays";
        ClearLights();
    }
}

TEST_F(Lights, ACarHeldInItsZoneWhileGreenThenCaughtByACrossDemandGetsGreenAgainAndDrivesOn) {
    // As a van held behind a turning car at a junction: it entered at green, so its entry asked for nothing,
    // and the cars queued behind it stand outside the zone. The light's zone is z 15..25, its line at 25.
    Groups("AB", {"AB"});
    RoadTrafficLight* light = Light("light", "A", {0.0f, 0.0f, 20.0f});
    TrafficLight* cross = Light("cross", "B", {40.0f, 0.0f, 0.0f});
    Traffic::TrafficLightHandler* handler = Handler();
    handler->ForceLightsPassable(Group('A'));
    GameObject* ahead = Block("ahead", 22.0f, 9);
    WayPoint* from = Point("from", Vector3::Zero);
    WayPoint* to = Point("to", {0.0f, 0.0f, 200.0f});
    Connect(from, to);
    Traffic::TrafficCar* car = Car("car", 8.0f);
    car->baseTimetillNextRaycast = 0.25f;
    car->Initialize(from, nullptr, nullptr);
    Drive(car);
    RunFor(2.5f);
    ASSERT_FALSE(car->move) << "held by the block";
    ASSERT_EQ(light->CollidersInZone(), 1);
    ASSERT_TRUE(handler->nextTrafficLightGroups.empty());

    cross->OnTriggerEnter(Thing());
    RunFor(0.6f);
    ASSERT_EQ(Green(), "B");
    engine::DestroyImmediate(ahead);
    // A train passing holds every light as it is, the waiting car's too.
    handler->PauseCalculateNextTrafficGroups();
    RunFor(8.0f);
    EXPECT_FALSE(light->Passable());
    EXPECT_LT(car->GetTransform().Position().z, 25.0f - 2.0f) << "stopped before the line";
    handler->UnPauseCalculateNextTrafficGroupsSwitch();
    float red = 0.0f;
    while (!light->Passable() && red < 20.0f) {
        RunFrames(1);
        red += kFrameTime;
    }
    EXPECT_LE(red, 3.0f + 0.05f) << "green again at the first switch allowed";
    RunFor(3.0f);
    EXPECT_GT(car->GetTransform().Position().z, 25.0f + 5.0f) << "over the line and on";
    EXPECT_EQ(light->CollidersInZone(), 0) << "its exit counted it out";
}

} // namespace

namespace {

// Carries its object along +z at a steady speed, as the player's bus driving down a road.
class Mover : public engine::Behaviour {
public:
    void OnFrame() override {
        engine::Transform& transform = GetTransform();
        transform.SetPosition(transform.Position() +
                              engine::Vector3{0.0f, 0.0f, speed * engine::Time::Delta()});
    }
    float speed = 15.0f;
};

TEST_F(Lights, ABusDrivingDownTheRoadIsReportedOncePerRedLightItRunsTheWayTheLightFaces) {
    traffic_test::RedLightCounter* counter = Counter();
    Groups("GR", {"GR"});
    // Turned a quarter round, a light's negative local x is world +z: the bus's way. The last one faces the
    // other way, so driving past it is not running it.
    struct Placed {
        const char* groups;
        float z;
        float yaw;
    };
    for (const Placed& placed : std::vector<Placed>{
             {"R", 20.0f, 90.0f}, {"G", 40.0f, 90.0f}, {"R", 60.0f, 90.0f}, {"R", 80.0f, -90.0f}}) {
        TrafficLight* light = Light("light " + std::to_string(static_cast<int>(placed.z)), placed.groups,
                                    {0.0f, 0.0f, placed.z});
        light->GetTransform().SetRotation(engine::Quaternion::Euler(0.0f, placed.yaw, 0.0f));
    }
    // No switch on the way: the bus's demands would turn the lights it runs green under it.
    Handler(100.0f)->ForceLightsPassable(Group('G'));

    GameObject* bus = GameObject::Create("bus");
    bus->SetTag("Player");
    bus->AddComponent<engine::BoxCollider>(Vector3{2.5f, 3.0f, 10.0f}, Vector3{0.0f, 1.5f, 0.0f});
    auto* body = bus->AddComponent<engine::RigidBody>();
    body->SetKinematic(true);
    body->SetUseGravity(false);
    bus->AddComponent<Mover>();

    RunFor(3.0f); // past the first light's zone
    EXPECT_EQ(counter->count, 1);
    RunFor(4.5f); // past them all
    EXPECT_EQ(counter->count, 2);
}

} // namespace
