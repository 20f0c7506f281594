/** @file Mixer.h Mixes the voices of every sound source into one stream of samples for an audio device. */
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/media/AudioClip.h"
#include "engine/media/AudioCommand.h"
#include "engine/sound/SpscQueue.h"

namespace engine {

// Two sides on two threads. The game thread calls Submit (and the read-only queries); the device's thread
// calls Render. Commands cross through a lock-free queue and take effect at the start of the next Render, so
// a whole command always lands between two blocks of samples. Render never locks, waits, allocates or frees:
// clips stay owned by the game side, which lets one go only once the audio side has provably finished with
// it (see CollectClips). A headless device calls both sides from the game thread, which is equally valid.
//
// A source's clip voice and each of its one-shots is one voice. A voice moves through its clip at
// pitch x clip rate / output rate clip frames per output frame (linear interpolation between them), so it
// sounds for the clip's length over |pitch| seconds of output, as the source's own clock says. A negative
// pitch plays the clip backwards from its end. Samples are scaled by the source's volume (and a one-shot's
// volume scale), silenced by mute, summed, and limited to -1..1. A clip without samples plays silence for
// its length. Mono clips go to every output channel; otherwise output channel c takes clip channel c.
class Mixer {
public:
    static constexpr int kVoices = 64;
    static constexpr std::size_t kQueueCapacity = 1024;
    // Commands the queue had no room for wait on the game side; past this many, new ones are dropped.
    static constexpr std::size_t kMaximumWaiting = 65536;

    // `sampleRate` and `channels` are the output's; below 1 they are taken as 1 (channels at most 8).
    explicit Mixer(int sampleRate, int channels = 2);
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    int SampleRate() const { return sampleRate_; }
    int Channels() const { return channels_; }

    // --- Game thread ---

    // Queues a source's command for the audio thread.
    void Submit(const AudioCommand& command);
    // Lets go of the clips that no voice plays and no queued command names any more. Submit does it too.
    void CollectClips();
    // Clips the game side still holds for the audio side.
    int HeldClips() const;
    // Voices (playing or paused) the source has, as of the latest Render.
    int VoicesOf(std::uint64_t source) const;
    int ActiveVoices() const;
    // Plays refused because every voice was busy, since the start.
    std::int64_t DroppedPlays() const { return droppedPlays_.load(std::memory_order_relaxed); }

    // --- Audio thread ---

    // Applies the queued commands, then writes `frames` interleaved frames of Channels() samples to `out`.
    void Render(float* out, int frames);

private:
    struct Command {
        AudioCommand::Kind kind = AudioCommand::Kind::Stop;
        std::uint64_t source = 0;
        // Only to tell the game side which clip a voice holds; the audio side reads the fields below.
        const AudioClip* clip = nullptr;
        const std::int16_t* samples = nullptr;
        std::int64_t frames = 0;
        int clipChannels = 1;
        int clipRate = 1;
        float volume = 1.0f;
        float pitch = 1.0f;
        float volumeScale = 1.0f;
        float position = 0.0f;
        bool loop = false;
        bool mute = false;
    };

    struct Voice {
        bool active = false;
        bool oneShot = false;
        bool paused = false;
        bool loop = false;
        bool mute = false;
        std::uint64_t source = 0;
        const AudioClip* clip = nullptr;
        const std::int16_t* samples = nullptr;
        std::int64_t frames = 0;
        int clipChannels = 1;
        int clipRate = 1;
        float volume = 1.0f;
        float pitch = 1.0f;
        float volumeScale = 1.0f;
        // The position in clip frames (fractional between two) is base + steps x step: counted, not summed,
        // so a voice ends on the very output frame its length says, however long it plays.
        double base = 0.0;
        std::int64_t steps = 0;
    };

    // Entries of clips let go that are kept for the next play of the same clip.
    static constexpr int kKeptReleasedClips = 16;
    // Entries the clip list holds without growing: every voice's clip, those let go, and room for waiting
    // ones.
    static constexpr std::size_t kClipRoom = kVoices + kKeptReleasedClips + 48;

    // What the game side keeps of a clip it lent the audio side.
    struct HeldClip {
        std::shared_ptr<const AudioClip> clip;
        // The number of the latest queued command that names the clip (commands are numbered from 1).
        std::uint64_t lastCommand = 0;
        // Commands naming it that still wait on the game side, not numbered yet.
        int waiting = 0;
    };

    // The entry of the clip, made when there is none.
    HeldClip& Held(const AudioClip* clip);
    void Enqueue(const Command& command);
    void FlushWaiting();
    bool Push(const Command& command);

    void Apply(const Command& command);
    Voice* ClipVoiceOf(std::uint64_t source);
    Voice* FreeVoice();
    void Start(Voice& voice, const Command& command, bool oneShot);
    double Step(const Voice& voice) const;
    // Folds the frames counted so far into the base, before the step changes.
    void Rebase(Voice& voice) const;
    void Release(int index);
    void Mix(Voice& voice, int index, float* out, int frames);
    float SampleAt(const Voice& voice, std::int64_t frame, int channel) const;

    int sampleRate_;
    int channels_;

    // Game side.
    // Few at once (the voices' clips, those waiting and a few let go), so a list searched in order; its room
    // is reserved when the mixer is made, so that a clip played for the first time costs no allocation.
    std::vector<std::pair<const AudioClip*, HeldClip>> clips_;
    std::deque<Command> waiting_;
    std::uint64_t pushed_ = 0;
    bool warnedFull_ = false;

    // Shared.
    SpscQueue<Command, kQueueCapacity> queue_;
    // Commands the audio side has applied; published after the voices they changed.
    std::atomic<std::uint64_t> applied_{0};
    // What each voice plays, for the game side: the source (0 when free) and the clip.
    std::array<std::atomic<std::uint64_t>, kVoices> voiceSource_{};
    std::array<std::atomic<const AudioClip*>, kVoices> voiceClip_{};
    std::atomic<std::int64_t> droppedPlays_{0};

    // Audio side.
    std::array<Voice, kVoices> voices_{};
    std::uint64_t appliedCount_ = 0;
};

} // namespace engine
