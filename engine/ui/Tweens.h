/** @file Tweens.h Moves interface rectangles to a target over a time, on the engine's frame clock. */
#pragma once

#include <cstdint>
#include <functional>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Easing.h"

namespace engine {

class Object;
class RectTransform;

struct TweenSettings {
    Ease ease = Ease::QuadraticOut;
    // Game time stands still while the time scale is 0 (a paused game); unscaled time does not.
    bool unscaledTime = false;
    // Runs once, in the frame the target is reached, after the target has been placed there.
    std::function<void()> onComplete;
    // When set, onComplete is skipped once this object is destroyed (the component whose fields the
    // callback uses, say).
    const Object* callbackOwner = nullptr;
};

// A tween writes its target every frame from its start value (taken when it is started) toward its end
// value, and in its last frame places the target exactly on the end value. It first moves in the frame after
// the one it was started in, by that frame's time, so a tween of 0.5 s started before a run of 60-per-second
// frames arrives in the 30th. A duration of 0 or less arrives in the first frame.
//
// Tweens hold their target by handle: a tween whose target is destroyed ends without its callback, as does
// a cancelled one. Nothing stops several tweens of one target from running at once; the one started last
// writes last in each frame. The tweens run on a persistent object the first start makes, so they carry on
// across scene loads and end with the engine.
class Tweens {
public:
    using Id = std::uint64_t;
    static constexpr Id kNone = 0;

    Tweens() = delete;

    // The Transform's local position: the offset applied on top of the rectangle's layout.
    static Id MoveLocalPosition(RectTransform& target, const Vector3& to, float seconds,
                                TweenSettings settings = {});
    // The layout's anchored position.
    static Id MoveAnchoredPosition(RectTransform& target, const Vector2& to, float seconds,
                                   TweenSettings settings = {});

    // Stops the tween where it is, without its callback. False when it is not running (finished, cancelled
    // or never started).
    static bool Cancel(Id id);
    // Cancels every running tween of the target; how many there were.
    static int CancelAll(const RectTransform& target);
    static bool IsRunning(Id id);
    static int RunningCount();
};

} // namespace engine
