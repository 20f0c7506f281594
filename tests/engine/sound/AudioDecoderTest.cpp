/** @file AudioDecoderTest.cpp WAV and Ogg Vorbis decoding, broken files, and loading a folder of clips. */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "engine/sound/AudioDecoder.h"
#include "engine/sound/AudioLibrary.h"
#include "tests/support/EngineTest.h"
#include "tests/support/TempFolder.h"

namespace {

using engine::AudioClip;
using engine::AudioDecoder;
using Bytes = std::vector<std::uint8_t>;

// Made once with libvorbisenc (quality 0.4, stream serial 20261223): 0.5 s at 22050 Hz, a 440 Hz sine at half
// scale on the left and a 660 Hz one on the right.
const std::filesystem::path kStereoTone =
    std::filesystem::path(__FILE__).parent_path() / "data" / "stereo_tone.ogg";

// A mutation of the tone that stb_vorbis, the decoder the game used before, answered by corrupting its heap
// ("free(): invalid pointer" while opening it); kept as a seed of the sound decoders' fuzz target.
const std::filesystem::path kMalformedVorbis =
    std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path() / "fuzz" /
    "seeds" / "sound_decoders" / "malformed_vorbis_header.ogg";

// Appends the low byte first, the order in which WAV stores its numbers, so 0xFFFE becomes FE FF.
// Bits above the lowest 16 are dropped.
void Put16(Bytes& out, unsigned value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

void Put32(Bytes& out, std::uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// Builds one chunk: a four-byte id, the body's size and the body. `id` must have at least four
// characters, because exactly four are copied. The largest 32-bit value as `declared` means "use
// the real size"; another value is written as it is, so a 4-byte body can claim 1000 bytes.
Bytes Chunk(const char* id, const Bytes& body,
            std::uint32_t declared = std::numeric_limits<std::uint32_t>::max()) {
    Bytes out(id, id + 4);
    Put32(out, declared != std::numeric_limits<std::uint32_t>::max()
                   ? declared
                   : static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    // An odd body is followed by one zero byte that the size field does not count: three bytes of
    // "LIST" take 8 + 3 + 1 = 12 bytes in the file but declare 3.
    if (body.size() % 2 == 1) {
        out.push_back(0);
    }
    return out;
}

// Makes a plain 16-byte fmt body. A negative `blockAlign` derives the frame size from channels and
// bits, 2 x 16 / 8 = 4 for 16-bit stereo. The division rounds down, so 12-bit mono would give 1;
// that row passes 2 itself.
Bytes Format(unsigned code, unsigned channels, std::uint32_t rate, unsigned bits, int blockAlign = -1) {
    const unsigned align = blockAlign >= 0 ? static_cast<unsigned>(blockAlign) : channels * bits / 8;
    Bytes body;
    Put16(body, code);
    Put16(body, channels);
    Put32(body, rate);
    Put32(body, rate * align);
    Put16(body, align);
    Put16(body, bits);
    return Chunk("fmt ", body);
}

// Makes the 40-byte form of the fmt body: the 16 plain bytes, a 2-byte length and 22 more. The
// plain code field holds 0xFFFE, and the code that tells integers (1) from floats (3) moves to
// `subFormat`, the first two bytes of the GUID.
Bytes Extensible(unsigned subFormat, unsigned channels, std::uint32_t rate, unsigned bits) {
    Bytes body;
    Put16(body, 0xFFFE);
    Put16(body, channels);
    Put32(body, rate);
    Put32(body, rate * channels * bits / 8);
    Put16(body, channels * bits / 8);
    Put16(body, bits);
    // Counts the bytes after this field: 2 + 4 + 2 + 14 = 22. It has to change with the fields
    // below.
    Put16(body, 22);
    Put16(body, bits);
    Put32(body, 3);
    Put16(body, subFormat);
    const std::uint8_t guidRest[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                       0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    body.insert(body.end(), guidRest, guidRest + 14);
    return Chunk("fmt ", body);
}

// Wraps the chunks in an outer chunk, so that the outer size is worked out from all that is
// inside, pad bytes included. The first inner chunk starts at byte 12, after "RIFF", the size and
// `kind`; the byte offsets in the expected warnings count on that.
Bytes Riff(const std::vector<Bytes>& chunks, const char* kind = "WAVE") {
    Bytes body(kind, kind + 4);
    for (const Bytes& chunk : chunks) {
        body.insert(body.end(), chunk.begin(), chunk.end());
    }
    return Chunk("RIFF", body);
}

Bytes Samples16(const std::vector<std::int16_t>& samples) {
    Bytes out;
    for (std::int16_t s : samples) {
        // The cast keeps the two's complement bits: -1000 becomes 0xFC18 and is written as 18 FC.
        Put16(out, static_cast<std::uint16_t>(s));
    }
    return out;
}

// Copies the values as they lie in memory, so the result matches WAV's byte order on a
// little-endian machine. T must be trivially copyable.
template <class T> Bytes Raw(const std::vector<T>& values) {
    Bytes out(values.size() * sizeof(T));
    std::memcpy(out.data(), values.data(), out.size());
    return out;
}

// Counts the sign changes between neighbouring frames of one channel. Zero counts as positive, so
// -1, 0, 1 is one crossing and not two. A clip of fewer than two frames gives 0.
int ZeroCrossings(const AudioClip& clip, int channel) {
    const auto& s = clip.Samples();
    int crossings = 0;
    for (std::int64_t f = 1; f < clip.Frames(); ++f) {
        const auto at = [&](std::int64_t frame) {
            // Samples are interleaved: frame 10 of the right channel of a stereo clip is at 10 x 2
            // + 1 = 21.
            return s[static_cast<std::size_t>(frame * clip.Channels() + channel)];
        };
        crossings += (at(f - 1) < 0) != (at(f) < 0) ? 1 : 0;
    }
    return crossings;
}

// A file that can't be read gives empty bytes rather than a failure, which is why tests check the
// size before they blame the decoder.
Bytes ReadFile(const std::filesystem::path& path) {
    const std::optional<std::string> text = engine::test::TempFolder::Read(path.string());
    return text ? Bytes(text->begin(), text->end()) : Bytes{};
}

class AudioDecoderTest : public testing_support::EngineTest {};

TEST_F(AudioDecoderTest, EveryWavSampleFormatBecomesTheSame16BitSamples) {
    struct Row {
        const char* name;
        Bytes file;
        int channels;
        int rate;
        std::vector<std::int16_t> samples;
    };
    // The expected numbers follow from scaling to 16 bits. An 8-bit sample is (value - 128) x 256,
    // so 255 gives 32512 and 192 gives 16384. A 24-bit sample drops its lowest byte: 34 12 00 is
    // 0x001234 and leaves 0x0012, or 18. A float is multiplied by 32768, so 0.5 gives 16384, while
    // 2.0 is held at 32767.
    const std::vector<Row> rows = {
        {"16-bit mono",
         Riff({Format(1, 1, 22050, 16), Chunk("data", Samples16({0, 1000, -1000, 32767, -32768}))}),
         1,
         22050,
         {0, 1000, -1000, 32767, -32768}},
        {"8-bit, unsigned around 128",
         Riff({Format(1, 1, 8000, 8), Chunk("data", {128, 255, 0, 192})}),
         1,
         8000,
         {0, 32512, -32768, 16384}},
        {"24-bit keeps its top 16 bits",
         Riff({Format(1, 1, 48000, 24),
               Chunk("data", {0x00, 0x00, 0x80, 0xFF, 0xFF, 0x7F, 0x34, 0x12, 0x00})}),
         1,
         48000,
         {-32768, 32767, 18}},
        {"32-bit integers",
         Riff({Format(1, 1, 44100, 32), Chunk("data", Raw<std::int32_t>({0x12345678, INT32_MIN}))}),
         1,
         44100,
         {0x1234, -32768}},
        {"32-bit float, clamped, with a NaN as silence",
         Riff({Format(3, 1, 44100, 32), Chunk("data", Raw<float>({0.5f, -1.0f, 2.0f, std::nanf("")}))}),
         1,
         44100,
         {16384, -32768, 32767, 0}},
        {"64-bit float",
         Riff({Format(3, 1, 44100, 64), Chunk("data", Raw<double>({0.25, -0.25}))}),
         1,
         44100,
         {8192, -8192}},
        {"extensible 16-bit stereo",
         Riff({Extensible(1, 2, 44100, 16), Chunk("data", Samples16({1, -1, 2, -2}))}),
         2,
         44100,
         {1, -1, 2, -2}},
        {"extensible float",
         Riff({Extensible(3, 1, 22050, 32), Chunk("data", Raw<float>({0.5f}))}),
         1,
         22050,
         {16384}},
        {"other chunks, odd-sized ones padded, are skipped",
         Riff({Chunk("LIST", {'a', 'b', 'c'}), Format(1, 1, 22050, 16), Chunk("fact", {1, 2, 3, 4, 5}),
               Chunk("data", Samples16({7, 8}))}),
         1,
         22050,
         {7, 8}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::shared_ptr<AudioClip> clip = AudioDecoder::Decode("clip", row.file);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->Channels(), row.channels);
        EXPECT_EQ(clip->SampleRate(), row.rate);
        EXPECT_EQ(clip->Samples(), row.samples);
        // `samples` counts every channel, so dividing by the channels gives frames: the stereo row
        // has 4 / 2 = 2 frames, lasting 2 / 44100 s.
        EXPECT_FLOAT_EQ(clip->Length(), static_cast<float>(row.samples.size() / row.channels) / row.rate);
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, ""), 0);
}

TEST_F(AudioDecoderTest, ABrokenWavIsRefusedWholeWithOneWarningSayingWhereAndWhat) {
    const Bytes two = Samples16({1, 2});
    struct Row {
        const char* name;
        Bytes file;
        const char* warning;
    };
    // Offsets name the start of the chunk's header, not of its body. With a plain fmt chunk first,
    // the data chunk starts at 12 + 8 + 16 = 36. With the data first, it starts at 12.
    const std::vector<Row> rows = {
        {"not RIFF at all", Bytes{'R', 'I', 'F', 'X', 0, 0, 0, 0}, "neither a WAV nor an Ogg file"},
        {"RIFF but not WAVE", Riff({Format(1, 1, 8000, 16), Chunk("data", two)}, "AVI "),
         "at byte 0: not a RIFF WAVE file"},
        {"no fmt before the data", Riff({Chunk("data", two), Format(1, 1, 8000, 16)}),
         "at byte 12: the data chunk comes before"},
        {"no data", Riff({Format(1, 1, 8000, 16)}), "no data chunk"},
        {"no chunks at all", Riff({}), "no fmt chunk"},
        {"a chunk longer than the file", Riff({Format(1, 1, 8000, 16), Chunk("data", two, 1000)}),
         "at byte 36: a chunk of 1000 bytes runs past the end of the file"},
        {"compressed samples", Riff({Format(2, 1, 8000, 4), Chunk("data", two)}),
         "format 2 with 4-bit samples is not PCM"},
        {"12-bit samples", Riff({Format(1, 1, 8000, 12, 2), Chunk("data", two)}), "is not PCM"},
        {"no channels", Riff({Format(1, 0, 8000, 16), Chunk("data", two)}), "0 channels, not 1 to 8"},
        {"nine channels", Riff({Format(1, 9, 8000, 16), Chunk("data", two)}), "9 channels"},
        {"a sample rate of 0", Riff({Format(1, 1, 0, 16), Chunk("data", two)}), "a sample rate of 0"},
        {"frames of the wrong size", Riff({Format(1, 2, 8000, 16, 2), Chunk("data", two)}),
         "frames of 2 bytes for 2 channels"},
        {"part of a frame at the end", Riff({Format(1, 2, 8000, 16), Chunk("data", Samples16({1, 2, 3}))}),
         "6 bytes are not whole frames of 4 bytes"},
        {"a short fmt chunk", Riff({Chunk("fmt ", {1, 0, 1, 0}), Chunk("data", two)}), "fewer than 16"},
        {"a short extensible fmt chunk",
         Riff({Chunk("fmt ", {0xFE, 0xFF, 1, 0, 0x40, 0x1F, 0, 0, 0x80, 0x3E, 0, 0, 2, 0, 16, 0, 0, 0}),
               Chunk("data", two)}),
         "fewer than 40"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Without this, the warnings of earlier rows would be counted in this one, as they all
        // name the same sound.
        log.Clear();
        EXPECT_EQ(AudioDecoder::Decode("broken.wav", row.file), nullptr);
        EXPECT_EQ(log.Count(engine::LogLevel::Warning, row.warning), 1);
        // The line above finds the expected text; this one makes sure that no second warning with
        // other words was logged for the same file.
        EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Sound \"broken.wav\""), 1);
    }
}

TEST_F(AudioDecoderTest, OggVorbisDecodesToItsChannelsRateLengthAndTones) {
    const Bytes file = ReadFile(kStereoTone);
    ASSERT_FALSE(file.empty()) << kStereoTone;
    std::shared_ptr<AudioClip> clip = AudioDecoder::Decode("tone", file);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Channels(), 2);
    EXPECT_EQ(clip->SampleRate(), 22050);
    // 0.5 s x 22050 Hz = 11025 frames; padding left over from the codec's blocks would make it
    // longer.
    EXPECT_EQ(clip->Frames(), 11025);
    EXPECT_FLOAT_EQ(clip->Length(), 0.5f);
    // A sine crosses zero twice per period: 440 and 660 crossings in half a second, give or take the ends.
    EXPECT_NEAR(ZeroCrossings(*clip, 0), 440, 3);
    // The two tones differ so that swapped or mixed channels fail here.
    EXPECT_NEAR(ZeroCrossings(*clip, 1), 660, 3);
    std::int16_t peak = 0;
    for (std::int16_t s : clip->Samples()) {
        peak = std::max<std::int16_t>(peak, static_cast<std::int16_t>(std::abs(s)));
    }
    EXPECT_NEAR(peak, 16384, 1200) << "half scale, within what the lossy coding adds";
}

TEST_F(AudioDecoderTest, ABrokenOggIsRefusedWithAWarning) {
    const Bytes file = ReadFile(kStereoTone);
    ASSERT_GT(file.size(), 200u);
    // The first is a real stream cut off after 100 bytes, the second only the "OggS" marker
    // followed by junk. Both start like Ogg, so they must get the Ogg warning and not the one for
    // a file of unknown kind.
    const std::vector<Bytes> broken = {Bytes(file.begin(), file.begin() + 100),
                                       Bytes{'O', 'g', 'g', 'S', 1, 2, 3, 4}};
    for (const Bytes& bytes : broken) {
        log.Clear();
        EXPECT_EQ(AudioDecoder::Decode("broken.ogg", bytes), nullptr);
        EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Sound \"broken.ogg\": not an Ogg Vorbis stream"), 1);
    }
}

TEST_F(AudioDecoderTest, AMalformedOggThatCorruptedMemoryBeforeIsRefusedOrDecodedSafely) {
    const Bytes file = ReadFile(kMalformedVorbis);
    ASSERT_FALSE(file.empty()) << kMalformedVorbis;
    std::shared_ptr<AudioClip> clip = AudioDecoder::Decode("malformed.ogg", file);
    // Either result passes. A refusal must be logged once, and a decoded clip must be stereo with
    // whole frames, which means an even number of samples.
    if (clip == nullptr) {
        EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Sound \"malformed.ogg\""), 1);
    } else {
        EXPECT_EQ(clip->Channels(), 2);
        EXPECT_EQ(clip->Samples().size() % 2, 0u);
    }
}

TEST_F(AudioDecoderTest, SoundsPastTheLimitsAreRefusedBeforeTheyFillMemory) {
    const Bytes tone = ReadFile(kStereoTone);
    const Bytes wav = Riff({Format(1, 1, 22050, 16), Chunk("data", Samples16({1, 2, 3, 4, 5, 6}))});
    struct Row {
        const char* name;
        // A reference, so `tone` and `wav` must outlive the rows.
        const Bytes& file;
        AudioDecoder::Limits limits;
        const char* warning;
    };
    // The first limit is the file's size in bytes, the second the decoded samples over all
    // channels. The WAV file has 12 + 24 + 8 + 12 = 56 bytes and 6 samples, so 20 and 5 each trip
    // one check while the other limit leaves ample room.
    const Row rows[] = {
        {"an Ogg file too big", tone, {100, 1u << 20}, "bytes, more than the 100 a sound may have"},
        {"an Ogg file that decodes to too much", tone, {1u << 20, 1000}, "more than 1000 samples"},
        {"a WAV file too big", wav, {20, 1u << 20}, "bytes, more than the 20 a sound may have"},
        {"a WAV file with too many samples", wav, {1u << 20, 5}, "more than 5 samples"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        log.Clear();
        EXPECT_EQ(AudioDecoder::Decode("big", row.file, row.limits), nullptr);
        EXPECT_EQ(log.Count(engine::LogLevel::Warning, row.warning), 1);
    }
    // Within them both decode.
    EXPECT_NE(AudioDecoder::Decode("tone", tone, {tone.size(), 22050}), nullptr);
    // Both limits are inclusive: 6 samples pass a limit of 6 and fail one of 5. The tone above
    // passes at 22050 because its 11025 frames have two samples each.
    EXPECT_NE(AudioDecoder::Decode("wav", wav, {wav.size(), 6}), nullptr);
}

TEST_F(AudioDecoderTest, AFifoOrAFolderNamedLikeASoundIsRefusedNotWaitedOn) {
    engine::test::TempFolder folder;
    // Opening a FIFO to read normally blocks until someone opens it to write, and nobody does
    // here. A loader that opened the path before checking its type would hang the test instead of
    // failing it.
    ASSERT_EQ(::mkfifo(folder.File("pipe.wav").c_str(), 0600), 0);
    std::filesystem::create_directory(folder.File("dir.ogg"));
    EXPECT_EQ(AudioDecoder::LoadFile(folder.File("pipe.wav")), nullptr);
    EXPECT_EQ(AudioDecoder::LoadFile(folder.File("dir.ogg")), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "not a regular file"), 2);
}

TEST_F(AudioDecoderTest, AFolderLoadsItsSoundFilesByNameAndLeavesOutWhatDoesNotDecode) {
    engine::test::TempFolder folder;
    const Bytes wav = Riff({Format(1, 1, 22050, 16), Chunk("data", Samples16({5, 6, 7}))});
    engine::test::TempFolder::Write(folder.File("door_open.wav"), std::string(wav.begin(), wav.end()));
    // The capital extension checks that case doesn't matter when files are picked, and that the
    // clip's name is the file name without it.
    std::filesystem::copy_file(kStereoTone, folder.File("bell.OGG"));
    engine::test::TempFolder::Write(folder.File("broken.wav"), "RIFF");
    engine::test::TempFolder::Write(folder.File("notes.txt"), "not a sound");
    // A folder with a sound's extension must not be counted or loaded, so of the five entries only
    // door_open and bell remain.
    std::filesystem::create_directory(folder.File("more.wav"));

    engine::AudioLibrary library;
    EXPECT_EQ(library.LoadFolder(folder.Path()), 2);
    ASSERT_NE(library.Get("door_open"), nullptr);
    EXPECT_EQ(library.Get("door_open")->Name(), "door_open");
    EXPECT_EQ(library.Get("door_open")->Samples(), (std::vector<std::int16_t>{5, 6, 7}));
    ASSERT_NE(library.Get("bell"), nullptr);
    EXPECT_EQ(library.Get("bell")->Channels(), 2);
    EXPECT_EQ(library.Get("broken"), nullptr);
    EXPECT_EQ(library.Get("notes"), nullptr);
    EXPECT_EQ(library.Clips().size(), 2u);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "broken.wav"), 1) << "the path is named";

    // A clip loaded again under the same name replaces the first.
    std::shared_ptr<AudioClip> first = library.Get("door_open");
    EXPECT_EQ(library.LoadFolder(folder.Path()), 2);
    // `first` keeps the old clip alive, so the new one can't be given the same address and the
    // comparison means something.
    EXPECT_NE(library.Get("door_open"), first);

    // A missing folder gives 0 and one warning of its own; a missing file gives null and a
    // different one.
    EXPECT_EQ(library.LoadFolder(folder.File("missing")), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Sound folder"), 1);
    EXPECT_EQ(AudioDecoder::LoadFile(folder.File("missing.wav")), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "missing.wav\" could not be read"), 1);
}

} // namespace
