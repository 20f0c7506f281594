/** @file Animation.h Plays an object's named clips: play, cross-fade, stop, is playing, by the frame. */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/media/AnimationClip.h"
#include "engine/scene/Behaviour.h"

namespace engine {

// Each listed clip has a state: whether it plays, its time and its weight. Time advances by the scaled frame
// time times Speed() in the frame hook, starting with the frame after the one a clip was started in (see
// PlaybackStamp.h), and the clip's wrap mode decides its end: a Once clip stops and rewinds, a Loop or
// PingPong clip never ends, a ClampForever clip holds its last frame and keeps playing. While the
// component is inactive nothing advances; the states are kept.
class Animation : public Behaviour {
public:
    // What the frame hook reads comes first, so a playing clip's advance stays within one cache line; the
    // name, read only by look-ups, goes last.
    struct ClipState {
        std::shared_ptr<AnimationClip> clip;
        // Seconds played; kept within the length for Loop and within twice the length for PingPong.
        float time = 0.0f;
        // 1 for the clip in full; between 0 and 1 while cross-fading.
        float weight = 0.0f;
        float targetWeight = 0.0f;
        // Weight per second while fading, 0 otherwise.
        float fadeRate = 0.0f;
        std::int64_t startStamp = -1;
        bool playing = false;
        std::string name;

        float Length() const { return clip != nullptr ? clip->Length() : 0.0f; }
        // The moment of the clip that shows now, within 0 and the length.
        float LocalTime() const;
    };

    Animation() = default;
    // Takes the clips and the settings; nothing plays in the copy until it is played or starts.
    Animation(const Animation& other);

    // Listed under the clip's own name, or under `name`; a clip already listed under that name is replaced
    // (and stops). A null clip is refused with a warning.
    void AddClip(std::shared_ptr<AnimationClip> clip);
    void AddClip(std::shared_ptr<AnimationClip> clip, std::string name);
    bool RemoveClip(std::string_view name);
    bool HasClip(std::string_view name) const { return Find(name) != nullptr; }
    std::shared_ptr<AnimationClip> GetClip(std::string_view name) const;
    int ClipCount() const { return static_cast<int>(states_.size()); }
    // 0 for a clip that is not listed.
    float ClipLength(std::string_view name) const;

    // The default clip: what Play() plays and what plays at start. Setting one lists it when it is not.
    const std::shared_ptr<AnimationClip>& Clip() const { return clip_; }
    void SetClip(std::shared_ptr<AnimationClip> clip);
    // Plays the default clip when the component starts (on by default).
    bool PlayAutomatically() const { return playAutomatically_; }
    void SetPlayAutomatically(bool play) { playAutomatically_ = play; }
    // Multiplies the time of every clip; negative plays backwards (a Once clip then ends at its start).
    float Speed() const { return speed_; }
    void SetSpeed(float speed) { speed_ = speed; }

    // Plays the clip in full at once and stops every other one. A clip that already plays goes on from where
    // it is; one that does not starts from the beginning. False, with a warning, for a clip not listed (or
    // no default clip).
    bool Play();
    bool Play(std::string_view name);
    // Fades the clip in to full weight and every other playing clip out over `fadeSeconds`; a clip that has
    // faded out stops. No fade time is the same as Play. False, with a warning, for a clip not listed.
    bool CrossFade(std::string_view name, float fadeSeconds = 0.3f);
    // Stops and rewinds every clip, or one.
    void Stop();
    void Stop(std::string_view name);
    // A field read: thousands of walking figures ask it every frame.
    bool IsPlaying() const { return playing_ != 0; }
    bool IsPlaying(std::string_view name) const;
    // The first listed clip that plays, or null: what a figure shows.
    const ClipState* FirstPlaying() const;

    // Null for a clip that is not listed.
    const ClipState* State(std::string_view name) const { return Find(name); }
    const std::vector<ClipState>& States() const { return states_; }
    // Moves a listed clip to `seconds` (wrapped as its mode says); false for a clip not listed.
    [[nodiscard]] bool SetTime(std::string_view name, float seconds);

    void OnStart() override;
    // Advances the playing clips only: their time, their fade, their end. Poses are read from the states by
    // whoever draws them, in drawn frames.
    void OnFrame() override;

private:
    ClipState* Find(std::string_view name);
    const ClipState* Find(std::string_view name) const;
    ClipState* FindOrWarn(std::string_view name, const char* action);
    void Start(ClipState& state, float weight);
    // Brings the playing summary up to date after the states changed other than by the frame hook.
    void CountPlaying();

    // Bit i is set while states_[i] plays, for the first 31 states; the top bit while any later one plays.
    // IsPlaying and the frame hook read this instead of walking the states, which lie apart from the
    // component in memory. With the speed and the states' address it fills 16 bytes at a 16-byte boundary
    // of the object (Behaviour is 96 bytes), so one cache line.
    std::uint32_t playing_ = 0;
    float speed_ = 1.0f;
    std::vector<ClipState> states_;
    std::shared_ptr<AnimationClip> clip_;
    bool playAutomatically_ = true;
};

} // namespace engine
