/** @file TweenTest.cpp Tweens of interface rectangles: arrival, curves, clocks, cancelling and lifetime. */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Easing.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Tweens.h"
#include "tests/support/EngineTest.h"
#include "tests/support/HookProbe.h"

namespace {

using engine::Ease;
using engine::Easing;
using engine::GameObject;
using engine::RectTransform;
using engine::Tweens;
using engine::TweenSettings;
using engine::Vector2;
using engine::Vector3;

// Values whose sums and differences do not come out exact in float, so an end reached by arithmetic would
// miss the target by a rounding.
const Vector3 kFrom{0.1f, 0.7f, -0.3f};
const Vector3 kTo{13.3f, -2.9f, 0.7f};

// Every test gets a new fixture with its own rect and its own counter. All tweens made with
// Counting() add to that one counter, so where a test runs several of them, the expected count is
// their sum.
class TweenTests : public testing_support::EngineTest {
protected:
    void SetUp() override {
        GameObject* object = GameObject::Create("Banner");
        rect = object->AddComponent<RectTransform>();
        // The local and the anchored position are set to different values and checked separately.
        // Setting the anchored one must leave the local one at kFrom, which later tests rely on as
        // their start.
        rect->GetTransform().SetLocalPosition(kFrom);
        rect->SetAnchoredPosition({0.1f, 0.7f});
    }
    Vector3 Position() const { return rect->GetTransform().LocalPosition(); }
    // The callback captures the fixture itself, so tweens using these settings must end within the
    // test. Linear is the default here, so that a halfway frame means half the distance.
    TweenSettings Counting(Ease ease = Ease::Linear) {
        TweenSettings settings;
        settings.ease = ease;
        settings.onComplete = [this] { ++completions; };
        return settings;
    }

    RectTransform* rect = nullptr;
    int completions = 0;
};

TEST_F(TweenTests, EveryCurveArrivesExactlyOnTheTargetInTheLastFrameAndCallsBackOnce) {
    // 0.5 s at 60 frames a second is 30 frames; the curves that only come close to 1 on their own are here.
    for (Ease ease : {Ease::Linear, Ease::QuadraticOut, Ease::ExponentialOut, Ease::ElasticOut,
                      Ease::BounceIn, Ease::BackInOut}) {
        SCOPED_TRACE(static_cast<int>(ease));
        // The previous curve left the rect on kTo. Without this reset the next tween would start
        // on its target, and the check that it has not arrived after 29 frames would fail.
        rect->GetTransform().SetLocalPosition(kFrom);
        completions = 0;
        const Tweens::Id id = Tweens::MoveLocalPosition(*rect, kTo, 0.5f, Counting(ease));
        // One frame short of the end, at progress 29/30: the tween must still be running, off its
        // target and silent, which pins the arrival to frame 30 and not merely to some time before
        // it.
        RunFrames(29);
        EXPECT_TRUE(Tweens::IsRunning(id));
        EXPECT_EQ(completions, 0);
        EXPECT_NE(Position(), kTo);
        RunFrames(1);
        EXPECT_FALSE(Tweens::IsRunning(id));
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(Position().x, kTo.x);
        EXPECT_EQ(Position().y, kTo.y);
        EXPECT_EQ(Position().z, kTo.z);
        // Running on past the end shows that a finished tween neither calls back a second time nor
        // writes the position again.
        RunFrames(10);
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(Position(), kTo);
    }
    EXPECT_EQ(Tweens::RunningCount(), 0);
}

TEST_F(TweenTests, TheAnchoredPositionMovesAndTheLocalPositionStays) {
    const Vector2 target{-7.3f, 41.9f};
    // 0.25 s is 15 frames at 60 a second, so the checks below fall after 7/15 of the way and at
    // the end.
    Tweens::MoveAnchoredPosition(*rect, target, 0.25f, Counting(Ease::Linear));
    RunFrames(7);
    // The distances are target minus start: -7.3 - 0.1 = -7.4 and 41.9 - 0.7 = 41.2. After 7
    // frames that gives about -3.353 and 19.927. A tolerance is allowed on the way, none at the
    // arrival.
    EXPECT_NEAR(rect->AnchoredPosition().x, 0.1f + (-7.4f) * 7.0f / 15.0f, 1e-4f);
    EXPECT_NEAR(rect->AnchoredPosition().y, 0.7f + 41.2f * 7.0f / 15.0f, 1e-4f);
    RunFrames(8);
    EXPECT_EQ(rect->AnchoredPosition().x, target.x);
    EXPECT_EQ(rect->AnchoredPosition().y, target.y);
    EXPECT_EQ(Position(), kFrom);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTests, InBetweenTheTargetFollowsTheCurveFromWhereTheTweenStarted) {
    rect->GetTransform().SetLocalPosition({10, 0, 0});
    Tweens::MoveLocalPosition(*rect, {20, -40, 0}, 1.0f, Counting(Ease::QuadraticOut));
    // Moving the target before the first frame does not change where the tween starts from.
    rect->GetTransform().SetLocalPosition({500, 500, 500});
    // 30 of 60 frames is progress 0.5, which QuadraticOut turns into 1 - 0.5 * 0.5 = 0.75. So x is
    // 10 + 10 * 0.75 = 17.5 and y is -40 * 0.75 = -30. Had the start been read in the first frame,
    // both would be measured from 500.
    RunFrames(30);
    EXPECT_NEAR(Position().x, 17.5f, 1e-3f);
    EXPECT_NEAR(Position().y, -30.0f, 1e-3f);
    EXPECT_NEAR(Position().z, 0.0f, 1e-6f);
}

TEST_F(TweenTests, GameTimeStandsStillWhileTheTimeScaleIsZeroUnscaledTimeDoesNot) {
    GameObject* other = GameObject::Create("Other");
    // The second tween needs a rect of its own: both clocks drive the same property towards the
    // same target, so on one rect their effects could not be told apart.
    auto* unscaled = other->AddComponent<RectTransform>();
    TweenSettings settings = Counting();
    settings.unscaledTime = true;
    Tweens::MoveLocalPosition(*unscaled, kTo, 0.5f, settings);
    Tweens::MoveLocalPosition(*rect, kTo, 0.5f, Counting());

    // At scale 0 these 30 frames add nothing to game time but a full 0.5 s to unscaled time. One
    // tween finishes while the other has not left its start, hence a count of 1.
    engine::Time::SetScale(0.0f);
    RunFrames(30);
    EXPECT_EQ(Position(), kFrom);
    EXPECT_EQ(unscaled->GetTransform().LocalPosition(), kTo);
    EXPECT_EQ(completions, 1);

    // At scale 2 each frame counts as 1/30 s of game time, so 15 frames make up the whole 0.5 s.
    // None of it was used up while the scale was 0.
    engine::Time::SetScale(2.0f);
    RunFrames(15);
    EXPECT_EQ(Position(), kTo);
    EXPECT_EQ(completions, 2);
}

TEST_F(TweenTests, ACancelledTweenStaysWhereItIsAndNeverCallsBack) {
    const Tweens::Id id = Tweens::MoveLocalPosition(*rect, kTo, 0.5f, Counting());
    RunFrames(10);
    const Vector3 stopped = Position();
    // The result tells whether a running tween was ended, so the same id gives true once and false
    // from then on.
    EXPECT_TRUE(Tweens::Cancel(id));
    EXPECT_FALSE(Tweens::Cancel(id)) << "a second cancel finds nothing";
    EXPECT_FALSE(Tweens::Cancel(Tweens::kNone));
    // Only 20 frames of the tween were left. Running 60 goes well beyond the moment at which it
    // would have arrived and called back.
    RunFrames(60);
    EXPECT_EQ(Position(), stopped);
    EXPECT_EQ(completions, 0);

    // CancelAll takes every tween of one target and leaves the others.
    GameObject* other = GameObject::Create("Other");
    auto* untouched = other->AddComponent<RectTransform>();
    Tweens::MoveLocalPosition(*rect, kTo, 0.5f, Counting());
    Tweens::MoveAnchoredPosition(*rect, {1, 1}, 0.5f, Counting());
    const Tweens::Id kept = Tweens::MoveLocalPosition(*untouched, kTo, 0.5f, Counting());
    // The result counts the tweens ended: the local and the anchored move of rect, whichever
    // property they drive. The one on the other object is the single tween still running.
    EXPECT_EQ(Tweens::CancelAll(*rect), 2);
    EXPECT_EQ(Tweens::RunningCount(), 1);
    RunFrames(30);
    EXPECT_FALSE(Tweens::IsRunning(kept));
    // The one completion belongs to the kept tween. The three cancelled ones would have added to
    // the same counter.
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTests, ATweenWhoseTargetOrCallbackOwnerIsDestroyedEndsWithoutItsCallback) {
    Tweens::MoveLocalPosition(*rect, kTo, 0.5f, Counting());
    RunFrames(5);
    // This destroys the component behind rect as well, so neither rect nor Position() may be used
    // from here on. The second half therefore builds a target of its own.
    engine::DestroyImmediate(&rect->GetGameObject());
    RunFrames(30);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(Tweens::RunningCount(), 0);

    // An owner gone: the target still arrives, the callback that would use the owner does not run.
    GameObject* object = GameObject::Create("Banner 2");
    auto* target = object->AddComponent<RectTransform>();
    GameObject* owner = GameObject::Create("Owner");
    TweenSettings settings = Counting();
    // The callback itself only touches the fixture, which is still alive. If it did run after the
    // owner's end, the counter would show it.
    settings.callbackOwner = owner;
    Tweens::MoveLocalPosition(*target, kTo, 0.5f, settings);
    engine::DestroyImmediate(owner);
    RunFrames(30);
    EXPECT_EQ(target->GetTransform().LocalPosition(), kTo);
    EXPECT_EQ(completions, 0);
}

TEST_F(TweenTests, DurationsOfZeroOrLessOrNotANumberArriveInTheFirstFrame) {
    // NaN compares false with everything, so a plain test for zero or less would let it through.
    // It has to end up in the same place as the other two.
    for (float seconds : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(seconds);
        rect->GetTransform().SetLocalPosition(kFrom);
        completions = 0;
        Tweens::MoveLocalPosition(*rect, kTo, seconds, Counting());
        EXPECT_EQ(Position(), kFrom) << "nothing moves before a frame runs";
        RunFrames(1);
        EXPECT_EQ(Position(), kTo);
        EXPECT_EQ(completions, 1);
    }
}

TEST_F(TweenTests, ATweenStartedInsideAFrameFirstMovesInTheNextOne) {
    // Whether the starter's frame hook runs before or after the tweens' makes no difference.
    for (bool runnerFirst : {false, true}) {
        SCOPED_TRACE(runnerFirst);
        GameObject* object = GameObject::Create("Target");
        auto* target = object->AddComponent<RectTransform>();
        if (runnerFirst) {
            // Started and cancelled at once, this tween moves nothing. It is there to bring the
            // tweens' frame hook in ahead of the starter's, which is added just below.
            Tweens::Cancel(Tweens::MoveLocalPosition(*rect, kTo, 1.0f));
        }
        auto* starter = GameObject::Create("Starter")->AddComponent<testing_support::HookProbe>();
        bool started = false;
        starter->onFrame = [&](testing_support::HookProbe&) {
            if (!started) {
                started = true;
                TweenSettings linear;
                linear.ease = Ease::Linear;
                Tweens::MoveLocalPosition(*target, {30, 0, 0}, 0.5f, linear);
            }
        };
        RunFrames(1);
        // In the starting frame the target stays at its initial zero, even when the tweens' hook
        // comes after the starter's and could already have moved it.
        EXPECT_EQ(target->GetTransform().LocalPosition(), Vector3::Zero);
        // The start frame does not count, so 15 more frames are half of the 30 and put x at 30 *
        // 0.5 = 15. The next 15 bring it to exactly 30.
        RunFrames(15);
        EXPECT_NEAR(target->GetTransform().LocalPosition().x, 15.0f, 1e-3f);
        RunFrames(15);
        EXPECT_EQ(target->GetTransform().LocalPosition().x, 30.0f);
    }
}

TEST_F(TweenTests, ACallbackMayChainAnotherTweenAndCancelOneThatHasNotRunYetThisFrame) {
    GameObject* object = GameObject::Create("Other");
    auto* other = object->AddComponent<RectTransform>();
    // Declared ahead of the callback, which captures it by reference, and filled in only once the
    // second tween exists. That must happen before any frame runs, or the callback would cancel
    // kNone.
    Tweens::Id otherId = Tweens::kNone;
    std::vector<std::string> journal;
    TweenSettings in;
    in.ease = Ease::Linear;
    in.onComplete = [&] {
        journal.push_back("in");
        // Both tweens are due in frame 30, and rect's was started first. When its callback runs,
        // the other has taken 29 steps and still counts as running, so the cancel succeeds and the
        // last step never comes.
        EXPECT_TRUE(Tweens::Cancel(otherId));
        TweenSettings out;
        out.ease = Ease::Linear;
        out.onComplete = [&] { journal.push_back("out"); };
        Tweens::MoveLocalPosition(*rect, kFrom, 0.5f, out);
    };
    Tweens::MoveLocalPosition(*rect, kTo, 0.5f, in);
    otherId = Tweens::MoveLocalPosition(*other, kTo, 0.5f, Counting());
    RunFrames(30);
    EXPECT_EQ(journal, (std::vector<std::string>{"in"}));
    EXPECT_EQ(Position(), kTo) << "the chained tween has not moved in the frame it was started";
    EXPECT_NE(other->GetTransform().LocalPosition(), kTo) << "cancelled before its last step";
    // The chained tween takes its first step in frame 31, so its own 30 frames end exactly here,
    // in frame 60.
    RunFrames(30);
    EXPECT_EQ(journal, (std::vector<std::string>{"in", "out"}));
    EXPECT_EQ(Position(), kFrom);
    EXPECT_EQ(completions, 0);
}

TEST_F(TweenTests, TweensCarryOnAcrossASceneLoad) {
    Scenes().Register(1, "next", [](engine::Scene&) { GameObject::Create("next content"); });
    // The load must not take the rect away with the old scene, or the tween would end together
    // with its target.
    GetWorld().MarkPersistent(rect->GetGameObject());
    Tweens::MoveLocalPosition(*rect, kTo, 0.5f, Counting());
    RunFrames(10);
    Scenes().Load(1);
    // 10 frames before the load and 20 after it make the 30 of the tween: the load neither
    // restarts it nor costs it a frame.
    RunFrames(20);
    EXPECT_EQ(Position(), kTo);
    EXPECT_EQ(completions, 1);
}

TEST(Easings, EveryCurveStartsAtZeroEndsAtOneAndClampsItsProgress) {
    // The loop counts through the enumerators' numbers and relies on BounceInOut being the last of
    // them. A curve added behind it needs this bound moved.
    for (int i = 0; i <= static_cast<int>(Ease::BounceInOut); ++i) {
        const auto ease = static_cast<Ease>(i);
        SCOPED_TRACE(i);
        // Equality is exact on purpose. The plain formula 2^(10(t - 1)) gives about 0.001 at t =
        // 0, so a curve like that needs its ends set explicitly.
        EXPECT_EQ(Easing::Evaluate(ease, 0.0f), 0.0f);
        EXPECT_EQ(Easing::Evaluate(ease, 1.0f), 1.0f);
        EXPECT_EQ(Easing::Evaluate(ease, -3.0f), 0.0f);
        EXPECT_EQ(Easing::Evaluate(ease, 7.0f), 1.0f);
        EXPECT_EQ(Easing::Evaluate(ease, std::numeric_limits<float>::quiet_NaN()), 0.0f);
        // Only finiteness is asked for between the ends, since some curves leave the range 0 to 1:
        // BackIn at 0.5 is about -0.088.
        EXPECT_TRUE(std::isfinite(Easing::Evaluate(ease, 0.37f)));
    }
}

// Most InOut rows are sampled at 0.25, because at 0.5 such curves meet at 0.5 and tell little. At
// 0.25 the value is half of the In curve at 0.5: QuadraticInOut gives 0.25 / 2 = 0.125. ElasticOut
// at 0.5 overshoots to 1 + 0.03125 * 0.5 = 1.015625.
TEST(Easings, EachNameGivesItsOwnCurve) {
    struct Row {
        Ease ease;
        float progress;
        float expected;
    };
    const float pi = 3.14159265f;
    // From the curves' textbook formulas, so that a curve filed under the wrong name shows.
    const std::vector<Row> rows = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::QuadraticIn, 0.5f, 0.25f},
        {Ease::QuadraticOut, 0.5f, 0.75f},
        {Ease::QuadraticInOut, 0.25f, 0.125f},
        {Ease::CubicIn, 0.5f, 0.125f},
        {Ease::CubicOut, 0.5f, 0.875f},
        {Ease::CubicInOut, 0.25f, 0.0625f},
        {Ease::QuarticIn, 0.5f, 0.0625f},
        {Ease::QuarticOut, 0.5f, 0.9375f},
        {Ease::QuarticInOut, 0.25f, 0.03125f},
        {Ease::QuinticIn, 0.5f, 0.03125f},
        {Ease::QuinticOut, 0.5f, 0.96875f},
        {Ease::QuinticInOut, 0.25f, 0.015625f},
        {Ease::SinusoidalIn, 0.5f, 1.0f - std::cos(pi / 4)},
        {Ease::SinusoidalOut, 0.5f, std::sin(pi / 4)},
        {Ease::SinusoidalInOut, 0.25f, (1.0f - std::cos(pi / 4)) / 2},
        {Ease::ExponentialIn, 0.5f, std::pow(2.0f, -5.0f)},
        {Ease::ExponentialOut, 0.5f, 1.0f - std::pow(2.0f, -5.0f)},
        {Ease::ExponentialInOut, 0.25f, std::pow(2.0f, -5.0f) / 2},
        {Ease::CircularIn, 0.5f, 1.0f - std::sqrt(0.75f)},
        {Ease::CircularOut, 0.5f, std::sqrt(0.75f)},
        {Ease::CircularInOut, 0.25f, (1.0f - std::sqrt(0.75f)) / 2},
        {Ease::BackIn, 0.5f, 0.125f * 2.70158f - 0.25f * 1.70158f},
        {Ease::BackOut, 0.5f, 1.0f - (0.125f * 2.70158f - 0.25f * 1.70158f)},
        {Ease::BackInOut, 0.5f, 0.5f},
        {Ease::ElasticOut, 0.5f, 1.0f + std::pow(2.0f, -5.0f) * std::sin((0.5f - 0.075f) * 2 * pi / 0.3f)},
        {Ease::ElasticIn, 0.5f, -std::pow(2.0f, -5.0f) * std::sin((-0.5f - 0.075f) * 2 * pi / 0.3f)},
        {Ease::ElasticInOut, 0.5f, 0.5f * 1.0f * std::sin((0.0f - 0.1125f) * 2 * pi / 0.45f) + 1.0f},
        {Ease::BounceOut, 0.5f, 7.5625f * (0.5f - 1.5f / 2.75f) * (0.5f - 1.5f / 2.75f) + 0.75f},
        {Ease::BounceIn, 0.5f, 1.0f - (7.5625f * (0.5f - 1.5f / 2.75f) * (0.5f - 1.5f / 2.75f) + 0.75f)},
        {Ease::BounceInOut, 0.25f,
         0.5f * (1.0f - (7.5625f * (0.5f - 1.5f / 2.75f) * (0.5f - 1.5f / 2.75f) + 0.75f))},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.ease));
        // The tolerance covers the rounding of sin, cos, pow and sqrt, which may be taken in a
        // different order here than in the curve.
        EXPECT_NEAR(Easing::Evaluate(row.ease, row.progress), row.expected, 1e-5f);
    }
}

} // namespace
