/** @file AnimationTest.cpp Clips advancing by the frame, ending by their wrap mode, cross-fading and
 * starting. */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/media/Animation.h"
#include "engine/runtime/Time.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "tests/support/EngineTest.h"

namespace {

using engine::Animation;
using engine::AnimationClip;
using engine::GameObject;
using engine::WrapMode;

// A quarter of a second is exact in binary, so clip ends land on exact frames.
constexpr float kQuarter = 0.25f;

// Does something in its frame hook, for starting a clip from inside a frame.
class FrameAction : public engine::Behaviour {
public:
    void OnFrame() override {
        // Calling an empty std::function throws, and the component exists before a test gives it
        // an action.
        if (action) {
            action();
        }
    }
    std::function<void()> action;
};

class Animations : public testing_support::EngineTest {
protected:
    Animation* MakeAnimation(const std::string& name = "figure") {
        GameObject* object = GameObject::Create(name);
        auto* animation = object->AddComponent<Animation>();
        // Set before any frame runs, so a test decides itself when a clip begins and the start of
        // the component plays nothing.
        animation->SetPlayAutomatically(false);
        return animation;
    }
};

TEST_F(Animations, ClipsAdvanceByTheFrameAndEndAsTheirWrapModeSays) {
    struct Row {
        const char* name;
        WrapMode wrap;
        float speed;
        int frames;
        bool playing;
        // The position inside the clip after wrapping, not the time played: the clamped row has
        // run for two seconds and still reads 1.
        float localTime;
    };
    // A clip of one second, frames of a quarter.
    const std::vector<Row> rows = {
        {"once, before its end", WrapMode::Once, 1.0f, 3, true, 0.75f},
        {"once, at its end: stopped and rewound", WrapMode::Once, 1.0f, 4, false, 0.0f},
        {"once at double speed ends in half the time", WrapMode::Once, 2.0f, 2, false, 0.0f},
        {"once backwards runs from the end to the start", WrapMode::Once, -1.0f, 3, true, 0.25f},
        {"once backwards, at its start: stopped", WrapMode::Once, -1.0f, 4, false, 0.0f},
        {"loop wraps to the beginning", WrapMode::Loop, 1.0f, 5, true, 0.25f},
        {"loop never ends", WrapMode::Loop, 1.0f, 401, true, 0.25f},
        {"ping-pong turns at the end", WrapMode::PingPong, 1.0f, 7, true, 0.25f},
        {"ping-pong turns at the start again", WrapMode::PingPong, 1.0f, 9, true, 0.25f},
        {"clamp-forever holds the last frame and plays on", WrapMode::ClampForever, 1.0f, 8, true, 1.0f},
        {"a stopped animation speed holds the clip", WrapMode::Once, 0.0f, 40, true, 0.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Animation* animation = MakeAnimation();
        animation->AddClip(AnimationClip::Create("walk", 1.0f, row.wrap));
        animation->SetSpeed(row.speed);
        ASSERT_TRUE(animation->Play("walk"));
        RunFrames(row.frames, kQuarter);
        EXPECT_EQ(animation->IsPlaying("walk"), row.playing);
        // With a single clip listed, the question about any clip and the one about this clip must
        // have the same answer.
        EXPECT_EQ(animation->IsPlaying(), row.playing);
        EXPECT_FLOAT_EQ(animation->State("walk")->LocalTime(), row.localTime);
    }
}

TEST_F(Animations, TimeFollowsTheTimeScale) {
    Animation* animation = MakeAnimation();
    animation->AddClip(AnimationClip::Create("wave", 1.0f));
    ASSERT_TRUE(animation->Play("wave"));
    engine::Time::SetScale(0.0f);
    RunFrames(10, kQuarter);
    // Paused time holds the clip but does not stop it, so code waiting for the clip to end keeps
    // waiting.
    EXPECT_TRUE(animation->IsPlaying("wave"));
    EXPECT_FLOAT_EQ(animation->State("wave")->time, 0.0f);
    engine::Time::SetScale(0.5f);
    RunFrames(2, kQuarter);
    // Two frames of 0.25 at half scale add 2 * 0.125 = 0.25 to the 0 held so far.
    EXPECT_FLOAT_EQ(animation->State("wave")->time, 0.25f);
}

TEST_F(Animations, AClipStartedDuringAFrameCountsFromTheNextWhicheverComponentRunsFirst) {
    // The starter runs before the animation in one case and after it in the other; the clip must end on
    // the same frame in both.
    for (bool starterFirst : {true, false}) {
        SCOPED_TRACE(starterFirst ? "starter before the animation" : "starter after the animation");
        GameObject* object = GameObject::Create("figure");
        // The order in which components are added decides which runs first in a frame. The starter
        // is added here for one case and after the animation, below, for the other.
        FrameAction* starter = starterFirst ? object->AddComponent<FrameAction>() : nullptr;
        auto* animation = object->AddComponent<Animation>();
        if (starter == nullptr) {
            starter = object->AddComponent<FrameAction>();
        }
        animation->AddClip(AnimationClip::Create("sit", 0.5f));
        bool started = false;
        starter->action = [&] {
            // The hook runs every frame, so without this flag a starter that runs after the
            // animation would replay the clip in the very frame it ended and the last check would
            // fail.
            if (!started) {
                started = true;
                // A failing ASSERT returns only from this lambda, not from the test, which is why
                // the test asserts again that the clip is playing.
                ASSERT_TRUE(animation->Play("sit"));
            }
        };
        RunFrames(1, kQuarter);
        ASSERT_TRUE(animation->IsPlaying("sit"));
        // The frame that started the clip adds nothing. The next brings it to 0.25, and the one
        // after to 0.5, its end.
        EXPECT_FLOAT_EQ(animation->State("sit")->time, 0.0f);
        RunFrames(1, kQuarter);
        EXPECT_TRUE(animation->IsPlaying("sit"));
        RunFrames(1, kQuarter);
        EXPECT_FALSE(animation->IsPlaying("sit"));
    }
}

TEST_F(Animations, PlayStopsTheOthersAndKeepsARunningClipWhereItIs) {
    Animation* animation = MakeAnimation();
    animation->AddClip(AnimationClip::Create("idle", 2.0f, WrapMode::Loop));
    animation->AddClip(AnimationClip::Create("walk", 2.0f, WrapMode::Loop));
    ASSERT_TRUE(animation->Play("idle"));
    RunFrames(2, kQuarter);
    ASSERT_TRUE(animation->Play("idle"));
    EXPECT_FLOAT_EQ(animation->State("idle")->time, 0.5f) << "playing a playing clip does not rewind it";

    // Play switches at once: idle is stopped and rewound from 0.5 to 0, and walk has full weight
    // before any frame has run.
    ASSERT_TRUE(animation->Play("walk"));
    EXPECT_FALSE(animation->IsPlaying("idle"));
    EXPECT_FLOAT_EQ(animation->State("idle")->time, 0.0f);
    EXPECT_TRUE(animation->IsPlaying("walk"));
    EXPECT_FLOAT_EQ(animation->State("walk")->weight, 1.0f);

    animation->Stop();
    EXPECT_FALSE(animation->IsPlaying());
    // A Once clip that has ended starts again from the beginning when played: that is how a figure repeats a
    // clip (it plays again whenever nothing is playing).
    animation->AddClip(AnimationClip::Create("sit down", 0.5f));
    ASSERT_TRUE(animation->Play("sit down"));
    // Two quarters make up the whole half second, so the clip ends by itself here, without Stop.
    RunFrames(2, kQuarter);
    ASSERT_FALSE(animation->IsPlaying());
    ASSERT_TRUE(animation->Play("sit down"));
    RunFrames(1, kQuarter);
    EXPECT_TRUE(animation->IsPlaying("sit down"));
    // 0.25 shows a restart from 0; continuing from the old end would not leave the clip playing.
    EXPECT_FLOAT_EQ(animation->State("sit down")->time, 0.25f);
}

TEST_F(Animations, CrossFadeBringsTheTargetToFullWeightAndStopsTheOthers) {
    Animation* animation = MakeAnimation();
    animation->AddClip(AnimationClip::Create("walk", 1.0f, WrapMode::Loop));
    animation->AddClip(AnimationClip::Create("run", 1.0f, WrapMode::Loop));
    ASSERT_TRUE(animation->Play("walk"));
    RunFrames(1, kQuarter);

    ASSERT_TRUE(animation->CrossFade("run", 1.0f));
    // The target starts silent, and its weight grows only as frames pass.
    EXPECT_FLOAT_EQ(animation->State("run")->weight, 0.0f);
    RunFrames(2, kQuarter);
    EXPECT_TRUE(animation->IsPlaying("walk"));
    EXPECT_TRUE(animation->IsPlaying("run"));
    // Two quarter frames are half of the one-second fade, so both clips stand at 0.5 and the
    // weights add up to 1.
    EXPECT_FLOAT_EQ(animation->State("walk")->weight, 0.5f);
    EXPECT_FLOAT_EQ(animation->State("run")->weight, 0.5f);
    EXPECT_FLOAT_EQ(animation->State("run")->time, 0.5f) << "the target plays while it fades in";

    RunFrames(2, kQuarter);
    // After the fourth frame the fade is complete, and the old clip is stopped outright rather
    // than left running at weight 0.
    EXPECT_FALSE(animation->IsPlaying("walk"));
    EXPECT_FLOAT_EQ(animation->State("walk")->weight, 0.0f);
    EXPECT_TRUE(animation->IsPlaying("run"));
    EXPECT_FLOAT_EQ(animation->State("run")->weight, 1.0f);
    // Two more seconds take the looping clip round twice; its weight must stay at 1 and not keep
    // growing once the fade is over.
    RunFrames(8, kQuarter);
    EXPECT_FLOAT_EQ(animation->State("run")->weight, 1.0f);
    EXPECT_TRUE(animation->IsPlaying("run"));

    // Without a fade time a cross-fade is a cut.
    ASSERT_TRUE(animation->CrossFade("walk", 0.0f));
    // No frame has run since the call, so the cut is immediate, and a zero fade time must not be
    // divided by.
    EXPECT_FALSE(animation->IsPlaying("run"));
    EXPECT_FLOAT_EQ(animation->State("walk")->weight, 1.0f);
}

TEST_F(Animations, MissingClipsAreRefusedWithAWarning) {
    Animation* animation = MakeAnimation("door");
    animation->AddClip(AnimationClip::Create("open", 1.0f));
    EXPECT_FALSE(animation->Play("close"));
    EXPECT_FALSE(animation->CrossFade("close", 0.5f));
    // AddClip only lists a clip; it does not make it the default, so Play without a name has
    // nothing to choose.
    EXPECT_FALSE(animation->Play()) << "no default clip";
    EXPECT_FALSE(animation->IsPlaying());
    // One warning comes from Play and one from CrossFade. The call without a name has its own
    // message, counted on the next line.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "\"close\": no clip of that name"), 2);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Animation on \"door\" has no default clip"), 1);
    EXPECT_FLOAT_EQ(animation->ClipLength("open"), 1.0f);
    // An unknown clip has length 0, so a caller that waits for the length of a missing clip does
    // not wait at all.
    EXPECT_FLOAT_EQ(animation->ClipLength("close"), 0.0f);

    animation->AddClip(nullptr);
    // The null clip was refused and left the list as it was.
    EXPECT_EQ(animation->ClipCount(), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "a missing clip cannot be added"), 1);
}

TEST_F(Animations, TheDefaultClipPlaysAtStartInEveryCopyButNeverInTheTemplate) {
    GameObject* tmpl = GetWorld().CreateTemplate("Pedestrian");
    auto* original = tmpl->AddComponent<Animation>();
    original->SetClip(AnimationClip::Create("idle", 1.0f, WrapMode::Loop));
    ASSERT_TRUE(original->HasClip("idle")) << "setting the default clip lists it";

    GameObject* copy = engine::Instantiate(*tmpl);
    auto* animation = copy->GetComponent<Animation>();
    ASSERT_NE(animation, nullptr);
    EXPECT_FALSE(animation->IsPlaying()) << "nothing plays before the start";
    // Two frames are needed: the first starts the component and plays the clip, the second is the
    // first to advance it.
    RunFrames(2, kQuarter);
    EXPECT_TRUE(animation->IsPlaying("idle"));
    EXPECT_FLOAT_EQ(animation->State("idle")->time, 0.25f)
        << "played at the start of frame 1, counted from frame 2";
    EXPECT_FALSE(original->IsPlaying());

    // Changed on the template after the first copy was made; the next copy takes the new setting
    // with it.
    original->SetPlayAutomatically(false);
    GameObject* still = engine::Instantiate(*tmpl);
    RunFrames(1, kQuarter);
    EXPECT_FALSE(still->GetComponent<Animation>()->IsPlaying());
    // The setting governs only the automatic start. The default clip is copied all the same, so an
    // explicit Play without a name still finds it.
    ASSERT_TRUE(still->GetComponent<Animation>()->Play());
    EXPECT_TRUE(still->GetComponent<Animation>()->IsPlaying("idle"));
}

TEST_F(Animations, AnInactiveObjectHoldsItsClips) {
    Animation* animation = MakeAnimation();
    animation->AddClip(AnimationClip::Create("walk", 1.0f, WrapMode::Loop));
    ASSERT_TRUE(animation->Play("walk"));
    RunFrames(1, kQuarter);
    animation->GetGameObject().SetActive(false);
    // These two frames would add 0.5 if the clip ran on; the time must still be 0.25 afterwards.
    RunFrames(2, kQuarter);
    animation->GetGameObject().SetActive(true);
    // Being inactive is not the same as being stopped: the clip keeps its place and counts as
    // playing throughout.
    EXPECT_TRUE(animation->IsPlaying("walk"));
    EXPECT_FLOAT_EQ(animation->State("walk")->time, 0.25f);
}

// What IsPlaying and FirstPlaying must say, read the long way from the states.
::testing::AssertionResult SummaryMatchesStates(const Animation& animation) {
    // Kept as a reference because FirstPlaying is compared by address below, and elements of a
    // copy would have other addresses.
    const auto& states = animation.States();
    // "First" means first in the list, not the clip that was started first.
    const auto first = std::find_if(states.begin(), states.end(), [](const auto& s) { return s.playing; });
    const bool any = first != states.end();
    if (animation.IsPlaying() != any) {
        return ::testing::AssertionFailure() << "IsPlaying() says " << animation.IsPlaying();
    }
    // The iterator becomes a pointer only when something was found, since the end iterator must
    // not be dereferenced. Nothing playing has to be reported as null.
    const Animation::ClipState* expected = any ? &*first : nullptr;
    if (animation.FirstPlaying() != expected) {
        return ::testing::AssertionFailure()
               << "FirstPlaying() is " << (animation.FirstPlaying() ? animation.FirstPlaying()->name : "none")
               << ", the states say " << (any ? first->name : "none");
    }
    return ::testing::AssertionSuccess();
}

TEST_F(Animations, WhatPlaysStaysKnownThroughEveryChangeOfTheClips) {
    // More clips than the quick summary holds bits for, so the clips beyond it are exercised too; every
    // call that can start, stop, list or unlist a clip, mixed with frames that end and fade clips out.
    constexpr int kClips = 70;
    Animation* animation = MakeAnimation();
    const auto nameOf = [](int i) { return "clip " + std::to_string(i); };
    const WrapMode modes[] = {WrapMode::Once, WrapMode::Loop, WrapMode::PingPong, WrapMode::ClampForever};
    // Lengths repeat every five clips and wrap modes every four, so any twenty in a row cover all
    // the combinations, with lengths from 0.25 to 1.25 seconds.
    for (int i = 0; i < kClips; ++i) {
        animation->AddClip(
            AnimationClip::Create(nameOf(i), 0.25f * static_cast<float>(1 + i % 5), modes[i % 4]));
    }
    // The fixed seed makes a failure repeatable: the step number in the trace leads to the same
    // sequence of calls again.
    std::mt19937 random(7);
    // Four names, "clip 70" to "clip 73", are not listed at first, so some calls name a missing
    // clip and must leave the summary correct too.
    const auto pick = [&] { return nameOf(static_cast<int>(random() % (kClips + 4))); };
    for (int step = 0; step < 3000; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        // Six of the nine values change the clips and the other three run a frame, so about a
        // third of the steps let clips end and fade.
        switch (random() % 9) {
        case 0:
            (void)animation->Play(pick());
            break;
        // Fade times run from 0 to 0.75 seconds; 0 takes the immediate cut instead of a fade.
        case 1:
            (void)animation->CrossFade(pick(), 0.25f * static_cast<float>(random() % 4));
            break;
        case 2:
            animation->Stop(pick());
            break;
        case 3:
            // Stopping everything is kept rare, about one step in 72, so that many clips can be
            // playing at the same time.
            if (random() % 8 == 0) {
                animation->Stop();
            }
            break;
        case 4:
            // Unlisting shifts every later clip down a place; listing again puts it at the end.
            if (animation->RemoveClip(pick())) {
                animation->AddClip(AnimationClip::Create(nameOf(static_cast<int>(random() % kClips)), 0.5f));
            }
            break;
        case 5:
            // Replacing a listed clip stops it.
            animation->AddClip(AnimationClip::Create("replacement", 0.5f, WrapMode::Loop), pick());
            break;
        default:
            RunFrames(1, kQuarter);
            break;
        }
        // Checked after every step and fatal at the first mismatch, so the trace names the call
        // that caused it and not a later one.
        ASSERT_TRUE(SummaryMatchesStates(*animation));
    }
}

TEST_F(Animations, ClipsBeyondTheFirstThirtyOneAdvanceAndEndAsTheFirstOnes) {
    Animation* animation = MakeAnimation();
    for (int i = 0; i < 70; ++i) {
        animation->AddClip(AnimationClip::Create("clip " + std::to_string(i), 1.0f, WrapMode::Loop));
    }
    // The 71st clip, created without a wrap mode, which makes it a Once clip: it can end by itself
    // among the looping ones.
    animation->AddClip(AnimationClip::Create("last", 1.0f));
    ASSERT_TRUE(animation->Play("clip 3"));
    ASSERT_TRUE(animation->CrossFade("last", 0.5f));
    // Both clips play during the fade, and the one listed earlier is reported although the other
    // was started later.
    EXPECT_EQ(animation->FirstPlaying()->name, "clip 3");
    RunFrames(2, kQuarter);
    EXPECT_FALSE(animation->IsPlaying("clip 3")) << "faded out";
    EXPECT_EQ(animation->FirstPlaying()->name, "last");
    // Fading in does not delay the clip: two quarter frames bring time to 0.5 and, with a fade of
    // 0.5, weight to 1 together.
    EXPECT_FLOAT_EQ(animation->State("last")->time, 0.5f);
    EXPECT_FLOAT_EQ(animation->State("last")->weight, 1.0f);
    RunFrames(2, kQuarter);
    EXPECT_FALSE(animation->IsPlaying()) << "a Once clip beyond the first 31 ends too";
    EXPECT_EQ(animation->FirstPlaying(), nullptr);
}

TEST_F(Animations, ADisabledAnimationHoldsItsClipsAndAReusedOneStartsAfresh) {
    Animation* animation = MakeAnimation();
    animation->AddClip(AnimationClip::Create("walk", 1.0f));
    animation->AddClip(AnimationClip::Create("idle", 1.0f));
    ASSERT_TRUE(animation->Play("walk"));
    RunFrames(1, kQuarter);
    // Disabling the component holds the clip just as deactivating its object does. The three
    // frames in between add nothing, so two more after enabling give 0.25 + 0.5 = 0.75.
    animation->SetEnabled(false);
    RunFrames(3, kQuarter);
    EXPECT_TRUE(animation->IsPlaying());
    EXPECT_FLOAT_EQ(animation->State("walk")->time, 0.25f);
    animation->SetEnabled(true);
    RunFrames(2, kQuarter);
    EXPECT_FLOAT_EQ(animation->State("walk")->time, 0.75f);

    // Taken out of play and back, as a pooled figure is: stopped, given its clip again, played.
    GameObject& object = animation->GetGameObject();
    object.SetActive(false);
    animation->Stop();
    EXPECT_FALSE(animation->IsPlaying());
    // The clip is already listed; this only makes it the default, which Play without a name then
    // uses.
    animation->SetClip(animation->GetClip("idle"));
    // Play is accepted while the object is inactive. The clip waits at 0 and starts to count with
    // the first frame after activation, so four quarters end it exactly.
    ASSERT_TRUE(animation->Play());
    object.SetActive(true);
    RunFrames(4, kQuarter);
    EXPECT_FALSE(animation->IsPlaying()) << "the one-second idle clip ended on its fourth frame";
    // Stop rewound the walk clip from 0.75; merely being inactive would have kept that time.
    EXPECT_FLOAT_EQ(animation->State("walk")->time, 0.0f);

    // A playing animation destroyed with its object leaves the frames running.
    ASSERT_TRUE(animation->Play("walk"));
    engine::Destroy(&object);
    RunFrames(2, kQuarter);
    // No entry may remain in the frame phase, since a leftover one would be run for a component
    // that is gone.
    EXPECT_EQ(GetWorld().PhaseSize(engine::Phase::Frame), 0u);
}

} // namespace
