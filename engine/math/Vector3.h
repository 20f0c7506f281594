/** @file Vector3.h Three-component float vector: positions, directions and velocities in the world. */
#pragma once

#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {

// The world is left-handed: X right, Y up, Z forward. Cross uses the usual formula, so in this handedness
// Cross(Forward, Right) is Up and Cross(Up, Forward) is Right.
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float xValue, float yValue, float zValue) : x(xValue), y(yValue), z(zValue) {}

    static const Vector3 Zero;
    static const Vector3 One;
    static const Vector3 Up;
    static const Vector3 Down;
    static const Vector3 Forward;
    static const Vector3 Back;
    static const Vector3 Right;
    static const Vector3 Left;

    constexpr Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    friend constexpr Vector3 operator*(float s, const Vector3& v) { return v * s; }
    constexpr Vector3& operator+=(const Vector3& o) { return *this = *this + o; }
    constexpr Vector3& operator-=(const Vector3& o) { return *this = *this - o; }
    constexpr Vector3& operator*=(float s) { return *this = *this * s; }
    constexpr Vector3& operator/=(float s) { return *this = *this / s; }

    // Exact, component by component; use Approximately for computed values.
    constexpr bool operator==(const Vector3& o) const = default;

    constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    // Vectors too short to have a meaningful direction come back as zero.
    Vector3 Normalized() const {
        const float length = Magnitude();
        return length > 1e-12f ? *this / length : Vector3{};
    }
    void Normalize() { *this = Normalized(); }

    static constexpr float Dot(const Vector3& a, const Vector3& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z;
    }
    static constexpr Vector3 Cross(const Vector3& a, const Vector3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(const Vector3& a, const Vector3& b) { return (a - b).Magnitude(); }
    static constexpr Vector3 Scale(const Vector3& a, const Vector3& b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z};
    }
    static constexpr Vector3 Min(const Vector3& a, const Vector3& b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
    }
    static constexpr Vector3 Max(const Vector3& a, const Vector3& b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
    }

    static constexpr Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    static constexpr Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    // Moves by at most maxDistanceDelta along the straight line and never past target.
    static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
        const Vector3 delta = target - current;
        const float distance = delta.Magnitude();
        if (distance <= maxDistanceDelta || distance == 0.0f) {
            return target;
        }
        return current + delta * (maxDistanceDelta / distance);
    }
    static Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
        const float sqrLength = v.SqrMagnitude();
        if (sqrLength <= maxLength * maxLength) {
            return v;
        }
        return v * (maxLength / std::sqrt(sqrLength));
    }

    // The part of v along onNormal (which need not be unit length); zero when onNormal is zero.
    static Vector3 Project(const Vector3& v, const Vector3& onNormal) {
        const float sqrLength = onNormal.SqrMagnitude();
        if (sqrLength < 1e-30f) {
            return Zero;
        }
        return onNormal * (Dot(v, onNormal) / sqrLength);
    }
    static Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
        return v - Project(v, planeNormal);
    }

    // Unsigned angle between the directions in degrees, 0..180; 0 when either is zero.
    static float Angle(const Vector3& from, const Vector3& to);
    // Angle's result, negative when the turn from -> to is a negative rotation about axis (left-handed:
    // SignedAngle(Forward, Right, Up) is +90). The vectors are not projected onto the axis' plane.
    static float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);

    // Vector form of Mathf::SmoothDamp: the step towards target is clamped by length, not per component.
    static Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity,
                              float smoothTime, float maxSpeed = Mathf::Infinity,
                              float deltaTime = 1.0f / 60.0f);

    static bool Approximately(const Vector3& a, const Vector3& b, float epsilon = 1e-5f) {
        return (a - b).SqrMagnitude() <= epsilon * epsilon;
    }
};

inline constexpr Vector3 Vector3::Zero{0.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::One{1.0f, 1.0f, 1.0f};
inline constexpr Vector3 Vector3::Up{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 Vector3::Down{0.0f, -1.0f, 0.0f};
inline constexpr Vector3 Vector3::Forward{0.0f, 0.0f, 1.0f};
inline constexpr Vector3 Vector3::Back{0.0f, 0.0f, -1.0f};
inline constexpr Vector3 Vector3::Right{1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::Left{-1.0f, 0.0f, 0.0f};

} // namespace engine
