/** @file TweenRunner.cpp */
#include "engine/ui/TweenRunner.h"

#include <algorithm>
#include <utility>

#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

// Frame times summed over a tween's frames fall a hair short of the total they add up to (30 frames of
// 1/60 s in float are not quite 0.5 s); without this slack such a tween would take a frame more.
constexpr double kArrivalSlack = 1e-6;

// The handle reads as none once the runner's object is gone, whichever engine made it.
Handle<TweenRunner> current;

} // namespace

TweenRunner& TweenRunner::Current() {
    if (TweenRunner* found = Find()) {
        return *found;
    }
    GameObject* object = GameObject::Create("Tween Runner");
    World::Current().MarkPersistent(*object);
    TweenRunner* runner = object->AddComponent<TweenRunner>();
    current = runner;
    return *runner;
}

TweenRunner* TweenRunner::Find() {
    TweenRunner* runner = current.Get();
    return runner != nullptr && !runner->GetGameObject().IsDestroying() ? runner : nullptr;
}

Tweens::Id TweenRunner::Add(Entry entry) {
    static Tweens::Id nextId = Tweens::kNone;
    entry.id = ++nextId;
    entries_.push_back(std::move(entry));
    return entries_.back().id;
}

bool TweenRunner::Cancel(Tweens::Id id) {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [id](const Entry& entry) { return entry.id == id && !entry.ended; });
    if (it == entries_.end()) {
        return false;
    }
    it->ended = true;
    Sweep();
    return true;
}

int TweenRunner::CancelAll(const RectTransform& target) {
    int cancelled = 0;
    for (Entry& entry : entries_) {
        if (!entry.ended && entry.target.Get() == &target) {
            entry.ended = true;
            ++cancelled;
        }
    }
    Sweep();
    return cancelled;
}

bool TweenRunner::IsRunning(Tweens::Id id) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [id](const Entry& entry) { return entry.id == id && !entry.ended; });
}

int TweenRunner::RunningCount() const {
    return static_cast<int>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& entry) { return !entry.ended; }));
}

void TweenRunner::OnFrame() {
    stepping_ = true;
    const std::int64_t frame = Time::FrameCount();
    // Tweens started by the callbacks below go to the end of the list and wait for the next frame.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry& entry = entries_[i];
        if (entry.ended || entry.startFrame == frame) {
            continue;
        }
        RectTransform* target = entry.target.Get();
        if (target == nullptr) {
            entry.ended = true;
            continue;
        }
        entry.elapsed += entry.unscaledTime ? Time::UnscaledDelta() : Time::Delta();
        if (entry.elapsed + kArrivalSlack < entry.duration) {
            const float share =
                Easing::Evaluate(entry.ease, static_cast<float>(entry.elapsed / entry.duration));
            Apply(entry, *target, entry.from + (entry.to - entry.from) * share);
            continue;
        }
        // The end value itself: from + (to - from) × 1 can miss it by a rounding.
        Apply(entry, *target, entry.to);
        entry.ended = true;
        std::function<void()> callback = std::move(entry.onComplete);
        const bool ownerGone = entry.hasOwner && !entry.owner.IsValid();
        // The callback may start or cancel tweens, which may move the list: `entry` is not used after it.
        if (callback && !ownerGone) {
            callback();
        }
    }
    stepping_ = false;
    Sweep();
}

void TweenRunner::Apply(const Entry& entry, RectTransform& target, const Vector3& value) {
    switch (entry.property) {
    case Property::LocalPosition:
        target.GetTransform().SetLocalPosition(value);
        break;
    case Property::AnchoredPosition:
        target.SetAnchoredPosition(Vector2{value.x, value.y});
        break;
    }
}

void TweenRunner::Sweep() {
    if (!stepping_) {
        std::erase_if(entries_, [](const Entry& entry) { return entry.ended; });
    }
}

} // namespace engine
