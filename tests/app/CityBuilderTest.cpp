/** @file CityBuilderTest.cpp The city built from the shipped content: what stands where, the lights the
 * junctions have, traffic that runs without standing at a red light for good, a train over the level
 * crossing, and each level's traffic set up in turn. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/CityBuilder.h"
#include "app/ContentLoader.h"
#include "app/LevelTraffic.h"
#include "core/EventSystem.h"
#include "core/RestartEvent.h"
#include "core/ThroughRedLightEvent.h"
#include "engine/media/MeshRenderer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CarController.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "flow/GameManager.h"
#include "tests/app/ShippedContent.h"
#include "tests/support/EngineTest.h"
#include "traffic/BaseParkingGate.h"
#include "traffic/Pedestrian.h"
#include "traffic/PrefabPoolManager.h"
#include "traffic/RoadTrafficLight.h"
#include "traffic/TrafficCar.h"
#include "traffic/TrafficLightGroup.h"
#include "traffic/TrafficLightHandler.h"
#include "traffic/TrafficManager.h"
#include "traffic/TrafficTrain.h"
#include "traffic/TrainDispatcher.h"
#include "traffic/TrainStopHandler.h"
#include "traffic/TrainTrafficLight.h"
#include "traffic/WayPointManager.h"

namespace city_builder_test {

using engine::GameObject;
using engine::Vector3;
using kestrova::CityBuilder;
using kestrova::CityParts;
using kestrova::RoadLayout;
using Group = Traffic::TrafficManager::TrafficGroup;

using app_testing::ContentDirectory;

// The content is read and validated once, on the first call, and kept in a static for the rest of
// the process. A failed load is recorded against whichever test asks first; later callers get the
// same stored result without another check.
const ContentSet& Shipped() {
    static const ContentSet content = [] {
        ContentLoader loader;
        EXPECT_TRUE(loader.LoadAndValidate(ContentDirectory()));
        // The lambda returns by value, so the content outlives the local loader. The templates a
        // loader builds are not made here; StandingBus goes through a loader of its own for that.
        return loader.Content();
    }();
    return content;
}

// Fixture for the tests below. A test may edit its own copy of the content, then calls Build to
// raise a city from it, and steps the frames itself with RunFrames or RunFor. The city comes from
// the content as it stands at the call, so edits made after Build do not reach that city.
class City : public testing_support::EngineTest {
protected:
    // One fixed step per frame, so that zones report in the frame that caused them.
    City() { engine::Time::SetFixedStep(kFrameTime); }

    // The level selection is written to the GameManager before the city is built, because the
    // selection is not an argument of the builder. Both indices are plain positions in the
    // content's packs and levels, and one test passes a pair that does not exist on purpose.
    CityParts Build(int pack = 0, int level = 0) {
        GameManager::Instance().currentLevelPackIndex = pack;
        GameManager::Instance().currentLevelIndex = level;
        return CityBuilder::Build(content);
    }

    // A stand-in for the bus at the stop, as the level handler would give the traffic.
    engine::Transform* BusAt(const std::string& stop) {
        // Nothing here gives this object a collider or a body: it serves as a tagged position from
        // which spawn distances are measured. Tests that need a bus that zones and rays can notice
        // use StandingBus or assemble one. The stop's name has to exist in the content, since its
        // index is used unchecked.
        GameObject* bus = GameObject::Create("bus");
        bus->SetTag("Player");
        bus->GetTransform().SetPosition(
            content.city.stops[static_cast<std::size_t>(content.city.StopIndex(stop))].position);
        return &bus->GetTransform();
    }

    // The content's first bus, made from its template (the templates made at the first call), standing
    // `along` metres down the lane.
    GameObject* StandingBus(const RoadLayout::Lane& lane, float along) {
        // Loading and building the templates is left to the tests that need a real bus, and
        // happens once per test however often this is called. The template belongs to what loader_
        // built, so the loader is a member and stays until the fixture goes.
        if (busTemplate_ == nullptr) {
            EXPECT_TRUE(loader_.LoadAndValidate(ContentDirectory()));
            EXPECT_TRUE(loader_.Build());
            busTemplate_ = &loader_.Content().buses[0].asset->carTemplate->GetGameObject();
        }
        // `along` places the object's origin, not its front. With the bus taken as 12 m long about
        // its origin, as the callers do, a value of 90 puts its rear at 84 m and its front at 96 m
        // down the lane.
        return engine::World::Current().Instantiate(
            *busTemplate_, lane.path.At(along),
            engine::Quaternion::LookRotation(lane.path.DirectionAt(along)));
    }

    // The junction's id and the group's id joined by a space, such as "j11 ns"; the light test
    // checks that form and then uses these names to compare groups.
    static std::string GroupName(const Traffic::TrafficLightGroup* group) {
        return group->GetGameObject().Name();
    }

    // A copy per test, so that changing a block's heading or a junction's groups cannot leak into
    // another test through the shared static.
    ContentSet content = Shipped();

private:
    ContentLoader loader_;
    GameObject* busTemplate_ = nullptr;
};

// Projects the point onto each path in turn and keeps the smallest distance to the projected
// point. With no paths the result is infinity, so a caller that compares it with a limit reports
// the agent as off its paths.
float DistanceToPaths(const Vector3& point, const std::vector<const RoadLayout::Path*>& paths) {
    float nearest = std::numeric_limits<float>::infinity();
    for (const RoadLayout::Path* path : paths) {
        nearest = std::min(nearest, Vector3::Distance(path->At(path->Project(point)), point));
    }
    return nearest;
}

// --- What stands where ------------------------------------------------------------------------------------

TEST_F(City, TheGroundCarriesTheBusEverywhereAndEveryBlockStandsWithItsSizeColourAndHeading) {
    // Has to come before Build. The turned block makes the heading and side checks below cover a
    // rotation, whatever headings the content holds; with a heading of 0 a builder that ignored
    // the value would pass.
    content.city.blocks[0].heading = 30.0f;
    const CityParts parts = Build();
    RunFrames(1);
    engine::PhysicsWorld& physics = engine::PhysicsWorld::Current();
    // The wheels' rays from above every stop and junction meet the ground's top.
    std::vector<Vector3> spots;
    for (const CityNetwork::Stop& stop : content.city.stops) {
        spots.push_back(stop.position);
    }
    for (const CityNetwork::Junction& junction : content.city.junctions) {
        // Moved 30 m along +x and 30 m along -z from the junction's centre, so that these rays
        // test the ground beside the crossing roads as well, not just points on a road.
        spots.push_back(junction.position + Vector3{30.0f, 0.0f, -30.0f});
    }
    for (const Vector3& spot : spots) {
        // The ray starts 1 m above the spot and reaches 2 m below it. The mask is that of the
        // bus's layer, so a ground the bus would fall through gives no hit here even though it is
        // there to see.
        const auto hit = physics.CastRay(spot + Vector3{0.0f, 1.0f, 0.0f}, Vector3::Down, 3.0f,
                                         physics.CollisionMask(kestrova::CityLayers::kBus));
        ASSERT_TRUE(hit.has_value()) << spot.x << ", " << spot.z;
        EXPECT_NEAR(hit->point.y, 0.0f, 1e-3f);
        EXPECT_EQ(hit->collider->GetGameObject().Name(), "Ground");
    }

    GameObject* blocks = parts.root->GetTransform().Find("Blocks") != nullptr
                             ? &parts.root->GetTransform().Find("Blocks")->GetGameObject()
                             : nullptr;
    ASSERT_NE(blocks, nullptr);
    // The children are matched to the content's blocks by index below, so the count has to agree
    // first and the builder has to keep the content's order.
    ASSERT_EQ(blocks->GetTransform().ChildCount(), static_cast<int>(content.city.blocks.size()));
    for (std::size_t b = 0; b < content.city.blocks.size(); ++b) {
        const CityNetwork::Block& data = content.city.blocks[b];
        const GameObject& block = blocks->GetTransform().GetChild(static_cast<int>(b))->GetGameObject();
        SCOPED_TRACE(block.Name());
        const auto* renderer = block.GetComponent<engine::MeshRenderer>();
        ASSERT_NE(renderer, nullptr);
        ASSERT_NE(renderer->GetMesh(), nullptr);
        EXPECT_EQ(renderer->SharedMaterial()->MainColor(), data.color);
        // The mesh's own bounds are in the block's local space. They can be compared with the size
        // from the content directly, whatever the heading; bounds in world space would grow as the
        // block turns.
        const engine::Bounds mesh = renderer->GetMesh()->GetBounds();
        EXPECT_TRUE(Vector3::Approximately(mesh.Size(), data.size, 1e-3f));
        const auto* collider = block.GetComponent<engine::Collider>();
        ASSERT_NE(collider, nullptr);
        EXPECT_FALSE(collider->IsTrigger());
        EXPECT_EQ(collider->AttachedBody(), nullptr) << "static";
        EXPECT_TRUE(Vector3::Approximately(collider->LocalBounds().Size(), data.size, 1e-3f));
        EXPECT_TRUE(engine::Quaternion::Approximately(
            block.GetTransform().Rotation(), engine::Quaternion::Euler(0.0f, data.heading, 0.0f), 0.01f));
        // The bus meets the side of the block.
        const Vector3 side = data.position + block.GetTransform().Right() * (data.size.x * 0.5f + 2.0f) +
                             Vector3{0.0f, 1.0f, 0.0f};
        // The start point lies 2 m out from the face on the block's own right, 1 m above its base.
        // For a block 10 m wide that is 7 m from the centre, and the ray back meets the face after
        // 2 m. Using the block's own axis keeps this true for the turned block.
        const auto hit = physics.CastRay(side, -block.GetTransform().Right(), 3.0f);
        ASSERT_TRUE(hit.has_value());
        EXPECT_NEAR(hit->distance, 2.0f, 0.05f);
    }
}

// --- Lights
// -------------------------------------------------------------------------------------------------

TEST_F(City, JunctionsWithLightGroupsGetOneLightPerApproachInTheGroupsItsSideNames) {
    // One arrangement of light groups put on junction j11. A side left out of `members` is
    // expected to have no light at all, and `warnings` is how many times the builder then
    // complains that a side has no group.
    struct Row {
        const char* name;
        std::vector<CityNetwork::LightGroup> groups; // for junction j11, whose four approaches all have roads
        std::map<char, std::set<std::string>> members; // approach side to the groups its light is in
        int warnings;
    };
    // A group's id holds the letters of the sides it serves: "ew" takes the approaches from the
    // east and the west. In the last row no id contains 'e' or 'w', so these two approaches get no
    // light and give one warning each, hence 2.
    const std::vector<Row> rows = {
        {"as shipped",
         {{"ns", {"ew"}}, {"ew", {"ns"}}},
         {{'n', {"j11 ns"}}, {'s', {"j11 ns"}}, {'e', {"j11 ew"}}, {'w', {"j11 ew"}}},
         0},
        {"one group per side of the north-south road",
         {{"n", {"ew"}}, {"s", {"ew"}}, {"ew", {"n", "s"}}},
         {{'n', {"j11 n"}}, {'s', {"j11 s"}}, {'e', {"j11 ew"}}, {'w', {"j11 ew"}}},
         0},
        {"only the north-south road has lights", {{"ns", {}}}, {{'n', {"j11 ns"}}, {'s', {"j11 ns"}}}, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Starts again from the shipped content, so that a row sees its own groups on j11 and
        // nothing of the row before.
        content = Shipped();
        const int j11 = content.city.JunctionIndex("j11");
        content.city.junctions[static_cast<std::size_t>(j11)].lightGroups = row.groups;
        const CityParts parts = Build();
        RunFrames(1);
        const RoadLayout& layout = *parts.layout;

        // The groups the light handler knows about. A group that belongs to a junction but is
        // absent from this list would stand outside the handler's switching, which the search
        // below rules out.
        std::vector<Traffic::TrafficLightGroup*> handled;
        for (const auto& handle : parts.lights->allTrafficGroups) {
            handled.push_back(handle.Get());
        }
        for (std::size_t j = 0; j < content.city.junctions.size(); ++j) {
            const CityNetwork::Junction& junction = content.city.junctions[j];
            // `junctionGroups` runs parallel to the content's junctions, and within a junction the
            // groups keep the order of the content. The indices j and g rely on both.
            const std::vector<Traffic::TrafficLightGroup*>& groups = parts.junctionGroups[j];
            ASSERT_EQ(groups.size(), junction.lightGroups.size()) << junction.id;
            int green = 0;
            for (std::size_t g = 0; g < groups.size(); ++g) {
                EXPECT_EQ(GroupName(groups[g]), junction.id + " " + junction.lightGroups[g].id);
                std::vector<std::string> cancels;
                // Compared as ordered lists, so the cancelled groups must come in the content's
                // order as well as be the right ones. An id in the content is local to its
                // junction, which is why the junction's id is put before it.
                for (const auto& cancelled : groups[g]->CancelsOutTheseTrafficGroups()) {
                    cancels.push_back(GroupName(cancelled.Get()));
                }
                std::vector<std::string> expected;
                for (const std::string& id : junction.lightGroups[g].cancels) {
                    expected.push_back(junction.id + " " + id);
                }
                EXPECT_EQ(cancels, expected) << GroupName(groups[g]);
                EXPECT_NE(std::find(handled.begin(), handled.end(), groups[g]), handled.end());
                // Counts the groups of this junction that start passable. For a pair that cancel
                // each other the sum has to be 1: 0 would leave the junction standing and 2 would
                // send crossing traffic in together.
                green += groups[g]->Passable ? 1 : 0;
            }
            if (!groups.empty() && groups.size() == 2 && !junction.lightGroups[0].cancels.empty()) {
                EXPECT_EQ(green, 1) << junction.id << ": two groups that cancel each other start one green";
            }
            // A light exactly on the lanes arriving at a junction with groups, where a group names its side.
            for (std::size_t l = 0; l < layout.Lanes().size(); ++l) {
                const RoadLayout::Lane& lane = layout.Lanes()[l];
                // A lane is examined under the junction it leads to and skipped under the others.
                // `laneLights` has an entry for each lane, null where the lane ends without a
                // light, so the lane's index l is also the light's.
                if (lane.toJunction != static_cast<int>(j)) {
                    continue;
                }
                Traffic::RoadTrafficLight* light = parts.laneLights[l];
                const char side = RoadLayout::ApproachSide(lane);
                // For j11 the row decides which sides have a light. For the other junctions, which
                // keep their shipped groups, having any group at all means that a light is
                // expected on every approach.
                const bool wanted =
                    static_cast<int>(j) == j11 ? row.members.count(side) == 1 : !groups.empty();
                ASSERT_EQ(light != nullptr, wanted) << junction.id << " from the " << side;
                if (light == nullptr) {
                    continue;
                }
                std::set<std::string> in;
                for (const auto& group : light->TheGroupsIBelongTo()) {
                    in.insert(GroupName(group.Get()));
                }
                if (static_cast<int>(j) == j11) {
                    EXPECT_EQ(in, row.members.at(side)) << "from the " << side;
                }
                // The stop line at the lane's end; the way through that counts as running it is the lane's.
                const Vector3 travel = lane.path.DirectionAt(lane.path.Length());
                // The border is the line a car is measured against in the traffic test further
                // down, so it must sit on the last point of the lane to within a centimetre.
                EXPECT_LT(Vector3::Distance(light->Border()->Position(), lane.path.points.back()), 0.01f);
                // A light's local left has to point the way its traffic drives. A dot product
                // above 0.99 allows about 8 degrees of error. The traffic test uses the same
                // direction to tell whether a car is past the line.
                EXPECT_GT(Vector3::Dot(light->GetTransform().TransformDirection(Vector3::Left), travel),
                          0.99f);
                const Vector3 before =
                    light->GetTransform().InverseTransformPoint(lane.path.At(lane.path.Length() - 3.0f));
                const auto* zone = light->GetGameObject().GetComponent<engine::BoxCollider>();
                ASSERT_TRUE(zone != nullptr && zone->IsTrigger());
                // Since left is the way of travel, local x measures the distance along the lane.
                // The point 3 m before the stop line must fall within half the zone's length of
                // the light, or a car would reach the line without having been noticed.
                EXPECT_LT(std::fabs(before.x), zone->Size().x * 0.5f) << "the zone covers the approach";
                // Lamps show the light's state.
                ASSERT_FALSE(light->greenLights.empty());
                // One lamp of each colour is checked, and they must be opposite: a passable light
                // shows green and no red.
                EXPECT_EQ(light->greenLights[0]->Enabled(), light->Passable());
                EXPECT_EQ(light->redLights[0]->Enabled(), !light->Passable());
            }
        }
        EXPECT_EQ(log.Count(engine::LogLevel::Warning, "no light group of junction j11"), row.warnings);
        // The next row builds a second city in the same world, so this one goes at once, not at
        // the end of a frame. The log is cleared as well because the warnings are counted over the
        // whole log.
        engine::DestroyImmediate(parts.root);
        log.Clear();
    }
}

// Counts the bus's runs through red lights.
class RedLights : public engine::Behaviour {
public:
    // Listening is tied to being active: the listener is taken off again in OnDeactivated, so the
    // event system is not left holding a pointer to a counter that has gone.
    void OnActivated() override {
        Tarnwick::Events::EventSystem::Instance().AddListener<ThroughRedLightEvent>(this, &RedLights::On);
    }
    void OnDeactivated() override {
        Tarnwick::Events::EventSystem::Instance().RemoveListener<ThroughRedLightEvent>(this, &RedLights::On);
    }
    void On(ThroughRedLightEvent& /*e*/) { ++count; }
    int count = 0;
};

// Carries its object along a path at a steady speed, facing its way; backward from the path's end when
// `reverse`.
class Along : public engine::Behaviour {
public:
    // Moves 12 m for each second of game time, whatever the frame rate. In reverse the distance is
    // taken off the path's length while the rotation stays that of the path, so the object backs
    // along it and does not turn round.
    void OnFrame() override {
        travelled += 12.0f * engine::Time::Delta();
        const float s = reverse ? path.Length() - travelled : travelled;
        GetTransform().SetPositionAndRotation(path.At(s),
                                              engine::Quaternion::LookRotation(path.DirectionAt(s)));
    }
    RoadLayout::Path path;
    bool reverse = false;
    float travelled = 0.0f;
};

TEST_F(City, TheBusDrivingThroughARedLightOrClosedCrossingIsReportedOnceAndOnlyTheWayItsLaneRuns) {
    const CityParts parts = Build();
    // No real train: the crossing closes when the test says.
    parts.trains->SetEnabled(false);
    RunFrames(1);
    const RoadLayout& layout = *parts.layout;
    auto* counter = GameObject::Create("counter")->AddComponent<RedLights>();
    const int j11 = content.city.JunctionIndex("j11");
    // The lane of the road from the south into j11, and the crossing road's lane toward +x.
    int fromSouth = -1;
    int overRails = -1;
    // Finds both lanes in one pass; if several fit, the last one wins. A negative `crossing` marks
    // a lane that does not go over the railway, and otherwise it is the distance along the lane at
    // which the rails lie.
    for (std::size_t l = 0; l < layout.Lanes().size(); ++l) {
        const RoadLayout::Lane& lane = layout.Lanes()[l];
        if (lane.toJunction == j11 && RoadLayout::ApproachSide(lane) == 's') {
            fromSouth = static_cast<int>(l);
        }
        if (lane.crossing >= 0.0f && lane.forward) {
            overRails = static_cast<int>(l);
        }
    }
    ASSERT_GE(fromSouth, 0);
    ASSERT_GE(overRails, 0);
    // The positions 0 and 1 follow the order of j11's groups in the shipped content, "ns" before
    // "ew". Swapping them there would turn red and green round in the rows below.
    Traffic::TrafficLightGroup* ns = parts.junctionGroups[static_cast<std::size_t>(j11)][0];
    Traffic::TrafficLightGroup* ew = parts.junctionGroups[static_cast<std::size_t>(j11)][1];
    struct Row {
        const char* name;
        int lane;
        bool red;
        bool reverse;
        int reported;
    };
    // Backing out over a red line is expected to give no report: the bus crosses the same line and
    // zone, but against the way of the lane. The green and open rows show that crossing the line
    // alone is not enough for a report.
    for (const Row& row : std::vector<Row>{{"junction, red", fromSouth, true, false, 1},
                                           {"junction, green", fromSouth, false, false, 0},
                                           {"junction, red, backing out", fromSouth, true, true, 0},
                                           {"crossing, closed", overRails, true, false, 1},
                                           {"crossing, open", overRails, false, false, 0}}) {
        SCOPED_TRACE(row.name);
        const RoadLayout::Lane& lane = layout.Lanes()[static_cast<std::size_t>(row.lane)];
        const bool crossing = row.lane == overRails;
        // As a passing train does for the crossing; the junction is held where it is put, so that the bus's
        // own demand for green cannot switch it meanwhile.
        if (crossing && row.red) {
            parts.crossing->ActivateTrainBehaviours();
        } else if (!crossing) {
            // The approach from the south belongs to "ns". Making "ew" passable turns it red
            // because the two groups cancel each other. The pause has to follow the forcing, so
            // that what is held is the state the row wants.
            parts.lights->ForceLightsPassable(row.red ? ew : ns);
            parts.lights->PauseCalculateNextTrafficGroups();
        }
        // The two lists hold different light types, so one side is cast to the common base to give
        // the conditional a single type.
        const Traffic::TrafficLight* light =
            crossing ? static_cast<const Traffic::TrafficLight*>(
                           parts.crossingLights[static_cast<std::size_t>(row.lane)])
                     : parts.laneLights[static_cast<std::size_t>(row.lane)];
        ASSERT_NE(light, nullptr);
        ASSERT_EQ(light->Passable(), !row.red);
        // A bus with its own body, from 40 m before the stop line to 40 m past it (into the junction's turn
        // straight on, or over the railway).
        const float line = crossing ? lane.crossing - CityBuilder::kCrossingStopLine : lane.path.Length();
        std::vector<Vector3> way;
        // Points a metre apart up to the line, then 41 more from the line to 40 m beyond. A
        // junction's lane ends at its line, so its points continue straight along the last
        // direction, while the lane over the railway simply goes on past the rails.
        for (float s = line - 40.0f; s < std::min(line, lane.path.Length()); s += 1.0f) {
            way.push_back(lane.path.At(s));
        }
        const Vector3 ahead = lane.path.DirectionAt(line);
        for (float s = 0.0f; s <= 40.0f; s += 1.0f) {
            way.push_back(crossing ? lane.path.At(line + s) : lane.path.At(line) + ahead * s);
        }
        GameObject* bus = GameObject::Create("bus");
        bus->SetTag("Player");
        bus->SetLayer(kestrova::CityLayers::kBus);
        // Put at the end it starts from before it has a collider, so that it does not first appear
        // at the world's origin and then jump onto the lane.
        bus->GetTransform().SetPosition(row.reverse ? way.back() : way.front());
        bus->AddComponent<engine::BoxCollider>(Vector3{2.5f, 2.6f, 12.0f}, Vector3{0.0f, 1.75f, 0.0f});
        auto* body = bus->AddComponent<engine::RigidBody>();
        // Kinematic, so that the mover alone decides where the bus is. Gravity or a contact would
        // otherwise push it off the path and change when it meets the zone.
        body->SetKinematic(true);
        body->SetUseGravity(false);
        auto* mover = bus->AddComponent<Along>();
        mover->path = kestrova::RoadLayout::Smoothed(way);
        mover->reverse = row.reverse;
        counter->count = 0;
        // The way is 80 m long and the bus drives 12 m a second, which takes about 6.7 s. The
        // extra half second lets the last events come in before the count is read.
        RunFor(80.0f / 12.0f + 0.5f);
        EXPECT_EQ(counter->count, row.reported);
        engine::DestroyImmediate(bus);
        if (crossing && row.red) {
            parts.crossing->EndPassage();
            // Waits 2.6 s after the passage ends before asking for the crossing to be open. The
            // next row is the open crossing and would start from a closed one otherwise.
            RunFor(1.0f + 1.5f + 0.1f);
            ASSERT_TRUE(parts.crossingGroup->Passable) << "the crossing opened again";
        }
        // Undoes the hold of the junction rows. Without it a paused handler would carry over into
        // the rows that follow.
        parts.lights->UnPauseCalculateNextTrafficGroupsSwitch();
        RunFrames(2);
    }
}

// --- Traffic that runs
// ----------------------------------------------------------------------------------------

// Watches the traffic every frame of a run: where agents appear, whether cars keep to their red lights, and
// the train over the crossing.
struct Watch {
    struct RedWait {
        bool enteredRed = false;
    };
    // Agents in play that have been counted already. One that goes inactive is taken out, so when
    // the pool hands out the same object again it counts as a new spawn and its distance is
    // checked afresh.
    std::set<const Traffic::TrafficClass*> seen;
    int carsSpawned = 0;
    int walkersSpawned = 0;
    int mostCars = 0;
    int mostWalkers = 0;
    std::vector<std::string> problems;
    // Adds one per frame for a car held at a red light, so it is a measure of time spent waiting
    // and not a number of cars.
    int carsHeldAtRed = 0;
    // (car, light) pairs where the car entered the zone while the light was red.
    std::set<std::pair<const Traffic::TrafficCar*, const Traffic::TrafficLight*>> enteredRed;
    // Pairs of a car and a light whose zone it is in, kept from frame to frame. A pair that was
    // not yet here marks the moment of entry, which is when the light's colour matters.
    std::set<std::pair<const Traffic::TrafficCar*, const Traffic::TrafficLight*>> inZone;
    int framesTrainOnCrossing = 0;
};

TEST_F(City, TrafficSpawnsInItsBandKeepsToLanesAndPavementsStopsAtRedAndATrainCrossesBehindClosedGates) {
    // A busy level, the bus at a stop near lights and the railway, the first train at once.
    const CityParts parts = Build(0, 4);
    // Must name the same pack and level as the Build call above, because the bands and counts
    // checked below are read from it.
    const ContentSet::LevelData& level = content.packs[0].levels[4];
    engine::Transform* bus = BusAt("library");
    parts.traffic->SetPlayerCar(bus);
    parts.trains->timeTillNextTrain = 0.0f;
    const RoadLayout& layout = *parts.layout;
    std::vector<const RoadLayout::Path*> drivable;
    for (const RoadLayout::Lane& lane : layout.Lanes()) {
        drivable.push_back(&lane.path);
    }
    for (const RoadLayout::Turn& turn : layout.Turns()) {
        drivable.push_back(&turn.path);
    }
    std::vector<RoadLayout::Path> pavementPaths;
    for (const std::vector<Vector3>& pavement : content.city.pavements) {
        // A pavement is taken as the straight line from its first point to its last; points
        // between them have no part in the check.
        pavementPaths.push_back(RoadLayout::Smoothed({pavement.front(), pavement.back()}));
    }
    std::vector<const RoadLayout::Path*> walkable;
    for (const RoadLayout::Path& path : pavementPaths) {
        // These are addresses of elements of `pavementPaths`, so that vector has to be complete
        // first. Adding to it later could move its elements and leave the pointers dangling.
        walkable.push_back(&path);
    }
    const Vector3 crossing = content.city.railway.crossing;

    Watch watch;
    std::map<const Traffic::TrafficClass*, Vector3> at10;
    float lastTrainOnCrossing = -1.0f;
    // 2400 frames stand for 40 s. The check after the loop that the train has passed by 35 s uses
    // the same length, so the two have to change together.
    constexpr int kFrames = 40 * 60;
    for (int frame = 0; frame < kFrames; ++frame) {
        RunFrames(1);
        const float now = static_cast<float>(frame + 1) * kFrameTime;
        const Vector3 busAt = bus->Position();
        for (const Group* group : {&parts.traffic->carTraffic, &parts.traffic->pedestrianTraffic}) {
            const bool cars = group == &parts.traffic->carTraffic;
            const ContentSet::TrafficBand& band = cars ? level.cars : level.pedestrians;
            EXPECT_LE(group->AmountOfTrafficInGame(), band.count);
            int& most = cars ? watch.mostCars : watch.mostWalkers;
            most = std::max(most, group->AmountOfTrafficInGame());
            for (const auto& handle : group->TrafficInGame()) {
                const Traffic::TrafficClass* agent = handle.Get();
                if (agent == nullptr || !watch.seen.insert(agent).second) {
                    continue;
                }
                (cars ? watch.carsSpawned : watch.walkersSpawned) += 1;
                // Measured from the waypoint where the agent started, not from where it is now, so
                // it does not matter that it may have moved before it is first seen here. The
                // centimetre either way absorbs rounding.
                const float distance = Vector3::Distance(agent->StartWayPoint()->Position(), busAt);
                if (distance < static_cast<float>(band.minDistance) - 0.01f ||
                    distance > static_cast<float>(band.maxDistance) + 0.01f) {
                    watch.problems.push_back(std::string(cars ? "car" : "pedestrian") + " spawned " +
                                             std::to_string(distance) + " m from the bus");
                }
            }
            // Agents that left play may come back from the pool as new ones.
            std::erase_if(watch.seen, [&](const Traffic::TrafficClass* agent) {
                return !agent->GetGameObject().ActiveSelf();
            });
        }
        for (const auto& handle : parts.traffic->carTraffic.TrafficInGame()) {
            const auto* car = static_cast<const Traffic::TrafficCar*>(handle.Get());
            if (car == nullptr) {
                continue;
            }
            // The car is projected onto every lane and turn, which is a lot of work for each car,
            // so it is done on one frame in twenty. The turns have to be in the list, or a car
            // inside a junction would count as off the lanes.
            if (frame % 20 == 0) {
                const float off = DistanceToPaths(car->GetTransform().Position(), drivable);
                if (off > 0.5f) {
                    watch.problems.push_back("car " + std::to_string(off) + " m off the lanes");
                }
            }
            // A window one frame wide, so the position is noted once, 10 s into the run. After the
            // loop it shows how far the car got in the time that was left.
            if (now >= 10.0f && now < 10.0f + kFrameTime) {
                at10[car] = car->GetTransform().Position();
            }
            std::set<const Traffic::TrafficLight*> zones;
            for (const auto& lightHandle : car->currentTrafficLights) {
                const Traffic::TrafficLight* light = lightHandle.Get();
                if (light == nullptr) {
                    continue;
                }
                zones.insert(light);
                const auto key = std::make_pair(car, light);
                // The pair becomes a red entry only if the light is red on the first frame the car
                // is seen in the zone. A car already inside when the light changes is not judged,
                // since it may be too near the line to stop.
                if (watch.inZone.insert(key).second && !light->Passable()) {
                    watch.enteredRed.insert(key);
                }
                if (watch.enteredRed.count(key) == 1) {
                    // Once the light has been green the car may go. The pair stays in `inZone`, so
                    // a later change back to red during the same stay does not make it a red entry
                    // again.
                    if (light->Passable()) {
                        watch.enteredRed.erase(key);
                        continue;
                    }
                    const Vector3 way = light->GetTransform().TransformDirection(Vector3::Left);
                    // Signed distance past the stop line along the way of travel: negative before
                    // the line, positive beyond it. A car whose origin is 0.3 m over is let off;
                    // at 0.8 m it is reported, and dropping the pair keeps it to one report.
                    const float beyond =
                        Vector3::Dot(car->GetTransform().Position() - light->Border()->Position(), way);
                    if (beyond > 0.5f) {
                        watch.problems.push_back("a car ran the red light " + light->GetGameObject().Name());
                        watch.enteredRed.erase(key);
                    }
                    if (car->movementSpeed == 0.0f && car->stoppingForLight) {
                        ++watch.carsHeldAtRed;
                    }
                }
            }
            // Forgets this car's pairs for zones it has left, so that coming back to the same
            // light counts as a new entry. The test on `key.first` leaves the other cars' pairs
            // alone, as `zones` describes this car only.
            std::erase_if(watch.inZone,
                          [&](const auto& key) { return key.first == car && zones.count(key.second) == 0; });
            std::erase_if(watch.enteredRed,
                          [&](const auto& key) { return key.first == car && zones.count(key.second) == 0; });
        }
        if (frame % 20 == 0) {
            for (const auto& handle : parts.traffic->pedestrianTraffic.TrafficInGame()) {
                if (const Traffic::TrafficClass* walker = handle.Get()) {
                    const float off = DistanceToPaths(walker->GetTransform().Position(), walkable);
                    if (off > 1.0f) {
                        watch.problems.push_back("pedestrian " + std::to_string(off) +
                                                 " m off the pavements");
                    }
                }
            }
        }
        // Any part of a train on the road's stretch of the railway.
        for (const auto& handle : parts.traffic->trainTraffic.TrafficInGame()) {
            const auto* train = static_cast<const Traffic::TrafficTrain*>(handle.Get());
            if (train == nullptr) {
                continue;
            }
            bool onCrossing = Vector3::Distance(train->GetTransform().Position(), crossing) < 10.0f;
            for (const auto& cart : train->myTrainCarts) {
                // A long train can have its engine well past the road while its carts are still on
                // it, so active carts count too. Inactive ones are passed over, wherever they
                // happen to stand.
                onCrossing =
                    onCrossing || (cart.Get() != nullptr && cart->Active &&
                                   Vector3::Distance(cart->GetTransform().Position(), crossing) < 10.0f);
            }
            if (!onCrossing) {
                continue;
            }
            ++watch.framesTrainOnCrossing;
            lastTrainOnCrossing = now;
            for (const BaseParkingGate* gate : parts.gates) {
                // A gate that is still on its way down counts as not closed: it has to be shut and
                // at rest for as long as some part of a train is near the road.
                if (gate->CurrentlyOpened() || gate->Moving()) {
                    watch.problems.push_back("a train on the crossing with a gate not closed");
                }
            }
            for (const Traffic::TrainTrafficLight* light : parts.crossingLights) {
                // The list is indexed by lane and holds null for lanes that do not cross the
                // railway. On the others the light has to be impassable, with at least one of the
                // two lamps looked at lit; which of them is lit may change from frame to frame.
                if (light != nullptr &&
                    (light->Passable() || !(light->lightGroups[0].lights[0]->Enabled() ||
                                            light->lightGroups[1].lights[0]->Enabled()))) {
                    watch.problems.push_back("a train on the crossing with its lights off");
                }
            }
        }
        // Ends a run that has gone wrong, since one bad car could otherwise add a line for a great
        // many frames.
        if (watch.problems.size() > 20) {
            break;
        }
    }

    for (const std::string& problem : watch.problems) {
        ADD_FAILURE() << problem;
    }

    // Half the level's count, rounded up: a count of 7 asks for at least 4 at some moment. The
    // same rounding gives the group's smallest amount in ExpectBands.
    EXPECT_GE(watch.mostCars, (level.cars.count + 1) / 2);
    EXPECT_GE(watch.mostWalkers, (level.pedestrians.count + 1) / 2);
    // More spawns than were ever in play together can only come about if some cars left and others
    // took their place.
    EXPECT_GT(watch.carsSpawned, watch.mostCars) << "cars left and came again";
    EXPECT_GT(watch.carsHeldAtRed, 0) << "some car waited at a red light";
    int moved = 0;
    int stayed = 0;
    for (const auto& [car, then] : at10) {
        // Cars that are out of play now are left out, because where a pooled object stands says
        // nothing about how it drove. The comparison is between the rest: more must have gone over
        // 20 m than not.
        if (car->GetGameObject().ActiveSelf()) {
            (Vector3::Distance(car->GetTransform().Position(), then) > 20.0f ? moved : stayed) += 1;
        }
    }
    EXPECT_GT(moved, stayed) << "most cars drive on";
    EXPECT_GT(watch.framesTrainOnCrossing, 60) << "a train went over the crossing";
    ASSERT_GT(lastTrainOnCrossing, 0.0f);
    ASSERT_LT(lastTrainOnCrossing, 40.0f - 5.0f) << "the run leaves time to see the crossing open again";
    EXPECT_EQ(parts.crossing->TrainsComing(), 0);
    for (const BaseParkingGate* gate : parts.gates) {
        EXPECT_TRUE(gate->CurrentlyOpened());
    }
    EXPECT_TRUE(parts.crossingGroup->Passable);
    EXPECT_FALSE(parts.lights->pauseTrafficLightSwitch);
}

TEST_F(City, OnTheBusiestLevelNoCarWaitsAtARedLightForMoreThanAMinute) {
    // The level with the most cars, the bus standing between two junctions with lights and near the
    // crossing: minutes of traffic, with every car's stand at every red light timed.
    std::size_t pack = 0;
    std::size_t busiest = 0;
    for (std::size_t p = 0; p < content.packs.size(); ++p) {
        for (std::size_t l = 0; l < content.packs[p].levels.size(); ++l) {
            // The comparison is strict, so of several levels with the same number of cars the
            // first one is used. The search starts from the first level of the first pack, which
            // has to exist.
            if (content.packs[p].levels[l].cars.count > content.packs[pack].levels[busiest].cars.count) {
                pack = p;
                busiest = l;
            }
        }
    }
    const CityParts parts = Build(static_cast<int>(pack), static_cast<int>(busiest));
    parts.traffic->SetPlayerCar(BusAt("library"));

    constexpr float kLongestWait = 60.0f;
    // 14400 frames, four minutes at 60 frames a second: enough for a wait to pass the one-minute
    // limit several times over if a light stays red for good.
    constexpr int kFrames = 4 * 60 * 60;
    // Seconds each car has stood in each light's zone with the light red all along.
    std::map<std::pair<const Traffic::TrafficCar*, const Traffic::TrafficLight*>, float> waiting;
    float longest = 0.0f;
    std::string longestAt;
    int waits = 0;
    for (int frame = 0; frame < kFrames; ++frame) {
        RunFrames(1);
        std::set<std::pair<const Traffic::TrafficCar*, const Traffic::TrafficLight*>> now;
        for (const auto& handle : parts.traffic->carTraffic.TrafficInGame()) {
            const auto* car = static_cast<const Traffic::TrafficCar*>(handle.Get());
            if (car == nullptr) {
                continue;
            }
            for (const auto& lightHandle : car->currentTrafficLights) {
                const Traffic::TrafficLight* light = lightHandle.Get();
                if (light != nullptr && !light->Passable()) {
                    now.emplace(car, light);
                }
            }
        }
        // Drops the pairs that are not waiting on this frame, whether the light has turned green,
        // the car has left the zone or the car is out of play. A later wait at the same light then
        // starts from zero.
        std::erase_if(waiting, [&](const auto& entry) { return now.count(entry.first) == 0; });
        for (const auto& key : now) {
            // A new pair is created with 0 seconds, and that zero is what marks the beginning of a
            // wait. It has to be read before the frame's time is added, or no wait would be
            // counted.
            float& seconds = waiting[key];
            waits += seconds == 0.0f ? 1 : 0;
            seconds += kFrameTime;
            if (seconds > longest) {
                longest = seconds;
                longestAt = key.second->GetGameObject().Name();
            }
        }
        // One wait over the limit settles the test, so the rest of the four minutes is not run.
        // `longestAt` then names the light where it happened.
        if (longest > kLongestWait) {
            break;
        }
    }
    EXPECT_LE(longest, kLongestWait) << "at " << longestAt;
    EXPECT_GT(waits, 20) << "cars met red lights";
}

// Calls TrafficUpdate of one car every frame, as the traffic manager does for the cars it placed.
class CarDriver : public engine::Behaviour {
public:
    void OnFrame() override {
        // The handle is asked on every frame, so the driver does nothing once the car no longer
        // exists.
        if (Traffic::TrafficCar* live = car.Get()) {
            live->TrafficUpdate();
        }
    }
    engine::Handle<Traffic::TrafficCar> car;
};

// Counts what touches the object it sits on, solid contacts only.
class Touches : public engine::Behaviour {
public:
    void OnCollisionEnter(const engine::Collision& collision) override {
        names.push_back(collision.collider->GetGameObject().Name());
    }
    std::vector<std::string> names;
};

TEST_F(City, ATrafficCarComingUpBehindTheStandingBusStopsShortOfItAndDrivesOnOnceItHasGone) {
    const CityParts parts = Build();
    // Only the car under test moves.
    parts.traffic->SetEnabled(false);
    parts.trains->SetEnabled(false);
    const RoadLayout& layout = *parts.layout;
    // A long lane without a light or the railway on it.
    const RoadLayout::Lane* lane = nullptr;
    for (std::size_t l = 0; l < layout.Lanes().size() && lane == nullptr; ++l) {
        const RoadLayout::Lane& candidate = layout.Lanes()[l];
        // The lane has to be longer than 150 m because the bus stands at 90 m, which leaves the
        // car a good run-up and road beyond the bus to drive on. A light or the railway could stop
        // the car for a reason other than the bus.
        if (candidate.crossing < 0.0f && parts.laneLights[l] == nullptr && candidate.path.Length() > 150.0f) {
            lane = &candidate;
        }
    }
    ASSERT_NE(lane, nullptr);
    Traffic::WayPoint* start = nullptr;
    for (const auto& handle : parts.network->TrafficCarWayPointList) {
        // The network's waypoints are not indexed by lane, so the one at the lane's start is found
        // by its position, to within 10 cm.
        if (Vector3::Distance(handle->Position(), lane->path.At(0.0f)) < 0.1f) {
            start = handle.Get();
        }
    }
    ASSERT_NE(start, nullptr);

    constexpr float kBusAt = 90.0f;
    GameObject* bus = StandingBus(*lane, kBusAt);
    EXPECT_EQ(bus->Layer(), kestrova::CityLayers::kBus);
    auto* touches = bus->AddComponent<Touches>();
    auto* controller = bus->GetComponent<engine::CarController>();
    // A second for the bus to settle on its wheels before they are asked whether they touch the
    // ground.
    RunFor(1.0f);
    ASSERT_GT(controller->WheelCount(), 0);
    for (int w = 0; w < controller->WheelCount(); ++w) {
        EXPECT_TRUE(controller->Wheel(w).grounded) << "wheel " << w << " stands on the ground";
    }
    // The stops' zones lie on the ground's layer.
    EXPECT_TRUE(engine::PhysicsWorld::Current().LayersCollide(kestrova::CityLayers::kBus,
                                                              kestrova::CityLayers::kGround));

    // Taken from the pool by hand, since the disabled manager places no cars. For the same reason
    // the CarDriver below has to call the car's update, without which it would stand where it was
    // put.
    auto* car = static_cast<Traffic::TrafficCar*>(
        PrefabPoolManager::Instance().MakeTraffic(parts.traffic->carTraffic.prefabs[0].Get()));
    ASSERT_NE(car, nullptr);
    car->Initialize(start, &bus->GetTransform(), parts.traffic);
    GameObject::Create("driver")->AddComponent<CarDriver>()->car = car;
    const float carHalf = car->GetComponent<engine::BoxCollider>()->Size().z * 0.5f;
    RunFor(20.0f);

    // The message calls front() on a list that is empty when all is well. That is sound because
    // googletest evaluates the streamed part only after the check has failed.
    EXPECT_TRUE(touches->names.empty()) << touches->names.front();
    EXPECT_LE(car->timeTillNextRayCast, car->baseTimetillNextRaycast) << "not frozen by a touch";
    EXPECT_FALSE(car->move) << "stands behind the bus";
    // From the bus's rear to the car's front along the lane, with 6 m as half the bus. With the
    // bus at 90 m, the car at 77 m and a half length of 2 m, it is 90 - 6 - 77 - 2 = 5 m, inside
    // the 1 to 15 m allowed.
    const float gap = lane->path.Project(bus->GetTransform().Position()) - 6.0f -
                      lane->path.Project(car->GetTransform().Position()) - carHalf;
    EXPECT_GT(gap, 1.0f);
    EXPECT_LT(gap, 15.0f) << "came up close";

    engine::DestroyImmediate(bus);
    RunFor(3.0f);
    // 84 m down the lane is where the bus's rear was. The car's origin could not be past that
    // point while the bus stood there, so this shows that it noticed the road was free.
    EXPECT_GT(lane->path.Project(car->GetTransform().Position()), kBusAt - 6.0f)
        << "drove on where the bus stood";
}

TEST_F(City, TheBusStandingInALightsZoneWhenItTurnsRedIsNoticedAndGetsGreenAgain) {
    const CityParts parts = Build();
    parts.traffic->SetEnabled(false);
    parts.trains->SetEnabled(false);
    const RoadLayout& layout = *parts.layout;
    const int j11 = content.city.JunctionIndex("j11");
    Traffic::TrafficLightGroup* ns = parts.junctionGroups[static_cast<std::size_t>(j11)][0];
    Traffic::TrafficLightGroup* ew = parts.junctionGroups[static_cast<std::size_t>(j11)][1];
    // The number of lanes stands for "not found", as no lane has that index; the assertion after
    // the loop checks for it.
    std::size_t fromSouth = layout.Lanes().size();
    for (std::size_t l = 0; l < layout.Lanes().size(); ++l) {
        if (layout.Lanes()[l].toJunction == j11 && RoadLayout::ApproachSide(layout.Lanes()[l]) == 's') {
            fromSouth = l;
        }
    }
    ASSERT_LT(fromSouth, layout.Lanes().size());
    Traffic::RoadTrafficLight* light = parts.laneLights[fromSouth];
    ASSERT_NE(light, nullptr);
    // The approach from the south has to be green while the bus takes its place, so that the
    // change to red happens with the bus already in the zone. Entering at red is a different case.
    parts.lights->ForceLightsPassable(ns);
    RunFrames(1);
    ASSERT_TRUE(light->Passable());

    // Its front a metre short of the line.
    const RoadLayout::Lane& lane = layout.Lanes()[fromSouth];
    (void)StandingBus(lane, lane.path.Length() - 7.0f);
    // Time for the physics to run and the zone to notice the bus. Both counts are looked at while
    // the light is still green, before anything depends on them.
    RunFor(1.0f);
    EXPECT_GT(light->playersEntered, 0) << "the zone noticed the bus";
    EXPECT_GT(light->CollidersInZone(), 0);

    parts.lights->ForceLightsPassable(ew);
    ASSERT_FALSE(light->Passable());
    float red = 0.0f;
    // No car is in play, so the bus is the one vehicle waiting for green. The 30 s cap ends the
    // loop if the light stays red, and the test then fails on the time and does not hang.
    while (!light->Passable() && red < 30.0f) {
        RunFrames(1);
        red += kFrameTime;
    }
    EXPECT_LT(red, parts.lights->baseTimeTillTrafficLightsAreSwitched + 0.1f);
}

// --- Each level's traffic
// -----------------------------------------------------------------------------------

// `timerFresh`: no frame has counted the spawn timers down since the level was set.
void ExpectBands(const Traffic::TrafficManager& traffic, const ContentSet::LevelData& level,
                 bool timerFresh) {
    // Pairs each of the manager's groups with the level's band for it, so that the same checks run
    // on cars and on pedestrians.
    const std::pair<const Group*, const ContentSet::TrafficBand*> groups[] = {
        {&traffic.carTraffic, &level.cars}, {&traffic.pedestrianTraffic, &level.pedestrians}};
    for (const auto& [group, band] : groups) {
        SCOPED_TRACE(group == &traffic.carTraffic ? "cars" : "pedestrians");
        EXPECT_EQ(group->MaxAmount, band->count);
        // Half the count rounded up, in integers: 5 gives 3 and 6 gives 3. The spawn checks in the
        // level test expect exactly this many agents shortly after a level starts.
        EXPECT_EQ(group->MinAmount, (band->count + 1) / 2);
        // The running timer equals the interval only until a frame takes time off it, so it is
        // compared straight after a restart and left out once frames have run. The base value does
        // not run down and is checked either way.
        if (timerFresh) {
            EXPECT_FLOAT_EQ(group->TimeTillNextSpawns, band->interval);
        }
        EXPECT_FLOAT_EQ(group->BaseTimeTillNextSpawns(), band->interval);
        EXPECT_EQ(group->MinDistanceToSpawn(), band->minDistance);
        EXPECT_EQ(group->MaxDistanceToPlayer(), band->maxDistance);
    }
}

TEST_F(City,
       EachLevelSetsTheTrafficAtItsStartAndAfterTheRestartThatBeginsTheNextOneWhicheverListenerRunsFirst) {
    const ContentSet::LevelData& first = content.packs[0].levels[0];
    const ContentSet::LevelData& second = content.packs[0].levels[1];
    // With equal counts the test could not tell the second level's traffic from the first's still
    // being in force.
    ASSERT_NE(first.cars.count, second.cars.count);
    for (const bool levelTrafficFirst : {false, true}) {
        SCOPED_TRACE(levelTrafficFirst ? "level traffic's listener first" : "the manager's listener first");
        const CityParts parts = Build(0, 0);
        if (levelTrafficFirst) {
            // Registered again, so after the level traffic's.
            parts.traffic->SetEnabled(false);
            parts.traffic->SetEnabled(true);
        }
        parts.traffic->SetPlayerCar(BusAt("harbour"));
        RunFrames(1);
        ExpectBands(*parts.traffic, first, false);
        RunFor(3.0f);
        EXPECT_EQ(parts.traffic->carTraffic.AmountOfTrafficInGame(), (first.cars.count + 1) / 2);

        // The selection has to change before the event is raised, because the traffic is set up
        // from it while the listeners run, inside Raise.
        GameManager::Instance().currentLevelIndex = 1;
        RestartEvent restart;
        Tarnwick::Events::EventSystem::Instance().Raise(restart);
        // No frame runs between the event and these checks. The bands must be the new level's
        // already, the timers untouched, and the old agents gone with none yet in their place.
        ExpectBands(*parts.traffic, second, true);
        EXPECT_EQ(parts.traffic->carTraffic.AmountOfTrafficInGame(), 0) << "the old level's traffic is gone";
        RunFor(1.0f);
        ExpectBands(*parts.traffic, second, false);
        EXPECT_EQ(parts.traffic->carTraffic.AmountOfTrafficInGame(), (second.cars.count + 1) / 2);
        EXPECT_EQ(parts.traffic->pedestrianTraffic.AmountOfTrafficInGame(),
                  (second.pedestrians.count + 1) / 2);
        for (const Group* group : {&parts.traffic->carTraffic, &parts.traffic->pedestrianTraffic}) {
            const ContentSet::TrafficBand& band =
                group == &parts.traffic->carTraffic ? second.cars : second.pedestrians;
            for (const auto& agent : group->TrafficInGame()) {
                // The start of each agent is measured from the bus after the restart, so it also
                // shows that the new level's distances were used for the first spawns and not the
                // old ones.
                const float distance = Vector3::Distance(agent->StartWayPoint()->Position(),
                                                         parts.traffic->playerCar->Position());
                EXPECT_GE(distance, static_cast<float>(band.minDistance) - 0.01f);
                EXPECT_LE(distance, static_cast<float>(band.maxDistance) + 0.01f);
            }
        }
        // The city has to go before the next round builds another. Otherwise its listeners would
        // answer that round's restart as well.
        engine::DestroyImmediate(parts.root);
    }

    // A selection the content does not have leaves the traffic as it was, and says so.
    const CityParts parts = Build(1, 9);
    RunFrames(1);
    // The groups of a newly built city have a largest amount of 0, so no traffic appears when no
    // level has set them.
    EXPECT_EQ(parts.traffic->carTraffic.MaxAmount, 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning,
                        "No traffic for level 9 of pack 1: the content has no such level"),
              1);
}

TEST_F(City, ARestartWhileATrainIsAtTheCrossingOpensTheCrossingAgain) {
    const CityParts parts = Build();
    parts.traffic->SetPlayerCar(BusAt("library"));
    RunFrames(1);
    // Closes the crossing as a passing train would, without having to wait for one. EndPassage is
    // not called in this test, so it must be the restart that ends the passage.
    parts.crossing->ActivateTrainBehaviours();
    RunFor(3.0f);
    ASSERT_FALSE(parts.gates.front()->CurrentlyOpened());
    ASSERT_FALSE(parts.crossingGroup->Passable);

    RestartEvent restart;
    Tarnwick::Events::EventSystem::Instance().Raise(restart);
    // At once, as on a level's first set-up: the gates stand open and the lights switch again. The crossing's
    // lights are dealt with every other light by the run's set-up, not handed over by the crossing.
    EXPECT_EQ(parts.crossing->TrainsComing(), 0);
    for (const BaseParkingGate* gate : parts.gates) {
        EXPECT_TRUE(gate->CurrentlyOpened() && !gate->Moving());
    }
    EXPECT_FALSE(parts.lights->pauseTrafficLightSwitch);
    // Waits 2.7 s, long enough for something left over from the closed crossing to act on the
    // gates after the restart.
    RunFor(1.0f + 1.5f + 0.2f);
    for (const BaseParkingGate* gate : parts.gates) {
        EXPECT_TRUE(gate->CurrentlyOpened() && !gate->Moving()) << "nothing of the passage comes back";
    }
    // The 2.7 is the time just run since the restart and has to follow the wait above. If the
    // first train were due after 30 s, 27.3 s would be left; a timer that had not been reset would
    // stand lower by the time run before the restart.
    EXPECT_NEAR(parts.trains->timeTillNextTrain, parts.levelTraffic->firstTrainSeconds - 2.7f, 0.05f)
        << "the first train's wait starts again";
}

} // namespace city_builder_test
