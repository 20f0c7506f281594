/** @file sound_decoders.cpp Fuzzes the WAV and Ogg Vorbis decoders with whatever a content folder's audio/
 * may hold. */
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "engine/sound/AudioDecoder.h"
#include "fuzz/FuzzQuietLog.h"

// The kind is told by the input's first bytes, as for a content file. The limits are smaller than the
// game's so that an input claiming minutes of sound is refused in a few milliseconds, not decoded.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::QuietLog quiet;
    engine::AudioDecoder::Limits limits;
    limits.fileBytes = std::size_t{1} << 20;
    limits.samples = std::size_t{1} << 20;
    const std::span<const std::uint8_t> bytes(data, size);
    std::shared_ptr<engine::AudioClip> clip = engine::AudioDecoder::Decode("fuzz", bytes, limits);
    if (clip != nullptr) {
        // A clip is whole frames of 1 to 8 channels, within the limits, or nothing.
        const std::size_t samples = clip->Samples().size();
        if (clip->Channels() < 1 || clip->Channels() > 8 || clip->SampleRate() < 1 ||
            samples > limits.samples || samples % static_cast<std::size_t>(clip->Channels()) != 0) {
            __builtin_trap();
        }
    } else if (quiet.Sink().Count(engine::LogLevel::Warning) == 0) {
        __builtin_trap(); // a refusal always says why
    }
    return 0;
}
