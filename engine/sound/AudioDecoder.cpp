/** @file AudioDecoder.cpp */
#include "engine/sound/AudioDecoder.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sys/stat.h>
#include <vector>

#include "engine/runtime/Log.h"

namespace engine {

namespace {

// Turns the bytes of a WAV or Ogg Vorbis sound into interleaved 16-bit samples and hands them to
// AudioClip::FromSamples. The public entry points end in Wav or Vorbis, directly or through Any,
// which picks one by the first four bytes; LoadFile first reads the file into memory. WavReader
// walks the chunks and needs a valid Format before it converts samples, while Vorbis lets
// libvorbisfile pull its input from a MemoryStream through the Stream callbacks. The step that
// fails logs the reason and null travels back up, so a caller need not log again.
constexpr int kMaximumChannels = 8;
constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
// This code only says that the real one stands further on in the fmt chunk. ReadFormat replaces
// it, so Convert never meets it.
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

using Bytes = std::span<const std::uint8_t>;

// Little-endian on any machine, and `at` needs no alignment. Nothing is checked here: the caller
// must know that four bytes exist at `at`. The casts come before the shifts because a byte of 0x80
// or more shifted by 24 does not fit a signed int.
std::uint32_t ReadU32(Bytes bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// Also unchecked, for two bytes: 0x44 followed by 0xAC gives 0xAC44, which is 44100.
std::uint16_t ReadU16(Bytes bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// False when fewer than four bytes are left, so it may be asked of input of any length, even none.
bool HasTag(Bytes bytes, std::size_t at, const char* tag) {
    return bytes.size() >= at + 4 && std::memcmp(bytes.data() + at, tag, 4) == 0;
}

// Full scale is 1.0: 0.5 becomes 16384 and -1.0 becomes -32768, while 1.0 would be 32768 and is
// clamped to 32767. Callers replace NaN and infinity first, because lround has no specified result
// for them.
std::int16_t FromFloat(double value) {
    // The mixer divides by 32768, so a 16-bit sample survives the trip there and back unchanged.
    return static_cast<std::int16_t>(std::clamp(std::lround(value * 32768.0), -32768L, 32767L));
}

// The fmt chunk's fields. Once ReadFormat has returned true, code is kFormatPcm or kFormatFloat,
// and blockAlign is the size in bytes of one frame, all channels together.
struct Format {
    std::uint16_t code = 0;
    int channels = 0;
    int sampleRate = 0;
    int blockAlign = 0;
    int bits = 0;
};

// One sample of `format` at `at`, as 16 bits.
std::int16_t Convert(const Format& format, Bytes bytes, std::size_t at) {
    if (format.code == kFormatFloat) {
        if (format.bits == 32) {
            const std::uint32_t raw = ReadU32(bytes, at);
            float value;
            // Copying the bits is the defined way to read them as a float; a pointer cast would
            // break the aliasing rules.
            std::memcpy(&value, &raw, sizeof value);
            // NaN or infinity turns into silence for this one sample; the rest of the file still
            // plays.
            return FromFloat(std::isfinite(value) ? value : 0.0f);
        }
        // The low half comes first. The high half is widened before the shift, since shifting a
        // 32-bit value by 32 is undefined.
        const std::uint64_t raw = ReadU32(bytes, at) | static_cast<std::uint64_t>(ReadU32(bytes, at + 4))
                                                           << 32;
        double value;
        std::memcpy(&value, &raw, sizeof value);
        return FromFloat(std::isfinite(value) ? value : 0.0);
    }
    switch (format.bits) {
    case 8:
        // 8-bit WAV samples are unsigned with silence at 128: 128 becomes 0, 0 becomes -32768 and
        // 255 becomes 32512.
        return static_cast<std::int16_t>((bytes[at] - 128) * 256);
    case 16:
        return static_cast<std::int16_t>(ReadU16(bytes, at));
    case 24:
        // The top 16 of the 24 bits.
        return static_cast<std::int16_t>(bytes[at + 1] | bytes[at + 2] << 8);
    default:
        // This is 32-bit PCM, as ReadFormat lets no other size through. The top 16 bits are kept:
        // 0x12345678 becomes 0x1234.
        return static_cast<std::int16_t>(ReadU16(bytes, at + 2));
    }
}

// Keeps a reference to the name and a view of the bytes, so both must outlive it. Wav uses it as a
// temporary inside one expression.
class WavReader {
public:
    WavReader(const std::string& where, Bytes bytes) : where_(where), bytes_(bytes) {}

    // Walks the chunks up to the first data chunk and skips the kinds it does not know. `format`
    // is filled on the way and is complete only when samples are returned.
    std::optional<std::vector<std::int16_t>> Read(Format& format) {
        if (bytes_.size() < 12 || !HasTag(bytes_, 0, "RIFF") || !HasTag(bytes_, 8, "WAVE")) {
            return Fail(0, "not a RIFF WAVE file");
        }
        bool haveFormat = false;
        std::size_t at = 12;
        // A chunk header is eight bytes, a tag and a size; a shorter remainder ends the walk.
        while (at + 8 <= bytes_.size()) {
            const std::uint32_t size = ReadU32(bytes_, at + 4);
            const std::size_t body = at + 8;
            // Written as a subtraction because body is at most the file's size, so it cannot wrap,
            // while body + size could with a 32-bit size_t. ReadFormat and ReadSamples rely on
            // this check and do not test against the end of the file themselves.
            if (size > bytes_.size() - body) {
                return Fail(at,
                            "a chunk of " + std::to_string(size) + " bytes runs past the end of the file");
            }
            if (HasTag(bytes_, at, "fmt ")) {
                if (!ReadFormat(body, size, format)) {
                    return std::nullopt;
                }
                haveFormat = true;
            } else if (HasTag(bytes_, at, "data")) {
                if (!haveFormat) {
                    return Fail(at, "the data chunk comes before any fmt chunk");
                }
                return ReadSamples(at, size, format);
            }
            // Chunks are padded to an even size.
            at = body + size + (size & 1U);
        }
        return Fail(at, haveFormat ? "no data chunk" : "no fmt chunk");
    }

private:
    // Here `at` is the chunk's body, so these warnings name a byte eight further on than those
    // that name the chunk itself. The reason for a false result is already logged.
    bool ReadFormat(std::size_t at, std::uint32_t size, Format& format) {
        if (size < 16) {
            Fail(at, "the fmt chunk has " + std::to_string(size) + " bytes, fewer than 16");
            return false;
        }
        format.code = ReadU16(bytes_, at);
        format.channels = ReadU16(bytes_, at + 2);
        // Capped so that the cast to int cannot turn negative: 0xFFFFFFFF becomes 1073741824.
        format.sampleRate = static_cast<int>(std::min<std::uint32_t>(ReadU32(bytes_, at + 4), 1U << 30));
        format.blockAlign = ReadU16(bytes_, at + 12);
        format.bits = ReadU16(bytes_, at + 14);
        if (format.code == kFormatExtensible) {
            // The sub-format lies beyond the 16 bytes checked above, so the longer size must be
            // sure before it is read.
            if (size < 40) {
                Fail(at, "the extensible fmt chunk has " + std::to_string(size) + " bytes, fewer than 40");
                return false;
            }
            // The sub-format's first two bytes are the plain format code.
            format.code = ReadU16(bytes_, at + 24);
        }
        const bool pcm = format.code == kFormatPcm &&
                         (format.bits == 8 || format.bits == 16 || format.bits == 24 || format.bits == 32);
        const bool floating = format.code == kFormatFloat && (format.bits == 32 || format.bits == 64);
        if (!pcm && !floating) {
            Fail(at, "format " + std::to_string(format.code) + " with " + std::to_string(format.bits) +
                         "-bit samples is not PCM of 8, 16, 24 or 32 bits or float of 32 or 64 bits");
            return false;
        }
        if (format.channels < 1 || format.channels > kMaximumChannels) {
            Fail(at,
                 std::to_string(format.channels) + " channels, not 1 to " + std::to_string(kMaximumChannels));
            return false;
        }
        if (format.sampleRate < 1) {
            Fail(at, "a sample rate of 0");
            return false;
        }
        // Samples must be packed without padding: 24-bit stereo needs 2 x 24 / 8 = 6 bytes, and a
        // file that says 8 is refused. ReadSamples steps by bits / 8 and divides by blockAlign, so
        // it depends on this, and on the frame not being 0 bytes.
        if (format.blockAlign != format.channels * format.bits / 8) {
            Fail(at, "frames of " + std::to_string(format.blockAlign) + " bytes for " +
                         std::to_string(format.channels) + " channels of " + std::to_string(format.bits) +
                         " bits");
            return false;
        }
        return true;
    }

    // Here `at` is the chunk's header, which is why the samples start at at + 8.
    std::optional<std::vector<std::int16_t>> ReadSamples(std::size_t at, std::uint32_t size,
                                                         const Format& format) {
        const auto frameBytes = static_cast<std::size_t>(format.blockAlign);
        if (size % frameBytes != 0) {
            return Fail(at, "the data chunk's " + std::to_string(size) + " bytes are not whole frames of " +
                                std::to_string(frameBytes) + " bytes");
        }
        const std::size_t sampleBytes = static_cast<std::size_t>(format.bits) / 8;
        // One entry for each channel of each frame: 12 bytes of 24-bit stereo are 2 frames, so 4
        // samples.
        std::vector<std::int16_t> samples(size / sampleBytes);
        const std::size_t body = at + 8;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            samples[i] = Convert(format, bytes_, body + i * sampleBytes);
        }
        return samples;
    }

    // Returning nullopt lets Read and ReadSamples log and leave in one statement; ReadFormat
    // ignores the result and returns false itself.
    std::nullopt_t Fail(std::size_t at, const std::string& what) const {
        Log::Warning("Sound \"" + where_ + "\" at byte " + std::to_string(at) + ": " + what);
        return std::nullopt;
    }

    const std::string& where_;
    Bytes bytes_;
};

std::shared_ptr<AudioClip> Wav(std::string name, const std::string& where, Bytes bytes,
                               const AudioDecoder::Limits& limits) {
    if (bytes.size() > limits.fileBytes) {
        Log::Warning("Sound \"" + where + "\": " + std::to_string(bytes.size()) + " bytes, more than the " +
                     std::to_string(limits.fileBytes) + " a sound may have");
        return nullptr;
    }
    Format format;
    std::optional<std::vector<std::int16_t>> samples = WavReader(where, bytes).Read(format);
    if (!samples) {
        return nullptr;
    }
    // Separate from the byte limit, since a sample takes one byte in 8-bit PCM but eight in 64-bit
    // float, and a caller may set the two limits apart.
    if (samples->size() > limits.samples) {
        Log::Warning("Sound \"" + where + "\": more than " + std::to_string(limits.samples) +
                     " samples, the most a sound may have");
        return nullptr;
    }
    return AudioClip::FromSamples(std::move(name), format.channels, format.sampleRate, std::move(*samples));
}

// libvorbisfile reads through these callbacks from the bytes in memory; it never sees a file of its own.
struct MemoryStream {
    Bytes bytes;
    // Stays between 0 and bytes.size(): StreamRead stops at the end and StreamSeek refuses to
    // leave that range. The subtraction in StreamRead would wrap otherwise.
    std::size_t at = 0;
};

// Behaves like fread: it returns the number of whole items copied, and 0 at the end.
std::size_t StreamRead(void* into, std::size_t size, std::size_t count, void* source) {
    auto& stream = *static_cast<MemoryStream*>(source);
    if (size == 0) {
        return 0;
    }
    // With 10 bytes left, a request for 5 items of 4 bytes gives 2 items and moves on by 8; the
    // last 2 bytes stay unread.
    const std::size_t items = std::min(count, (stream.bytes.size() - stream.at) / size);
    std::memcpy(into, stream.bytes.data() + stream.at, items * size);
    stream.at += items * size;
    return items;
}

// Behaves like fseek: 0 when it moved, -1 with the position unchanged when it did not.
int StreamSeek(void* source, ogg_int64_t offset, int whence) {
    auto& stream = *static_cast<MemoryStream*>(source);
    const auto size = static_cast<ogg_int64_t>(stream.bytes.size());
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR) {
        base = static_cast<ogg_int64_t>(stream.at);
    } else if (whence == SEEK_END) {
        base = size;
    } else if (whence != SEEK_SET) {
        return -1;
    }
    // Compared before anything is added, so a huge offset cannot overflow. With 100 bytes and a
    // base of 40, offsets from -40 to 60 pass; 60 lands exactly on the end, which is a valid
    // position.
    if (offset < -base || offset > size - base) {
        return -1;
    }
    stream.at = static_cast<std::size_t>(base + offset);
    return 0;
}

long StreamTell(void* source) {
    return static_cast<long>(static_cast<MemoryStream*>(source)->at);
}

std::shared_ptr<AudioClip> Vorbis(std::string name, const std::string& where, Bytes bytes,
                                  const AudioDecoder::Limits& limits) {
    // Gives nullptr, so each refusal below can log and return in one statement.
    auto refuse = [&where](const std::string& what) {
        Log::Warning("Sound \"" + where + "\": " + what);
        return nullptr;
    };
    if (bytes.size() > limits.fileBytes) {
        return refuse(std::to_string(bytes.size()) + " bytes, more than the " +
                      std::to_string(limits.fileBytes) + " a sound may have");
    }
    MemoryStream stream{bytes, 0};
    // There is no close callback because the bytes belong to the caller.
    const ov_callbacks callbacks{StreamRead, StreamSeek, nullptr, StreamTell};
    OggVorbis_File file;
    // When opening fails, libvorbisfile has already cleaned up `file`. Closer is therefore made
    // only after success, and from then on it clears `file` on every way out.
    if (ov_open_callbacks(&stream, &file, nullptr, 0, callbacks) != 0) {
        return refuse("not an Ogg Vorbis stream that can be decoded");
    }
    struct Closer {
        OggVorbis_File* file;
        ~Closer() { ov_clear(file); }
    } closer{&file};
    // A chained file may change its channels or rate from one link to the next; a clip has one of each.
    if (ov_streams(&file) != 1) {
        return refuse("not an Ogg Vorbis stream that can be decoded: " + std::to_string(ov_streams(&file)) +
                      " chained streams");
    }
    const vorbis_info* info = ov_info(&file, -1);
    // These bounds come before the casts and the buffer size below, which depend on them: the rate
    // must fit an int and the channel count must be positive.
    if (info == nullptr || info->channels < 1 || info->channels > kMaximumChannels || info->rate < 1 ||
        info->rate > (1L << 30)) {
        return refuse(info == nullptr ? std::string("not an Ogg Vorbis stream that can be decoded")
                                      : std::to_string(info->channels) + " channels at " +
                                            std::to_string(info->rate) + " Hz");
    }
    const int channels = info->channels;
    const int sampleRate = static_cast<int>(info->rate);
    std::vector<std::int16_t> samples;
    // Room for 2048 frames whatever the channel count, as a frame takes 2 bytes per channel.
    std::vector<char> chunk(4096 * static_cast<std::size_t>(channels));
    int section = 0;
    for (;;) {
        // Little-endian signed 16-bit, whatever the machine: the samples are copied as they come.
        const long got = ov_read(&file, chunk.data(), static_cast<int>(chunk.size()), 0, 2, 1, &section);
        if (got == 0) {
            break;
        }
        if (got < 0 && got != OV_HOLE) {
            return refuse("not an Ogg Vorbis stream that can be decoded: damaged at sample " +
                          std::to_string(samples.size()));
        }
        if (got < 0) {
            continue; // a gap in the pages: libvorbisfile goes on after it
        }
        const std::size_t count = static_cast<std::size_t>(got) / 2;
        // Tested before the vector grows, so a small file that decodes to hours of sound is
        // stopped within one chunk of the limit.
        if (samples.size() + count > limits.samples) {
            return refuse("decodes to more than " + std::to_string(limits.samples) +
                          " samples, the most a sound may have");
        }
        const std::size_t before = samples.size();
        samples.resize(before + count);
        for (std::size_t i = 0; i < count; ++i) {
            const auto low = static_cast<unsigned char>(chunk[2 * i]);
            const auto high = static_cast<unsigned char>(chunk[2 * i + 1]);
            // 0x34 followed by 0x12 gives 0x1234. Without the unsigned casts a low byte of 0x80 or
            // more could be negative, and its sign bits would overwrite the high byte.
            samples[before + i] = static_cast<std::int16_t>(low | high << 8);
        }
    }
    // Whole frames only: a damaged last packet may stop part-way.
    samples.resize(samples.size() - samples.size() % static_cast<std::size_t>(channels));
    if (samples.empty()) {
        return refuse("not an Ogg Vorbis stream that can be decoded: no samples");
    }
    return AudioClip::FromSamples(std::move(name), channels, sampleRate, std::move(samples));
}

// The tag only chooses the decoder. A RIFF file that is not WAVE is still refused by WavReader,
// and the other decoder is not tried.
std::shared_ptr<AudioClip> Any(std::string name, const std::string& where, Bytes bytes,
                               const AudioDecoder::Limits& limits) {
    if (HasTag(bytes, 0, "RIFF")) {
        return Wav(std::move(name), where, bytes, limits);
    }
    if (HasTag(bytes, 0, "OggS")) {
        return Vorbis(std::move(name), where, bytes, limits);
    }
    Log::Warning("Sound \"" + where + "\": neither a WAV nor an Ogg file");
    return nullptr;
}

} // namespace

std::shared_ptr<AudioClip> AudioDecoder::Decode(std::string name, std::span<const std::uint8_t> bytes,
                                                const Limits& limits) {
    // A copy, because `name` is moved on towards the clip while warnings still need the text.
    // LoadFile passes its path here instead.
    const std::string where = name;
    return Any(std::move(name), where, bytes, limits);
}

std::shared_ptr<AudioClip> AudioDecoder::DecodeWav(std::string name, std::span<const std::uint8_t> bytes,
                                                   const Limits& limits) {
    const std::string where = name;
    return Wav(std::move(name), where, bytes, limits);
}

std::shared_ptr<AudioClip> AudioDecoder::DecodeVorbis(std::string name, std::span<const std::uint8_t> bytes,
                                                      const Limits& limits) {
    const std::string where = name;
    return Vorbis(std::move(name), where, bytes, limits);
}

std::shared_ptr<AudioClip> AudioDecoder::LoadFile(const std::string& path, const Limits& limits) {
    // Checked before it is opened: opening a FIFO waits for a writer that never comes, and a device or an
    // endless file would be read until memory runs out.
    std::ifstream file;
    struct stat status {};
    // stat follows symbolic links, so a link to a regular file is accepted.
    if (::stat(path.c_str(), &status) != 0) {
        Log::Warning("Sound \"" + path + "\" could not be read");
        return nullptr;
    }
    if (!S_ISREG(status.st_mode)) {
        Log::Warning("Sound \"" + path + "\" could not be read: not a regular file");
        return nullptr;
    }
    if (static_cast<std::uintmax_t>(status.st_size) > limits.fileBytes) {
        Log::Warning("Sound \"" + path + "\": " + std::to_string(status.st_size) + " bytes, more than the " +
                     std::to_string(limits.fileBytes) + " a sound may have");
        return nullptr;
    }
    file.open(path, std::ios::binary);
    if (!file) {
        Log::Warning("Sound \"" + path + "\" could not be read");
        return nullptr;
    }
    // No more than the size seen: a file that grows meanwhile is cut there, and the decoder refuses it.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(status.st_size));
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A short read sets the eof and fail bits but not bad, so a file that shrank after stat gets
    // past this test. The resize to gcount then drops the bytes that were never read.
    if (file.bad()) {
        Log::Warning("Sound \"" + path + "\" could not be read");
        return nullptr;
    }
    bytes.resize(static_cast<std::size_t>(file.gcount()));
    return Any(std::filesystem::path(path).stem().string(), path, bytes, limits);
}

} // namespace engine
