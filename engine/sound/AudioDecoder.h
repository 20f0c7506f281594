/** @file AudioDecoder.h Turns WAV and Ogg Vorbis files into audio clips with their samples. */
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/media/AudioClip.h"

namespace engine {

// WAV: integer PCM of 8, 16, 24 or 32 bits and IEEE float of 32 or 64 bits, plain or in the extensible
// format, any number of channels up to 8. Ogg Vorbis through stb_vorbis. Samples become 16-bit, channels and
// rate stay as they are (the mixer resamples). The kind is told by the bytes, not by the name.
//
// A file that cannot be played whole gives null and one warning naming it and saying what is wrong, and
// where in the file for a WAV; nothing is half-decoded.
class AudioDecoder {
public:
    AudioDecoder() = delete;

    [[nodiscard]] static std::shared_ptr<AudioClip> Decode(std::string name,
                                                           std::span<const std::uint8_t> bytes);
    [[nodiscard]] static std::shared_ptr<AudioClip> DecodeWav(std::string name,
                                                              std::span<const std::uint8_t> bytes);
    [[nodiscard]] static std::shared_ptr<AudioClip> DecodeVorbis(std::string name,
                                                                 std::span<const std::uint8_t> bytes);
    // Named after the file, without its folder and extension; warnings name the path.
    [[nodiscard]] static std::shared_ptr<AudioClip> LoadFile(const std::string& path);
};

} // namespace engine
