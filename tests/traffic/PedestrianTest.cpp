/** @file PedestrianTest.cpp Pedestrians: behaviours by distance to the bus with both bounds, the run that
 * outlasts the bus, empty clip lists, standing still, and no clip player at all. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/traffic/TrafficTestKit.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using Traffic::Behaviour;
using Traffic::Pedestrian;
using Traffic::WayPoint;
using traffic_test::TrafficTest;

// Which behaviours get a clip, named after the behaviour.
struct ClipSet {
    // Rows in the tests fill this by position, so the order of the fields matters: {true, true,
    // true, true, false} leaves out only the run-in-panic clip. Adding or moving a field shifts
    // what every such row means.
    bool idle = true, walk = true, walkPanic = true, run = true, runPanic = true;
};

// Walker builds the pedestrian under test and Playing reads its clip player. Tests either call the
// behaviour check by hand, so that no time passes, or hand the walker to Drive and step time with
// RunFrames or RunFor.
class Pedestrians : public TrafficTest {
public:
    using TrafficTest::ClearScene;
    using TrafficTest::ClipName;
    using TrafficTest::Drive;

    // A pedestrian at the start of a long path along +z, with a looping clip per behaviour of `clips`.
    Pedestrian* Walker(float speed, ClipSet clips = {}, bool player = true,
                       engine::Transform* bus = nullptr) {
        // The far point lies 500 units out. At 3 units a second at most, for a few seconds, no
        // walker here comes near the end of its path.
        WayPoint* a = Point("a", Vector3::Zero);
        Connect(a, Point("b", {0.0f, 0.0f, 500.0f}));
        GameObject* object = GameObject::Create("walker");
        // Filled while switched off, so that the clip counts taken at its first activation see the lists.
        object->SetActive(false);
        if (player) {
            object->AddComponent<engine::Animation>();
        }
        auto* walker = object->AddComponent<Pedestrian>();
        // An unwanted clip leaves its list empty instead of holding a null entry, which is the
        // case the fallback rows need. The names given below are what the tests compare ClipName
        // with, so they must match the expected strings exactly.
        auto add = [](std::vector<Pedestrian::Clip>& list, bool wanted, const char* name) {
            if (wanted) {
                list.push_back(engine::AnimationClip::Create(name, 1.0f, engine::WrapMode::Loop));
            }
        };
        add(walker->idleAnimations, clips.idle, "idle");
        add(walker->walkAnimations, clips.walk, "walk");
        add(walker->walkPanicAnimations, clips.walkPanic, "walk panic");
        add(walker->runAnimations, clips.run, "run");
        add(walker->runPanicAnimations, clips.runPanic, "run panic");
        walker->movementSpeed = speed;
        object->SetActive(true);
        walker->Initialize(a, bus, nullptr);
        return walker;
    }

    // False both for an object without a clip player and for one whose player is silent, so a
    // caller that cares about the difference has to check the component itself.
    static bool Playing(const Pedestrian& walker) {
        const auto* animation = walker.GetGameObject().GetComponent<engine::Animation>();
        return animation != nullptr && animation->IsPlaying();
    }
};

TEST_F(Pedestrians, TheBusesDistanceDecidesTheBehaviourBothBoundsIncluded) {
    struct Row {
        const char* name;
        float distance; // along x; negative: no bus
        Behaviour behaviour;
        float speedFactor;
        float timer;
    };
    const std::vector<Row> rows = {
        {"no bus", -1.0f, Behaviour::Walk, 1.0f, 0.0f},
        {"far", 10.0f, Behaviour::Walk, 1.0f, 0.0f},
        {"just outside the walking bound", 3.5001f, Behaviour::Walk, 1.0f, 0.0f},
        {"on the walking bound", 3.5f, Behaviour::WalkPanic, 1.0f, 0.0f},
        {"between the bounds", 2.0f, Behaviour::WalkPanic, 1.0f, 0.0f},
        {"on the running bound", 1.5f, Behaviour::RunPanic, 2.0f, Pedestrian::kRunSeconds},
        {"very near", 0.2f, Behaviour::RunPanic, 2.0f, Pedestrian::kRunSeconds},
    };
    // Indexed by the numeric value of the behaviour, so it must follow the order of the enum:
    // RunPanic is 5 and picks "run panic". Entry 0 only fills the place of the value before Idle.
    const char* clipOf[] = {"", "idle", "walk", "walk panic", "run", "run panic"};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        engine::Transform* bus = row.distance >= 0.0f ? Bus({row.distance, 0.0f, 0.0f}) : nullptr;
        Pedestrian* walker = Walker(1.5f, {}, true, bus);
        // One direct call takes a freshly placed walker to its behaviour. As no frame runs
        // afterwards, the timer still holds the full kRunSeconds when it is compared.
        walker->CheckIfAnimationShouldBeSwitched();
        EXPECT_EQ(walker->currentBehaviour, row.behaviour);
        EXPECT_EQ(walker->nextBehaviour, row.behaviour);
        EXPECT_FLOAT_EQ(walker->movementSpeed, 1.5f * row.speedFactor);
        EXPECT_FLOAT_EQ(walker->animationTimer, row.timer);
        EXPECT_EQ(ClipName(walker->GetGameObject()), clipOf[static_cast<int>(row.behaviour)]);
        EXPECT_TRUE(Playing(*walker));
        EXPECT_FLOAT_EQ(walker->distanceToPlayer, bus != nullptr ? row.distance : engine::Mathf::Infinity);
        ClearScene();
    }
}

TEST_F(Pedestrians, ARunInPanicLastsTwoSecondsAfterTheBusWasLastNear) {
    engine::Transform* bus = Bus({1.0f, 0.0f, 0.0f});
    Pedestrian* walker = Walker(1.5f, {}, true, bus);
    Drive(walker);
    RunFrames(2);
    ASSERT_EQ(walker->currentBehaviour, Behaviour::RunPanic);
    bus->SetPosition({100.0f, 0.0f, 0.0f}); // the bus drives off at once

    const float from = walker->GetTransform().Position().z;
    // The checks bracket the two seconds: after 1.0 + 0.85 = 1.85 s the walker must still run, and
    // after another 0.25 s, at 2.10 s, it must walk. The margins of 0.15 and 0.10 s absorb frame
    // rounding.
    RunFor(1.0f);
    EXPECT_NEAR(walker->GetTransform().Position().z - from, 3.0f, 0.06f) << "at twice its speed";
    RunFor(0.85f);
    EXPECT_EQ(walker->currentBehaviour, Behaviour::RunPanic);
    EXPECT_FLOAT_EQ(walker->movementSpeed, 3.0f);
    RunFor(0.25f);
    EXPECT_EQ(walker->currentBehaviour, Behaviour::Walk);
    EXPECT_FLOAT_EQ(walker->movementSpeed, 1.5f);
    EXPECT_EQ(ClipName(walker->GetGameObject()), "walk");
}

TEST_F(Pedestrians, APedestrianPlacedAgainWalksOnAsAFreshOneWouldNotInThePanicItLeftWith) {
    // Taken back into the pool in the middle of a run in panic, then placed again far from the bus.
    engine::Transform* bus = Bus({1.0f, 0.0f, 0.0f});
    Pedestrian* walker = Walker(1.5f, {}, true, bus);
    Drive(walker);
    RunFrames(2);
    ASSERT_EQ(walker->currentBehaviour, Behaviour::RunPanic);
    ASSERT_GT(walker->animationTimer, 0.0f);
    // The bus is moved while the walker is switched off, so no frame sees the two close together
    // again. A near bus at the first look would start a new panic and hide a leftover one.
    walker->GetGameObject().SetActive(false);
    bus->SetPosition({100.0f, 0.0f, 0.0f});
    walker->GetGameObject().SetActive(true);
    walker->Initialize(walker->StartWayPoint(), bus, nullptr);
    EXPECT_EQ(walker->currentBehaviour, Behaviour::NoBehaviour);
    EXPECT_EQ(walker->nextBehaviour, Behaviour::Idle);
    EXPECT_FLOAT_EQ(walker->animationTimer, 0.0f);
    RunFrames(1);
    EXPECT_EQ(walker->currentBehaviour, Behaviour::Walk) << "as a fresh one's first look";
    EXPECT_FLOAT_EQ(walker->movementSpeed, 1.5f);
    EXPECT_EQ(ClipName(walker->GetGameObject()), "walk");
}

TEST_F(Pedestrians, WithoutABusAPedestrianAlwaysWalksAtItsOwnSpeed) {
    Pedestrian* walker = Walker(2.0f);
    Drive(walker);
    RunFrames(1);
    EXPECT_EQ(walker->currentBehaviour, Behaviour::Walk) << "after the queued idle, the first look switches";
    // Each second is measured from its own start, so rounding does not add up. The tolerance of
    // 0.05 is a little more than one frame's travel, 2 / 60 = 0.033.
    for (int second = 0; second < 3; ++second) {
        const float from = walker->GetTransform().Position().z;
        RunFor(1.0f);
        EXPECT_EQ(walker->currentBehaviour, Behaviour::Walk);
        EXPECT_NEAR(walker->GetTransform().Position().z - from, 2.0f, 0.05f);
    }
}

TEST_F(Pedestrians, ABehaviourWithoutClipsShowsItsFallbackAndKeepsItPlaying) {
    struct Row {
        const char* name;
        ClipSet clips;
        float busDistance;
        bool moving;
        std::string clip; // "" for none
    };
    // The bus distance picks the behaviour to replace: 1.0 asks for a run in panic, 3.0 for a walk
    // in panic, 50.0 for a plain walk. In the second row a walk-in-panic clip exists, yet the
    // plain walk is expected.
    const std::vector<Row> rows = {
        {"no run-in-panic clip: a run", {true, true, true, true, false}, 1.0f, true, "run"},
        {"no run clips at all: a walk", {true, true, true, false, false}, 1.0f, true, "walk"},
        {"no walk-in-panic clip: a walk", {true, true, false, true, true}, 3.0f, true, "walk"},
        {"no walk clip: nothing", {true, false, true, true, true}, 50.0f, true, ""},
        {"standing: idle", {}, 50.0f, false, "idle"},
        {"standing without an idle clip: nothing", {false, true, true, true, true}, 50.0f, false, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Pedestrian* walker = Walker(1.0f, row.clips, true, Bus({row.busDistance, 0.0f, 0.0f}));
        walker->move = row.moving;
        Drive(walker);
        RunFrames(3);
        EXPECT_EQ(ClipName(walker->GetGameObject()), row.clip);
        EXPECT_EQ(Playing(*walker), !row.clip.empty());
        if (row.clip.empty()) {
            ClearScene();
            continue;
        }
        // Still the same clip, and it advances: it is not set up again every frame.
        RunFrames(20);
        const auto* animation = walker->GetGameObject().GetComponent<engine::Animation>();
        EXPECT_EQ(ClipName(walker->GetGameObject()), row.clip);
        // Twenty frames alone are 0.33 s, which is past 0.3 and well inside the clip's one second,
        // so looping cannot have reset the time. A clip restarted every frame would stay near
        // zero.
        EXPECT_GT(animation->State(row.clip)->time, 0.3f);
        ClearScene();
    }
}

TEST_F(Pedestrians, APedestrianThatStopsMovingStandsIdle) {
    Pedestrian* walker = Walker(1.0f);
    Drive(walker);
    RunFrames(2);
    ASSERT_EQ(walker->currentBehaviour, Behaviour::Walk);
    walker->move = false;
    RunFrames(1);
    EXPECT_EQ(walker->currentBehaviour, Behaviour::Idle);
    EXPECT_EQ(ClipName(walker->GetGameObject()), "idle");
    EXPECT_FALSE(walker->CheckIfSwitchToIdle()) << "already idle";
}

TEST_F(Pedestrians, WithoutAClipPlayerAPedestrianStillMovesAndReacts) {
    Pedestrian* walker = Walker(1.0f, {}, false, Bus({1.0f, 0.0f, 0.0f}));
    Drive(walker);
    RunFor(0.5f);
    EXPECT_FLOAT_EQ(walker->movementSpeed, 2.0f);
    // At twice its speed the walker covers about 1.0 unit in half a second. It is then about 1.41
    // from the bus, still within the running bound of 1.5, so the speed holds throughout.
    EXPECT_GT(walker->GetTransform().Position().z, 0.9f);
    EXPECT_FALSE(walker->thisAnimation);
}

TEST_F(Pedestrians, APedestrianChoosesOnlyLinesThatAllowPedestriansFromItsFirstPlacement) {
    WayPoint* hub = Point("hub", Vector3::Zero);
    Connect(hub, Point("road", {0.0f, 0.0f, 10.0f}, {true, false, true}));
    Connect(hub, Point("pavement", {10.0f, 0.0f, 0.0f}));
    // Each round places a new walker, so each choice is a first one. If the choice ignored the
    // kinds and picked evenly, twenty rounds would all miss the road only about once in a million
    // runs.
    for (int i = 0; i < 20; ++i) {
        Pedestrian* walker = Agent<Pedestrian>("walker " + std::to_string(i), 1.0f);
        walker->Initialize(hub, nullptr, nullptr);
        ASSERT_TRUE(walker->pedestrian);
        EXPECT_EQ(walker->TargetWayPoint()->Name(), "pavement");
    }
}

} // namespace
