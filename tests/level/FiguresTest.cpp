/** @file FiguresTest.cpp The animated figures: which clip plays, sitting down, walking to the seat. */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/media/Animation.h"
#include "engine/media/AnimationClip.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "level/AnimatedPerson.h"
#include "level/Passenger.h"
#include "tests/support/EngineTest.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using Traffic::Behaviour;
using Lines = std::vector<std::string>;

// Builds figures from templates and checks which clips they play and where sitting and walking
// take them. Make names every clip after its letter, so Playing can report the current clip as
// that letter. The tests then ask for a behaviour, a seat or a walk and, where time matters, step
// it with Frames, which runs an engine frame and then the figure's own update. Seat records are
// locals handed over by address, so they stay in scope until the last check.
class Figures : public testing_support::EngineTest {
protected:
    // A figure made from a template, as the content makes them, with a clip for each letter of `lists`:
    // i idle, w walk, p walk in panic, r run, R run in panic, d sit down, s sit. Clips play once.
    template <class Figure = Traffic::AnimatedPerson> Figure* Make(const std::string& lists) {
        GameObject* root = GetWorld().CreateTemplate("figure");
        root->AddComponent<engine::Animation>();
        auto* figure = root->AddComponent<Figure>();
        const std::pair<char, std::vector<Traffic::AnimatedPerson::Clip>*> slots[] = {
            {'i', &figure->idleAnimations},      {'w', &figure->walkAnimations},
            {'p', &figure->walkPanicAnimations}, {'r', &figure->runAnimations},
            {'R', &figure->runPanicAnimations},  {'d', &figure->sitDownAnimations},
            {'s', &figure->sitAnimations}};
        for (const auto& [letter, list] : slots) {
            // The search is case-sensitive: "r" fills the run list and leaves the one for "R"
            // empty. A letter missing from `lists` leaves its list empty, which the fallback test
            // relies on.
            if (lists.find(letter) != std::string::npos) {
                list->push_back(
                    engine::AnimationClip::Create(std::string(1, letter), letter == 'd' ? 0.5f : 1.0f));
            }
        }
        // The lists are filled before instantiating, so the copy starts out with them. The caller
        // gets the copy's component, not the template's.
        return engine::Instantiate(*root)->GetComponent<Figure>();
    }

    // The name of the clip playing now, or "-".
    static std::string Playing(const Traffic::AnimatedPerson& figure) {
        const engine::Animation* animation = figure.thisAnimation.Get();
        for (const auto& state : animation->States()) {
            if (state.playing) {
                return state.name;
            }
        }
        return "-";
    }

    // Frames with the owner's per-frame call, as the level handler makes it.
    void Frames(Traffic::AnimatedPerson& figure, int count) {
        // The engine frame comes first, so the update after it can see a clip that has just ended
        // and start the next one before the test looks.
        for (int i = 0; i < count; ++i) {
            RunFrames(1);
            figure.AnimatedPersonUpdate();
        }
    }

    engine::Transform* Place(const char* name, const Vector3& at, float yaw = 0.0f) {
        engine::Transform& place = GameObject::Create(name)->GetTransform();
        place.SetPositionAndRotation(at, engine::Quaternion::Euler(0.0f, yaw, 0.0f));
        return &place;
    }
};

TEST_F(Figures, ABehaviourWithoutClipsFallsBackToOneThatHasThem) {
    struct Row {
        const char* lists;
        Behaviour asked;
        Behaviour becomes;
        const char* plays;
    };
    // Sitting down falls back to sitting and then to idling, panicked running to running and then
    // to walking. The chains do not cross: "wd" asked to sit ends with no behaviour although it
    // has a walk clip, and "i" asked to walk does not idle instead. The last row has its own clip,
    // so the run clip beside it must not be chosen.
    const Row rows[] = {
        {"iwds", Behaviour::Sit, Behaviour::Sit, "s"},
        {"iwd", Behaviour::Sit, Behaviour::Idle, "i"},
        {"wd", Behaviour::Sit, Behaviour::NoBehaviour, "-"},
        {"iws", Behaviour::SitDown, Behaviour::Sit, "s"},
        {"iw", Behaviour::SitDown, Behaviour::Idle, "i"},
        {"iw", Behaviour::WalkPanic, Behaviour::Walk, "w"},
        {"iw", Behaviour::Run, Behaviour::Walk, "w"},
        {"iwr", Behaviour::RunPanic, Behaviour::Run, "r"},
        {"iw", Behaviour::RunPanic, Behaviour::Walk, "w"},
        {"i", Behaviour::Walk, Behaviour::NoBehaviour, "-"},
        {"iwpr", Behaviour::WalkPanic, Behaviour::WalkPanic, "p"},
    };
    for (const Row& row : rows) {
        Traffic::AnimatedPerson* figure = Make(row.lists);
        figure->SwitchAnimation(row.asked);
        const std::string trace =
            std::string(row.lists) + " asked " + std::to_string(static_cast<int>(row.asked));
        EXPECT_EQ(figure->currentBehaviour, row.becomes) << trace;
        // The queued behaviour must be the one fallen back to, not the one asked for.
        EXPECT_EQ(figure->nextBehaviour, row.becomes) << trace;
        EXPECT_EQ(Playing(*figure), row.plays) << trace;
    }
}

TEST_F(Figures, AnEndedClipStartsAgainAndAQueuedBehaviourTakesOverWhenTheClipEnds) {
    Traffic::AnimatedPerson* figure = Make("iwds");
    GameObject& seat = *GameObject::Create("seat");
    PassengerSeat record{&seat.GetTransform(), true};
    figure->SetMySeat(&record);
    figure->SitDown(true);
    EXPECT_EQ(figure->currentBehaviour, Behaviour::SitDown);
    EXPECT_EQ(figure->nextBehaviour, Behaviour::Sit);
    Lines seen;
    // At 60 frames a second this is 4 s: half a second of "d", then the one-second "s", which has
    // to be started again several times because clips play once. A frame with nothing playing
    // would add "-" to `seen`, so the comparison below also catches gaps.
    for (int frame = 0; frame < 240; ++frame) {
        Frames(*figure, 1);
        if (seen.empty() || seen.back() != Playing(*figure)) {
            seen.push_back(Playing(*figure));
        }
    }
    EXPECT_EQ(seen, (Lines{"d", "s"})) << "the sitting-down clip once, then the sitting clip without a gap";
    EXPECT_EQ(figure->currentBehaviour, Behaviour::Sit);
}

TEST_F(Figures, SittingDownSnapsOntoTheSeatOnceAndForAll) {
    Traffic::AnimatedPerson* figure = Make("iwds");
    figure->GetTransform().SetPosition({5.0f, 0.0f, 5.0f});
    engine::Transform* place = Place("seat", {1.0f, 1.0f, 1.0f}, 90.0f);
    PassengerSeat record{place, true};
    figure->SetMySeat(&record);
    // Passing false skips the sitting-down clip. Parent, zero local position and identity rotation
    // together put the figure exactly at the seat's place and yaw.
    figure->SitDown(false);
    EXPECT_EQ(figure->GetTransform().Parent(), place);
    EXPECT_EQ(figure->GetTransform().LocalPosition(), Vector3::Zero);
    EXPECT_EQ(figure->GetTransform().LocalRotation(), engine::Quaternion::Identity);
    EXPECT_EQ(figure->currentBehaviour, Behaviour::Sit) << "straight to sitting";

    engine::Transform* other = Place("other seat", {9.0f, 0.0f, 0.0f});
    PassengerSeat otherRecord{other, true};
    figure->SetMySeat(&otherRecord);
    // Both the seat and the argument differ from the first call, so a repeated move or a replayed
    // sitting-down clip would show.
    figure->SitDown(true);
    EXPECT_EQ(figure->GetTransform().Parent(), place) << "a second call changes nothing";
    EXPECT_EQ(figure->currentBehaviour, Behaviour::Sit);

    // Without a seat the figure sits where it stands.
    Traffic::AnimatedPerson* standing = Make("iwds");
    standing->GetTransform().SetPosition({3.0f, 0.0f, 0.0f});
    standing->SitDown(false);
    EXPECT_EQ(standing->GetTransform().Parent(), nullptr);
    EXPECT_EQ(standing->GetTransform().Position(), (Vector3{3.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(standing->alreadySitting);
}

TEST_F(Figures, TheWalkStepsInLineWithThePathFollowsItAndEndsLevelWithTheSeat) {
    auto* passenger = Make<Traffic::Passenger>("iwds");
    passenger->GetTransform().SetPositionAndRotation({10.0f, 0.0f, 3.0f},
                                                     engine::Quaternion::Euler(0.0f, 90.0f, 0.0f));
    // The path runs down -z from the door; the seat lies 2 m further on and 1 m to the side.
    engine::Transform* outside = Place("outside", {2.0f, 0.0f, 0.0f}, 180.0f);
    engine::Transform* inside = Place("inside", {0.0f, 1.0f, 0.0f}, 180.0f);
    engine::Transform* seat = Place("seat", {-1.0f, 1.0f, -2.0f});
    PassengerSeat record{seat, true};
    passenger->SetMySeat(&record);
    // The empty handle in the middle must be skipped: it adds no point to the path and does not
    // cut it short.
    passenger->WalkToBus({outside, engine::Handle<engine::Transform>{}, inside});

    // Two valid nodes give five points. The first keeps the figure's x of 10 and takes z = 0 from
    // the path's start, since the path runs along z. The fourth goes on from the inside node along
    // its forward direction, from z = 0 to the seat's z = -2, and the last steps sideways to the
    // seat.
    const std::vector<Vector3> expected = {
        {10.0f, 0.0f, 0.0f}, // brought level with the path's start
        {2.0f, 0.0f, 0.0f},   {0.0f, 1.0f, 0.0f},
        {0.0f, 1.0f, -2.0f}, // down the last stretch until level with the seat
        {-1.0f, 1.0f, -2.0f},
    };
    ASSERT_EQ(passenger->path.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // The directions come from rotations, so the points are compared within a tolerance and
        // not exactly.
        EXPECT_LT((passenger->path[i] - expected[i]).Magnitude(), 1e-4f) << i;
    }
    EXPECT_TRUE(passenger->moving);
    EXPECT_EQ(passenger->currentBehaviour, Behaviour::Walk);

    // At 2 m/s it covers 1 m in half a second, straight at the first point, turning towards it.
    Frames(*passenger, 30);
    EXPECT_LT((passenger->GetTransform().Position() - Vector3{10.0f, 0.0f, 2.0f}).Magnitude(), 1e-3f);
    // Forward z starts at 0, facing +x, and would be -1 when fully turned to the first point.
    EXPECT_LT(passenger->GetTransform().Forward().z, -0.5f) << "turned from +x most of the way to -z";
    // The whole path is about 16.2 m (3 + 8 + 2.24 + 2 + 1), or 8.1 s at 2 m/s. With the
    // half-second sitting-down clip it fits well within the 10.5 s run in all.
    Frames(*passenger, 60 * 10);
    EXPECT_FALSE(passenger->moving);
    EXPECT_TRUE(passenger->path.empty());
    EXPECT_EQ(passenger->GetTransform().Parent(), seat);
    EXPECT_EQ(passenger->currentBehaviour, Behaviour::Sit) << "sat down, then sits";
}

TEST_F(Figures, PointsCloserThanAStrideAreVisitedOnePerFrame) {
    auto* passenger = Make<Traffic::Passenger>("iwds");
    std::vector<engine::Handle<engine::Transform>> nodes;
    // Nodes 1 cm apart are closer than the 3.3 cm covered in one frame at 2 m/s, so a single
    // stride could pass several.
    for (int i = 0; i < 5; ++i) {
        nodes.emplace_back(Place("node", {0.0f, 0.0f, 0.01f * static_cast<float>(i)}));
    }
    engine::Transform* seat = Place("seat", {0.0f, 0.0f, 0.04f});
    PassengerSeat record{seat, true};
    passenger->SetMySeat(&record);
    passenger->WalkToBus(nodes);
    std::size_t left = passenger->path.size();
    // One point level with the start, five nodes, one level with the seat and the seat itself.
    ASSERT_EQ(left, 8u);
    while (passenger->moving) {
        Frames(*passenger, 1);
        // A fatal assertion, because a path that stopped shrinking would otherwise keep the loop
        // running forever.
        ASSERT_EQ(passenger->path.size(), left - 1);
        --left;
    }
    EXPECT_TRUE(passenger->alreadySitting);
}

TEST_F(Figures, APassengerWithoutASeatDoesNotSetOff) {
    auto* passenger = Make<Traffic::Passenger>("iwds");
    passenger->SetToIdle();
    passenger->WalkToBus({Place("node", {1.0f, 0.0f, 0.0f})});
    EXPECT_FALSE(passenger->moving);
    EXPECT_TRUE(passenger->path.empty());
    // Half a second would be enough to walk the 1 m to the node.
    Frames(*passenger, 30);
    EXPECT_EQ(passenger->GetTransform().Position(), Vector3::Zero);
    EXPECT_EQ(passenger->currentBehaviour, Behaviour::Idle);
}

} // namespace
