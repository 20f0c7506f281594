/** @file AudioClip.h A sound asset: its name, length and format, and its samples once decoded. */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Shared between every source that plays it. The game needs only the length (a source plays until it has
// played the clip once); the samples are for the mixer, and a clip may exist without them while its file
// is decoded elsewhere or never is (headless runs).
class AudioClip {
public:
    // Channels and sample rate below 1 are taken as 1; a negative or non-finite length as 0.
    AudioClip(std::string name, float lengthSeconds, int channels = 1, int sampleRate = 44100);
    static std::shared_ptr<AudioClip> Create(std::string name, float lengthSeconds, int channels = 1,
                                             int sampleRate = 44100);
    // Interleaved 16-bit samples, channel after channel within each frame; the length follows from them.
    // Null, with a warning, for fewer than one channel, a sample rate below 1 or samples that do not make
    // whole frames.
    [[nodiscard]] static std::shared_ptr<AudioClip>
    FromSamples(std::string name, int channels, int sampleRate, std::vector<std::int16_t> samples);

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    float Length() const { return length_; }
    int Channels() const { return channels_; }
    int SampleRate() const { return sampleRate_; }
    // Sample frames (one sample per channel each) over the whole length.
    std::int64_t Frames() const;
    bool HasSamples() const { return !samples_.empty(); }
    const std::vector<std::int16_t>& Samples() const { return samples_; }

private:
    std::string name_;
    float length_ = 0.0f;
    int channels_ = 1;
    int sampleRate_ = 44100;
    std::vector<std::int16_t> samples_;
};

} // namespace engine
