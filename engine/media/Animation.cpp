/** @file Animation.cpp */
#include "engine/media/Animation.h"

#include <algorithm>

#include "engine/math/Mathf.h"
#include "engine/media/PlaybackStamp.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"

namespace engine {

namespace {

void Rewind(Animation::ClipState& state) {
    state.playing = false;
    state.time = 0.0f;
    state.weight = 0.0f;
    state.targetWeight = 0.0f;
    state.fadeRate = 0.0f;
    state.startStamp = -1;
}

// Brings the time back within what the wrap mode keeps; false when a Once clip has reached the end it runs
// towards (the start, when it plays backwards).
bool Wrap(Animation::ClipState& state, float speed) {
    const float length = state.Length();
    switch (state.clip->Wrap()) {
    case WrapMode::Once:
        return speed < 0.0f ? state.time > 0.0f && state.time <= length
                            : state.time >= 0.0f && state.time < length;
    case WrapMode::Loop:
        state.time = length > 0.0f ? Mathf::Repeat(state.time, length) : 0.0f;
        return true;
    case WrapMode::PingPong:
        state.time = length > 0.0f ? Mathf::Repeat(state.time, length * 2.0f) : 0.0f;
        return true;
    case WrapMode::ClampForever:
        state.time = Mathf::Clamp(state.time, 0.0f, length);
        return true;
    }
    return true;
}

} // namespace

float Animation::ClipState::LocalTime() const {
    const float length = Length();
    if (clip != nullptr && clip->Wrap() == WrapMode::PingPong) {
        return length > 0.0f ? Mathf::PingPong(time, length) : 0.0f;
    }
    return Mathf::Clamp(time, 0.0f, length);
}

Animation::Animation(const Animation& other)
    : Behaviour(other), clip_(other.clip_), playAutomatically_(other.playAutomatically_),
      speed_(other.speed_) {
    states_.reserve(other.states_.size());
    for (const ClipState& state : other.states_) {
        ClipState copy;
        copy.name = state.name;
        copy.clip = state.clip;
        states_.push_back(std::move(copy));
    }
}

void Animation::AddClip(std::shared_ptr<AnimationClip> clip) {
    if (clip == nullptr) {
        Log::Warning("Animation on \"" + Name() + "\": a missing clip cannot be added", this);
        return;
    }
    std::string name = clip->Name();
    AddClip(std::move(clip), std::move(name));
}

void Animation::AddClip(std::shared_ptr<AnimationClip> clip, std::string name) {
    if (clip == nullptr) {
        Log::Warning("Animation on \"" + Name() + "\": a missing clip cannot be added", this);
        return;
    }
    if (ClipState* existing = Find(name)) {
        Rewind(*existing);
        existing->clip = std::move(clip);
        return;
    }
    ClipState state;
    state.name = std::move(name);
    state.clip = std::move(clip);
    states_.push_back(std::move(state));
}

bool Animation::RemoveClip(std::string_view name) {
    auto it =
        std::find_if(states_.begin(), states_.end(), [&](const ClipState& s) { return s.name == name; });
    if (it == states_.end()) {
        return false;
    }
    states_.erase(it);
    return true;
}

std::shared_ptr<AnimationClip> Animation::GetClip(std::string_view name) const {
    const ClipState* state = Find(name);
    return state != nullptr ? state->clip : nullptr;
}

float Animation::ClipLength(std::string_view name) const {
    const ClipState* state = Find(name);
    return state != nullptr ? state->Length() : 0.0f;
}

void Animation::SetClip(std::shared_ptr<AnimationClip> clip) {
    clip_ = std::move(clip);
    if (clip_ != nullptr && GetClip(clip_->Name()) != clip_) {
        AddClip(clip_);
    }
}

bool Animation::Play() {
    if (clip_ == nullptr) {
        Log::Warning("Animation on \"" + Name() + "\" has no default clip to play", this);
        return false;
    }
    return Play(clip_->Name());
}

bool Animation::Play(std::string_view name) {
    ClipState* target = FindOrWarn(name, "play");
    if (target == nullptr) {
        return false;
    }
    for (ClipState& state : states_) {
        if (&state != target) {
            Rewind(state);
        }
    }
    Start(*target, 1.0f);
    target->weight = 1.0f;
    target->targetWeight = 1.0f;
    target->fadeRate = 0.0f;
    return true;
}

bool Animation::CrossFade(std::string_view name, float fadeSeconds) {
    if (!(fadeSeconds > 0.0f)) {
        return Play(name);
    }
    ClipState* target = FindOrWarn(name, "cross-fade to");
    if (target == nullptr) {
        return false;
    }
    const float rate = 1.0f / fadeSeconds;
    for (ClipState& state : states_) {
        if (&state != target && state.playing) {
            state.targetWeight = 0.0f;
            state.fadeRate = rate;
        }
    }
    Start(*target, 0.0f);
    target->targetWeight = 1.0f;
    target->fadeRate = target->weight < 1.0f ? rate : 0.0f;
    return true;
}

void Animation::Stop() {
    for (ClipState& state : states_) {
        Rewind(state);
    }
}

void Animation::Stop(std::string_view name) {
    if (ClipState* state = Find(name)) {
        Rewind(*state);
    }
}

bool Animation::IsPlaying() const {
    return std::any_of(states_.begin(), states_.end(), [](const ClipState& s) { return s.playing; });
}

bool Animation::IsPlaying(std::string_view name) const {
    const ClipState* state = Find(name);
    return state != nullptr && state->playing;
}

bool Animation::SetTime(std::string_view name, float seconds) {
    ClipState* state = Find(name);
    if (state == nullptr) {
        return false;
    }
    state->time = seconds;
    if (!Wrap(*state, speed_)) {
        state->time = Mathf::Clamp(seconds, 0.0f, state->Length());
    }
    return true;
}

void Animation::OnStart() {
    if (playAutomatically_ && clip_ != nullptr) {
        (void)Play(clip_->Name());
    }
}

void Animation::OnFrame() {
    const float delta = Time::Delta();
    for (ClipState& state : states_) {
        if (!state.playing || detail::StartedThisFrame(state.startStamp)) {
            continue;
        }
        if (state.fadeRate > 0.0f) {
            state.weight = Mathf::MoveTowards(state.weight, state.targetWeight, state.fadeRate * delta);
            if (state.weight == state.targetWeight) {
                state.fadeRate = 0.0f;
                if (state.targetWeight <= 0.0f) {
                    Rewind(state);
                    continue;
                }
            }
        }
        state.time += delta * speed_;
        if (!Wrap(state, speed_)) {
            Rewind(state);
        }
    }
}

Animation::ClipState* Animation::Find(std::string_view name) {
    auto it =
        std::find_if(states_.begin(), states_.end(), [&](const ClipState& s) { return s.name == name; });
    return it != states_.end() ? &*it : nullptr;
}

const Animation::ClipState* Animation::Find(std::string_view name) const {
    auto it =
        std::find_if(states_.begin(), states_.end(), [&](const ClipState& s) { return s.name == name; });
    return it != states_.end() ? &*it : nullptr;
}

Animation::ClipState* Animation::FindOrWarn(std::string_view name, const char* action) {
    ClipState* state = Find(name);
    if (state == nullptr) {
        Log::Warning("Animation on \"" + Name() + "\" cannot " + action + " \"" + std::string(name) +
                         "\": no clip of that name",
                     this);
    }
    return state;
}

void Animation::Start(ClipState& state, float weight) {
    if (state.playing) {
        return;
    }
    state.playing = true;
    state.time = speed_ < 0.0f && state.clip->Wrap() == WrapMode::Once ? state.Length() : 0.0f;
    state.weight = weight;
    state.startStamp = detail::PlaybackStartStamp();
}

} // namespace engine
