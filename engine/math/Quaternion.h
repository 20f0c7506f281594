/** @file Quaternion.h Unit quaternions for every orientation in the game: bus, camera, pedestrians, props. */
#pragma once

#include "engine/math/Vector3.h"

namespace engine {

// Rotations follow the world's left-handed convention: a positive angle about an axis turns clockwise when
// looking along the axis. So yaw +90 about Up takes Forward to Right, pitch +90 about Right takes Forward to
// Down (nose down) and roll +90 about Forward takes Right to Up.
//
// Euler angles are degrees applied roll (Z) first, then pitch (X), then yaw (Y): Euler(x, y, z) equals
// AngleAxis(y, Up) * AngleAxis(x, Right) * AngleAxis(z, Forward).
struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float xValue, float yValue, float zValue, float wValue)
        : x(xValue), y(yValue), z(zValue), w(wValue) {}

    static const Quaternion Identity;

    // Composition: (a * b) rotates by b first, then by a.
    constexpr Quaternion operator*(const Quaternion& o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
                w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    // Rotates v; assumes a unit quaternion.
    constexpr Vector3 operator*(const Vector3& v) const {
        const Vector3 u{x, y, z};
        const Vector3 t = Vector3::Cross(u, v) * 2.0f;
        return v + t * w + Vector3::Cross(u, t);
    }
    Quaternion& operator*=(const Quaternion& o) { return *this = *this * o; }

    // Exact, component by component; q and -q are the same rotation but compare unequal here. Use
    // Approximately to compare rotations.
    constexpr bool operator==(const Quaternion& o) const = default;

    static constexpr float Dot(const Quaternion& a, const Quaternion& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    // Identity for a zero quaternion.
    Quaternion Normalized() const;
    void Normalize() { *this = Normalized(); }
    // The opposite rotation; also correct for quaternions that are not unit length. Zero gives zero.
    constexpr Quaternion Inverse() const {
        const float sqrLength = Dot(*this, *this);
        if (sqrLength == 0.0f) {
            return {0.0f, 0.0f, 0.0f, 0.0f};
        }
        const float inv = 1.0f / sqrLength;
        return {-x * inv, -y * inv, -z * inv, w * inv};
    }
    static constexpr Quaternion Inverse(const Quaternion& q) { return q.Inverse(); }

    static Quaternion AngleAxis(float degrees, const Vector3& axis);
    // Angle in 0..360 degrees about a unit axis; identity reports angle 0 about Right.
    void ToAngleAxis(float& degrees, Vector3& axis) const;

    static Quaternion Euler(float xDegrees, float yDegrees, float zDegrees);
    static Quaternion Euler(const Vector3& degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
    // (pitch, yaw, roll) in degrees, each in [0, 360). Pitch comes out in 0..90 or 270..360. At pitch
    // exactly +-90 yaw and roll turn about the same axis; the roll is then reported as 0 and the whole turn
    // as yaw, so Euler(EulerAngles()) always gives back the rotation.
    Vector3 EulerAngles() const;

    // The rotation whose Forward is along forward and whose Up lies in the plane of forward and up.
    // A zero forward gives Identity; an up parallel to forward gives the shortest turn from Forward.
    static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::Up);
    // The shortest rotation taking from's direction to to's; Identity when either is zero.
    static Quaternion FromToRotation(const Vector3& from, const Vector3& to);

    // The angle in degrees (0..180) of the rotation from a to b.
    static float Angle(const Quaternion& a, const Quaternion& b);
    // Both interpolations take the shorter way round and clamp t to 0..1. Lerp is the cheaper normalised
    // blend, fine for small steps; Slerp turns at constant angular speed. At t = 1 either may return -b,
    // which is the same rotation.
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    // Turns from towards to by at most maxDegrees, never past to; a negative maxDegrees turns away.
    static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);

    // Same rotation (q and -q included) to within maxDegrees.
    static bool Approximately(const Quaternion& a, const Quaternion& b, float maxDegrees = 1e-3f) {
        return Angle(a, b) <= maxDegrees;
    }
};

inline constexpr Quaternion Quaternion::Identity{0.0f, 0.0f, 0.0f, 1.0f};

} // namespace engine
