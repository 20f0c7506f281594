/** @file Screen.h The size of the screen the interface is laid out on, as the front-end reports it. */
#pragma once

#include "engine/math/Vector2.h"

namespace engine {

// A window sets this when it opens and whenever it is resized; a headless run (a test, the autopilot) sets
// the size it wants to lay out for. Pointer positions from Input are in the same pixels. The size goes back
// to the default when the engine shuts down, so one test's screen never reaches the next.
class Screen {
public:
    static constexpr float kDefaultWidth = 800.0f;
    static constexpr float kDefaultHeight = 600.0f;

    static Vector2 Size();
    static float Width() { return Size().x; }
    static float Height() { return Size().y; }
    // A size without area, or one that is not a number, is refused with a warning.
    [[nodiscard]] static bool SetSize(const Vector2& pixels);
};

} // namespace engine
