/** @file Easing.h The curves a tween can follow from its start to its target. */
#pragma once

#include <cstdint>

namespace engine {

// Robert Penner's curves: In starts slowly, Out ends slowly, InOut does both. Back overshoots, Elastic
// and Bounce swing about the target before they settle.
enum class Ease : std::uint8_t {
    Linear,
    QuadraticIn,
    QuadraticOut,
    QuadraticInOut,
    CubicIn,
    CubicOut,
    CubicInOut,
    QuarticIn,
    QuarticOut,
    QuarticInOut,
    QuinticIn,
    QuinticOut,
    QuinticInOut,
    SinusoidalIn,
    SinusoidalOut,
    SinusoidalInOut,
    ExponentialIn,
    ExponentialOut,
    ExponentialInOut,
    CircularIn,
    CircularOut,
    CircularInOut,
    BackIn,
    BackOut,
    BackInOut,
    ElasticIn,
    ElasticOut,
    ElasticInOut,
    BounceIn,
    BounceOut,
    BounceInOut,
};

class Easing {
public:
    Easing() = delete;

    // The share of the way from start to target at `progress` (0 to 1, clamped; not a number counts as 0).
    // Exactly 0 at 0 and exactly 1 at 1 for every curve, even those whose formula only comes close; in
    // between, Back, Elastic and Bounce may leave 0..1.
    static float Evaluate(Ease ease, float progress);
};

} // namespace engine
