/** @file Time.cpp */
#include "engine/runtime/Time.h"

#include "engine/runtime/Engine.h"

namespace engine {

// Reads and changes the clocks of the current Engine; nothing is stored here, so each call needs a
// current engine.
TimeState& Time::State() { return Engine::Current().GetTime(); }
float Time::Delta() { return State().delta; }
float Time::UnscaledDelta() { return State().unscaledDelta; }
float Time::Scale() { return State().scale; }
void Time::SetScale(float scale) { State().scale = scale < 0.0f ? 0.0f : scale; }
float Time::FixedStep() { return State().fixedStep; }
// Zero, negative and NaN steps are ignored and the previous step stays.
void Time::SetFixedStep(float seconds) {
    if (seconds > 0.0f) {
        State().fixedStep = seconds;
    }
}
// Narrowed from double: past 131072 seconds a float moves in steps of 1/64 second.
float Time::SinceStart() { return static_cast<float>(State().sinceStart); }
float Time::UnscaledSinceStart() { return static_cast<float>(State().unscaledSinceStart); }
std::int64_t Time::FrameCount() { return State().frameCount; }
bool Time::InFixedStep() { return State().inFixedStep; }

} // namespace engine
