/** @file HeadlessAudioDevice.h The audio device of windowless runs: mixes in step with the game, silently. */
#pragma once

#include <cstdint>
#include <vector>

#include "engine/media/AudioOutput.h"
#include "engine/sound/Mixer.h"

namespace engine {

// Does what the desktop device does, except that nobody hears it: the same mixer takes the same commands and
// consumes sample frames at the same rate, so every voice starts, runs out and loops exactly when it would
// through a speaker. The clock is the caller's: the front-end advances it by each frame's real time, a test
// by the frame time it runs. After t seconds in all it has rendered floor(t x rate) frames, however t was
// split.
class HeadlessAudioDevice final : public AudioOutput {
public:
    explicit HeadlessAudioDevice(int sampleRate = 48000, int channels = 2, int bufferFrames = 512);
    // Takes itself out when it is the installed output.
    ~HeadlessAudioDevice() override;
    HeadlessAudioDevice(const HeadlessAudioDevice&) = delete;
    HeadlessAudioDevice& operator=(const HeadlessAudioDevice&) = delete;

    void Submit(const AudioCommand& command) override;

    // Plays `seconds` of sound, in blocks of at most the buffer size. Negative or non-finite time counts as
    // 0.
    void Advance(double seconds);

    std::int64_t RenderedFrames() const { return rendered_; }
    Mixer& GetMixer() { return mixer_; }
    const Mixer& GetMixer() const { return mixer_; }
    // Appends every rendered sample to `samples` (interleaved), for checks of what a device would play; null
    // stops that.
    void CaptureInto(std::vector<float>* samples) { capture_ = samples; }

private:
    Mixer mixer_;
    int bufferFrames_;
    std::vector<float> buffer_;
    double seconds_ = 0.0;
    std::int64_t rendered_ = 0;
    std::vector<float>* capture_ = nullptr;
};

} // namespace engine
