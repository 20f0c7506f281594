/** @file AudioClip.cpp */
#include "engine/media/AudioClip.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/Log.h"

namespace engine {

// Makes sounds from a stated length or from sample data, keeping the length finite and not
// negative, and channels and rate at least 1. FromSamples refuses bad input, derives the length
// from the data, and moves the samples in after Create.
AudioClip::AudioClip(std::string name, float lengthSeconds, int channels, int sampleRate)
    : name_(std::move(name)),
      length_(lengthSeconds > 0.0f && std::isfinite(lengthSeconds) ? lengthSeconds : 0.0f),
      channels_(std::max(channels, 1)), sampleRate_(std::max(sampleRate, 1)) {}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, float lengthSeconds, int channels,
                                             int sampleRate) {
    return std::make_shared<AudioClip>(std::move(name), lengthSeconds, channels, sampleRate);
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, int channels, int sampleRate,
                                                  std::vector<std::int16_t> samples) {
    // The channel test comes first, so the remainder never divides by zero; 7 samples in 2
    // channels are refused as an incomplete frame.
    if (channels < 1 || sampleRate < 1 || samples.size() % static_cast<std::size_t>(channels) != 0) {
        Log::Warning("Sound \"" + name + "\": " + std::to_string(samples.size()) + " samples in " +
                     std::to_string(channels) + " channels at " + std::to_string(sampleRate) +
                     " Hz are not a playable sound");
        return nullptr;
    }
    // 88200 samples in 2 channels are 44100 frames, one second at 44100 Hz.
    const auto frames = static_cast<double>(samples.size() / static_cast<std::size_t>(channels));
    auto clip = Create(std::move(name), static_cast<float>(frames / sampleRate), channels, sampleRate);
    clip->samples_ = std::move(samples);
    return clip;
}

std::int64_t AudioClip::Frames() const {
    if (HasSamples()) {
        return static_cast<std::int64_t>(samples_.size() / static_cast<std::size_t>(channels_));
    }
    return std::llround(static_cast<double>(length_) * sampleRate_);
}

} // namespace engine
