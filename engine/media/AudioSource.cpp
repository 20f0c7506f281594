/** @file AudioSource.cpp */
#include "engine/media/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/media/AudioOutput.h"
#include "engine/media/PlaybackStamp.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"

namespace engine {

// Runs a game-side clock for one clip voice and a list of one-shots, and reports changes as
// commands to the current output. Play and PlayOneShot start voices, OnFrame advances and ends
// them, and Stop, Pause and UnPause act on all of them together through the shared paused flag.
// Commands are built from the fields at the moment of sending, so a method updates its state first
// and sends afterwards.
AudioSource::AudioSource(const AudioSource& other)
    : Behaviour(other), clip_(other.clip_), volume_(other.volume_), pitch_(other.pitch_), loop_(other.loop_),
      mute_(other.mute_), playOnActivation_(other.playOnActivation_), unscaledTime_(other.unscaledTime_) {}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    if (clip == clip_) {
        return;
    }
    // One-shots count too, although they hold clips of their own; an idle source swaps clips
    // without sending a Stop.
    if (playing_ || paused_ || !oneShots_.empty()) {
        Stop();
    }
    clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
    // NaN equals nothing, itself included, so once stored it would make every later call look like
    // a change.
    if (std::isnan(volume)) {
        return;
    }
    const float clamped = Mathf::Clamp01(volume);
    if (clamped != volume_) {
        volume_ = clamped;
        Send(AudioCommand::Kind::Volume);
    }
}

void AudioSource::SetPitch(float pitch) {
    if (std::isnan(pitch)) {
        return;
    }
    const float clamped = Mathf::Clamp(pitch, -3.0f, 3.0f);
    if (clamped != pitch_) {
        pitch_ = clamped;
        Send(AudioCommand::Kind::Pitch);
    }
}

void AudioSource::SetLoop(bool loop) {
    if (loop != loop_) {
        loop_ = loop;
        Send(AudioCommand::Kind::Loop);
    }
}

void AudioSource::SetMute(bool mute) {
    if (mute != mute_) {
        mute_ = mute;
        Send(AudioCommand::Kind::Mute);
    }
}

void AudioSource::Play() {
    if (clip_ == nullptr || Refuse("play")) {
        return;
    }
    // The pause covers every voice, so held one-shots resume here as well. UnPause goes out before
    // Play, so the output is no longer holding when the clip starts.
    if (paused_) {
        paused_ = false;
        Send(AudioCommand::Kind::UnPause);
    }
    playing_ = true;
    time_ = 0.0f;
    startStamp_ = detail::PlaybackStartStamp();
    Send(AudioCommand::Kind::Play);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
    if (clip == nullptr) {
        Log::Warning("AudioSource on \"" + Name() + "\" was asked to play a missing clip once", this);
        return;
    }
    if (Refuse("play a clip once")) {
        return;
    }
    AudioCommand command = MakeCommand(AudioCommand::Kind::PlayOneShot);
    // MakeCommand attaches a clip only for Play, so the one-shot's is set here, as a copy because
    // the pointer is moved into the list below.
    command.clip = clip;
    // The comparison is false for NaN, so NaN becomes 0 just as a negative scale does.
    command.volumeScale = volumeScale > 0.0f ? volumeScale : 0.0f;
    oneShots_.push_back({std::move(clip), 0.0f, detail::PlaybackStartStamp()});
    AudioOutput::Current().Submit(command);
}

void AudioSource::Stop() {
    playing_ = false;
    paused_ = false;
    time_ = 0.0f;
    oneShots_.clear();
    Send(AudioCommand::Kind::Stop);
}

void AudioSource::Pause() {
    // False while already paused, so a second Pause sends nothing.
    if (IsPlaying()) {
        paused_ = true;
        Send(AudioCommand::Kind::Pause);
    }
}

void AudioSource::UnPause() {
    if (paused_) {
        paused_ = false;
        Send(AudioCommand::Kind::UnPause);
    }
}

bool AudioSource::IsPlaying() const {
    return !paused_ && (playing_ || !oneShots_.empty());
}

std::uint64_t AudioSource::OutputId() const {
    // Generation in the high 32 bits, slot in the low: generation 2 and slot 5 give 8589934597.
    return (static_cast<std::uint64_t>(Generation()) << 32) | static_cast<std::uint64_t>(Slot());
}

void AudioSource::OnActivated() {
    if (playOnActivation_ && clip_ != nullptr) {
        Play();
    }
}

void AudioSource::OnDeactivated() {
    if (playing_ || paused_ || !oneShots_.empty()) {
        Stop();
    }
}

void AudioSource::OnFrame() {
    if (paused_) {
        return;
    }
    // A negative pitch still moves the clock forward: pitch -2 over a 0.02 s frame is a step of
    // 0.04 s.
    const float step = (unscaledTime_ ? Time::UnscaledDelta() : Time::Delta()) * std::fabs(pitch_);
    if (playing_ && !detail::StartedThisFrame(startStamp_)) {
        const float length = clip_ != nullptr ? clip_->Length() : 0.0f;
        time_ += step;
        if (loop_) {
            // Wrapping keeps the overshoot: 2.2 s into a 2 s clip continues at 0.2 s. A clip
            // without length stays at 0 and keeps playing.
            time_ = length > 0.0f ? Mathf::Repeat(time_, length) : 0.0f;
        } else if (time_ >= length) {
            playing_ = false;
            time_ = 0.0f;
        }
    }
    // One-shots ignore the loop flag. One started this frame is kept even if its clip has no
    // length, and goes on a later frame.
    std::erase_if(oneShots_, [step](OneShot& shot) {
        if (detail::StartedThisFrame(shot.startStamp)) {
            return false;
        }
        shot.played += step;
        return shot.played >= shot.clip->Length();
    });
}

AudioCommand AudioSource::MakeCommand(AudioCommand::Kind kind) const {
    AudioCommand command;
    command.kind = kind;
    command.source = OutputId();
    command.volume = volume_;
    command.pitch = pitch_;
    command.loop = loop_;
    command.mute = mute_;
    command.position = time_;
    if (kind == AudioCommand::Kind::Play) {
        command.clip = clip_;
    }
    return command;
}

void AudioSource::Send(AudioCommand::Kind kind) const {
    AudioOutput::Current().Submit(MakeCommand(kind));
}

bool AudioSource::Refuse(const char* what) const {
    if (IsActive()) {
        return false;
    }
    Log::Warning("AudioSource on \"" + Name() + "\" cannot " + what + " while it is inactive", this);
    return true;
}

} // namespace engine
