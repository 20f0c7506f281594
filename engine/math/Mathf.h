/** @file Mathf.h Scalar helpers shared by the whole game: clamping, interpolation, angles and damping. */
#pragma once

#include <cmath>
#include <limits>
#include <type_traits>

namespace engine {

// Angles are in degrees unless a name says otherwise; the game never stores radians.
class Mathf {
public:
    static constexpr float PI = 3.14159265358979323846f;
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();
    // The smallest positive float (a denormal), not the machine epsilon: Approximately is therefore a
    // relative comparison, and comparing against zero needs an explicit tolerance.
    static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();

    // The value's type decides the result, so Clamp(speed, 0, 1) stays float and Clamp(lane, 0, 3) stays
    // int. The bounds are not reordered: with min > max the result is whichever bound value fails first.
    template <typename T>
    static constexpr T Clamp(T value, std::type_identity_t<T> min, std::type_identity_t<T> max) {
        if (value < min) {
            return min;
        }
        if (value > max) {
            return max;
        }
        return value;
    }
    static constexpr float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

    static constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    // 0 when a == b, rather than a division by zero.
    static constexpr float InverseLerp(float a, float b, float value) {
        return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
    }

    static constexpr float Sign(float value) { return value >= 0.0f ? 1.0f : -1.0f; }
    static float Abs(float value) { return std::fabs(value); }
    static constexpr float Min(float a, float b) { return a < b ? a : b; }
    static constexpr float Max(float a, float b) { return a > b ? a : b; }

    // Moves by at most maxDelta and never past target; a negative maxDelta moves away.
    static float MoveTowards(float current, float target, float maxDelta) {
        if (std::fabs(target - current) <= maxDelta) {
            return target;
        }
        return current + Sign(target - current) * maxDelta;
    }

    // Wraps into [0, length), also for negative t: Repeat(-1, 3) is 2. A tiny negative t whose wrap rounds
    // up to length gives 0 instead.
    static float Repeat(float t, float length) {
        const float wrapped = t - std::floor(t / length) * length;
        return wrapped < length ? Max(wrapped, 0.0f) : 0.0f;
    }
    // Bounces between 0 and length.
    static float PingPong(float t, float length) {
        t = Repeat(t, length * 2.0f);
        return length - std::fabs(t - length);
    }

    // Shortest signed turn from current to target, in (-180, 180].
    static float DeltaAngle(float current, float target) {
        float delta = Repeat(target - current, 360.0f);
        if (delta > 180.0f) {
            delta -= 360.0f;
        }
        return delta;
    }
    static float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
    // Like MoveTowards but the long way round is never taken; the result may lie outside 0..360.
    static float MoveTowardsAngle(float current, float target, float maxDelta) {
        const float delta = DeltaAngle(current, target);
        if (-maxDelta < delta && delta < maxDelta) {
            return target;
        }
        return MoveTowards(current, current + delta, maxDelta);
    }

    // True when a and b differ by less than one part in a million (or both are all but zero), which is
    // about what two float computations of the same quantity agree to.
    static bool Approximately(float a, float b) {
        return std::fabs(b - a) < Max(1e-6f * Max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
    }

    // Critically damped spring towards target that reaches it in roughly smoothTime seconds, never
    // overshoots and never moves faster than maxSpeed. velocity is the caller's state between frames.
    // A deltaTime of zero or less leaves everything as it is.
    static float SmoothDamp(float current, float target, float& velocity, float smoothTime,
                            float maxSpeed = Infinity, float deltaTime = 1.0f / 60.0f);
};

} // namespace engine
