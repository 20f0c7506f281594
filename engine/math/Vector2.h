/** @file Vector2.h Two-component float vector for screen positions, UI layout and ground-plane maths. */
#pragma once

#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {

// X is right, Y is up (on screen as in the world).
struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float xValue, float yValue) : x(xValue), y(yValue) {}

    // Only declared here, because Vector2 is still incomplete inside its own body; the values
    // follow after the struct.
    static const Vector2 Zero;
    static const Vector2 One;
    static const Vector2 Up;
    static const Vector2 Down;
    static const Vector2 Right;
    static const Vector2 Left;

    constexpr Vector2 operator+(const Vector2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(const Vector2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    // The divisor is not checked: zero gives infinite or NaN components, so Normalized tests the
    // length before it divides.
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    friend constexpr Vector2 operator*(float s, const Vector2& v) { return v * s; }
    constexpr Vector2& operator+=(const Vector2& o) { return *this = *this + o; }
    constexpr Vector2& operator-=(const Vector2& o) { return *this = *this - o; }
    constexpr Vector2& operator*=(float s) { return *this = *this * s; }
    constexpr Vector2& operator/=(float s) { return *this = *this / s; }

    // Exact, component by component; use Approximately for computed values.
    constexpr bool operator==(const Vector2& o) const = default;

    // Spares the square root when lengths are only compared, against a squared limit: (3, 4) gives
    // 25 here and 5 from Magnitude.
    constexpr float SqrMagnitude() const { return x * x + y * y; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    // Vectors too short to have a meaningful direction come back as zero.
    Vector2 Normalized() const {
        const float length = Magnitude();
        // A NaN length fails this test too, so it also yields the zero vector.
        return length > 1e-12f ? *this / length : Vector2{};
    }
    void Normalize() { *this = Normalized(); }

    static constexpr float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
    static float Distance(const Vector2& a, const Vector2& b) { return (a - b).Magnitude(); }
    static constexpr Vector2 Scale(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }
    // A t outside 0..1 runs past the ends: from (0, 0) to (10, 20), t = 1.5 gives (15, 30).
    static constexpr Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    static constexpr Vector2 Lerp(const Vector2& a, const Vector2& b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    // Epsilon is a distance, not a tolerance per component: with the default, a difference of 8e-6
    // in both x and y is about 1.13e-5 long and fails.
    static bool Approximately(const Vector2& a, const Vector2& b, float epsilon = 1e-5f) {
        return (a - b).SqrMagnitude() <= epsilon * epsilon;
    }
};

// Inline gives the whole program one definition although many sources include this header.
inline constexpr Vector2 Vector2::Zero{0.0f, 0.0f};
inline constexpr Vector2 Vector2::One{1.0f, 1.0f};
inline constexpr Vector2 Vector2::Up{0.0f, 1.0f};
inline constexpr Vector2 Vector2::Down{0.0f, -1.0f};
inline constexpr Vector2 Vector2::Right{1.0f, 0.0f};
inline constexpr Vector2 Vector2::Left{-1.0f, 0.0f};

} // namespace engine
