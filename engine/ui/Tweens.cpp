/** @file Tweens.cpp */
#include "engine/ui/Tweens.h"

#include <cmath>
#include <utility>

#include "engine/runtime/Engine.h"
#include "engine/runtime/Time.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TweenRunner.h"

namespace engine {

namespace {

// Both movers end here. The settings come by value, so the callback can be moved on into the
// entry, and the entry into the runner.
Tweens::Id Start(RectTransform& target, TweenRunner::Property property, const Vector3& from,
                 const Vector3& to, float seconds, TweenSettings settings) {
    TweenRunner::Entry entry;
    entry.target = &target;
    entry.property = property;
    entry.from = from;
    entry.to = to;
    // NaN, infinite, zero and negative durations all become 0, which arrives in the first frame
    // that moves the tween.
    entry.duration = std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0;
    entry.ease = settings.ease;
    entry.unscaledTime = settings.unscaledTime;
    // A tween first moves in the frame after its start, so a start inside a frame records that
    // frame's number; outside a frame there is none to record and -1 stands in.
    entry.startFrame = Engine::Current().InFrame() ? Time::FrameCount() : -1;
    entry.onComplete = std::move(settings.onComplete);
    // Kept beside the handle, since an empty handle alone could mean either that no owner was
    // given or that the owner is gone.
    entry.hasOwner = settings.callbackOwner != nullptr;
    entry.owner = HandleBase(settings.callbackOwner);
    return TweenRunner::Current().Add(std::move(entry));
}

} // namespace

Tweens::Id Tweens::MoveLocalPosition(RectTransform& target, const Vector3& to, float seconds,
                                     TweenSettings settings) {
    return Start(target, TweenRunner::Property::LocalPosition, target.GetTransform().LocalPosition(), to,
                 seconds, std::move(settings));
}

Tweens::Id Tweens::MoveAnchoredPosition(RectTransform& target, const Vector2& to, float seconds,
                                        TweenSettings settings) {
    const Vector2& from = target.AnchoredPosition();
    return Start(target, TweenRunner::Property::AnchoredPosition, Vector3{from.x, from.y, 0.0f},
                 Vector3{to.x, to.y, 0.0f}, seconds, std::move(settings));
}

bool Tweens::Cancel(Id id) {
    // Find may give null, as before the first start, and then there is nothing to cancel.
    TweenRunner* runner = TweenRunner::Find();
    return runner != nullptr && runner->Cancel(id);
}

int Tweens::CancelAll(const RectTransform& target) {
    TweenRunner* runner = TweenRunner::Find();
    return runner != nullptr ? runner->CancelAll(target) : 0;
}

bool Tweens::IsRunning(Id id) {
    const TweenRunner* runner = TweenRunner::Find();
    return runner != nullptr && runner->IsRunning(id);
}

int Tweens::RunningCount() {
    const TweenRunner* runner = TweenRunner::Find();
    return runner != nullptr ? runner->RunningCount() : 0;
}

} // namespace engine
