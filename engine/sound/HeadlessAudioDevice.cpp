/** @file HeadlessAudioDevice.cpp */
#include "engine/sound/HeadlessAudioDevice.h"

#include <algorithm>
#include <cmath>

namespace engine {

HeadlessAudioDevice::HeadlessAudioDevice(int sampleRate, int channels, int bufferFrames)
    : mixer_(sampleRate, channels), bufferFrames_(std::max(bufferFrames, 1)),
      buffer_(static_cast<std::size_t>(bufferFrames_) * static_cast<std::size_t>(mixer_.Channels())) {}

HeadlessAudioDevice::~HeadlessAudioDevice() {
    if (&AudioOutput::Current() == this) {
        AudioOutput::Install(nullptr);
    }
}

void HeadlessAudioDevice::Submit(const AudioCommand& command) {
    mixer_.Submit(command);
}

void HeadlessAudioDevice::Advance(double seconds) {
    if (!(seconds > 0.0) || !std::isfinite(seconds)) {
        return;
    }
    // The total, not the step, decides the frame count, so rounding never builds up over a long run.
    seconds_ += seconds;
    const auto due = static_cast<std::int64_t>(std::floor(seconds_ * mixer_.SampleRate() + 1e-9));
    while (rendered_ < due) {
        const auto frames = static_cast<int>(std::min<std::int64_t>(due - rendered_, bufferFrames_));
        mixer_.Render(buffer_.data(), frames);
        if (capture_ != nullptr) {
            capture_->insert(capture_->end(), buffer_.begin(),
                             buffer_.begin() + static_cast<std::ptrdiff_t>(frames) * mixer_.Channels());
        }
        rendered_ += frames;
    }
    // Commands of the step just played have been applied: their clips may go now rather than at the next
    // play.
    mixer_.CollectClips();
}

} // namespace engine
