/** @file AudioSource.h Plays an object's sounds: play, play once over it, pause, stop, still sounding. */
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/media/AudioClip.h"
#include "engine/media/AudioCommand.h"
#include "engine/scene/Behaviour.h"

namespace engine {

// The source keeps the game's clock of what it plays: its clip voice and any one-shots each play for their
// clip's length divided by |pitch| of frame time, then end (a looped clip voice never does). Time is the
// scaled frame time, so a stopped game (time scale 0) holds every sound where it is; a source that must run
// on through that (music under a frozen screen) uses unscaled time instead. A playback started during a
// frame counts from the next frame (PlaybackStamp.h).
//
// Every change is sent to AudioOutput::Current() as an AudioCommand. A source stops when it becomes
// inactive and, with play-on-activation, plays its clip again each time it becomes active.
class AudioSource : public Behaviour {
public:
    AudioSource() = default;
    // The configuration only: nothing plays in the copy.
    AudioSource(const AudioSource& other);

    const std::shared_ptr<AudioClip>& Clip() const { return clip_; }
    // A different clip stops the source first.
    void SetClip(std::shared_ptr<AudioClip> clip);
    // 0 to 1, clamped.
    float Volume() const { return volume_; }
    void SetVolume(float volume);
    // -3 to 3, clamped; the sign is the direction, the size the speed.
    float Pitch() const { return pitch_; }
    void SetPitch(float pitch);
    bool Loop() const { return loop_; }
    void SetLoop(bool loop);
    // Silences without stopping: the clock runs on.
    bool Mute() const { return mute_; }
    void SetMute(bool mute);
    // On by default.
    bool PlayOnActivation() const { return playOnActivation_; }
    void SetPlayOnActivation(bool play) { playOnActivation_ = play; }
    bool UsesUnscaledTime() const { return unscaledTime_; }
    void SetUsesUnscaledTime(bool unscaled) { unscaledTime_ = unscaled; }

    // The clip from its beginning, also when it already plays or is paused (which ends the pause of every
    // voice). Nothing without a clip; refused with a warning while the source is inactive.
    void Play();
    // The clip once, over whatever plays, at the source's volume times `volumeScale` (0 or more), following
    // the source's pitch. Refused with a warning for a missing clip or an inactive source.
    void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);
    // Every voice, one-shots included; the clip voice rewinds.
    void Stop();
    // Holds every voice where it is; IsPlaying reads false until UnPause. Nothing when nothing plays.
    void Pause();
    void UnPause();

    // Something sounds: the clip voice or a one-shot, and the source is not paused.
    bool IsPlaying() const;
    bool IsPaused() const { return paused_; }
    // Seconds of the clip the clip voice has played; within the clip's length.
    float PlaybackTime() const { return time_; }
    int OneShotCount() const { return static_cast<int>(oneShots_.size()); }
    // The `source` of this source's commands.
    std::uint64_t OutputId() const;

    void OnActivated() override;
    void OnDeactivated() override;
    void OnFrame() override;

private:
    struct OneShot {
        std::shared_ptr<AudioClip> clip;
        float played = 0.0f;
        std::int64_t startStamp = -1;
    };

    AudioCommand MakeCommand(AudioCommand::Kind kind) const;
    void Send(AudioCommand::Kind kind) const;
    bool Refuse(const char* what) const;

    std::shared_ptr<AudioClip> clip_;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool loop_ = false;
    bool mute_ = false;
    bool playOnActivation_ = true;
    bool unscaledTime_ = false;

    bool playing_ = false;
    bool paused_ = false;
    float time_ = 0.0f;
    std::int64_t startStamp_ = -1;
    std::vector<OneShot> oneShots_;
};

} // namespace engine
