/** @file Easing.cpp */
#include "engine/ui/Easing.h"

#include <cmath>

#include <tweeny/easing.h>

namespace engine {

namespace {

// Every curve runs from 0 to 1 and the caller scales the share: several of tweeny's curves (the bounces)
// are only right for a start of 0.
template <class Curve> float Run(const Curve& curve, float progress) {
    // The template keyword is needed because Curve is a template parameter: without it the < after
    // run would be read as less-than. Float is named outright since an integer type would leave
    // only whole-number shares.
    return curve.template run<float>(progress, 0.0f, 1.0f);
}

} // namespace

// Settles both ends itself, then lets the switch pick the curve for what lies between. QuadraticIn
// at 0.5 gives 0.25, so TweenRunner::OnFrame puts a move from 10 to 30 at 15.
float Easing::Evaluate(Ease ease, float progress) {
    // Written as a negated test because every comparison with NaN is false: progress <= 0.0f would
    // let NaN through to the curves.
    if (!(progress > 0.0f)) {
        return 0.0f;
    }
    if (progress >= 1.0f) {
        return 1.0f;
    }
    using E = tweeny::easing;
    // Without a default label, compilers that check enum switches can report an Ease added without
    // a case here.
    switch (ease) {
    case Ease::Linear:
        return Run(E::linear, progress);
    case Ease::QuadraticIn:
        return Run(E::quadraticIn, progress);
    case Ease::QuadraticOut:
        return Run(E::quadraticOut, progress);
    case Ease::QuadraticInOut:
        return Run(E::quadraticInOut, progress);
    case Ease::CubicIn:
        return Run(E::cubicIn, progress);
    case Ease::CubicOut:
        return Run(E::cubicOut, progress);
    case Ease::CubicInOut:
        return Run(E::cubicInOut, progress);
    case Ease::QuarticIn:
        return Run(E::quarticIn, progress);
    case Ease::QuarticOut:
        return Run(E::quarticOut, progress);
    case Ease::QuarticInOut:
        return Run(E::quarticInOut, progress);
    case Ease::QuinticIn:
        return Run(E::quinticIn, progress);
    case Ease::QuinticOut:
        return Run(E::quinticOut, progress);
    case Ease::QuinticInOut:
        return Run(E::quinticInOut, progress);
    case Ease::SinusoidalIn:
        return Run(E::sinusoidalIn, progress);
    case Ease::SinusoidalOut:
        return Run(E::sinusoidalOut, progress);
    case Ease::SinusoidalInOut:
        return Run(E::sinusoidalInOut, progress);
    case Ease::ExponentialIn:
        return Run(E::exponentialIn, progress);
    case Ease::ExponentialOut:
        return Run(E::exponentialOut, progress);
    case Ease::ExponentialInOut:
        return Run(E::exponentialInOut, progress);
    case Ease::CircularIn:
        return Run(E::circularIn, progress);
    case Ease::CircularOut:
        return Run(E::circularOut, progress);
    case Ease::CircularInOut:
        return Run(E::circularInOut, progress);
    // Results are passed on unclamped: BackIn at 0.5 gives about -0.088, so a move from 0 to 100
    // stands near -8.8.
    case Ease::BackIn:
        return Run(E::backIn, progress);
    case Ease::BackOut:
        return Run(E::backOut, progress);
    case Ease::BackInOut:
        return Run(E::backInOut, progress);
    case Ease::ElasticIn:
        return Run(E::elasticIn, progress);
    case Ease::ElasticOut:
        return Run(E::elasticOut, progress);
    case Ease::ElasticInOut:
        return Run(E::elasticInOut, progress);
    case Ease::BounceIn:
        return Run(E::bounceIn, progress);
    case Ease::BounceOut:
        return Run(E::bounceOut, progress);
    case Ease::BounceInOut:
        return Run(E::bounceInOut, progress);
    }
    // Reached only by a value that matches no enumerator, such as a number cast to Ease; it then
    // moves linearly.
    return progress;
}

} // namespace engine
