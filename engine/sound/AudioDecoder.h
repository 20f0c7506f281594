/** @file AudioDecoder.h Turns WAV and Ogg Vorbis files into audio clips with their samples. */
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/media/AudioClip.h"

namespace engine {

// What one sound may be, at most; content is outside input.
struct AudioDecodeLimits {
    // A file's own size, in bytes: 64 MiB, several times the longest song.
    std::size_t fileBytes = std::size_t{64} << 20;
    // Decoded 16-bit samples, all channels counted: 64 Mi samples are 128 MiB, 12 minutes of 44.1 kHz
    // stereo. A few kilobytes of Vorbis can claim hours of silence; this is what bounds them.
    std::size_t samples = std::size_t{64} << 20;
};

// WAV: integer PCM of 8, 16, 24 or 32 bits and IEEE float of 32 or 64 bits, plain or in the extensible
// format, any number of channels up to 8. Ogg Vorbis through libvorbisfile, the reference decoder (one
// logical stream, not chained ones). Samples become 16-bit, channels and rate stay as they are (the mixer
// resamples). The kind is told by the bytes, not by the name.
//
// A file that cannot be played whole gives null and one warning naming it and saying what is wrong, and
// where in the file for a WAV; nothing is half-decoded. Content is outside input: a file past the limits
// is refused before it is decoded, or as soon as its samples pass them.
class AudioDecoder {
public:
    using Limits = AudioDecodeLimits;

    AudioDecoder() = delete;

    [[nodiscard]] static std::shared_ptr<AudioClip>
    Decode(std::string name, std::span<const std::uint8_t> bytes, const Limits& limits = {});
    [[nodiscard]] static std::shared_ptr<AudioClip>
    DecodeWav(std::string name, std::span<const std::uint8_t> bytes, const Limits& limits = {});
    [[nodiscard]] static std::shared_ptr<AudioClip>
    DecodeVorbis(std::string name, std::span<const std::uint8_t> bytes, const Limits& limits = {});
    // Named after the file, without its folder and extension; warnings name the path. Only a regular file
    // is read (a FIFO, a device or a folder is refused with a warning, never waited on).
    [[nodiscard]] static std::shared_ptr<AudioClip> LoadFile(const std::string& path,
                                                             const Limits& limits = {});
};

} // namespace engine
