/** @file Animation.cpp */
#include "engine/media/Animation.h"

#include <algorithm>
#include <bit>

#include "engine/math/Mathf.h"
#include "engine/media/PlaybackStamp.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"

namespace engine {

namespace {

// Runs the named clips of one component: starts, fades, advances and rewinds their states. Play
// and CrossFade set the weights and call Start; from then on OnFrame hands each playing state to
// Advance, which moves the fade, then the time, and lets Wrap decide whether the clip goes on. The
// mask playing_ sums up the playing flags, and Rewind and Start change a flag without touching it.
// Whoever calls them, or shifts the order of states_, must therefore bring the mask up to date
// afterwards, mostly through CountPlaying.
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
        // The end itself counts as finished: with a length of 2, time 2 ends a forward clip but is
        // a valid start for a backward one, which ends at 0. A clip of zero length ends at once.
        return speed < 0.0f ? state.time > 0.0f && state.time <= length
                            : state.time >= 0.0f && state.time < length;
    case WrapMode::Loop:
        state.time = length > 0.0f ? Mathf::Repeat(state.time, length) : 0.0f;
        return true;
    case WrapMode::PingPong:
        // The period is there and back, so with a length of 2 a time of 3 is kept as 3, and
        // LocalTime later folds it to 1.
        state.time = length > 0.0f ? Mathf::Repeat(state.time, length * 2.0f) : 0.0f;
        return true;
    case WrapMode::ClampForever:
        state.time = Mathf::Clamp(state.time, 0.0f, length);
        return true;
    }
    return true;
}

// One frame of a playing clip: its fade, then its time; false once it has stopped (faded out, or a Once
// clip at its end), rewound.
bool Advance(Animation::ClipState& state, float delta, float speed, std::int64_t frame) {
    // In its starting frame a clip skips the fade as well as the time, so its first moment can
    // show unchanged.
    if (detail::StartedInFrame(state.startStamp, frame)) {
        return true;
    }
    if (state.fadeRate > 0.0f) {
        state.weight = Mathf::MoveTowards(state.weight, state.targetWeight, state.fadeRate * delta);
        // The exact comparison relies on MoveTowards landing on the target instead of stopping
        // just short of it.
        if (state.weight == state.targetWeight) {
            state.fadeRate = 0.0f;
            // Only a finished fade-out stops the clip; a finished fade-in falls through and still
            // advances its time this frame.
            if (state.targetWeight <= 0.0f) {
                Rewind(state);
                return false;
            }
        }
    }
    state.time += delta * speed;
    if (!Wrap(state, speed)) {
        Rewind(state);
        return false;
    }
    return true;
}

// States with a bit of their own in the playing mask; the mask's top bit stands for all later ones.
constexpr std::size_t kOwnBits = 31;
constexpr std::uint32_t kOwnMask = (std::uint32_t{1} << kOwnBits) - 1;
constexpr std::uint32_t kLaterBit = std::uint32_t{1} << kOwnBits;

} // namespace

float Animation::ClipState::LocalTime() const {
    const float length = Length();
    if (clip != nullptr && clip->Wrap() == WrapMode::PingPong) {
        return length > 0.0f ? Mathf::PingPong(time, length) : 0.0f;
    }
    return Mathf::Clamp(time, 0.0f, length);
}

// The new states keep their defaults, so none plays, which matches the mask's initial 0. The clip
// assets themselves are shared, not duplicated.
Animation::Animation(const Animation& other)
    : Behaviour(other), speed_(other.speed_), clip_(other.clip_),
      playAutomatically_(other.playAutomatically_) {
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
    // Copied out before the pointer is moved; within one call the move could happen before the
    // name is read.
    std::string name = clip->Name();
    AddClip(std::move(clip), std::move(name));
}

void Animation::AddClip(std::shared_ptr<AnimationClip> clip, std::string name) {
    if (clip == nullptr) {
        Log::Warning("Animation on \"" + Name() + "\": a missing clip cannot be added", this);
        return;
    }
    // Replacing in place keeps the state's index, and with it its bit and its rank in
    // FirstPlaying.
    if (ClipState* existing = Find(name)) {
        Rewind(*existing);
        existing->clip = std::move(clip);
        CountPlaying();
        return;
    }
    ClipState state;
    state.name = std::move(name);
    state.clip = std::move(clip);
    // A new state does not play, so the mask stays right, but growing the vector can invalidate
    // ClipState pointers handed out earlier.
    states_.push_back(std::move(state));
}

bool Animation::RemoveClip(std::string_view name) {
    auto it =
        std::find_if(states_.begin(), states_.end(), [&](const ClipState& s) { return s.name == name; });
    if (it == states_.end()) {
        return false;
    }
    states_.erase(it);
    // Erasing moves later states down one index, so their bits must move too, even when the
    // removed clip was idle.
    CountPlaying();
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
    // Compares the clip itself, not just its name: a different clip listed under the same name is
    // replaced, and thereby stopped.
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
    // Set after Start, which leaves an already playing clip alone; this ends any fade it was in.
    target->weight = 1.0f;
    target->targetWeight = 1.0f;
    target->fadeRate = 0.0f;
    CountPlaying();
    return true;
}

bool Animation::CrossFade(std::string_view name, float fadeSeconds) {
    // Written as a negation so that a NaN fade time also goes to Play.
    if (!(fadeSeconds > 0.0f)) {
        return Play(name);
    }
    ClipState* target = FindOrWarn(name, "cross-fade to");
    if (target == nullptr) {
        return false;
    }
    // The rate is for a full 0 to 1 fade: over 0.5 seconds it is 2 per second, so a clip at weight
    // 0.4 is gone after 0.2 seconds.
    const float rate = 1.0f / fadeSeconds;
    for (ClipState& state : states_) {
        if (&state != target && state.playing) {
            state.targetWeight = 0.0f;
            state.fadeRate = rate;
        }
    }
    // The zero weight applies only to a clip that was not playing; one that was fading out climbs
    // again from its present weight.
    Start(*target, 0.0f);
    target->targetWeight = 1.0f;
    target->fadeRate = target->weight < 1.0f ? rate : 0.0f;
    CountPlaying();
    return true;
}

void Animation::Stop() {
    for (ClipState& state : states_) {
        Rewind(state);
    }
    playing_ = 0;
}

void Animation::Stop(std::string_view name) {
    if (ClipState* state = Find(name)) {
        Rewind(*state);
        CountPlaying();
    }
}

const Animation::ClipState* Animation::FirstPlaying() const {
    if ((playing_ & kOwnMask) != 0) {
        // The lowest set bit is the first listed playing clip: a mask of binary 0110 gives index
        // 1.
        return &states_[static_cast<std::size_t>(std::countr_zero(playing_))];
    }
    if (playing_ == 0) {
        return nullptr;
    }
    for (std::size_t i = kOwnBits; i < states_.size(); ++i) {
        if (states_[i].playing) {
            return &states_[i];
        }
    }
    return nullptr;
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
        // Wrap refuses only a Once clip at or beyond its end. Seeking a 2-second one to 5 leaves
        // it at 2, and if it plays, its next advance ends it.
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
    // Most figures play one clip; only its state is touched, and nothing at all while none plays.
    if (playing_ == 0) {
        return;
    }
    const float delta = Time::Delta();
    const std::int64_t frame = Time::FrameCount();
    // Walks a copy of the mask, clearing the lowest set bit each round (1010 becomes 1000), so
    // dropping finished clips from playing_ does not disturb the loop.
    for (std::uint32_t pending = playing_ & kOwnMask; pending != 0; pending &= pending - 1) {
        const int index = std::countr_zero(pending);
        if (!Advance(states_[static_cast<std::size_t>(index)], delta, speed_, frame)) {
            playing_ &= ~(std::uint32_t{1} << index);
        }
    }
    if ((playing_ & kLaterBit) != 0) {
        bool later = false;
        for (std::size_t i = kOwnBits; i < states_.size(); ++i) {
            // Every later state is visited, without stopping at the first that goes on, because
            // each playing one needs its advance.
            if (states_[i].playing && Advance(states_[i], delta, speed_, frame)) {
                later = true;
            }
        }
        if (!later) {
            playing_ &= ~kLaterBit;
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

void Animation::CountPlaying() {
    playing_ = 0;
    for (std::size_t i = 0; i < states_.size(); ++i) {
        if (states_[i].playing) {
            // Index 3 sets the value 8; index 31 and all above share the top bit.
            playing_ |= i < kOwnBits ? std::uint32_t{1} << i : kLaterBit;
        }
    }
}

void Animation::Start(ClipState& state, float weight) {
    if (state.playing) {
        return;
    }
    state.playing = true;
    // A backward Once clip must begin at its length, since Wrap treats 0 as its end. The other
    // modes begin at 0 in either direction.
    state.time = speed_ < 0.0f && state.clip->Wrap() == WrapMode::Once ? state.Length() : 0.0f;
    state.weight = weight;
    state.startStamp = detail::PlaybackStartStamp();
}

} // namespace engine
