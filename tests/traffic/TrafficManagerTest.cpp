/** @file TrafficManagerTest.cpp The manager and the pool: spawning with and without a bus, the distance band,
 * the amounts and the timer, refused spawn points, removals, pause, restart and scene loads. */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/EventSystem.h"
#include "core/PauseEvent.h"
#include "core/RestartEvent.h"
#include "flow/GameManager.h"
#include "tests/traffic/TrafficTestKit.h"
#include "traffic/PrefabPoolManager.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using Traffic::TrafficClass;
using Traffic::TrafficManager;
using Traffic::WayPoint;
using Traffic::WayPointManager;
using traffic_test::TrafficTest;
using Group = TrafficManager::TrafficGroup;

// Fixture for the manager tests. Its constructor sets up one empty network and one manager, so a
// test only adds spawn points, fills a group and runs frames. The helpers store raw pointers in
// `network` and `manager`, which go stale on ClearScene(), so a test that clears the scene has to
// call Build() before it goes on.
class Manager : public TrafficTest {
public:
    using TrafficTest::Bus;
    using TrafficTest::ClearScene;
    using TrafficTest::Connect;
    using TrafficTest::Point;

    Manager() { Build(); }

    // A network without waypoints and a manager using it, both groups off.
    void Build() {
        // The network has to exist before the manager's reference to it is set, and both have to
        // be in place before a test runs its first frame.
        network = GameObject::Create("network")->AddComponent<WayPointManager>();
        manager = GameObject::Create("traffic")->AddComponent<TrafficManager>();
        manager->theWayPointManager = network;
        // Only the groups a test fills take part.
        manager->carTraffic.MinAmount = manager->carTraffic.MaxAmount = 0;
        // With both amounts at zero a group has nothing to refill and no room for a timed spawn,
        // so a test that fills one group sees no agents from the other.
        manager->pedestrianTraffic.MinAmount = manager->pedestrianTraffic.MaxAmount = 0;
    }

    // A walker template with a long looping walk clip and its clip player.
    Traffic::Pedestrian* WalkerTemplate(const std::string& name, float speed) {
        // The clip lasts 100 seconds, while the tests using this template run for little more than
        // one, so differences in clip time can be read directly without allowing for a wrap.
        GameObject* object = GetWorld().CreateTemplate(name);
        object->AddComponent<engine::Animation>();
        auto* walker = object->AddComponent<Traffic::Pedestrian>();
        walker->walkAnimations.push_back(
            engine::AnimationClip::Create("walk", 100.0f, engine::WrapMode::Loop));
        walker->movementSpeed = speed;
        return walker;
    }

    // The default speed of zero leaves agents standing where they were placed. Tests that count
    // agents rely on it, since none then reaches the end of its line and drops out of the count.
    template <class T = TrafficClass> T* Template(const std::string& name, float speed = 0.0f) {
        GameObject* object = GetWorld().CreateTemplate(name);
        T* agent = object->AddComponent<T>();
        agent->movementSpeed = speed;
        return agent;
    }

    // A spawn point with a line of its own toward +z. The line starts at a depot off the network, so an agent
    // placed here leaves from and heads for waypoints that are no spawn points: filling never finds a spawn
    // point taken. `reach` is the line's length.
    WayPoint* SpawnPoint(const std::string& name, const Vector3& position, bool forCars = true,
                         float reach = 50.0f) {
        // Connect() appends the line to the point's Lines, so back() is the line just made, and
        // only its Start is moved to the depot 10 below. An agent placed here therefore reports
        // "<name> depot" as its start and "<name> end" as its target, which is why tests compare
        // against those names.
        WayPoint* point = Point(name, position);
        Connect(point, Point(name + " end", position + Vector3{0.0f, 0.0f, reach}));
        point->Lines.back().Start = Point(name + " depot", position + Vector3{0.0f, -10.0f, 0.0f});
        (forCars ? network->TrafficCarWayPointList : network->PedestriansWayPointList).emplace_back(point);
        return point;
    }

    // `count` spawn points in a row along x, 5 apart.
    void SpawnPoints(int count, bool forCars = true) {
        // Ten points run from x = 0 to x = 45. Each has its own end and depot, so no two lines
        // share a waypoint.
        for (int i = 0; i < count; ++i) {
            SpawnPoint("spawn " + std::to_string(i), {5.0f * static_cast<float>(i), 0.0f, 0.0f}, forCars);
        }
    }

    // The template is appended, not replaced, so a second call on the same group would leave it
    // two to pick from. When both amounts are equal, the interval plays no part, because the group
    // is at its maximum as soon as it is filled.
    void Fill(Group& group, TrafficClass* prefab, int minAmount, int maxAmount, float interval = 5.0f) {
        group.prefabs.emplace_back(prefab);
        group.MinAmount = minAmount;
        group.MaxAmount = maxAmount;
        group.TimeTillNextSpawns = interval;
    }

    // Keeps the group's own order, which several tests compare exactly. The result is a snapshot:
    // agents that are switched off remain listed until the manager's next unpaused update, and a
    // pointer kept past an agent's destruction must not be followed.
    static std::vector<TrafficClass*> Live(const Group& group) {
        std::vector<TrafficClass*> live;
        for (const auto& handle : group.TrafficInGame()) {
            live.push_back(handle.Get());
        }
        return live;
    }

    // Raise() delivers the event before it returns, so the caller can check the game's paused
    // state straight away without running a frame.
    static void Pause(SetToActivity activity) {
        Bus_UI::PauseEvent event(activity);
        Tarnwick::Events::EventSystem::Instance().Raise(event);
    }

    WayPointManager* network = nullptr;
    TrafficManager* manager = nullptr;
};

TEST_F(Manager, WithoutABusAnySpawnPointIsTakenAndNoAgentIsRemovedForDistance) {
    // Both points lie thousands of units from the origin, far outside any band the group uses by
    // default. The first half shows that distance is ignored without a bus, and the bus placed at
    // the origin afterwards then rules both out.
    SpawnPoint("far away", {5000.0f, 0.0f, 5000.0f});
    SpawnPoint("farther", {-9000.0f, 0.0f, 0.0f});
    Fill(manager->carTraffic, Template("car"), 2, 2);
    RunFrames(10);
    EXPECT_EQ(manager->carTraffic.AmountOfTrafficInGame(), 2);
    EXPECT_EQ(TrafficManager::Instance(), manager);

    manager->SetPlayerCar(Bus(Vector3::Zero));
    RunFrames(1);
    EXPECT_EQ(manager->carTraffic.AmountOfTrafficInGame(), 0) << "too far from the bus, and nothing near it";
    // The removed agents are switched off and stay in the pool, so the instance count holds at 2
    // although the group is empty.
    EXPECT_EQ(PrefabPoolManager::Instance().InstanceCount(), 2);
}

TEST_F(Manager, ASpawnPointMustLieWithinTheDistanceBandAroundTheBusBothBoundsIncluded) {
    // The values sit just outside, on and inside the default bounds of 20 and 100. Names are the
    // distance times ten, so 20.0 becomes "200" and 100.5 becomes "1005", which keeps the
    // fractional ones apart as whole numbers.
    for (float distance : {10.0f, 19.9f, 20.0f, 60.0f, 100.0f, 100.5f}) {
        SpawnPoint(std::to_string(static_cast<int>(distance * 10.0f)), {distance, 0.0f, 0.0f}, true, 0.5f);
    }
    manager->SetPlayerCar(Bus(Vector3::Zero));
    Fill(manager->carTraffic, Template("car"), 1, 1);
    std::set<std::string> used;
    // One agent is in play at a time and each frame draws a new point. With three usable points
    // and even draws, the chance that 60 draws miss one of them is below one in a billion, so the
    // full set is expected.
    for (int i = 0; i < 60; ++i) {
        RunFrames(1);
        for (TrafficClass* agent : Live(manager->carTraffic)) {
            // An agent with an unexpected object name enters the set as "?", which makes the
            // comparison below fail instead of passing unnoticed.
            used.insert(agent->GetGameObject().Name() == "car" ? agent->StartWayPoint()->Name() : "?");
            agent->GetGameObject().SetActive(false); // makes room for the next spawn
        }
    }
    EXPECT_EQ(used, (std::set<std::string>{"200 depot", "600 depot", "1000 depot"}));
}

TEST_F(Manager, DistancesInTheWrongOrderAreLoggedOnceAndNothingSpawnsNearTheBus) {
    SpawnPoints(4);
    SpawnPoints(4, false);
    manager->SetPlayerCar(Bus(Vector3::Zero));
    Fill(manager->carTraffic, Template("car"), 2, 4, 0.1f);
    Fill(manager->pedestrianTraffic, Template("walker"), 2, 4, 0.1f);
    for (Group* group : {&manager->carTraffic, &manager->pedestrianTraffic}) {
        // No distance is both at least 50 and at most 10, so every spawn point is refused. The
        // bounds are set before the first frame, so the group never runs with valid ones.
        group->minDistanceToSpawn = 50;
        group->maxDistanceToPlayer = 10;
    }
    // One second holds about 60 attempts to reach the minimum and several timer intervals of 0.1,
    // so a message logged per attempt would show up many times over. The whole list of errors is
    // compared, so any other error fails the test too.
    RunFor(1.0f);
    EXPECT_EQ(
        log.Lines(engine::LogLevel::Error),
        (std::vector<std::string>{
            "Minimum distance is bigger than maximum distance for: Cars . This is not possible.",
            "Minimum distance is bigger than maximum distance for: Pedestrian . This is not possible."}));
    EXPECT_EQ(manager->carTraffic.AmountOfTrafficInGame(), 0);
    EXPECT_EQ(manager->pedestrianTraffic.AmountOfTrafficInGame(), 0);
}

TEST_F(Manager, AGroupFillsToItsMinimumAtOnceThenSpawnsOnItsTimerUpToItsMaximum) {
    SpawnPoints(10);
    Fill(manager->carTraffic, Template("car"), 3, 5, 1.0f);
    RunFrames(1);
    EXPECT_EQ(manager->carTraffic.AmountOfTrafficInGame(), 3);
    // The length of the interval is kept apart from TimeTillNextSpawns, which is the running
    // countdown. That is why the base still reads 1.0 after a frame has passed.
    EXPECT_FLOAT_EQ(manager->carTraffic.BaseTimeTillNextSpawns(), 1.0f);

    // Together with the first frame this comes to about 0.97 seconds, just short of the interval.
    // The next 0.1 carries it past 1.0 for the fourth agent, and the full second after that past
    // 2.0 for the fifth.
    RunFor(0.95f);
    EXPECT_EQ(manager->carTraffic.AmountOfTrafficInGame(), 3);
    RunFor(0.1f);
    EXPECT_EQ(manager->carTraffic.AmountOfTrafficInGame(), 4) << "one timed spawn per interval";
    RunFor(1.0f);
    EXPECT_EQ(manager->carTraffic.AmountOfTrafficInGame(), 5);

    // At its maximum the group neither spawns nor counts down.
    const float timer = manager->carTraffic.TimeTillNextSpawns;
    RunFor(3.0f);
    EXPECT_EQ(manager->carTraffic.AmountOfTrafficInGame(), 5);
    EXPECT_FLOAT_EQ(manager->carTraffic.TimeTillNextSpawns, timer);
    EXPECT_EQ(manager->carTraffic.TrafficInGame().size(), 5u);

    // Below its minimum it refills in the same frame that drops the missing agent.
    Live(manager->carTraffic)[1]->GetGameObject().SetActive(false);
    // Switching an agent off does not shorten the list until the manager updates, so index 4 still
    // means the fifth agent here.
    Live(manager->carTraffic)[4]->GetGameObject().SetActive(false);
    RunFrames(1);
    EXPECT_EQ(manager->carTraffic.AmountOfTrafficInGame(), 3);
}

TEST_F(Manager, ATimerThatStartsAtZeroOrLessNeverSpawns) {
    SpawnPoints(10);
    for (float start : {0.0f, -1.0f}) {
        // A fresh group forgets the agents of the previous round, along with its template and
        // timer. Since the manager may already have done its own set-up by then, Initialize() is
        // called by hand once the new values are in, so that it sees the starting timer.
        manager->carTraffic = Group{};
        Fill(manager->carTraffic, Template("car"), 1, 5, start);
        manager->carTraffic.Initialize(Group::TypeOfTraffic::Cars);
        // Three seconds would be ample for more spawns up to the maximum of 5. Only the fill to
        // the minimum happens, which does not depend on the timer.
        RunFor(3.0f);
        EXPECT_EQ(manager->carTraffic.AmountOfTrafficInGame(), 1) << "timer " << start;
    }
}

TEST_F(Manager, ASpawnPointThatALiveAgentLeavesOrHeadsForIsRefused) {
    // The two points are joined in both directions, so either could serve as a spawn point. Unlike
    // SpawnPoint(), this leaves the line's start on the point itself, which is what makes it count
    // as taken.
    WayPoint* a = Point("a", Vector3::Zero);
    WayPoint* b = Point("b", {0.0f, 0.0f, 30.0f});
    Connect(a, b);
    Connect(b, a);
    network->TrafficCarWayPointList.emplace_back(a);
    // The maximum is 2 and only one agent gets placed, so the refusals below come from the
    // occupied points and not from a full group. No frame is run, hence the direct call to
    // Initialize().
    Fill(manager->carTraffic, Template("car"), 2, 2);
    manager->carTraffic.Initialize(Group::TypeOfTraffic::Cars);
    ASSERT_TRUE(manager->MakeTraffic(manager->carTraffic));
    EXPECT_EQ(manager->RandomizeLocation(manager->carTraffic), nullptr) << "a is where the agent leaves from";

    // Only b is on offer now. The agent has left a and is heading for b, so the one agent blocks
    // both ends of its line.
    network->TrafficCarWayPointList = {b};
    EXPECT_EQ(manager->RandomizeLocation(manager->carTraffic), nullptr) << "b is where it heads for";
    EXPECT_FALSE(manager->MakeTraffic(manager->carTraffic));
    EXPECT_EQ(manager->carTraffic.AmountOfTrafficInGame(), 1);

    manager->pedestrianTraffic.Initialize(Group::TypeOfTraffic::Pedestrian);
    network->PedestriansWayPointList = {b};
    EXPECT_EQ(manager->RandomizeLocation(manager->pedestrianTraffic), b)
        << "only agents of the same group count";
}

TEST_F(Manager, AnAgentSwitchedOffOrDestroyedElsewhereIsDroppedOnTheNextUpdate) {
    SpawnPoints(10);
    Fill(manager->carTraffic, Template("car"), 3, 3);
    RunFrames(1);
    const std::vector<TrafficClass*> before = Live(manager->carTraffic);
    // Lowering both amounts to 1 keeps the manager from replacing the two lost agents. The last
    // check can then compare pointers and prove that the survivor is the original agent and not a
    // new one.
    manager->carTraffic.MinAmount = manager->carTraffic.MaxAmount = 1;
    before[0]->GetGameObject().SetActive(false);
    // Destruction is the harder case: the group's handle no longer leads to an object that could
    // be asked whether it is active. before[2] is not to be followed after this line.
    engine::DestroyImmediate(&before[2]->GetGameObject());
    RunFrames(1);
    EXPECT_EQ(Live(manager->carTraffic), std::vector<TrafficClass*>{before[1]});
}

TEST_F(Manager, AgentsThatReachTheEndOfTheNetworkLeaveTheirGroupAndTheOthersStillMoveOnce) {
    struct Row {
        const char* name;
        TrafficClass* prefab;
        bool cars;
    };
    // The templates are made once, outside the loop, and stay usable after the ClearScene()
    // between rows. Their names differ, so each row looks at its own list in the pool.
    const std::vector<Row> rows = {
        {"cars", Template<Traffic::TrafficCar>("car", 6.0f), true},
        {"pedestrians", Template<Traffic::Pedestrian>("walker", 6.0f), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Short lines end within a frame or two; long ones do not.
        for (int i = 0; i < 8; ++i) {
            // At speed 6 and 60 frames a second an agent covers 0.1 per frame. A line of 0.05 is
            // thus used up by the first step, while one of 100 lasts for a thousand frames.
            SpawnPoint("spawn " + std::to_string(i), {5.0f * static_cast<float>(i), 0.0f, 0.0f}, row.cars,
                       i % 2 == 0 ? 0.05f : 100.0f);
        }
        Group& group = row.cars ? manager->carTraffic : manager->pedestrianTraffic;
        Fill(group, row.prefab, 8, 8);
        RunFrames(1);
        ASSERT_EQ(group.AmountOfTrafficInGame(), 8);
        // From here on no replacement may spawn, otherwise new agents would mix with the survivors
        // and reuse the instances counted as switched off.
        group.MinAmount = group.MaxAmount = 0;
        std::vector<TrafficClass*> moving;
        for (TrafficClass* agent : Live(group)) {
            // The target's depth tells the two kinds of line apart: 0.05 for a short one, 100 for
            // a long one.
            if (agent->TargetWayPoint()->Position().z > 1.0f) {
                moving.push_back(agent);
            }
        }
        // Spawn points are drawn at random, so how many took a short line varies; the seed gives some of
        // each.
        ASSERT_FALSE(moving.empty());
        ASSERT_LT(moving.size(), 8u);
        const int ended = 8 - static_cast<int>(moving.size());
        std::vector<float> z;
        for (TrafficClass* agent : moving) {
            z.push_back(agent->GetTransform().Position().z);
        }

        RunFrames(2);
        EXPECT_EQ(Live(group), moving) << "the ended ones are out, in order";
        for (std::size_t i = 0; i < moving.size(); ++i) {
            // Two frames at speed 6 make 0.2. A survivor that is skipped when an agent ahead of it
            // leaves the list would show 0.1, and one updated twice in a frame would show more
            // than 0.2.
            EXPECT_NEAR(moving[i]->GetTransform().Position().z - z[i], 2.0f * 6.0f / 60.0f, 1e-4f);
        }
        int switchedOff = 0;
        for (const auto& instance : PrefabPoolManager::Instance().trafficPool.at(row.prefab->Name())) {
            switchedOff += instance->GetGameObject().ActiveSelf() ? 0 : 1;
        }
        EXPECT_EQ(switchedOff, ended);
        ClearScene();
        Build();
    }
}

TEST_F(Manager, FarAgentsMoveEveryFewFramesByTheTimeTheyMissedAndEveryFrameOnceTheBusComesNear) {
    const struct {
        const char* name;
        TrafficClass* prefab;
        bool cars;
    } rows[] = {
        {"plain movers", Template("mover", 6.0f), true},
        {"cars", Template<Traffic::TrafficCar>("car", 6.0f), true},
        {"pedestrians", WalkerTemplate("walker", 6.0f), false},
    };
    // The walkers' clip, long enough not to wrap during the test.
    const auto clipTime = [](const TrafficClass* agent) {
        // Returns -1 when there is no Animation or no "walk" state. A real clip time is never
        // negative, so the walker checks below can tell a missing clip from one that has not
        // advanced.
        const auto* animation = agent->GetGameObject().GetComponent<engine::Animation>();
        const engine::Animation::ClipState* walk = animation != nullptr ? animation->State("walk") : nullptr;
        return walk != nullptr ? walk->time : -1.0f;
    };
    const auto clipsOn = [](const TrafficClass* agent) {
        const auto* animation = agent->GetGameObject().GetComponent<engine::Animation>();
        return animation != nullptr && animation->Enabled();
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const bool walkers = !row.cars;
        Group& group = row.cars ? manager->carTraffic : manager->pedestrianTraffic;
        // The bus stands 5 behind the near point and about 1000 from the far one, on either side
        // of the full-rate distance of 560. The lines are 400 long, so neither agent reaches its
        // end during the test.
        SpawnPoint("near", Vector3::Zero, row.cars, 400.0f);
        SpawnPoint("far", {1000.0f, 0.0f, 0.0f}, row.cars, 400.0f);
        engine::Transform* bus = Bus({0.0f, 0.0f, -5.0f});
        manager->SetPlayerCar(bus);
        Fill(group, row.prefab, 2, 2);
        // The band from 0 to 5000 admits both points and keeps both agents in play, even after the
        // bus has driven away from the near one.
        group.minDistanceToSpawn = 0;
        group.maxDistanceToPlayer = 5000;
        group.fullRateDistance = 560.0f;
        group.farUpdateInterval = 8;
        RunFrames(2);
        ASSERT_EQ(group.AmountOfTrafficInGame(), 2);
        TrafficClass* near = nullptr;
        TrafficClass* far = nullptr;
        for (TrafficClass* agent : Live(group)) {
            (agent->GetTransform().Position().x > 500.0f ? far : near) = agent;
        }
        // Both agents could have drawn the same spawn point, as these are never taken. These
        // checks stop the test before a null pointer is used.
        ASSERT_NE(near, nullptr);
        ASSERT_NE(far, nullptr);

        const float nearFrom = near->GetTransform().Position().z;
        const float farFrom = far->GetTransform().Position().z;
        const float nearClipFrom = clipTime(near);
        const float farClipFrom = clipTime(far);
        if (walkers) {
            ASSERT_GE(nearClipFrom, 0.0f);
            ASSERT_GE(farClipFrom, 0.0f);
            EXPECT_TRUE(clipsOn(near));
            EXPECT_FALSE(clipsOn(far)) << "the world passes over a far walker's clips";
        }
        int nearMoves = 0;
        int farMoves = 0;
        for (int frame = 0; frame < 48; ++frame) {
            const float nearWas = near->GetTransform().Position().z;
            const float farWas = far->GetTransform().Position().z;
            RunFrames(1);
            nearMoves += near->GetTransform().Position().z > nearWas ? 1 : 0;
            farMoves += far->GetTransform().Position().z > farWas ? 1 : 0;
        }
        EXPECT_EQ(nearMoves, 48);
        // With a turn every 8 frames, 48 frames hold exactly 6 turns, whichever frame the first
        // one falls on.
        EXPECT_EQ(farMoves, 6);
        const float nearWent = near->GetTransform().Position().z - nearFrom;
        const float farWent = far->GetTransform().Position().z - farFrom;
        EXPECT_NEAR(nearWent, 48.0f * 6.0f / 60.0f, 1e-3f);
        // Behind by at most the frames since its last turn, never ahead.
        EXPECT_LE(farWent, nearWent + 1e-3f);
        // The near agent covers 4.8 in 48 frames. The far one may lack up to 8 frames of 0.1 each,
        // so it must lie between 4.0 and 4.8.
        EXPECT_GE(farWent, nearWent - 8.0f * 6.0f / 60.0f - 1e-3f);
        if (walkers) {
            // Its clip advances with its updates, by the time it missed.
            const float nearPlayed = clipTime(near) - nearClipFrom;
            const float farPlayed = clipTime(far) - farClipFrom;
            EXPECT_NEAR(nearPlayed, 48.0f / 60.0f, 1e-3f);
            EXPECT_LE(farPlayed, nearPlayed + 1e-3f);
            EXPECT_GE(farPlayed, nearPlayed - 8.0f / 60.0f - 1e-3f);
        }

        // The bus drives up to it: after its next turn it moves every frame again, and it caught up on
        // the frames it missed.
        bus->SetPosition(far->GetTransform().Position() + Vector3{0.0f, 0.0f, -5.0f});
        // Eight frames are one full interval, so the far agent's next turn is bound to fall within
        // them, and the count that follows starts after the change to full rate.
        RunFrames(8);
        farMoves = 0;
        for (int frame = 0; frame < 10; ++frame) {
            const float farWas = far->GetTransform().Position().z;
            RunFrames(1);
            farMoves += far->GetTransform().Position().z > farWas ? 1 : 0;
        }
        EXPECT_EQ(farMoves, 10);
        // The 48, 8 and 10 frames add up to 66, which is 6.6 at speed 6. The narrow tolerance
        // shows that no missed frame was lost or counted twice when the rate changed.
        EXPECT_NEAR(far->GetTransform().Position().z - farFrom, 66.0f * 6.0f / 60.0f, 1e-3f);
        if (walkers) {
            EXPECT_TRUE(clipsOn(far));
            // Within a frame: the world's and the walker's own advance may meet or miss in the frame it
            // turns.
            EXPECT_NEAR(clipTime(far) - farClipFrom, 66.0f / 60.0f, 1.5f / 60.0f);
        }
        ClearScene();
        Build();
    }
}

TEST_F(Manager, WhilePausedNoAgentMovesSpawnsOrIsRemoved) {
    SpawnPoints(10);
    // The 2 seconds of pause below span four intervals of 0.5, with room for three more agents, so
    // a timer that kept running would be seen.
    Fill(manager->carTraffic, Template("car", 3.0f), 3, 6, 0.5f);
    RunFrames(1);
    Pause(SetToActivity::Active);
    ASSERT_TRUE(GameManager::Instance().Pause());
    std::vector<TrafficClass*> live = Live(manager->carTraffic);
    const Vector3 at = live[0]->GetTransform().Position();
    // Switched off during the pause, this agent has to remain in the list until play resumes,
    // which the comparison with `live` checks.
    live[1]->GetGameObject().SetActive(false);

    RunFor(2.0f);
    EXPECT_EQ(Live(manager->carTraffic), live);
    EXPECT_EQ(live[0]->GetTransform().Position(), at);

    Pause(SetToActivity::Inactive);
    // Only about two unpaused frames have passed on the 0.5 second timer, so no timed spawn is due
    // and the count is exactly the minimum.
    RunFrames(1);
    EXPECT_EQ(manager->carTraffic.AmountOfTrafficInGame(), 3) << "dropped and refilled at once";
    EXPECT_GT(live[0]->GetTransform().Position().z, at.z);
}

TEST_F(Manager, ARestartEmptiesBothGroupsAndTheNextFrameRefillsThemFromThePool) {
    SpawnPoints(10);
    SpawnPoints(10, false);
    Fill(manager->carTraffic, Template("car"), 4, 4);
    Fill(manager->pedestrianTraffic, Template("walker"), 3, 3);
    RunFrames(1);
    // Taken after the first fill, when all seven instances exist. An equal count after the restart
    // means that the refill created nothing.
    const std::size_t objects = GetWorld().ObjectCount();
    std::set<TrafficClass*> instances;
    for (const Group* group : {&manager->carTraffic, &manager->pedestrianTraffic}) {
        for (TrafficClass* agent : Live(*group)) {
            instances.insert(agent);
        }
    }

    RestartEvent restart;
    // The groups are emptied inside this call. The checks follow without a frame in between,
    // because the next frame would already refill both.
    Tarnwick::Events::EventSystem::Instance().Raise(restart);
    EXPECT_EQ(manager->carTraffic.AmountOfTrafficInGame(), 0);
    EXPECT_TRUE(manager->pedestrianTraffic.TrafficInGame().empty());
    for (TrafficClass* agent : instances) {
        EXPECT_FALSE(agent->GetGameObject().ActiveSelf());
    }

    RunFrames(1);
    EXPECT_EQ(manager->carTraffic.AmountOfTrafficInGame(), 4);
    EXPECT_EQ(manager->pedestrianTraffic.AmountOfTrafficInGame(), 3);
    EXPECT_EQ(GetWorld().ObjectCount(), objects) << "no object made: the pool handed its own out again";
    for (const Group* group : {&manager->carTraffic, &manager->pedestrianTraffic}) {
        for (TrafficClass* agent : Live(*group)) {
            EXPECT_TRUE(instances.count(agent) == 1 && agent->GetGameObject().ActiveSelf());
        }
    }
}

TEST_F(Manager, AGroupWithoutTemplatesIsLeftAlone) {
    SpawnPoints(4);
    // The minimum asks for three agents, but there is no template to make them from, so the only
    // agent that ever joins is the one added by hand below.
    manager->carTraffic.MinAmount = 3;
    RunFrames(1);
    // At speed 5 the agent would move about 0.42 in the five frames, so an unchanged position
    // shows that it was not updated.
    TrafficClass* stray = Template("stray", 5.0f);
    GameObject* object = engine::Instantiate(stray->GetGameObject());
    TrafficClass* agent = object->GetComponent<TrafficClass>();
    agent->Initialize(network->TrafficCarWayPointList[0].Get(), nullptr, manager);
    manager->carTraffic.AddTraffic(agent);
    const Vector3 at = agent->GetTransform().Position();
    RunFrames(5);
    EXPECT_EQ(manager->carTraffic.AmountOfTrafficInGame(), 1);
    EXPECT_EQ(agent->GetTransform().Position(), at) << "not even updated";
}

TEST_F(Manager, AddingACarOrAPedestrianRaisesBothAmountsOfItsGroup) {
    manager->carTraffic.MinAmount = 10;
    manager->carTraffic.MaxAmount = 20;
    // The return value is the new minimum, 10 + 1. The pedestrian group starts from the zeros set
    // in Build(), so both of its amounts become 1.
    EXPECT_EQ(manager->AddCar(), 11);
    EXPECT_EQ(manager->carTraffic.MaxAmount, 21);
    EXPECT_EQ(manager->AddPedestrian(), 1);
    EXPECT_EQ(manager->pedestrianTraffic.MaxAmount, 1);
}

TEST_F(Manager, ACopyOfTheManagerKeepsTheGroupsSetUpButNoAgentInPlay) {
    SpawnPoints(4);
    Fill(manager->carTraffic, Template("car"), 2, 3, 1.5f);
    manager->carTraffic.maxDistanceToPlayer = 70;
    RunFrames(1);
    ASSERT_EQ(manager->carTraffic.AmountOfTrafficInGame(), 2);
    // The copy is examined before any frame runs, so its empty group comes from the copying and
    // not from an update. The agents go on belonging to the original, whose count is checked last.
    GameObject* copy = engine::Instantiate(manager->GetGameObject());
    const TrafficManager* other = copy->GetComponent<TrafficManager>();
    EXPECT_EQ(other->carTraffic.AmountOfTrafficInGame(), 0);
    EXPECT_TRUE(other->carTraffic.TrafficInGame().empty());
    EXPECT_EQ(other->carTraffic.MaxAmount, 3);
    EXPECT_EQ(other->carTraffic.MaxDistanceToPlayer(), 70);
    EXPECT_EQ(other->theWayPointManager.Get(), network);
    EXPECT_EQ(manager->carTraffic.AmountOfTrafficInGame(), 2);
}

TEST_F(Manager, ARefillFillsTheGroupInOneFrameOnSpawnPointsNoAgentUses) {
    // Spawn points that their agents leave from, so that a point drawn twice is taken the second time.
    for (int i = 0; i < 30; ++i) {
        const Vector3 at{5.0f * static_cast<float>(i), 0.0f, 0.0f};
        WayPoint* point = Point("own " + std::to_string(i), at);
        Connect(point, Point("own end " + std::to_string(i), at + Vector3{0.0f, 0.0f, 50.0f}));
        network->TrafficCarWayPointList.emplace_back(point);
    }
    // Twenty even draws from thirty points would avoid a repeat only about twice in ten thousand
    // tries, so a fill of 20 practically has to get past points that are already taken.
    Fill(manager->carTraffic, Template("car"), 20, 20);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "the first fill" : "after a restart");
        RunFrames(1);
        ASSERT_EQ(manager->carTraffic.AmountOfTrafficInGame(), 20)
            << "a taken spawn point is drawn again, not the end of the refill";
        std::set<const WayPoint*> starts;
        for (TrafficClass* agent : Live(manager->carTraffic)) {
            starts.insert(agent->StartWayPoint());
        }
        // Each line starts on its own spawn point here, so distinct start waypoints mean distinct
        // places.
        EXPECT_EQ(starts.size(), 20u) << "never two agents placed on one spawn point";
        RestartEvent restart;
        Tarnwick::Events::EventSystem::Instance().Raise(restart);
        EXPECT_EQ(manager->carTraffic.AmountOfTrafficInGame(), 0);
    }
    EXPECT_EQ(PrefabPoolManager::Instance().InstanceCount(), 20) << "the refill takes the pooled instances";

    // Taken out in the middle, an agent leaves the others in the order they came into play.
    RunFrames(1);
    std::vector<TrafficClass*> live = Live(manager->carTraffic);
    TrafficClass* middle = live[7];
    // Without a group given, the manager has to find the one that holds the agent. No frame
    // follows, so the group stays at 19 and is not refilled.
    manager->RemoveTraffic(middle, nullptr);
    live.erase(live.begin() + 7);
    EXPECT_EQ(Live(manager->carTraffic), live);
    EXPECT_FALSE(manager->carTraffic.Contains(middle));
    // After the erase, index 7 holds the agent that used to come ninth. Looking it up checks that
    // the agents behind the gap can still be found once they have moved up.
    EXPECT_TRUE(manager->carTraffic.Contains(live[7]));
    EXPECT_EQ(manager->carTraffic.AmountOfTrafficInGame(), 19);
    EXPECT_FALSE(middle->GetGameObject().ActiveSelf());
    EXPECT_EQ(PrefabPoolManager::Instance().MakeTraffic(manager->carTraffic.Prefabs()[0].Get()), middle)
        << "handed out again first";
}

TEST_F(Manager, RemovingAnAgentWithoutItsGroupFindsTheGroupOrOnlySwitchesItOff) {
    SpawnPoints(4);
    SpawnPoints(4, false);
    Fill(manager->carTraffic, Template("car"), 1, 1);
    Fill(manager->pedestrianTraffic, Template("walker"), 1, 1);
    RunFrames(1);
    TrafficClass* walker = Live(manager->pedestrianTraffic)[0];
    manager->RemoveTraffic(walker, nullptr);
    EXPECT_TRUE(manager->pedestrianTraffic.TrafficInGame().empty());
    EXPECT_EQ(manager->carTraffic.AmountOfTrafficInGame(), 1);
    EXPECT_FALSE(walker->GetGameObject().ActiveSelf());

    // Taken straight from the pool, this agent belongs to neither group. Removing it must switch
    // it off and leave the car count at 1.
    TrafficClass* loose = PrefabPoolManager::Instance().MakeTraffic(manager->carTraffic.Prefabs()[0].Get());
    manager->RemoveTraffic(loose, nullptr);
    EXPECT_FALSE(loose->GetGameObject().ActiveSelf());
    EXPECT_EQ(manager->carTraffic.AmountOfTrafficInGame(), 1);
}

class Pool : public TrafficTest {};

// These tests use the pool directly, without a manager, so being switched on or off is all that
// decides whether an instance is free.
TEST_F(Pool, InstancesAreHandedOutAgainByTemplateAndCopiesMadeOnlyWhenNoneIsFree) {
    TrafficClass* car = GetWorld().CreateTemplate("car")->AddComponent<TrafficClass>();
    TrafficClass* van = GetWorld().CreateTemplate("van")->AddComponent<TrafficClass>();
    PrefabPoolManager& pool = PrefabPoolManager::Instance();

    TrafficClass* first = pool.MakeTraffic(car);
    TrafficClass* second = pool.MakeTraffic(car);
    TrafficClass* third = pool.MakeTraffic(van);
    ASSERT_TRUE(first && second && third);
    EXPECT_NE(first, second);
    for (TrafficClass* instance : {first, second, third}) {
        EXPECT_TRUE(instance->GetGameObject().ActiveSelf());
        EXPECT_EQ(instance->GetTransform().Parent(), &pool.GetTransform());
    }
    EXPECT_EQ(first->GetGameObject().Name(), "car") << "named as its template, which is its key";
    EXPECT_EQ(third->GetGameObject().Name(), "van");

    // One car and the van become free while the first car stays in use. Asking for a car must then
    // return exactly `second`, and the total stays at 3: two cars and one van.
    pool.RemoveTraffic(second);
    pool.RemoveTraffic(third);
    EXPECT_FALSE(second->GetGameObject().ActiveSelf());
    EXPECT_EQ(pool.MakeTraffic(car), second);
    EXPECT_EQ(pool.MakeTraffic(van), third);
    EXPECT_EQ(pool.InstanceCount(), 3);

    // A null template yields null and one warning.
    EXPECT_EQ(pool.MakeTraffic(nullptr), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Tried to make a traffic car with a null argument."), 1);
}

TEST_F(Pool, EverySceneLoadSwitchesEveryInstanceOffAndThePoolOutlivesIt) {
    Scenes().Register(0, "start", [](engine::Scene&) {});
    Scenes().Register(1, "level", [](engine::Scene&) {});
    // Loading the first scene beforehand means the template and the instance are made in a running
    // scene, so the later load is a real change from one scene to another.
    Scenes().Load(0);
    TrafficClass* car = GetWorld().CreateTemplate("car")->AddComponent<TrafficClass>();
    TrafficClass* instance = PrefabPoolManager::Instance().MakeTraffic(car);
    ASSERT_TRUE(instance->GetGameObject().ActiveSelf());

    Scenes().Load(1);
    RunFrames(1);
    ASSERT_NE(engine::Handle<TrafficClass>(instance).Get(), nullptr);
    EXPECT_FALSE(instance->GetGameObject().ActiveSelf());
    // The template is still usable after the load, and the switched-off instance counts as free,
    // so it is handed out again instead of a new copy.
    EXPECT_EQ(PrefabPoolManager::Instance().MakeTraffic(car), instance);
}

} // namespace
