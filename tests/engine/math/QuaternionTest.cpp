/** @file QuaternionTest.cpp Rotations: axis conventions, Euler order and round trips, look, interpolation. */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "tests/engine/math/MathTestSupport.h"

namespace engine {
namespace {

using test::Near;
using test::SameAngle;
using test::SameRotation;

// Checks Quaternion against known turns of the axis vectors, against products of single-axis
// rotations, and by round trips through Euler angles and angle-axis form. Since q and -q are the
// same rotation, most results are compared as rotations, and component equality is kept for exact
// fallbacks such as Identity. This helper supplies rotations for the tests that need arbitrary
// ones: it draws four components in [-1, 1), rejects draws with a squared length of 0.01 or less,
// whose direction is poorly defined, and normalises the rest until it has the requested count. The
// fixed seed repeats the same sequence on every run.
std::vector<Quaternion> RandomRotations(int count) {
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::vector<Quaternion> result;
    while (static_cast<int>(result.size()) < count) {
        const Quaternion q{unit(random), unit(random), unit(random), unit(random)};
        if (Quaternion::Dot(q, q) > 0.01f) {
            result.push_back(q.Normalized());
        }
    }
    return result;
}

TEST(QuaternionTest, PositiveAnglesFollowTheGamesAxisConventions) {
    struct Case {
        const char* name;
        Quaternion rotation;
        Vector3 input, output;
    };
    // The single-axis rows fix the sign of each angle and the last three fix the order. For "pitch
    // before yaw", pitch takes forward to down and yaw leaves down alone; yaw first would take
    // forward to right, where the pitch about right could no longer move it.
    const Case cases[] = {
        {"yaw 90 turns forward to right", Quaternion::Euler(0, 90, 0), Vector3::Forward, Vector3::Right},
        {"yaw 90 turns right to back", Quaternion::Euler(0, 90, 0), Vector3::Right, Vector3::Back},
        {"yaw 90 keeps up", Quaternion::Euler(0, 90, 0), Vector3::Up, Vector3::Up},
        {"pitch 90 puts the nose down", Quaternion::Euler(90, 0, 0), Vector3::Forward, Vector3::Down},
        {"pitch 90 tips up to forward", Quaternion::Euler(90, 0, 0), Vector3::Up, Vector3::Forward},
        {"roll 90 lifts right to up", Quaternion::Euler(0, 0, 90), Vector3::Right, Vector3::Up},
        {"roll 90 turns up to left", Quaternion::Euler(0, 0, 90), Vector3::Up, Vector3::Left},
        {"yaw -90 turns forward to left", Quaternion::Euler(0, -90, 0), Vector3::Forward, Vector3::Left},
        {"axis-angle about up", Quaternion::AngleAxis(90, Vector3::Up), Vector3::Forward, Vector3::Right},
        {"axis-angle about right", Quaternion::AngleAxis(90, Vector3::Right), Vector3::Forward,
         Vector3::Down},
        {"axis-angle about forward", Quaternion::AngleAxis(90, Vector3::Forward), Vector3::Right,
         Vector3::Up},
        // Roll first, then pitch, then yaw: any other order sends these elsewhere.
        {"pitch before yaw", Quaternion::Euler(90, 90, 0), Vector3::Forward, Vector3::Down},
        {"roll before yaw", Quaternion::Euler(0, 90, 90), Vector3::Right, Vector3::Up},
        {"roll before pitch", Quaternion::Euler(90, 0, 90), Vector3::Right, Vector3::Forward},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(Near(c.rotation * c.input, c.output));
    }
}

// The arguments come as pitch, yaw, roll, but the product is yaw * pitch * roll, hence the index
// order 1, 0, 2. The rightmost factor, roll, acts on a vector first.
TEST(QuaternionTest, EulerIsYawTimesPitchTimesRoll) {
    const float angles[][3] = {{10, 20, 30}, {-45, 170, 5}, {80, -60, 200}, {359, 1, 181}};
    for (const auto& a : angles) {
        SCOPED_TRACE(testing::Message() << a[0] << ", " << a[1] << ", " << a[2]);
        const Quaternion composed = Quaternion::AngleAxis(a[1], Vector3::Up) *
                                    Quaternion::AngleAxis(a[0], Vector3::Right) *
                                    Quaternion::AngleAxis(a[2], Vector3::Forward);
        EXPECT_TRUE(SameRotation(Quaternion::Euler(a[0], a[1], a[2]), composed));
        EXPECT_TRUE(SameRotation(Quaternion::Euler(Vector3{a[0], a[1], a[2]}), composed));
    }
}

// Pitch stops at 85 degrees on both sides because yaw and roll can be told apart only away from
// 90. The steps are whole numbers, exact in float, so the loops do reach their upper limits.
TEST(QuaternionTest, EulerAnglesRoundTripOverAGrid) {
    for (float pitch = -85.0f; pitch <= 85.0f; pitch += 17.0f) {
        for (float yaw = -360.0f; yaw <= 720.0f; yaw += 45.0f) {
            for (float roll = -180.0f; roll <= 360.0f; roll += 30.0f) {
                SCOPED_TRACE(testing::Message() << "pitch " << pitch << " yaw " << yaw << " roll " << roll);
                const Quaternion q = Quaternion::Euler(pitch, yaw, roll);
                const Vector3 e = q.EulerAngles();
                // Angles are reported in [0, 360), so a pitch of -85 comes back as 275. The open
                // upper end is the delicate part: -1e-6 + 360 rounds to exactly 360 in float and
                // would fail.
                for (const float angle : {e.x, e.y, e.z}) {
                    ASSERT_GE(angle, 0.0f);
                    ASSERT_LT(angle, 360.0f);
                }
                // Input and output may differ by whole turns, such as yaw 720 against 0, so plain
                // equality would not do.
                ASSERT_TRUE(SameAngle(e.x, pitch));
                ASSERT_TRUE(SameAngle(e.y, yaw));
                ASSERT_TRUE(SameAngle(e.z, roll));
            }
        }
    }
}

TEST(QuaternionTest, AnyRotationSurvivesEulerAnglesAndBack) {
    for (const Quaternion& q : RandomRotations(500)) {
        const Vector3 e = q.EulerAngles();
        // Pitch stays within 90 degrees of level, with the negative half reported as 270 to 360.
        // Nothing is lost by this: pitch 100 is the same rotation as pitch 80 with yaw and roll
        // each turned by 180.
        ASSERT_TRUE(e.x <= 90.0f || e.x >= 270.0f) << testing::PrintToString(e);
        ASSERT_TRUE(SameRotation(Quaternion::Euler(e), q));
    }
}

TEST(QuaternionTest, GimbalLockPutsTheWholeTurnIntoYaw) {
    // At pitch +90 roll turns against yaw, at pitch -90 with it.
    struct Case {
        // The first three are the input. The reported pair is what EulerAngles must give back;
        // reported roll is not listed since it is 0 in every case.
        float pitch, yaw, roll, reportedPitch, reportedYaw;
    };
    // At pitch 90 the reported yaw is yaw - roll: 30 - 20 = 10, and 0 - 45 = -45, reported as 315.
    // At pitch -90 or 270 it is yaw + roll: 350 + 30 = 380, reported as 20.
    const Case cases[] = {
        {90, 30, 0, 90, 30},   {90, 30, 20, 90, 10},   {90, 0, 45, 90, 315},  {90, 200, 300, 90, 260},
        {-90, 30, 0, 270, 30}, {-90, 30, 20, 270, 50}, {270, 0, 45, 270, 45}, {-90, 350, 30, 270, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " yaw " << c.yaw << " roll " << c.roll);
        const Quaternion q = Quaternion::Euler(c.pitch, c.yaw, c.roll);
        const Vector3 e = q.EulerAngles();
        EXPECT_TRUE(SameAngle(e.x, c.reportedPitch));
        EXPECT_TRUE(SameAngle(e.y, c.reportedYaw));
        // Exact zero, not merely near it: roll has been given up in favour of yaw.
        EXPECT_EQ(e.z, 0.0f);
        EXPECT_TRUE(SameRotation(Quaternion::Euler(e), q));
    }
    // Just off the lock the angles are still exact enough to rebuild the rotation.
    for (const float pitch : {89.99f, 89.9999f, 90.0001f, -89.999f, -90.00001f}) {
        SCOPED_TRACE(pitch);
        const Quaternion q = Quaternion::Euler(pitch, 123.0f, 77.0f);
        // Only the rebuilt rotation is compared. This close to the lock, yaw and roll can trade
        // large amounts for a tiny change in the quaternion, so the separate angles are not
        // dependable.
        EXPECT_TRUE(SameRotation(Quaternion::Euler(q.EulerAngles()), q));
    }
}

TEST(QuaternionTest, CompositionAppliesTheRightOperandFirst) {
    const Quaternion yaw = Quaternion::Euler(0, 90, 0);
    const Quaternion pitch = Quaternion::Euler(90, 0, 0);
    // Pitch takes forward to down, which yaw cannot move. In the next line yaw takes forward to
    // right, which is the pitch axis and so stays put.
    EXPECT_TRUE(Near((yaw * pitch) * Vector3::Forward, Vector3::Down));
    EXPECT_TRUE(Near((pitch * yaw) * Vector3::Forward, Vector3::Right));
    const auto rotations = RandomRotations(20);
    const Vector3 v{0.3f, -2.0f, 5.0f};
    // Neighbours are paired, 19 pairs from 20 rotations. Writing i + 1 < size() avoids size() - 1,
    // which would wrap around for an empty vector.
    for (std::size_t i = 0; i + 1 < rotations.size(); ++i) {
        const Quaternion& a = rotations[i];
        const Quaternion& b = rotations[i + 1];
        EXPECT_TRUE(Near((a * b) * v, a * (b * v), 1e-4f));
        // A rotation must not change length, which a quaternion that has drifted from unit length
        // might do.
        EXPECT_NEAR((a * v).Magnitude(), v.Magnitude(), 1e-4f);
    }
}

TEST(QuaternionTest, InverseUndoesTheRotation) {
    for (const Quaternion& q : RandomRotations(50)) {
        EXPECT_TRUE(SameRotation(q * q.Inverse(), Quaternion::Identity));
        EXPECT_TRUE(SameRotation(Quaternion::Inverse(q) * q, Quaternion::Identity));
        EXPECT_TRUE(Near(q.Inverse() * (q * Vector3{1, 2, 3}), {1, 2, 3}, 1e-4f));
        // Not unit length: still the exact inverse, not just the conjugate.
        const Quaternion scaled{q.x * 3.0f, q.y * 3.0f, q.z * 3.0f, q.w * 3.0f};
        const Quaternion product = scaled * scaled.Inverse();
        // At three times unit length, multiplying by the plain conjugate would give w = 9; the
        // inverse has to divide by the squared length to get 1. The components are checked
        // directly because a comparison of rotations could hide a wrong scale.
        EXPECT_NEAR(product.w, 1.0f, 1e-5f);
        EXPECT_NEAR(Vector3(product.x, product.y, product.z).Magnitude(), 0.0f, 1e-5f);
    }
}

TEST(QuaternionTest, LookRotationPointsForwardAndKeepsUpUpright) {
    // The inputs are deliberately of different lengths, and {0, -5, 0.01} is almost straight down,
    // where the level right vector is hardest to find.
    const Vector3 directions[] = {Vector3::Forward, Vector3::Back,  Vector3::Right, Vector3::Left,
                                  {1, 2, 3},        {-4, -1, 0.5f}, {0, -5, 0.01f}, {100, 0, -100}};
    for (const Vector3& direction : directions) {
        SCOPED_TRACE(testing::PrintToString(direction));
        const Quaternion q = Quaternion::LookRotation(direction);
        EXPECT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
        EXPECT_TRUE(Near(q * Vector3::Forward, direction.Normalized()));
        // No roll: right stays level and up stays on the sky side.
        EXPECT_NEAR((q * Vector3::Right).y, 0.0f, 1e-5f);
        // This stays strictly positive even for the steepest direction, where the height of up is
        // only about 0.01 / 5 = 0.002.
        EXPECT_GT((q * Vector3::Up).y, 0.0f);
    }
    // This up vector is perpendicular to forward, so it can be met in full; it is not unit length,
    // so only its direction may count.
    const Quaternion tilted = Quaternion::LookRotation(Vector3::Forward, {1, 1, 0});
    EXPECT_TRUE(Near(tilted * Vector3::Up, Vector3{1, 1, 0}.Normalized()));
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::Right), Quaternion::Euler(0, 90, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::Back), Quaternion::Euler(0, 180, 0)));
    // A zero direction has no heading, and the fallback is exactly Identity. LookAt with eye and
    // target equal is the same situation for a matrix.
    EXPECT_EQ(Quaternion::LookRotation(Vector3::Zero), Quaternion::Identity);
    // Looking straight along up has no level right; the result must still look the right way.
    EXPECT_TRUE(Near(Quaternion::LookRotation({0, 3, 0}) * Vector3::Forward, Vector3::Up));
    EXPECT_TRUE(Near(Quaternion::LookRotation(Vector3::Down) * Vector3::Forward, Vector3::Down));
}

TEST(QuaternionTest, FromToRotationTakesTheShortestTurn) {
    struct Case {
        Vector3 from, to;
    };
    // The opposite pairs are the hard rows: their cross product is zero and yields no axis, and
    // any perpendicular one will do. The test therefore never asks which axis was chosen. The last
    // row is already parallel and needs no turn.
    const Case cases[] = {
        {Vector3::Forward, Vector3::Right}, {{0, 0, 2}, {0, 5, 0}},       {{1, 2, 3}, {-3, 0.5f, 2}},
        {Vector3::Forward, Vector3::Back},  {Vector3::Up, Vector3::Down}, {Vector3::Right, Vector3::Left},
        {{1, 1, 1}, {-1, -1, -1}},          {{2, 0, 0}, {7, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.from) + " -> " + testing::PrintToString(c.to));
        const Quaternion q = Quaternion::FromToRotation(c.from, c.to);
        EXPECT_TRUE(Near(q * c.from.Normalized(), c.to.Normalized(), 1e-4f));
        // Landing on the target is not enough: half a turn about the line midway between forward
        // and right also takes one to the other. Only the angle, 90 rather than 180, shows that
        // the turn was the shortest.
        EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity, q), Vector3::Angle(c.from, c.to), 1e-3f);
    }
    EXPECT_EQ(Quaternion::FromToRotation(Vector3::Zero, Vector3::Up), Quaternion::Identity);
}

TEST(QuaternionTest, AngleAxisRoundTripsThroughToAngleAxis) {
    struct Case {
        float degrees;
        Vector3 axis;
    };
    // The 270 row must not come back as 90 about the opposite axis. At 0.01 degrees w rounds to 1
    // in float, so the angle has to be recovered from the vector part.
    const Case cases[] = {{90, Vector3::Up},
                          {30, {1, 1, 0}},
                          {270, Vector3::Right},
                          {179, {-1, 2, -3}},
                          {0.01f, Vector3::Forward}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.degrees << " about " << testing::PrintToString(c.axis));
        float degrees = 0.0f;
        Vector3 axis;
        Quaternion::AngleAxis(c.degrees, c.axis).ToAngleAxis(degrees, axis);
        EXPECT_NEAR(degrees, c.degrees, 1e-3f);
        EXPECT_TRUE(Near(axis, c.axis.Normalized(), 1e-4f));
    }
    // The non-zero start value proves that the output is written even when there is no rotation.
    // Identity has no axis of its own, and Right is the agreed answer.
    float degrees = 5.0f;
    Vector3 axis;
    Quaternion::Identity.ToAngleAxis(degrees, axis);
    EXPECT_EQ(degrees, 0.0f);
    EXPECT_EQ(axis, Vector3::Right);
    EXPECT_EQ(Quaternion::AngleAxis(45, Vector3::Zero), Quaternion::Identity);
}

TEST(QuaternionTest, AngleBetweenRotationsIsShortestAndPreciseWhenSmall) {
    // Headings 10 and 350 are 20 degrees apart across zero, not 340.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(0, 10, 0), Quaternion::Euler(0, 350, 0)), 20.0f, 1e-3f);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity, Quaternion::Euler(0, 0, 180)), 180.0f, 1e-3f);
    // At this size the cosine of the half angle is 1 in float, so an angle taken from the dot
    // product alone would collapse to 0.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity, Quaternion::Euler(0.01f, 0, 0)), 0.01f, 1e-5f);
    const Quaternion q = Quaternion::Euler(10, 20, 30);
    // Negating all four components gives the same rotation, so the angle must be 0 and not 360.
    EXPECT_NEAR(Quaternion::Angle(q, {-q.x, -q.y, -q.z, -q.w}), 0.0f, 1e-3f);
}

TEST(QuaternionTest, InterpolationClampsHitsEndpointsAndTakesTheShortWay) {
    const Quaternion a = Quaternion::Euler(0, 20, 0);
    const Quaternion b = Quaternion::Euler(0, 140, 0);
    using Interpolation = Quaternion (*)(const Quaternion&, const Quaternion&, float);
    // Slerp and Lerp share one signature and must agree at the ends, beyond them and half way, so
    // one loop covers both.
    const Interpolation clamped[] = {&Quaternion::Slerp, &Quaternion::Lerp};
    for (const Interpolation interpolate : clamped) {
        EXPECT_TRUE(SameRotation(interpolate(a, b, 0.0f), a));
        EXPECT_TRUE(SameRotation(interpolate(a, b, 1.0f), b));
        EXPECT_TRUE(SameRotation(interpolate(a, b, -0.5f), a));
        EXPECT_TRUE(SameRotation(interpolate(a, b, 1.5f), b));
        // Half way is (20 + 140) / 2 = 80 for Lerp as well, because the blend is symmetric there.
        // The turn towards 270 below goes backwards: 20 - 110 / 2 = -35, which is 325.
        EXPECT_TRUE(SameRotation(interpolate(a, b, 0.5f), Quaternion::Euler(0, 80, 0)));
        // b's other sign is the same rotation and must not send the blend the long way round.
        EXPECT_TRUE(
            SameRotation(interpolate(a, {-b.x, -b.y, -b.z, -b.w}, 0.5f), Quaternion::Euler(0, 80, 0)));
        // 20 to 270 is shorter through 0 (a 110 degree turn) than through 140.
        EXPECT_TRUE(
            SameRotation(interpolate(a, Quaternion::Euler(0, 270, 0), 0.5f), Quaternion::Euler(0, 325, 0)));
        // A plain blend is too short between its ends. The dot product of a and b is cos(60
        // degrees) = 0.5, so at 0.3 the squared length would be 0.49 + 0.09 + 0.21 = 0.79 without
        // normalising.
        const Quaternion mid = interpolate(a, b, 0.3f);
        EXPECT_NEAR(Quaternion::Dot(mid, mid), 1.0f, 1e-5f);
    }
    // Slerp turns at constant speed; the normalised Lerp does not.
    for (const float t : {0.1f, 0.25f, 0.7f, 0.9f}) {
        SCOPED_TRACE(t);
        EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Slerp(a, b, t)), 120.0f * t, 1e-2f);
    }
    // Constant speed would give 120 * 0.25 = 30 degrees here; the normalised blend has turned only
    // about 27.8.
    EXPECT_GT(std::fabs(Quaternion::Angle(a, Quaternion::Lerp(a, b, 0.25f)) - 30.0f), 1.0f);
    // Extrapolation carries on at the same rate: 20 + 1.5 * 120 = 200, and 20 - 0.5 * 120 = -40 in
    // the next line.
    EXPECT_TRUE(SameRotation(Quaternion::SlerpUnclamped(a, b, 1.5f), Quaternion::Euler(0, 200, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::SlerpUnclamped(a, b, -0.5f), Quaternion::Euler(0, -40, 0)));
    // Equal and nearly equal rotations leave no angle to divide by.
    const Quaternion c = Quaternion::Euler(0, 20.5f, 0);
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, c, 0.5f), Quaternion::Euler(0, 20.25f, 0)));
    for (const Quaternion& q : RandomRotations(50)) {
        // Blending a rotation with itself makes the sine of the angle between them zero, and
        // dividing by it would give NaN.
        ASSERT_TRUE(SameRotation(Quaternion::Slerp(q, q, 0.5f), q));
    }
}

TEST(QuaternionTest, RotateTowardsStepsByAtMostMaxDegrees) {
    const Quaternion from = Quaternion::Euler(0, 0, 0);
    const Quaternion to = Quaternion::Euler(0, 90, 0);
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(from, to, 30.0f), Quaternion::Euler(0, 30, 0)));
    // A step longer than the 90 degrees left returns the target itself, so exact equality holds
    // and repeated calls can end on it.
    EXPECT_EQ(Quaternion::RotateTowards(from, to, 120.0f), to);
    // A negative step turns away from the target. With both rotations equal there is no direction
    // to turn away in, so the last check expects the target unchanged.
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(from, to, -30.0f), Quaternion::Euler(0, -30, 0)));
    EXPECT_EQ(Quaternion::RotateTowards(to, to, -5.0f), to);
}

TEST(QuaternionTest, NormalizedFallsBackToIdentity) {
    EXPECT_EQ(Quaternion(0, 0, 0, 0).Normalized(), Quaternion::Identity);
    // The constructor takes x, y, z, w. The length is sqrt(9 + 16) = 5, which gives 3 / 5 and 4 /
    // 5.
    const Quaternion q = Quaternion(0, 3, 0, 4).Normalized();
    EXPECT_FLOAT_EQ(q.y, 0.6f);
    EXPECT_FLOAT_EQ(q.w, 0.8f);
}

} // namespace
} // namespace engine
