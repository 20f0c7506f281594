/** @file PlaybackStamp.h Tells a playback started during a frame apart from one started between frames. */
#pragma once

#include <cstdint>

#include "engine/runtime/Engine.h"
#include "engine/runtime/Time.h"

namespace engine::detail {

// Animations and sounds advance in their frame hook. One started during a frame (from another component's
// hook, a routine, a start) must not advance in that same frame, or its first frame would count or not
// depending on the order of the components; it starts counting with the next frame. Between frames (a
// test, a front-end) the next frame is the first one anyway. -1 when there is nothing to skip.
inline std::int64_t PlaybackStartStamp() {
    return Engine::HasCurrent() && Engine::Current().InFrame() ? Time::FrameCount() : -1;
}

inline bool StartedInFrame(std::int64_t stamp, std::int64_t frame) {
    return stamp >= 0 && stamp == frame;
}

inline bool StartedThisFrame(std::int64_t stamp) {
    return StartedInFrame(stamp, Time::FrameCount());
}

} // namespace engine::detail
