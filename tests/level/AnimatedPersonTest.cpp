/** @file AnimatedPersonTest.cpp Animated figures: the fallbacks of empty clip lists, sitting down on a seat,
 * and the per-frame step that restarts clips and starts queued behaviours. */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/media/Animation.h"
#include "engine/media/AnimationClip.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "level/AnimatedPerson.h"
#include "level/PassengerSeat.h"
#include "tests/support/EngineTest.h"

namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using Traffic::AnimatedPerson;
using Traffic::Behaviour;

// Calls the figure's step every frame, as its owner does.
class Owner : public engine::Behaviour {
public:
    // The figure is looked up through its handle on every frame, and the step is skipped when the
    // handle yields nothing.
    void OnFrame() override {
        if (AnimatedPerson* live = figure.Get()) {
            live->AnimatedPersonUpdate();
        }
    }
    // Figure() sets this right after adding the owner, so the next frame already steps the figure.
    engine::Handle<AnimatedPerson> figure;
};

// Builds figures with chosen clips and reads back what they show. Each clip carries the name of
// its behaviour, so comparing Clip() with Name() tells which behaviour's clip the figure's player
// holds.
class FigureClips : public testing_support::EngineTest {
public:
    // A figure with a clip of `seconds` for each behaviour named in `with` (clip names are the behaviours').
    AnimatedPerson* Figure(const std::vector<Behaviour>& with, float seconds = 0.5f) {
        GameObject* object = GameObject::Create("figure");
        object->SetActive(false); // the clip counts are taken when it first becomes active
        object->AddComponent<engine::Animation>();
        auto* figure = object->AddComponent<AnimatedPerson>();
        // BehaviourClips gives access to the figure's own list for a behaviour, so the clip lands
        // where the figure looks for it. Behaviours not named in `with` keep empty lists, which is
        // what the fallback tests rely on.
        for (Behaviour behaviour : with) {
            Traffic::BehaviourClips(*figure, behaviour)
                .list->push_back(engine::AnimationClip::Create(Name(behaviour), seconds));
        }
        // Must come after the lists are filled: a figure activated earlier would have counted
        // empty lists.
        object->SetActive(true);
        // The owner is a root object of its own. Without it nothing would call the figure's step
        // during RunFrames or RunFor.
        GameObject::Create("owner")->AddComponent<Owner>()->figure = figure;
        return figure;
    }

    // The table is indexed by the enumerator's number, so its order has to follow Behaviour. A new
    // enumerator needs its entry at the same position, or clips and expectations get the wrong
    // names.
    static std::string Name(Behaviour behaviour) {
        const char* names[] = {"none", "idle", "walk", "walk panic", "run", "run panic", "sit down", "sit"};
        return names[static_cast<int>(behaviour)];
    }

    // An empty string stands for a player that holds no clip. The figure must have an Animation
    // component, because the pointer is used unchecked.
    static std::string Clip(const AnimatedPerson& figure) {
        const auto* animation = figure.GetGameObject().GetComponent<engine::Animation>();
        return animation->Clip() != nullptr ? animation->Clip()->Name() : "";
    }
    static bool Playing(const AnimatedPerson& figure) {
        return figure.GetGameObject().GetComponent<engine::Animation>()->IsPlaying();
    }

    // The roots are copied into a local vector first, since destroying them changes the scene's
    // own list while the loop runs. Both the figure and its owner are roots, so one call clears a
    // table row completely.
    void ClearScene() {
        const std::vector<GameObject*> roots = GetWorld().ActiveScene()->Roots();
        for (GameObject* root : roots) {
            engine::DestroyImmediate(root);
        }
    }
};

TEST_F(FigureClips, ABehaviourWithoutClipsPlaysWhatItFallsBackToAtOnce) {
    using B = Behaviour;
    // `behaviour` is asked for, `with` names the clip lists that are filled, and `shown` is what
    // the figure must end up with.
    struct Row {
        B behaviour;
        std::vector<B> with;
        B shown;
    };
    // The chains under test are sit down to sit to idle, panic run to run to walk, and panic walk
    // to walk. Walk and idle have no fallback. Asking for RunPanic with nothing but a walk clip
    // passes over two empty lists and shows Walk, while asking for Walk with nothing but an idle
    // clip gives NoBehaviour.
    const std::vector<Row> rows = {
        {B::Idle, {B::Idle}, B::Idle},
        {B::Sit, {B::Idle}, B::Idle},
        {B::Sit, {B::Walk}, B::NoBehaviour},
        {B::SitDown, {B::Sit}, B::Sit},
        {B::SitDown, {B::Idle}, B::Idle},
        {B::RunPanic, {B::Run, B::Walk}, B::Run},
        {B::RunPanic, {B::Walk}, B::Walk},
        {B::Run, {B::Walk}, B::Walk},
        {B::WalkPanic, {B::Walk, B::Idle}, B::Walk},
        {B::Walk, {B::Idle}, B::NoBehaviour},
        {B::Idle, {B::Walk}, B::NoBehaviour},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(Name(row.behaviour) + " showing " + Name(row.shown));
        AnimatedPerson* figure = Figure(row.with);
        // No frame runs between this call and the checks below, so the switch has to take effect
        // inside the call and not in the next step.
        figure->SwitchAnimation(row.behaviour);
        EXPECT_EQ(figure->currentBehaviour, row.shown);
        // The queued behaviour is the resolved one, not the one asked for. The step therefore
        // repeats the fallback when its clip ends.
        EXPECT_EQ(figure->nextBehaviour, row.shown);
        EXPECT_EQ(Clip(*figure), row.shown == B::NoBehaviour ? "" : Name(row.shown));
        EXPECT_EQ(Playing(*figure), row.shown != B::NoBehaviour);
        RunFrames(60);
        EXPECT_EQ(Playing(*figure), row.shown != B::NoBehaviour) << "a figure without clips stays still";
        ClearScene();
    }
}

TEST_F(FigureClips, SittingDownSnapsOntoTheSeatPlaysTheSitDownClipOnceThenSitsForGood) {
    // The bus is moved and turned, and the seat is offset inside it, so the seat's local and world
    // poses differ. A figure snapped in the wrong space would fail the checks below.
    GameObject* bus = GameObject::Create("bus");
    bus->GetTransform().SetPositionAndRotation({10.0f, 0.0f, 5.0f}, Quaternion::Euler(0.0f, 90.0f, 0.0f));
    GameObject* place = GameObject::Create("seat 3", &bus->GetTransform());
    place->GetTransform().SetLocalPosition({0.5f, 1.0f, -2.0f});
    PassengerSeat seat{&place->GetTransform(), true};

    AnimatedPerson* figure = Figure({Behaviour::SitDown, Behaviour::Sit, Behaviour::Idle});
    EXPECT_EQ(figure->MySeat(), nullptr);
    figure->SetMySeat(&seat);
    // Marked as taken after it was assigned, the way a seat looks once somebody owns it. The
    // figure must still return its seat although it is no longer available.
    seat.Available = false;
    ASSERT_NE(figure->MySeat(), nullptr);
    EXPECT_EQ(figure->MySeat()->placeToSit, &place->GetTransform());
    // Set by hand so that the check below can see SitDown clear it.
    figure->moving = true;

    // The argument asks for the sit-down clip first. With false the figure goes straight to the
    // sitting clip, as the test without a seat shows.
    figure->SitDown(true);
    EXPECT_EQ(figure->GetTransform().Parent(), &place->GetTransform());
    EXPECT_EQ(figure->GetTransform().LocalPosition(), Vector3::Zero);
    EXPECT_TRUE(Vector3::Approximately(figure->GetTransform().Position(), place->GetTransform().Position()));
    EXPECT_EQ(figure->GetTransform().LocalRotation(), Quaternion::Identity);
    EXPECT_FALSE(figure->moving);
    EXPECT_TRUE(figure->alreadySitting);
    EXPECT_EQ(figure->currentBehaviour, Behaviour::SitDown);
    // Current and next differ here, unlike after a plain SwitchAnimation. That is what makes the
    // sit-down clip play once and the sitting clip follow it.
    EXPECT_EQ(figure->nextBehaviour, Behaviour::Sit);
    EXPECT_EQ(Clip(*figure), "sit down");

    // The clip lasts 0.5 s: at 0.45 s it must still be showing, and 0.1 s later, at about 0.55 s,
    // the queued sitting clip must have taken over.
    RunFor(0.45f);
    EXPECT_EQ(Clip(*figure), "sit down");
    RunFor(0.1f);
    EXPECT_EQ(Clip(*figure), "sit");
    EXPECT_EQ(figure->currentBehaviour, Behaviour::Sit);
    // Four lengths of the 0.5 s clip, so it has to be restarted several times to be still playing.
    RunFor(2.0f);
    EXPECT_EQ(Clip(*figure), "sit") << "the sitting clip plays again and again";
    EXPECT_TRUE(Playing(*figure));

    figure->SetToIdle(); // what a second sit-down must not undo
    figure->GetTransform().SetLocalPosition({0.0f, 0.2f, 0.0f});
    // `alreadySitting` is still set, so this call must do nothing. Otherwise the behaviour would
    // return to Sit and the local position to zero.
    figure->SitDown(false);
    EXPECT_EQ(figure->currentBehaviour, Behaviour::Idle);
    EXPECT_EQ(figure->GetTransform().LocalPosition(), (Vector3{0.0f, 0.2f, 0.0f}));
}

TEST_F(FigureClips, AFigureWithoutASeatSitsWhereItStandsWithoutTheSitDownClip) {
    AnimatedPerson* figure = Figure({Behaviour::SitDown, Behaviour::Sit});
    figure->GetTransform().SetPosition({3.0f, 0.0f, 4.0f});
    // With no seat there is nothing to be parented to, so position and parent stay as they were
    // and just the behaviour changes.
    figure->SitDown(false);
    EXPECT_EQ(figure->GetTransform().Parent(), nullptr);
    EXPECT_EQ(figure->GetTransform().Position(), (Vector3{3.0f, 0.0f, 4.0f}));
    EXPECT_EQ(figure->currentBehaviour, Behaviour::Sit);
    EXPECT_EQ(Clip(*figure), "sit");
}

TEST_F(FigureClips, TheStepRestartsAnEndedClipAndStartsAQueuedBehaviourWhenTheClipEnds) {
    AnimatedPerson* figure = Figure({Behaviour::Idle, Behaviour::Walk});
    // The test never calls SwitchAnimation: one step from the owner is enough to bring a fresh
    // figure to its idle clip.
    RunFrames(1);
    EXPECT_EQ(figure->currentBehaviour, Behaviour::Idle) << "the first queued behaviour starts at once";
    EXPECT_EQ(Clip(*figure), "idle");

    // More than two lengths of the 0.5 s clip, so it has ended at least twice by now.
    RunFor(1.2f);
    EXPECT_EQ(Clip(*figure), "idle");
    EXPECT_TRUE(Playing(*figure)) << "an ended clip starts again";

    // Written to the field directly, because SwitchAnimation would change the clip at once instead
    // of waiting.
    figure->nextBehaviour = Behaviour::Walk;
    // The time left in the current run of the clip. With the clip at 0.2 s, for example, 0.3 s are
    // left: the first wait of 0.25 s stops 0.05 s short of the end, and the next 0.1 s carries it
    // 0.05 s past.
    const float left = 0.5f - figure->GetGameObject().GetComponent<engine::Animation>()->State("idle")->time;
    RunFor(left - 0.05f);
    EXPECT_EQ(figure->currentBehaviour, Behaviour::Idle) << "the queued behaviour waits for the clip's end";
    RunFor(0.1f);
    EXPECT_EQ(figure->currentBehaviour, Behaviour::Walk);
    EXPECT_EQ(Clip(*figure), "walk");
}

TEST_F(FigureClips, AFigureWithoutAClipPlayerIgnoresEveryBehaviour) {
    GameObject* object = GameObject::Create("figure");
    auto* figure = object->AddComponent<AnimatedPerson>();
    figure->walkAnimations.push_back(engine::AnimationClip::Create("walk", 1.0f));
    figure->SwitchAnimation(Behaviour::Walk);
    // Called by hand, since this figure was not made by Figure() and has no owner to step it.
    figure->AnimatedPersonUpdate();
    // The behaviour is recorded even though there is no player to show it.
    EXPECT_EQ(figure->currentBehaviour, Behaviour::Walk);
    EXPECT_FALSE(figure->thisAnimation);

    // A player added later is found by the next step.
    object->AddComponent<engine::Animation>();
    // The idle list is empty, so the change to NoBehaviour proves that the step really resolved
    // the queued behaviour and did not just store the player.
    figure->nextBehaviour = Behaviour::Idle;
    figure->AnimatedPersonUpdate();
    EXPECT_TRUE(figure->thisAnimation);
    EXPECT_EQ(figure->currentBehaviour, Behaviour::NoBehaviour) << "it has no idle clip";
}

} // namespace
