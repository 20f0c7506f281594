/** @file Behaviour.h What an animated figure is doing, and which behaviour stands in for one without clips. */
#pragma once

#include <cstddef>

#include "engine/media/Animation.h"
#include "engine/runtime/Random.h"

namespace Traffic {

// Shared by the passengers and driver of the bus and by the pedestrians of the traffic.
enum class Behaviour {
    NoBehaviour = 0,
    Idle = 1,
    Walk = 2,
    WalkPanic = 3,
    Run = 4,
    RunPanic = 5,
    SitDown = 6,
    Sit = 7,
};

// A behaviour whose clip list is empty plays this one's clips instead; every chain ends at NoBehaviour, which
// plays nothing.
constexpr Behaviour FallbackBehaviour(Behaviour behaviour) {
    switch (behaviour) {
    case Behaviour::WalkPanic:
    case Behaviour::Run:
        return Behaviour::Walk;
    case Behaviour::RunPanic:
        return Behaviour::Run;
    case Behaviour::SitDown:
        return Behaviour::Sit;
    case Behaviour::Sit:
        return Behaviour::Idle;
    case Behaviour::NoBehaviour:
    case Behaviour::Idle:
    case Behaviour::Walk:
        break;
    }
    return Behaviour::NoBehaviour;
}

// The clip list of a behaviour and the clip count taken for it, on any figure that carries the seven lists
// under their usual names (AnimatedPerson, Pedestrian). The count is what the figure took at set-up, kept
// within the list's present size. NoBehaviour has neither.
template <class Figure>
auto BehaviourClips(Figure& figure, Behaviour behaviour) {
    struct Clips {
        decltype(&figure.idleAnimations) list;
        int count;
    };
    auto within = [](auto& list, int count) {
        const auto size = static_cast<int>(list.size());
        return Clips{&list, count < size ? (count > 0 ? count : 0) : size};
    };
    switch (behaviour) {
    case Behaviour::Idle:
        return within(figure.idleAnimations, figure.idleAnimationLength);
    case Behaviour::Walk:
        return within(figure.walkAnimations, figure.walkAnimationLength);
    case Behaviour::WalkPanic:
        return within(figure.walkPanicAnimations, figure.walkPanicAnimationLength);
    case Behaviour::Run:
        return within(figure.runAnimations, figure.runAnimationLength);
    case Behaviour::RunPanic:
        return within(figure.runPanicAnimations, figure.runPanicAnimationLength);
    case Behaviour::SitDown:
        return within(figure.sitDownAnimations, figure.sitDownAnimationLength);
    case Behaviour::Sit:
        return within(figure.sitAnimations, figure.sitAnimationLength);
    case Behaviour::NoBehaviour:
        break;
    }
    return Clips{nullptr, 0};
}

// Sets up and plays a clip of the figure's current behaviour, picked at random from its list; NoBehaviour stops
// the player and leaves it without a clip. A behaviour without clips makes its fallback the current and the next
// behaviour and has the figure set up that one instead; with `stopAfterFallback` the player is stopped once
// that is done, as the pedestrians' set-up does (their per-frame step starts it again).
template <class Figure>
void SetUpBehaviourClip(Figure& figure, bool stopAfterFallback) {
    engine::Animation* animation = figure.thisAnimation.Get();
    if (animation == nullptr) {
        return;
    }
    if (figure.currentBehaviour == Behaviour::NoBehaviour) {
        animation->Stop();
        // Without a clip the per-frame step has nothing to start again, so the figure stays still.
        animation->SetClip(nullptr);
        return;
    }
    const auto clips = BehaviourClips(figure, figure.currentBehaviour);
    if (clips.count == 0) {
        figure.currentBehaviour = FallbackBehaviour(figure.currentBehaviour);
        figure.nextBehaviour = figure.currentBehaviour;
        figure.SwitchAnimation();
        if (stopAfterFallback) {
            animation->Stop();
        }
        return;
    }
    const auto& clip = (*clips.list)[static_cast<std::size_t>(engine::Random::Range(0, clips.count))];
    animation->Stop();
    animation->SetClip(clip);
    if (clip != nullptr) {
        (void)animation->Play();
    }
}

} // namespace Traffic
