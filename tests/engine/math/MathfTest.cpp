/** @file MathfTest.cpp Scalar helpers: clamping types, angle wrapping, Approximately and SmoothDamp. */
#include <gtest/gtest.h>

#include <cmath>
#include <type_traits>

#include "engine/math/Mathf.h"

namespace engine {
namespace {

// The result takes the type of the value, not of the limits: a float clamped between the ints 0
// and 1 stays a float. The static_asserts settle this at compile time, which also requires Clamp
// to be constexpr.
TEST(MathfTest, ClampKeepsTheValueType) {
    static_assert(std::is_same_v<decltype(Mathf::Clamp(5, 0, 3)), int>);
    static_assert(std::is_same_v<decltype(Mathf::Clamp(0.5f, 0, 1)), float>);
    static_assert(Mathf::Clamp(5, 0, 3) == 3 && Mathf::Clamp(-2, 0, 3) == 0 && Mathf::Clamp(2, 0, 3) == 2);
    EXPECT_EQ(Mathf::Clamp(2.5f, 0, 1), 1.0f);
    EXPECT_EQ(Mathf::Clamp01(-0.25f), 0.0f);
}

TEST(MathfTest, LerpClampsAndInverseLerpHandlesEqualEnds) {
    EXPECT_EQ(Mathf::Lerp(10.0f, 20.0f, 1.5f), 20.0f);
    EXPECT_EQ(Mathf::Lerp(10.0f, 20.0f, -1.0f), 10.0f);
    EXPECT_EQ(Mathf::LerpUnclamped(10.0f, 20.0f, 1.5f), 25.0f);
    EXPECT_EQ(Mathf::InverseLerp(10.0f, 20.0f, 15.0f), 0.5f);
    // Ends in falling order work too: (15 - 20) / (10 - 20) = 0.5.
    EXPECT_EQ(Mathf::InverseLerp(20.0f, 10.0f, 15.0f), 0.5f);
    EXPECT_EQ(Mathf::InverseLerp(10.0f, 20.0f, 30.0f), 1.0f);
    // Equal ends would divide by zero; the result is defined as 0, even for a value beyond them.
    EXPECT_EQ(Mathf::InverseLerp(5.0f, 5.0f, 7.0f), 0.0f);
}

TEST(MathfTest, SignCountsZeroAsPositive) {
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    // Negative zero compares equal to zero, so it counts as positive too, while the tiniest
    // negative number below does not: there is no tolerance.
    EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-1e-30f), -1.0f);
    EXPECT_EQ(Mathf::Sign(3.0f), 1.0f);
}

// Repeat wraps with period length, PingPong folds with period 2 * length. For t = -1 and length 3,
// Repeat gives 2; PingPong wraps to 5 in a period of 6 and folds back to 6 - 5 = 1. At t = length
// they differ most: 0 against 3.
TEST(MathfTest, RepeatAndPingPongWrapNegatives) {
    struct Case {
        float t, length, repeat, pingPong;
    };
    const Case cases[] = {
        {-1.0f, 3.0f, 2.0f, 1.0f}, {7.0f, 3.0f, 1.0f, 1.0f},  {-3.0f, 3.0f, 0.0f, 3.0f},
        {3.0f, 3.0f, 0.0f, 3.0f},  {-0.5f, 1.0f, 0.5f, 0.5f}, {5.5f, 2.0f, 1.5f, 1.5f},
        {4.0f, 2.0f, 0.0f, 0.0f},  {0.0f, 5.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "t " << c.t << " length " << c.length);
        EXPECT_FLOAT_EQ(Mathf::Repeat(c.t, c.length), c.repeat);
        EXPECT_FLOAT_EQ(Mathf::PingPong(c.t, c.length), c.pingPong);
    }
    // The wrap of a tiny negative rounds to length in float; the result must still stay below length.
    EXPECT_LT(Mathf::Repeat(-1e-8f, 360.0f), 360.0f);
    EXPECT_GE(Mathf::Repeat(-1e-8f, 360.0f), 0.0f);
}

// The result lies in (-180, 180], so a half turn is +180 whichever way it is asked, as 0 to 180
// and 180 to 0 show. Whole turns drop out: 720 to -30 is -30.
TEST(MathfTest, DeltaAngleTakesTheShortWayRound) {
    struct Case {
        float current, target, delta;
    };
    const Case cases[] = {
        {0, 90, 90},   {0, 270, -90}, {350, 10, 20},  {10, 350, -20},  {0, 180, 180},
        {180, 0, 180}, {0, 540, 180}, {-720, 30, 30}, {720, -30, -30}, {45, 45, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.current << " -> " << c.target);
        const float delta = Mathf::DeltaAngle(c.current, c.target);
        EXPECT_FLOAT_EQ(delta, c.delta);
        EXPECT_GT(delta, -180.0f);
        EXPECT_LE(delta, 180.0f);
    }
}

// The result is the start plus part of the short way and is not wrapped again: 350 + 0.5 * 20 is
// 360, not 0, and from 10 the way to 350 ends at -10. MoveTowardsAngle returns the target as given
// once the step reaches it, so the last line expects 10 and not 370.
TEST(MathfTest, AngleInterpolationCrossesZeroInsteadOfGoingRound) {
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f);
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(10.0f, 350.0f, 0.5f), 0.0f);
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(10.0f, 350.0f, 3.0f), -10.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(10.0f, 350.0f, 5.0f), 5.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 30.0f), 10.0f);
}

TEST(MathfTest, MoveTowardsStopsAtTheTarget) {
    EXPECT_EQ(Mathf::MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
    EXPECT_EQ(Mathf::MoveTowards(0.0f, -10.0f, 3.0f), -3.0f);
    EXPECT_EQ(Mathf::MoveTowards(9.0f, 10.0f, 3.0f), 10.0f);
    // A negative step moves away from the target, and nothing stops it there.
    EXPECT_EQ(Mathf::MoveTowards(0.0f, 10.0f, -2.0f), -2.0f);
}

// The allowed difference grows with the larger value: near 1e6 a gap of 0.5 passes and 2 does not,
// while near 1 even 0.00001 is too much. The floor near zero is so small that 1e-30 still differs
// from 0 and only something like Mathf::Epsilon equals it.
TEST(MathfTest, ApproximatelyIsRelativeWithATinyFloor) {
    struct Case {
        float a, b;
        bool equal;
    };
    const Case cases[] = {
        {1.0f, 1.0f + 1e-7f, true}, {1.0f, 1.00001f, false},        {0.0f, 0.0f, true},
        {0.0f, -0.0f, true},        {0.0f, 1e-30f, false},          {1e6f, 1e6f + 0.5f, true},
        {1e6f, 1e6f + 2.0f, false}, {1e-20f, 1.0000001e-20f, true}, {-1.0f, 1.0f, false},
        {-5.0f, -5.000001f, true},  {Mathf::Epsilon, 0.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " vs " << c.b);
        EXPECT_EQ(Mathf::Approximately(c.a, c.b), c.equal);
        EXPECT_EQ(Mathf::Approximately(c.b, c.a), c.equal);
    }
}

// The numbers describe a move up to a target of 10; the test mirrors them for the downward move.
// Starts and velocities left out default to -2 and rest.
struct DampCase {
    float smoothTime, deltaTime, maxSpeed;
    float start = -2.0f;
    float startVelocity = 0.0f; // towards the target
};

// Starting fast and close to the target is what makes the bare spring overshoot.
const DampCase kDampCases[] = {
    {0.3f, 1.0f / 60.0f, Mathf::Infinity},
    {0.3f, 1.0f / 15.0f, Mathf::Infinity},
    {1.0f, 0.1f, Mathf::Infinity},
    {0.1f, 0.5f, Mathf::Infinity},
    {0.5f, 1.0f / 60.0f, 2.0f},
    {0.2f, 1.0f / 30.0f, 4.0f},
    {0.0f, 1.0f / 60.0f, Mathf::Infinity},
    {0.3f, 1.0f / 60.0f, Mathf::Infinity, 9.0f, 40.0f},
    {1.0f, 1.0f / 30.0f, Mathf::Infinity, 5.0f, 30.0f},
};

// Checks every single step, not only the end: no step may go back, pass the target or exceed the
// speed limit. Multiplying by direction lets the same comparisons serve both ways.
TEST(MathfTest, SmoothDampConvergesWithoutOvershootWithinMaxSpeed) {
    for (const float direction : {1.0f, -1.0f}) {
        for (const DampCase& c : kDampCases) {
            SCOPED_TRACE(testing::Message() << "smooth " << c.smoothTime << " dt " << c.deltaTime << " max "
                                            << c.maxSpeed << " direction " << direction);
            const float target = 10.0f * direction;
            float value = c.start * direction;
            float velocity = c.startVelocity * direction;
            // Time to cover the default distance of 12 at full speed, plus ten smooth times to
            // settle, plus a second that keeps the loop running when smoothTime is 0. A limit of 2
            // with smoothTime 0.5 gives 6 + 5 + 1 = 12 seconds; an infinite limit makes the first
            // term 0.
            const float seconds = 12.0f / c.maxSpeed + 10.0f * c.smoothTime + 1.0f;
            for (float t = 0.0f; t < seconds; t += c.deltaTime) {
                // SmoothDamp also updates velocity, which must be carried unchanged into the next
                // call, as it is the spring's only memory.
                const float next =
                    Mathf::SmoothDamp(value, target, velocity, c.smoothTime, c.maxSpeed, c.deltaTime);
                ASSERT_GE((next - value) * direction, 0.0f) << "moved backwards at " << t;
                ASSERT_LE((next - target) * direction, 0.0f) << "overshot at " << t;
                // The factor 1.001 leaves room for rounding. With an infinite maxSpeed the bound
                // is infinite, so only the two rows with a finite one are held by it.
                ASSERT_LE(std::fabs(next - value) / c.deltaTime,
                          Mathf::Max(c.maxSpeed * 1.001f, c.startVelocity))
                    << "too fast at " << t;
                value = next;
            }
            EXPECT_NEAR(value, target, 1e-3f);
            // Being at the target is not enough: leftover velocity would carry the value past it
            // in later steps.
            EXPECT_NEAR(velocity, 0.0f, 1e-2f);
        }
    }
}

TEST(MathfTest, SmoothDampArrivesInAboutSmoothTime) {
    // From rest, the critically damped spring covers about 60% of the way in one smoothTime and almost all
    // of it in three; a wrong omega or decay fit moves these far.
    float value = 0.0f;
    float velocity = 0.0f;
    for (int frame = 0; frame < 60; ++frame) {
        value = Mathf::SmoothDamp(value, 1.0f, velocity, 1.0f, Mathf::Infinity, 1.0f / 60.0f);
    }
    // The exact curve from rest is 1 - (1 + w t) * exp(-w t) with w = 2 / smoothTime. At t = 1
    // that is 1 - 3 * exp(-2), about 0.594.
    EXPECT_NEAR(value, 1.0f - 3.0f * std::exp(-2.0f), 0.01f);
    // Goes on from the same value and velocity up to 3 seconds, where w t = 6 and the curve is at
    // about 0.983.
    for (int frame = 60; frame < 180; ++frame) {
        value = Mathf::SmoothDamp(value, 1.0f, velocity, 1.0f, Mathf::Infinity, 1.0f / 60.0f);
    }
    EXPECT_NEAR(value, 1.0f - 7.0f * std::exp(-6.0f), 0.01f);
}

// A paused frame has a time step of 0, and a velocity worked out as distance over time would
// divide by it. Both value and velocity must come back untouched.
TEST(MathfTest, SmoothDampWithNoTimeStepChangesNothing) {
    float velocity = 3.0f;
    EXPECT_EQ(Mathf::SmoothDamp(1.0f, 5.0f, velocity, 0.3f, Mathf::Infinity, 0.0f), 1.0f);
    EXPECT_EQ(velocity, 3.0f);
}

} // namespace
} // namespace engine
