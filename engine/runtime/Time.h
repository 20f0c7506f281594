/** @file Time.h Frame time, unscaled time, the time scale and the fixed step of the running engine. */
#pragma once

#include <cstdint>

namespace engine {

// The engine's clocks. All times are in seconds.
struct TimeState {
    float delta = 0.0f;         // this frame, scaled; the fixed step during physics-step hooks
    float unscaledDelta = 0.0f; // this frame, unscaled
    float scale = 1.0f;         // 0 stands the game still
    float fixedStep = 0.02f;
    // A slow frame counts as at most this much, so that a hitch never triggers a burst of fixed steps.
    float maximumDelta = 1.0f / 3.0f;
    double sinceStart = 0.0;         // scaled
    double unscaledSinceStart = 0.0; // unscaled
    double fixedTime = 0.0;          // scaled time of the latest fixed step
    std::int64_t frameCount = 0;
    bool inFixedStep = false;
    float frameDelta = 0.0f; // the scaled frame delta, kept while a fixed step overrides `delta`
};

// Static access to the running engine's clocks.
class Time {
public:
    static float Delta();
    static float UnscaledDelta();
    static float Scale();
    static void SetScale(float scale);
    static float FixedStep();
    static void SetFixedStep(float seconds);
    static float SinceStart();
    static float UnscaledSinceStart();
    static std::int64_t FrameCount();
    static bool InFixedStep();

    static TimeState& State();
};

// Within its life Delta() reads `seconds`: for work that catches up on several frames at once, such as an
// agent updated every few frames. Restores the frame's delta when it ends.
class ScopedDelta {
public:
    explicit ScopedDelta(float seconds) : saved_(Time::State().delta) { Time::State().delta = seconds; }
    ~ScopedDelta() { Time::State().delta = saved_; }
    ScopedDelta(const ScopedDelta&) = delete;
    ScopedDelta& operator=(const ScopedDelta&) = delete;

private:
    float saved_;
};

} // namespace engine
