/** @file TweenRunner.h The component that advances every running tween once per frame. */
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Easing.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Tweens.h"

namespace engine {

// Made by Tweens on first use; use Tweens rather than this.
class TweenRunner : public Behaviour {
public:
    enum class Property : std::uint8_t { LocalPosition, AnchoredPosition };

    struct Entry {
        Tweens::Id id = Tweens::kNone;
        Handle<RectTransform> target;
        Property property = Property::LocalPosition;
        // Anchored positions use x and y only.
        Vector3 from;
        Vector3 to;
        double duration = 0.0;
        double elapsed = 0.0;
        Ease ease = Ease::Linear;
        bool unscaledTime = false;
        // Started during this frame's run (a frame count), or -1: such a tween first moves in the next frame.
        std::int64_t startFrame = -1;
        std::function<void()> onComplete;
        bool hasOwner = false;
        HandleBase owner;
        bool ended = false;
    };

    TweenRunner() = default;
    // A copy runs nothing: tweens belong to the runner that started them.
    TweenRunner(const TweenRunner& other) : Behaviour(other) {}

    // The runner of the current world, made (and kept across scene loads) when there is none.
    static TweenRunner& Current();
    // The runner if there is one, else null.
    static TweenRunner* Find();

    Tweens::Id Add(Entry entry);
    bool Cancel(Tweens::Id id);
    int CancelAll(const RectTransform& target);
    bool IsRunning(Tweens::Id id) const;
    int RunningCount() const;

    void OnFrame() override;

private:
    static void Apply(const Entry& entry, RectTransform& target, const Vector3& value);
    // Drops ended entries unless a frame step is walking the list.
    void Sweep();

    std::vector<Entry> entries_;
    bool stepping_ = false;
};

} // namespace engine
