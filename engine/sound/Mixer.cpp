/** @file Mixer.cpp */
#include "engine/sound/Mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/Log.h"

namespace engine {

namespace {

// Mixes the voices of many sources into one block of float samples, with the game and audio
// threads joined by a queue and atomics. Submit keeps a command's clip alive in clips_ and pushes
// a plain copy to queue_, or parks it in waiting_ while the queue is full. Render applies the
// queued commands to voices_, then adds up the voices that are active and not paused. It reports
// back through applied_, voiceClip_ and voiceSource_, from which CollectClips tells when a clip
// can be let go. Clips must be held before their command is pushed, and voices published before
// the command is counted.
constexpr float kSampleScale = 1.0f / 32768.0f;
// In clip frames: a position this close to the end is at the end. Far below anything audible, far above what
// rounding leaves after hours of frames.
constexpr double kEndTolerance = 1e-6;

// For the other kinds Submit leaves the queued clip null, even if the command carries one.
bool CarriesClip(AudioCommand::Kind kind) {
    return kind == AudioCommand::Kind::Play || kind == AudioCommand::Kind::PlayOneShot;
}

} // namespace

// The rate is at least 1 because Step divides by it.
Mixer::Mixer(int sampleRate, int channels)
    : sampleRate_(std::max(sampleRate, 1)), channels_(std::clamp(channels, 1, 8)) {
    clips_.reserve(kClipRoom);
}

// Adds an empty entry when the clip has none. The reference points into a vector, so it must not
// be kept across another call of Held or CollectClips, which can move the entries.
Mixer::HeldClip& Mixer::Held(const AudioClip* clip) {
    for (auto& [key, held] : clips_) {
        if (key == clip) {
            return held;
        }
    }
    return clips_.emplace_back(clip, HeldClip{}).second;
}

// --- Game thread ---

void Mixer::Submit(const AudioCommand& command) {
    Command queued;
    queued.kind = command.kind;
    queued.source = command.source;
    queued.volume = command.volume;
    queued.pitch = command.pitch;
    queued.volumeScale = command.volumeScale;
    queued.position = command.position;
    queued.loop = command.loop;
    queued.mute = command.mute;
    if (CarriesClip(command.kind) && command.clip != nullptr) {
        const AudioClip& clip = *command.clip;
        queued.clip = &clip;
        queued.samples = clip.HasSamples() ? clip.Samples().data() : nullptr;
        queued.frames = clip.Frames();
        queued.clipChannels = clip.Channels();
        queued.clipRate = clip.SampleRate();
        // This comes before the command is queued, since the audio thread may read the samples as
        // soon as it is pushed and the command holds only raw pointers. An entry kept from an
        // earlier play may be empty, so the clip is put back.
        HeldClip& held = Held(queued.clip);
        if (held.clip == nullptr) {
            held.clip = command.clip;
        }
    }
    Enqueue(queued);
    if (queued.clip != nullptr) {
        CollectClips();
    }
}

// Older waiting commands go first, and nothing is pushed past one that still waits; otherwise a
// Stop could overtake its Play.
void Mixer::Enqueue(const Command& command) {
    FlushWaiting();
    if (waiting_.empty() && Push(command)) {
        return;
    }
    // A dropped command raises neither the clip's waiting count nor its lastCommand, so it does
    // not keep the clip held.
    if (waiting_.size() >= kMaximumWaiting) {
        if (!warnedFull_) {
            warnedFull_ = true;
            Log::Warning("The audio device takes no commands; sound commands are dropped until it does");
        }
        return;
    }
    waiting_.push_back(command);
    if (command.clip != nullptr) {
        ++Held(command.clip).waiting;
    }
}

void Mixer::FlushWaiting() {
    while (!waiting_.empty() && Push(waiting_.front())) {
        if (const AudioClip* clip = waiting_.front().clip; clip != nullptr) {
            --Held(clip).waiting;
        }
        waiting_.pop_front();
    }
    // Once the backlog is gone, the next time it fills up is worth a new warning.
    if (waiting_.empty()) {
        warnedFull_ = false;
    }
}

// Numbers the commands the queue accepts, as Render numbers those it applies. A clip's lastCommand
// can therefore be compared with applied_: 7 against an applied count of 6 means that its command
// is still to come.
bool Mixer::Push(const Command& command) {
    if (!queue_.TryPush(command)) {
        return false;
    }
    ++pushed_;
    if (command.clip != nullptr) {
        Held(command.clip).lastCommand = pushed_;
    }
    return true;
}

void Mixer::CollectClips() {
    FlushWaiting();
    // The applied count first: every voice change made by those commands was published before it, so what
    // the voices show below is at least that new. A clip whose latest command has been applied and that no
    // voice shows can never be touched again by the audio side: voices take clips only from commands, and a
    // voice lets go of one only after its last read of the samples.
    const std::uint64_t applied = applied_.load(std::memory_order_acquire);
    std::array<const AudioClip*, kVoices> playing{};
    for (int i = 0; i < kVoices; ++i) {
        playing[static_cast<std::size_t>(i)] =
            voiceClip_[static_cast<std::size_t>(i)].load(std::memory_order_acquire);
    }
    // A clip let go keeps its entry, a few of them at most, so that a clip played again and again (a car's
    // horn) does not cost a map node each time.
    int released = 0;
    for (std::size_t i = 0; i < clips_.size();) {
        HeldClip& held = clips_[i].second;
        if (held.waiting == 0 && held.lastCommand <= applied &&
            std::find(playing.begin(), playing.end(), clips_[i].first) == playing.end()) {
            held.clip.reset();
            // Entries emptied by earlier calls are counted again here, so the limit covers all the
            // empty ones kept and not just the new ones.
            if (++released > kKeptReleasedClips) {
                clips_[i] = std::move(clips_.back());
                clips_.pop_back();
                // The last entry now stands at i and has not been looked at, so i must not
                // advance.
                continue;
            }
        }
        ++i;
    }
}

int Mixer::HeldClips() const {
    return static_cast<int>(std::count_if(clips_.begin(), clips_.end(),
                                          [](const auto& entry) { return entry.second.clip != nullptr; }));
}

// The clip is read before the source, the reverse of the order in which Start stores them, so a
// voice seen with a clip also shows the source that goes with it.
int Mixer::VoicesOf(std::uint64_t source) const {
    int count = 0;
    for (std::size_t i = 0; i < kVoices; ++i) {
        if (voiceClip_[i].load(std::memory_order_acquire) != nullptr &&
            voiceSource_[i].load(std::memory_order_acquire) == source) {
            ++count;
        }
    }
    return count;
}

int Mixer::ActiveVoices() const {
    int count = 0;
    for (const auto& clip : voiceClip_) {
        if (clip.load(std::memory_order_acquire) != nullptr) {
            ++count;
        }
    }
    return count;
}

// --- Audio thread ---

void Mixer::Render(float* out, int frames) {
    // Bounded, so a game thread that keeps pushing cannot hold the device's thread here.
    Command command;
    for (std::size_t taken = 0; taken < kQueueCapacity && queue_.TryPop(command); ++taken) {
        Apply(command);
        // Counted only after Apply. The release store makes the voice changes visible to a thread
        // that reads the new count, and CollectClips depends on that.
        applied_.store(++appliedCount_, std::memory_order_release);
    }
    // The commands have been applied by now, so a call for 0 frames still empties the queue.
    if (frames <= 0) {
        return;
    }
    const std::size_t samples = static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels_);
    std::fill(out, out + samples, 0.0f);
    for (int i = 0; i < kVoices; ++i) {
        Voice& voice = voices_[static_cast<std::size_t>(i)];
        if (voice.active && !voice.paused) {
            Mix(voice, i, out, frames);
        }
    }
    // Voices are summed without a limit, so two loud ones can pass full scale; the sum is cut only
    // here.
    for (std::size_t i = 0; i < samples; ++i) {
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
    }
}

void Mixer::Apply(const Command& command) {
    using Kind = AudioCommand::Kind;
    switch (command.kind) {
    // A source has at most one clip voice: playing again restarts that voice from the new command,
    // and its one-shots play on.
    case Kind::Play: {
        Voice* voice = ClipVoiceOf(command.source);
        if (command.clip == nullptr) {
            // Nothing to play: the clip voice goes quiet, as its source's clock says.
            if (voice != nullptr) {
                Release(static_cast<int>(voice - voices_.data()));
            }
            break;
        }
        if (voice == nullptr) {
            voice = FreeVoice();
        }
        // No playing voice gives way to a new one; the play is counted as dropped instead.
        if (voice == nullptr) {
            droppedPlays_.fetch_add(1, std::memory_order_relaxed);
            break;
        }
        Start(*voice, command, false);
        break;
    }
    case Kind::PlayOneShot: {
        if (command.clip == nullptr) {
            break;
        }
        // A paused source holds its new one-shot too; a paused source always has a voice, since paused voices
        // do not run out.
        bool paused = false;
        for (const Voice& other : voices_) {
            paused = paused || (other.active && other.source == command.source && other.paused);
        }
        Voice* voice = FreeVoice();
        if (voice == nullptr) {
            droppedPlays_.fetch_add(1, std::memory_order_relaxed);
            break;
        }
        Start(*voice, command, true);
        voice->paused = paused;
        break;
    }
    case Kind::Stop:
        for (int i = 0; i < kVoices; ++i) {
            const Voice& voice = voices_[static_cast<std::size_t>(i)];
            if (voice.active && voice.source == command.source) {
                Release(i);
            }
        }
        break;
    case Kind::Pause:
    case Kind::UnPause:
        for (Voice& voice : voices_) {
            if (voice.active && voice.source == command.source) {
                voice.paused = command.kind == Kind::Pause;
            }
        }
        break;
    case Kind::Volume:
    case Kind::Pitch:
    case Kind::Loop:
    case Kind::Mute:
        // Every command carries the source's whole state, so any of them brings every voice up to date.
        for (Voice& voice : voices_) {
            if (voice.active && voice.source == command.source) {
                // The position is base + steps x step, so a new pitch would also change the steps
                // already taken: after 1000 steps of 1.0, halving the pitch would jump from frame
                // 1000 back to 500. Rebase fixes the position first.
                if (voice.pitch != command.pitch) {
                    Rebase(voice);
                }
                voice.volume = command.volume;
                voice.pitch = command.pitch;
                voice.mute = command.mute;
                // One-shots never loop, whatever their source says. Their volumeScale is also left
                // as it was when they started.
                voice.loop = !voice.oneShot && command.loop;
            }
        }
        break;
    }
}

Mixer::Voice* Mixer::ClipVoiceOf(std::uint64_t source) {
    for (Voice& voice : voices_) {
        if (voice.active && !voice.oneShot && voice.source == source) {
            return &voice;
        }
    }
    return nullptr;
}

Mixer::Voice* Mixer::FreeVoice() {
    for (Voice& voice : voices_) {
        if (!voice.active) {
            return &voice;
        }
    }
    return nullptr;
}

void Mixer::Start(Voice& voice, const Command& command, bool oneShot) {
    voice.active = true;
    voice.oneShot = oneShot;
    voice.paused = false;
    voice.loop = !oneShot && command.loop;
    voice.mute = command.mute;
    voice.source = command.source;
    voice.clip = command.clip;
    voice.samples = command.samples;
    voice.frames = command.frames;
    voice.clipChannels = std::max(command.clipChannels, 1);
    voice.clipRate = std::max(command.clipRate, 1);
    voice.volume = command.volume;
    voice.pitch = command.pitch;
    voice.volumeScale = oneShot ? command.volumeScale : 1.0f;
    // Backwards, frame frames-1 is the first one played, just as frame 0 is forwards.
    const double start = oneShot ? 0.0 : static_cast<double>(command.position) * voice.clipRate;
    // With 100 frames and position 0, a forward voice starts at 0 and a backward one at 99. A
    // position past the end is dealt with when Mix first runs.
    voice.base = command.pitch >= 0.0f ? start : static_cast<double>(voice.frames) - 1.0 - start;
    voice.steps = 0;
    const auto index = static_cast<std::size_t>(&voice - voices_.data());
    voiceSource_[index].store(voice.source, std::memory_order_release);
    voiceClip_[index].store(voice.clip, std::memory_order_release);
}

// Once the null clip is published, the game thread may free the samples, so the caller must not
// read them again. Mix returns straight after this call.
void Mixer::Release(int index) {
    const auto i = static_cast<std::size_t>(index);
    voices_[i].active = false;
    voiceClip_[i].store(nullptr, std::memory_order_release);
    voiceSource_[i].store(0, std::memory_order_release);
}

// Clip frames per output frame: a 44100 Hz clip at pitch 1 on a 48000 Hz device moves by 0.91875.
// It is negative when the pitch is.
double Mixer::Step(const Voice& voice) const {
    return static_cast<double>(voice.pitch) * voice.clipRate / sampleRate_;
}

void Mixer::Rebase(Voice& voice) const {
    voice.base += static_cast<double>(voice.steps) * Step(voice);
    voice.steps = 0;
}

void Mixer::Mix(Voice& voice, int index, float* out, int frames) {
    const double step = Step(voice);
    const auto length = static_cast<double>(voice.frames);
    // Forwards a voice covers frames 0 .. length-1 and is done at length; backwards it is done at -1.
    const auto done = [&](double position) {
        return step >= 0.0 ? position >= length - kEndTolerance : position <= -1.0 + kEndTolerance;
    };
    const auto wrap = [&](double position) {
        if (step >= 0.0) {
            // In a clip of 100 frames, 100.25 wraps to 0.25, so the fraction survives the loop. A
            // result within the tolerance of the end counts as 0.
            const double wrapped = std::fmod(std::max(position, 0.0), length);
            return wrapped >= length - kEndTolerance ? 0.0 : wrapped;
        }
        // Shifted by one because the backward range ends at -1: with 100 frames, -1 wraps to 99
        // and -1.25 to 98.75.
        double wrapped = std::fmod(position + 1.0, length);
        if (wrapped <= kEndTolerance) {
            wrapped += length;
        }
        return wrapped - 1.0;
    };
    // Multiplied out each time rather than summed, so rounding does not build up from frame to
    // frame.
    const auto position = [&] { return voice.base + static_cast<double>(voice.steps) * step; };
    if (done(position())) {
        // An empty clip is let go even when it loops, because fmod by a length of 0 gives no
        // number.
        if (!voice.loop || length <= 0.0) {
            Release(index);
            return;
        }
        voice.base = wrap(position());
        voice.steps = 0;
    }
    const float gain = voice.mute ? 0.0f : voice.volume * voice.volumeScale;
    // A muted or silent voice still takes its steps below, so it comes back at the right place and
    // ends on time.
    const bool audible = voice.samples != nullptr && gain != 0.0f;
    for (int f = 0; f < frames; ++f) {
        if (audible) {
            const double at = position();
            const double whole = std::floor(at);
            const auto frame = static_cast<std::int64_t>(whole);
            const auto fraction = static_cast<float>(at - whole);
            float* frameOut = out + static_cast<std::ptrdiff_t>(f) * channels_;
            for (int c = 0; c < channels_; ++c) {
                const float a = SampleAt(voice, frame, c);
                // Linear interpolation: at 10.25 the result is three quarters of frame 10 and one
                // quarter of frame 11. Past the last frame, SampleAt gives the first one when
                // looping and repeats the last one otherwise.
                const float b = fraction > 0.0f ? SampleAt(voice, frame + 1, c) : a;
                frameOut[c] += (a + (b - a) * fraction) * gain;
            }
        }
        ++voice.steps;
        if (const double next = position(); done(next)) {
            if (!voice.loop) {
                Release(index);
                return;
            }
            voice.base = wrap(next);
            voice.steps = 0;
        }
    }
}

float Mixer::SampleAt(const Voice& voice, std::int64_t frame, int channel) const {
    const std::int64_t length = voice.frames;
    if (voice.loop) {
        // The remainder of a negative number is negative in C++, hence the added length: with 100
        // frames, -1 becomes 99. Backward loops need this between -1 and 0.
        frame = ((frame % length) + length) % length;
    } else {
        frame = std::clamp<std::int64_t>(frame, 0, length - 1);
    }
    const std::int16_t* at = voice.samples + frame * voice.clipChannels;
    // A mono clip goes to every output channel at full level.
    if (voice.clipChannels == 1) {
        return at[0] * kSampleScale;
    }
    // A mono device gets the average of the clip's channels, so the result stays within full
    // scale.
    if (channels_ == 1) {
        float sum = 0.0f;
        for (int c = 0; c < voice.clipChannels; ++c) {
            sum += at[c];
        }
        return sum * kSampleScale / static_cast<float>(voice.clipChannels);
    }
    // Otherwise channels match by number: a stereo clip on six channels fills the first two, and
    // clip channels the device lacks are not heard.
    return channel < voice.clipChannels ? at[channel] * kSampleScale : 0.0f;
}

} // namespace engine
