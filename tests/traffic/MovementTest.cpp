/** @file MovementTest.cpp Movers and line following: steps that land without overshoot, points in order, the
 * next-line choice by kind, the end of the network, reuse and turning. */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/runtime/LogSink.h"
#include "tests/traffic/TrafficTestKit.h"

namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using Traffic::TrafficClass;
using Traffic::WayPoint;
using traffic_test::Allow;
using traffic_test::TrafficTest;

// Places agents on small waypoint networks and steps them by hand, checking position and target as
// they go. Initialize puts the agent on a waypoint, draws a line from it and aims at that line's
// first point. Move first takes the next point if the current one is within 0.1, then steps toward
// the target, and ends the journey when no line leads on. Move gets its time as an argument, yet
// its turning goes by the frame time, so tests of turning run a frame first. Tables clear the
// scene between rows, since one row's objects would otherwise stay in it.
class Movement : public TrafficTest {
public:
    using TrafficTest::Agent;
    using TrafficTest::ClearScene;
    using TrafficTest::Connect;
    using TrafficTest::Point;

    // Steps `agent` by `dt` until it has moved `steps` times; the positions after each step.
    static std::vector<Vector3> Steps(TrafficClass& agent, float dt, int steps) {
        std::vector<Vector3> positions;
        for (int i = 0; i < steps; ++i) {
            agent.Move(dt);
            positions.push_back(agent.GetTransform().Position());
        }
        return positions;
    }
};

TEST_F(Movement, AStepAdvancesAtSpeedAndNeverPassesTheTarget) {
    struct Row {
        const char* name;
        float speed;
        float dt;
        float distance; // from a to b along z
        bool landsOnTarget; // else the last step before b ends within the arrival distance
    };
    // The steps are 5/60 = 0.083, 0.75 and 20 units. The first is below the arrival distance, so
    // the agent can stop short of b; the second goes 0.75, then 0.25 in place of 0.75; the third
    // is cut from 20 to 4.9.
    const std::vector<Row> rows = {
        {"steps shorter than the arrival distance", 5.0f, 1.0f / 60.0f, 10.0f, false},
        {"the last step is longer than what is left", 3.0f, 0.25f, 1.0f, true},
        {"one step longer than the whole way", 40.0f, 0.5f, 4.9f, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WayPoint* a = Point("a", {0.0f, 0.0f, 0.0f});
        WayPoint* b = Point("b", {0.0f, 0.0f, row.distance});
        // c lies 20 units to the side, as far as the longest step in the table, so the step toward
        // it below is not cut short.
        WayPoint* c = Point("c", {20.0f, 0.0f, row.distance});
        Connect(a, b);
        Connect(b, c);
        TrafficClass* agent = Agent("agent", row.speed);
        agent->Initialize(a, nullptr, nullptr);
        ASSERT_EQ(agent->TargetWayPoint(), b);

        const float step = row.speed * row.dt;
        float z = 0.0f;
        // The expected position is kept alongside the agent's, and the loop ends by the same
        // arrival distance Move uses, so the step that arrives is the last one inside.
        while (row.distance - z >= TrafficClass::kArrivalDistance) {
            agent->Move(row.dt);
            z = std::min(z + step, row.distance);
            const Vector3 at = agent->GetTransform().Position();
            ASSERT_NEAR(at.z, z, 1e-4f);
            ASSERT_LE(at.z, row.distance);
            ASSERT_EQ(at.x, 0.0f);
            ASSERT_EQ(agent->TargetWayPoint(), b) << "arriving is not advancing";
        }
        if (row.landsOnTarget) {
            EXPECT_EQ(agent->GetTransform().Position(), b->Position()) << "exactly on the target, not near it";
        }

        const Vector3 before = agent->GetTransform().Position();
        agent->Move(row.dt);
        EXPECT_EQ(agent->TargetWayPoint(), c) << "the next step advances first";
        EXPECT_NEAR(Vector3::Distance(before, agent->GetTransform().Position()), step, 1e-4f);
        EXPECT_GT(agent->GetTransform().Position().x, 0.0f);
        ClearScene();
    }
}

TEST_F(Movement, AnAgentWithinATenthOfItsTargetTakesTheNextPointBeforeItMoves) {
    WayPoint* a = Point("a", {0.0f, 0.0f, 0.0f});
    WayPoint* b = Point("b", {0.0f, 0.0f, 5.0f});
    WayPoint* c = Point("c", {0.0f, 0.0f, 10.0f});
    Connect(a, b);
    Connect(b, c);
    TrafficClass* agent = Agent("agent", 1.0f);
    agent->Initialize(a, nullptr, nullptr);
    // 0.05 short of b, inside the arrival distance: the 0.5 step then goes toward c and ends at
    // 4.95 + 0.5 = 5.45. Starting it from b would give 5.5.
    agent->GetTransform().SetPosition({0.0f, 0.0f, 4.95f});

    agent->Move(0.5f);
    EXPECT_EQ(agent->TargetWayPoint(), c);
    EXPECT_FLOAT_EQ(agent->GetTransform().Position().z, 5.45f) << "moved from where it stood, not from b";

    agent->GetTransform().SetPosition({0.0f, 0.0f, 9.85f});
    agent->Move(0.01f);
    EXPECT_EQ(agent->TargetWayPoint(), c) << "0.15 away is not there yet";
    EXPECT_FLOAT_EQ(agent->GetTransform().Position().z, 9.86f);
}

TEST_F(Movement, ALineIsFollowedThroughItsPointsInOrderThenItsEndNeverItsStart) {
    // The agent stands at `hub`, which lists the line; the line's own start is elsewhere and is never visited.
    WayPoint* hub = Point("hub", {0.0f, 0.0f, 0.0f});
    WayPoint* elsewhere = Point("elsewhere", {-50.0f, 0.0f, 0.0f});
    WayPoint* end = Point("end", {0.0f, 0.0f, 9.0f});
    const std::vector<Vector3> bends = {{1.0f, 0.0f, 2.0f}, {2.0f, 0.0f, 4.0f}, {1.0f, 0.0f, 6.0f}};
    Connect(hub, end, bends);
    // Changing the start in the hub's own list puts it 50 units to the left, while the bends and
    // the end lie at x = 0 or more, so using the start as a target would show up as a negative x.
    hub->Lines[0].Start = elsewhere;
    WayPoint* after = Point("after", {0.0f, 0.0f, 20.0f});
    Connect(end, after);

    TrafficClass* agent = Agent("agent", 4.0f);
    agent->Initialize(hub, nullptr, nullptr);
    EXPECT_EQ(agent->StartWayPoint(), elsewhere) << "the line's ends become the agent's waypoints";
    EXPECT_EQ(agent->bezierIndex, 0);

    std::vector<Vector3> targets{agent->targetPosition};
    // 200 steps of 0.4 allow 80 units for a way of about 21, so the bound ends the loop if the
    // agent gets stuck.
    for (int i = 0; i < 200 && agent->TargetWayPoint() != after; ++i) {
        agent->Move(0.1f);
        if (agent->targetPosition != targets.back()) {
            targets.push_back(agent->targetPosition);
        }
        ASSERT_GT(agent->GetTransform().Position().x, -0.001f) << "never heads for the line's start";
    }
    const std::vector<Vector3> expected = {bends[0], bends[1], bends[2], end->Position(), after->Position()};
    EXPECT_EQ(targets, expected);
}

TEST_F(Movement, TheNextLineIsDrawnAmongTheLinesWhoseEndsBothAllowTheAgentsKinds) {
    struct Kinds {
        bool car, pedestrian, train;
    };
    struct Row {
        const char* name;
        Kinds kinds;
        Allow hub;
        std::set<std::string> expected; // the ends the agent may head for; none: its journey ends
    };
    const Allow all;
    // Each neighbour but the first forbids one kind. An agent of two kinds needs both allowed, so
    // car and pedestrian together lose two of the four ends; with no kind set nothing is asked and
    // the four remain.
    const std::vector<Row> rows = {
        {"no kind takes every line", {false, false, false}, all, {"all", "no cars", "no pedestrians", "no trains"}},
        {"a car", {true, false, false}, all, {"all", "no pedestrians", "no trains"}},
        {"a pedestrian", {false, true, false}, all, {"all", "no cars", "no trains"}},
        {"a train", {false, false, true}, all, {"all", "no cars", "no pedestrians"}},
        {"two kinds at once", {true, true, false}, all, {"all", "no trains"}},
        {"the waypoint itself forbids cars", {true, false, false}, {false, true, true}, {}},
        {"it forbids nothing a pedestrian needs", {false, true, false}, {false, true, false}, {"all", "no cars", "no trains"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WayPoint* hub = Point("hub", Vector3::Zero, row.hub);
        Connect(hub, Point("all", {0.0f, 0.0f, 5.0f}));
        Connect(hub, Point("no cars", {5.0f, 0.0f, 0.0f}, {false, true, true}));
        Connect(hub, Point("no pedestrians", {-5.0f, 0.0f, 0.0f}, {true, false, true}));
        Connect(hub, Point("no trains", {0.0f, 0.0f, -5.0f}, {true, true, false}));
        // Lines with a missing end are never taken, whatever the kind.
        WayPoint* gone = Point("gone", {9.0f, 0.0f, 9.0f});
        Connect(hub, gone);
        // Destroyed after connecting, so the hub keeps a line whose end is gone; the empty line
        // added next has neither end set.
        engine::DestroyImmediate(&gone->GetGameObject());
        hub->Lines.emplace_back();

        TrafficClass* agent = Agent("agent", 1.0f);
        agent->car = row.kinds.car;
        agent->pedestrian = row.kinds.pedestrian;
        agent->train = row.kinds.train;
        std::set<std::string> seen;
        // With four equally likely ends the chance that 200 draws miss a given one is 0.75 to the
        // power 200, practically nil, so the set can be compared exactly.
        for (int i = 0; i < 200; ++i) {
            agent->Initialize(hub, nullptr, nullptr);
            if (agent->reachedEnd) {
                // A mark that is no waypoint's name here; a row that expects no ends is compared
                // with it alone, so even one line taken fails the row.
                seen.insert("<end>");
            } else {
                seen.insert(agent->TargetWayPoint()->Name());
            }
        }
        EXPECT_EQ(seen, row.expected.empty() ? std::set<std::string>{"<end>"} : row.expected);
        ClearScene();
    }
}

TEST_F(Movement, AnEndedJourneyStaysEndedUntilTheNextPlacement) {
    WayPoint* a = Point("a", Vector3::Zero);
    WayPoint* b = Point("b", {0.0f, 0.0f, 2.0f});
    Connect(a, b); // b lists no line
    TrafficClass* agent = Agent("agent", 4.0f);
    agent->Initialize(a, nullptr, nullptr);

    // A step of 4 units against a way of 2 stops on b. Looking for the next line is left to the
    // following Move, which finds none.
    agent->Move(1.0f);
    EXPECT_EQ(agent->GetTransform().Position(), b->Position());
    EXPECT_FALSE(agent->reachedEnd) << "arriving at the end of the network is not yet the end";
    agent->Move(1.0f);
    EXPECT_TRUE(agent->reachedEnd);
    EXPECT_EQ(agent->GetTransform().Position(), b->Position());

    // A way on appears, but an ended agent asks no more until it is placed again.
    WayPoint* c = Point("c", {0.0f, 0.0f, 9.0f});
    Connect(b, c);
    for (int i = 0; i < 3; ++i) {
        agent->Move(1.0f);
        // Called directly as well, because the end has to hold in GetNewLine itself and not just
        // in Move.
        agent->GetNewLine();
    }
    EXPECT_EQ(agent->TargetWayPoint(), b);
    EXPECT_EQ(agent->GetTransform().Position(), b->Position());

    agent->Initialize(b, nullptr, nullptr);
    EXPECT_FALSE(agent->reachedEnd);
    EXPECT_EQ(agent->TargetWayPoint(), c);
}

TEST_F(Movement, APlacementRestoresTheSpeedOfTheFirstOneAndFacesTheFirstPoint) {
    WayPoint* a = Point("a", {3.0f, 0.0f, 3.0f});
    WayPoint* b = Point("b", {13.0f, 0.0f, 3.0f});
    Connect(a, b);
    TrafficClass* agent = Agent("agent", 6.0f);
    agent->Initialize(a, nullptr, nullptr);
    EXPECT_FLOAT_EQ(agent->baseMovementSpeed, 6.0f);
    EXPECT_TRUE(agent->move);
    EXPECT_EQ(agent->GetTransform().Position(), a->Position());
    EXPECT_TRUE(Quaternion::Approximately(agent->GetTransform().Rotation(), Quaternion::LookRotation(Vector3::Right)));

    // Stands for a reused agent that was slowed and halted. The placement must restore 6 from
    // baseMovementSpeed; taking the base again at each placement would keep the 1.
    agent->movementSpeed = 1.0f;
    agent->move = false;
    agent->Initialize(a, nullptr, nullptr);
    EXPECT_FLOAT_EQ(agent->movementSpeed, 6.0f);
    EXPECT_TRUE(agent->move);
    EXPECT_FALSE(agent->firstInitialize);
}

TEST_F(Movement, TheTurnTowardTheWayOfTravelUsesTheFramesTimeNotTheSteps) {
    RunFrames(1); // the frame time is now 1/60 s
    struct Row {
        float rotationSpeed;
        float timeMoved;
        float expectedDegrees; // left to turn after one step
    };
    // Heading along +z, the next point lies along +x: a quarter turn to make. A normalised blend at fraction t
    // turns by 2 atan(t sin 45 / (1 - t + t cos 45)) degrees, 8.33 at t = 0.1.
    const std::vector<Row> rows = {
        {0.0f, 0.1f, 90.0f},
        {6.0f, 0.1f, 90.0f - 8.33f},
        {6.0f, 1.0f, 90.0f - 8.33f},
        {60.0f, 0.1f, 0.0f},
        {600.0f, 0.1f, 0.0f},
    };
    for (const Row& row : rows) {
        WayPoint* a = Point("a", Vector3::Zero);
        WayPoint* b = Point("b", {100.0f, 0.0f, 0.0f});
        Connect(a, b);
        TrafficClass* agent = Agent("agent", 1.0f, row.rotationSpeed);
        agent->Initialize(a, nullptr, nullptr);
        // Initialize has already turned the agent to its first point, so it is set back to +z to
        // leave the 90 degrees to make.
        agent->GetTransform().SetRotation(Quaternion::Identity);
        // The blend fraction is rotation speed times frame time: 6/60 = 0.1 gives 8.33 degrees for
        // a step of 0.1 s and of 1 s alike, 60/60 = 1 turns fully, and 600/60 = 10 may not
        // overshoot.
        agent->Move(row.timeMoved);
        EXPECT_NEAR(Quaternion::Angle(agent->GetTransform().Rotation(), Quaternion::LookRotation(Vector3::Right)),
                    row.expectedDegrees, 0.1f)
            << "rotation speed " << row.rotationSpeed << ", step of " << row.timeMoved << " s";
        ClearScene();
    }
}

TEST_F(Movement, AnAgentMovesInWorldSpaceWhateverTheObjectItHangsUnder) {
    RunFrames(1);
    struct Row {
        const char* name;
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
    };
    const std::vector<Row> rows = {
        {"an unmoved parent", Vector3::Zero, Quaternion::Identity, Vector3::One},
        {"a moved and turned parent", {7.0f, -2.0f, 3.0f}, Quaternion::Euler(10.0f, 135.0f, 5.0f), Vector3::One},
        {"a scaled parent", {1.0f, 0.0f, 0.0f}, Quaternion::Euler(0.0f, 30.0f, 0.0f), {2.0f, 1.0f, 0.5f}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WayPoint* a = Point("a", Vector3::Zero);
        WayPoint* b = Point("b", {0.0f, 0.0f, 10.0f});
        WayPoint* c = Point("c", {10.0f, 0.0f, 10.0f});
        Connect(a, b);
        Connect(b, c);
        GameObject* holder = GameObject::Create("pool");
        holder->GetTransform().SetLocalPose(row.position, row.rotation);
        holder->GetTransform().SetLocalScale(row.scale);
        TrafficClass* agent = Agent("agent", 4.0f, 3.0f);
        // Hung under the parent before placement, so the placement itself has to be right in world
        // space too.
        agent->GetTransform().SetParent(&holder->GetTransform());
        agent->Initialize(a, nullptr, nullptr);

        // 30 steps of 0.4 make 12 units: 10 to b in 25 steps, then 2 toward c, hence (2, 0, 10). A
        // step taken in the parent's space would be turned and stretched by it.
        for (int i = 0; i < 30; ++i) {
            agent->Move(0.1f);
        }
        EXPECT_TRUE(Vector3::Approximately(agent->GetTransform().Position(), {2.0f, 0.0f, 10.0f}, 1e-3f));
        // Turned part of the way from +z toward +x, as the same agent at the root would be.
        const float turned = Vector3::SignedAngle(Vector3::Forward, agent->GetTransform().Forward(), Vector3::Up);
        // About five steps turn the agent, each blending by 3/60 = 0.05, so it is well short of
        // the quarter turn.
        EXPECT_GT(turned, 5.0f);
        EXPECT_LT(turned, 85.0f);
        EXPECT_NEAR(agent->GetTransform().Forward().y, 0.0f, 1e-4f);
        ClearScene();
    }
}

TEST_F(Movement, ATargetThatIsGoneIsLoggedAndTheLastTargetPositionIsKept) {
    WayPoint* a = Point("a", Vector3::Zero);
    WayPoint* b = Point("b", {0.0f, 0.0f, 10.0f});
    Connect(a, b);
    TrafficClass* agent = Agent("agent", 2.0f);
    agent->Initialize(a, nullptr, nullptr);
    // Destroyed after the target position was taken, which still says z = 10; two steps of 2 units
    // go on toward it, and each logs the error once.
    engine::DestroyImmediate(&b->GetGameObject());

    agent->Move(1.0f);
    agent->Move(1.0f);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Both the targetbezier and the targetposition is null"), 2);
    EXPECT_FLOAT_EQ(agent->GetTransform().Position().z, 4.0f);
}

TEST_F(Movement, ResumingRecomputesTheStepFromWhereTheAgentStands) {
    WayPoint* a = Point("a", Vector3::Zero);
    WayPoint* b = Point("b", {0.0f, 0.0f, 10.0f});
    Connect(a, b);
    TrafficClass* agent = Agent("agent", 2.0f);
    agent->Initialize(a, nullptr, nullptr);
    agent->move = false;
    agent->GetTransform().SetPosition({0.0f, 0.0f, 6.0f});
    agent->TrafficUpdate();
    EXPECT_FLOAT_EQ(agent->GetTransform().Position().z, 6.0f) << "a halted agent does not move";

    agent->ResumeMoving();
    EXPECT_TRUE(agent->move);
    EXPECT_EQ(agent->startPosition, (Vector3{0.0f, 0.0f, 6.0f}));
    // 10 - 6 = 4, measured anew from where the agent stands; from a it would be 10.
    EXPECT_FLOAT_EQ(agent->journeyLength, 4.0f);
}

} // namespace
