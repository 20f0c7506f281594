/** @file VectorTest.cpp Vector2 and Vector3: handedness, normalising, angles, projection and SmoothDamp. */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/math/MathTestSupport.h"

namespace engine {
namespace {

using test::Near;

// Checks Vector2 and Vector3 on small inputs with results worked out by hand, mostly as tables in
// which a trace names the failing row. Results that are exact in float, or returned unchanged, are
// compared for equality; those that pass through a root or a division get a tolerance. Swapping
// the operands of a cross product must flip its sign, and the left-handed order fixed here, up x
// forward = right, agrees with the signs expected of SignedAngle later. The SmoothDamp test at the
// end works differently: it is a simulation that carries position and velocity from one call to
// the next.
TEST(VectorTest, CrossFollowsTheLeftHandedAxes) {
    struct Case {
        Vector3 a, b, cross;
    };
    const Case cases[] = {
        {Vector3::Up, Vector3::Forward, Vector3::Right},
        {Vector3::Forward, Vector3::Right, Vector3::Up},
        {Vector3::Right, Vector3::Up, Vector3::Forward},
        {Vector3::Forward, Vector3::Up, Vector3::Left},
        {{1, 2, 3}, {4, 5, 6}, {-3, 6, -3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.a) + " x " + testing::PrintToString(c.b));
        EXPECT_EQ(Vector3::Cross(c.a, c.b), c.cross);
        EXPECT_EQ(Vector3::Cross(c.b, c.a), -c.cross);
    }
}

TEST(VectorTest, NormalizedKeepsDirectionAndZeroStaysZero) {
    EXPECT_TRUE(Near(Vector3{3, 0, 4}.Normalized(), {0.6f, 0, 0.8f}));
    // A length of 1e-6 is short but still has a direction, so the cutoff for "zero" must lie below
    // it.
    EXPECT_TRUE(Near(Vector3{0, -1e-6f, 0}.Normalized(), Vector3::Down));
    EXPECT_EQ(Vector3::Zero.Normalized(), Vector3::Zero);
    Vector3 v{0, 0, -7};
    v.Normalize();
    EXPECT_EQ(v, Vector3::Back);
    EXPECT_TRUE(Near(Vector2{-3, 4}.Normalized(), {-0.6f, 0.8f}));
    EXPECT_EQ(Vector2::Zero.Normalized(), Vector2::Zero);
}

TEST(VectorTest, AnglesAreUnsignedOrSignedByAxis) {
    struct Case {
        Vector3 from, to, axis;
        float signedDegrees;
    };
    // The sign depends on the axis: forward to right is positive about up, so the same sense of
    // turn is negative about down. Opposite vectors have no turning sense and report +180; a zero
    // vector reports 0.
    const Case cases[] = {
        {Vector3::Forward, Vector3::Right, Vector3::Up, 90.0f},
        {Vector3::Forward, Vector3::Left, Vector3::Up, -90.0f},
        {Vector3::Forward, Vector3::Down, Vector3::Right, 90.0f},
        {Vector3::Right, Vector3::Up, Vector3::Forward, 90.0f},
        {Vector3::Forward, {1, 0, 1}, Vector3::Down, -45.0f},
        {{2, 0, 0}, {-5, 0, 0}, Vector3::Up, 180.0f},
        {{0, 0, 3}, {0, 0, 0.5f}, Vector3::Up, 0.0f},
        {Vector3::Zero, Vector3::Up, Vector3::Up, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.from) + " -> " + testing::PrintToString(c.to));
        EXPECT_NEAR(Vector3::Angle(c.from, c.to), std::fabs(c.signedDegrees), 1e-4f);
        EXPECT_NEAR(Vector3::SignedAngle(c.from, c.to, c.axis), c.signedDegrees, 1e-4f);
    }
    // Nearly parallel vectors keep their small angle instead of collapsing to 0.
    EXPECT_NEAR(Vector3::Angle(Vector3::Forward, {std::tan(0.01f * Mathf::Deg2Rad), 0, 1}), 0.01f, 1e-5f);
}

TEST(VectorTest, ProjectionSplitsAVectorIntoAlongAndAcross) {
    const Vector3 v{3, 4, 5};
    // None of these is unit length, so projecting must divide by the squared length: for {0, 2, 0}
    // the dot product is 8, 8 / 4 = 2, and the part along it is {0, 4, 0}.
    const Vector3 normals[] = {{0, 2, 0}, {1, 1, 0}, {-1, 2, 3}};
    for (const Vector3& n : normals) {
        SCOPED_TRACE(testing::PrintToString(n));
        const Vector3 along = Vector3::Project(v, n);
        const Vector3 across = Vector3::ProjectOnPlane(v, n);
        EXPECT_TRUE(Near(along + across, v));
        EXPECT_NEAR(Vector3::Dot(across, n), 0.0f, 1e-4f);
        EXPECT_NEAR(Vector3::Cross(along, n).Magnitude(), 0.0f, 1e-4f);
    }
    // A zero normal has no direction, so nothing lies along it and all of v lies across. The two
    // parts still add up to v.
    EXPECT_EQ(Vector3::Project(v, Vector3::Zero), Vector3::Zero);
    EXPECT_EQ(Vector3::ProjectOnPlane(v, Vector3::Zero), v);
}

TEST(VectorTest, LerpClampsButLerpUnclampedExtrapolates) {
    const Vector3 a{0, 10, -4};
    const Vector3 b{2, 20, 4};
    EXPECT_EQ(Vector3::Lerp(a, b, -1.0f), a);
    EXPECT_EQ(Vector3::Lerp(a, b, 2.0f), b);
    // The extra parentheses are needed because the preprocessor would split the macro arguments at
    // the commas inside the braces.
    EXPECT_EQ(Vector3::Lerp(a, b, 0.5f), (Vector3{1, 15, 0}));
    EXPECT_EQ(Vector3::LerpUnclamped(a, b, 2.0f), (Vector3{4, 30, 12}));
    EXPECT_EQ(Vector2::Lerp({0, 0}, {4, -2}, 3.0f), (Vector2{4, -2}));
    EXPECT_EQ(Vector2::LerpUnclamped({0, 0}, {4, -2}, -0.5f), (Vector2{-2, 1}));
}

TEST(VectorTest, MoveTowardsAndClampMagnitudeLimitLength) {
    // The distance is 5, so a step of 1 covers a fifth of it: {0, 0.6, 0.8}.
    EXPECT_TRUE(Near(Vector3::MoveTowards({0, 0, 0}, {0, 3, 4}, 1.0f), {0, 0.6f, 0.8f}));
    EXPECT_EQ(Vector3::MoveTowards({1, 1, 1}, {1, 1, 2}, 5.0f), (Vector3{1, 1, 2}));
    // Already at the target the distance is 0, and scaling a step by it would divide by zero.
    EXPECT_EQ(Vector3::MoveTowards({1, 1, 1}, {1, 1, 1}, 0.0f), (Vector3{1, 1, 1}));
    EXPECT_TRUE(Near(Vector3::ClampMagnitude({0, 6, 8}, 5.0f), {0, 3, 4}));
    EXPECT_EQ(Vector3::ClampMagnitude({0, 3, 0}, 5.0f), (Vector3{0, 3, 0}));
}

TEST(VectorTest, ComponentWiseHelpers) {
    const Vector3 a{1, -2, 3};
    const Vector3 b{-4, 5, 3};
    EXPECT_EQ(Vector3::Min(a, b), (Vector3{-4, -2, 3}));
    EXPECT_EQ(Vector3::Max(a, b), (Vector3{1, 5, 3}));
    EXPECT_EQ(Vector3::Scale(a, b), (Vector3{-4, -10, 9}));
    // The differences are 5, -7 and 0, so the squared length is 25 + 49 = 74.
    EXPECT_FLOAT_EQ(Vector3::Distance(a, b), std::sqrt(74.0f));
    EXPECT_EQ(Vector2::Scale({2, 3}, {-1, 4}), (Vector2{-2, 12}));
    EXPECT_FLOAT_EQ(Vector2::Dot({2, 3}, {-1, 4}), 10.0f);
}

// The default tolerance accepts a distance of about 9e-6 and refuses 1e-4. Measuring distance, not
// components, matters for {0.07, 0.07, 0.07}: its length is 0.121, over the limit of 0.1.
TEST(VectorTest, ApproximatelyUsesDistance) {
    EXPECT_TRUE(Vector3::Approximately({1, 2, 3}, {1, 2, 3.000009f}));
    EXPECT_FALSE(Vector3::Approximately({1, 2, 3}, {1, 2, 3.0001f}));
    EXPECT_TRUE(Vector3::Approximately({1, 2, 3}, {1.05f, 2, 3}, 0.1f));
    // Three small errors add up to more than any one of them.
    EXPECT_FALSE(Vector3::Approximately({0, 0, 0}, {0.07f, 0.07f, 0.07f}, 0.1f));
    EXPECT_TRUE(Vector2::Approximately({1, 2}, {1.000001f, 2}));
    EXPECT_FALSE(Vector2::Approximately({1, 2}, {1, 2.1f}, 0.05f));
}

TEST(VectorTest, SmoothDampFollowsTheStraightLineWithoutOvershoot) {
    struct Case {
        float smoothTime, deltaTime, maxSpeed;
        float startSpeed = 0.0f; // towards the target; fast starts are what overshoot
    };
    // In order: ordinary frames, a frame five times as long as the smoothing time, a speed limit,
    // and a start at 60 units per second towards a target only 5 away.
    const Case cases[] = {
        {0.3f, 1.0f / 60.0f, Mathf::Infinity},
        {0.1f, 0.5f, Mathf::Infinity},
        {0.5f, 1.0f / 60.0f, 2.0f},
        {0.3f, 1.0f / 60.0f, Mathf::Infinity, 60.0f},
    };
    const Vector3 start{1, 2, 3};
    const Vector3 target{4, 2, 7};
    // The offset is {3, 0, 4}, so the path is exactly 5 long; that is the 5 in the time budget and
    // in the overshoot check.
    const Vector3 direction = (target - start).Normalized();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "smooth " << c.smoothTime << " dt " << c.deltaTime << " max " << c.maxSpeed);
        Vector3 value = start;
        // SmoothDamp updates this through its argument, so it must live outside the frame loop.
        Vector3 velocity = direction * c.startSpeed;
        float travelled = 0.0f;
        // Time to cover the distance at top speed, plus ten smoothing times to settle, plus a
        // margin: 2.5 + 5 + 1 = 8.5 seconds for the limited case. An infinite limit makes the
        // first term 0.
        const float seconds = 5.0f / c.maxSpeed + 10.0f * c.smoothTime + 1.0f;
        for (float t = 0.0f; t < seconds; t += c.deltaTime) {
            const Vector3 next =
                Vector3::SmoothDamp(value, target, velocity, c.smoothTime, c.maxSpeed, c.deltaTime);
            const float along = Vector3::Dot(next - start, direction);
            ASSERT_GE(along, travelled - 1e-5f) << "moved backwards at " << t;
            ASSERT_LE(along, 5.0f + 1e-5f) << "overshot at " << t;
            ASSERT_NEAR(Vector3::Cross(next - start, direction).Magnitude(), 0.0f, 1e-4f)
                << "left the line at " << t;
            // This bound bites for the row with a finite limit, where a step may reach 2.002 units
            // per second; the other rows compare with infinity.
            ASSERT_LE(Vector3::Distance(next, value) / c.deltaTime,
                      Mathf::Max(c.maxSpeed * 1.001f, c.startSpeed))
                << "too fast at " << t;
            travelled = along;
            value = next;
        }
        EXPECT_TRUE(Near(value, target, 1e-3f));
    }
    Vector3 velocity{1, 1, 1};
    // A frame of zero length must change neither position nor velocity, so no speed may be derived
    // by dividing by the time step.
    EXPECT_EQ(Vector3::SmoothDamp(start, target, velocity, 0.3f, Mathf::Infinity, 0.0f), start);
    EXPECT_EQ(velocity, Vector3::One);
}

} // namespace
} // namespace engine
