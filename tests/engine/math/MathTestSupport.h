/** @file MathTestSupport.h Printers and tolerance checks that make math test failures readable. */
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <ostream>

#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

// Found by GoogleTest through argument-dependent lookup.
inline void PrintTo(const Vector2& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ")";
}
inline void PrintTo(const Vector3& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
// Adds the Euler angles, because the four raw components say little to a reader of a failed test.
inline void PrintTo(const Quaternion& q, std::ostream* os) {
    *os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ") euler ";
    PrintTo(q.EulerAngles(), os);
}
inline void PrintTo(const Color& c, std::ostream* os) {
    *os << "rgba(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}
// Prints centre and extents, the fields that are stored, rather than the corners.
inline void PrintTo(const Bounds& b, std::ostream* os) {
    *os << "Bounds{center ";
    PrintTo(b.center, os);
    *os << ", extents ";
    PrintTo(b.extents, os);
    *os << "}";
}
// Writes the rows on one line, parted by semicolons. Elements are read through m(row, column), so
// the output does not depend on how the array is laid out.
inline void PrintTo(const Matrix4x4& m, std::ostream* os) {
    for (int row = 0; row < 4; ++row) {
        *os << (row == 0 ? "[" : " ") << m(row, 0) << " " << m(row, 1) << " " << m(row, 2) << " " << m(row, 3)
            << (row == 3 ? "]" : ";");
    }
}

} // namespace engine

namespace engine::test {

// Returns an AssertionResult instead of a bool, so EXPECT_TRUE(Near(...)) prints both values on
// failure. PrintToString finds the PrintTo overloads above because they live in the namespace of
// the math types; moved into engine::test they would no longer be found.
inline ::testing::AssertionResult Near(const Vector3& actual, const Vector3& expected,
                                       float tolerance = 1e-5f) {
    if (Vector3::Approximately(actual, expected, tolerance)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << ::testing::PrintToString(actual) << " is not within " << tolerance
                                         << " of " << ::testing::PrintToString(expected);
}

inline ::testing::AssertionResult Near(const Vector2& actual, const Vector2& expected,
                                       float tolerance = 1e-5f) {
    if (Vector2::Approximately(actual, expected, tolerance)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << ::testing::PrintToString(actual) << " is not within " << tolerance
                                         << " of " << ::testing::PrintToString(expected);
}

// Same rotation, q and -q alike.
inline ::testing::AssertionResult SameRotation(const Quaternion& actual, const Quaternion& expected,
                                               float maxDegrees = 1e-3f) {
    if (Quaternion::Approximately(actual, expected, maxDegrees)) {
        return ::testing::AssertionSuccess();
    }
    // Reports the angle between the two as well, since quaternions whose components look far apart
    // may be nearly the same rotation.
    return ::testing::AssertionFailure()
           << ::testing::PrintToString(actual) << " is " << Quaternion::Angle(actual, expected)
           << " degrees from " << ::testing::PrintToString(expected);
}

// Compares element by element with an absolute tolerance and stops at the first difference. The
// reported index is the flat position in m, not a row and column.
inline ::testing::AssertionResult Near(const Matrix4x4& actual, const Matrix4x4& expected,
                                       float tolerance = 1e-5f) {
    for (std::size_t i = 0; i < actual.m.size(); ++i) {
        // Written as a negated <= so that NaN counts as a difference: comparisons with NaN are
        // false, and a plain > would let it pass.
        if (!(std::fabs(actual.m[i] - expected.m[i]) <= tolerance)) {
            return ::testing::AssertionFailure()
                   << ::testing::PrintToString(actual) << " differs from "
                   << ::testing::PrintToString(expected) << " at m[" << i << "]";
        }
    }
    return ::testing::AssertionSuccess();
}

// Angles equal modulo 360.
inline ::testing::AssertionResult SameAngle(float actual, float expected, float tolerance = 1e-3f) {
    // The difference is wrapped before it is measured, so 350 and -10 are 0 apart and 359.9995
    // matches 0 within the default tolerance.
    if (std::fabs(Mathf::DeltaAngle(actual, expected)) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << actual << " is not " << expected << " modulo 360";
}

} // namespace engine::test
