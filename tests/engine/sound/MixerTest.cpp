/** @file MixerTest.cpp The mixer's samples for known clips, and each source command on its voices. */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/media/AudioClip.h"
#include "engine/media/AudioCommand.h"
#include "engine/sound/Mixer.h"
#include "tests/support/EngineTest.h"

namespace {

using engine::AudioClip;
using engine::AudioCommand;
using engine::Mixer;
using Kind = engine::AudioCommand::Kind;

// One step of a 16-bit sample on the mixer's float scale, where 32768 steps make 1.0. Expected
// values can so be written as sample numbers.
constexpr float kUnit = 1.0f / 32768.0f;

std::shared_ptr<AudioClip> Clip(std::vector<std::int16_t> samples, int channels = 1, int rate = 48000) {
    return AudioClip::FromSamples("clip", channels, rate, std::move(samples));
}

// Fills in the fields that most tests vary; loop, mute and the one-shot's scale are set on the
// result where needed. The volume defaults to 1, so a test that has lowered it passes the lower
// value again with later commands for that source.
AudioCommand Command(Kind kind, std::uint64_t source, std::shared_ptr<AudioClip> clip = nullptr,
                     float volume = 1.0f, float pitch = 1.0f) {
    AudioCommand command;
    command.kind = kind;
    command.source = source;
    command.clip = std::move(clip);
    command.volume = volume;
    command.pitch = pitch;
    return command;
}

std::vector<float> Render(Mixer& mixer, int frames) {
    // The buffer starts at 99, far outside the range of sound, so a sample that the mixer leaves
    // alone, or adds to instead of overwriting, shows up as wrong.
    std::vector<float> out(static_cast<std::size_t>(frames * mixer.Channels()), 99.0f);
    mixer.Render(out.data(), frames);
    return out;
}

void ExpectSamples(const std::vector<float>& actual, const std::vector<float>& expected) {
    // A fatal check leaves only this helper, not the calling test. It keeps the loop from reading
    // past the shorter list.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i], expected[i], 1e-6f) << "sample " << i;
    }
}

class MixerTest : public testing_support::EngineTest {};

TEST_F(MixerTest, AKnownClipAtAKnownVolumeGivesTheExpectedSamples) {
    const std::vector<std::int16_t> five = {16384, -8192, 32767, -32768, 4096};
    struct Row {
        const char* name;
        std::vector<std::int16_t> samples;
        int clipChannels;
        int clipRate;
        int outputChannels;
        float volume;
        float pitch;
        bool loop;
        bool mute;
        int frames;
        std::vector<float> expected; // in units of 1/32768, interleaved
    };
    // At half the output rate each output frame moves 0.5 clip frames: 0, 0.5, 1, 1.5 and 2 give
    // 0, 8192, 16384, 0 and -16384. At 2.5 there is no next frame to blend with, so the last one
    // is held, and at 3 the voice is over. In a loop, position 1.5 of {0, 1000} blends with frame
    // 0 instead and gives 500.
    const std::vector<Row> rows = {
        {"mono at the output rate, half volume, on both channels, then silence once it has played",
         five,
         1,
         48000,
         2,
         0.5f,
         1.0f,
         false,
         false,
         7,
         {8192, 8192, -4096, -4096, 16383.5f, 16383.5f, -16384, -16384, 2048, 2048, 0, 0, 0, 0}},
        {"a stereo clip keeps its channels apart",
         {1000, -3000, 2000, -4000},
         2,
         48000,
         2,
         1.0f,
         1.0f,
         false,
         false,
         3,
         {1000, -3000, 2000, -4000, 0, 0}},
        {"a stereo clip into one channel is their mean",
         {1000, 3000, -2000, 0},
         2,
         48000,
         1,
         1.0f,
         1.0f,
         false,
         false,
         2,
         {2000, -1000}},
        {"half the output rate: every other frame lies halfway between two",
         {0, 16384, -16384},
         1,
         24000,
         1,
         1.0f,
         1.0f,
         false,
         false,
         7,
         {0, 8192, 16384, 0, -16384, -16384, 0}},
        {"double pitch skips every other frame",
         five,
         1,
         48000,
         1,
         1.0f,
         2.0f,
         false,
         false,
         4,
         {16384, 32767, 4096, 0}},
        {"a negative pitch plays it backwards from its end",
         five,
         1,
         48000,
         1,
         1.0f,
         -1.0f,
         false,
         false,
         6,
         {4096, -32768, 32767, -8192, 16384, 0}},
        {"looped, it starts over without a gap",
         {100, 200, 300},
         1,
         48000,
         1,
         1.0f,
         1.0f,
         true,
         false,
         7,
         {100, 200, 300, 100, 200, 300, 100}},
        {"looped and upsampled, the last frame leads into the first",
         {0, 1000},
         1,
         24000,
         1,
         1.0f,
         1.0f,
         true,
         false,
         5,
         {0, 500, 1000, 500, 0}},
        {"muted, it is silent", five, 1, 48000, 1, 1.0f, 1.0f, false, true, 2, {0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new mixer for each row, so that no voice of the row before is heard in this one.
        Mixer mixer(48000, row.outputChannels);
        AudioCommand play =
            Command(Kind::Play, 1, Clip(row.samples, row.clipChannels, row.clipRate), row.volume, row.pitch);
        play.loop = row.loop;
        play.mute = row.mute;
        mixer.Submit(play);
        std::vector<float> expected;
        for (float units : row.expected) {
            expected.push_back(units * kUnit);
        }
        ExpectSamples(Render(mixer, row.frames), expected);
    }
}

TEST_F(MixerTest, VoicesAddUpAndTheSumIsLimited) {
    Mixer mixer(48000, 1);
    auto loud = Clip({20000, 20000, -20000, 1000});
    mixer.Submit(Command(Kind::Play, 1, loud));
    mixer.Submit(Command(Kind::Play, 2, loud, 0.5f));
    // A one-shot plays at the source's volume times its own scale.
    AudioCommand shot = Command(Kind::PlayOneShot, 2, loud, 0.5f);
    shot.volumeScale = 0.5f;
    mixer.Submit(shot);
    // The gains are 1, 0.5 and 0.5 x 0.5 = 0.25. The first sample sums to 20000 + 10000 + 5000 =
    // 35000, above full scale, and is held at 1.0; the last is 1000 + 500 + 250 = 1750 and passes
    // unchanged.
    ExpectSamples(Render(mixer, 4), {1.0f, 1.0f, -1.0f, 1750 * kUnit});
}

TEST_F(MixerTest, EverySourceCommandReachesEveryVoiceOfThatSourceOnly) {
    Mixer mixer(48000, 1);
    auto steady = Clip(std::vector<std::int16_t>(100, 8000));
    mixer.Submit(Command(Kind::Play, 1, steady));
    AudioCommand shot = Command(Kind::PlayOneShot, 1, steady);
    shot.volumeScale = 0.5f;
    mixer.Submit(shot);
    mixer.Submit(Command(Kind::Play, 2, steady));
    // The clip voice gives 8000, the one-shot half of that and source 2 another 8000.
    ExpectSamples(Render(mixer, 1), {20000 * kUnit});
    EXPECT_EQ(mixer.VoicesOf(1), 2);

    // Volume scales the clip voice and the one-shot alike: (1 + 0.5) x 0.5 x 8000, plus source 2's 8000.
    mixer.Submit(Command(Kind::Volume, 1, nullptr, 0.5f));
    ExpectSamples(Render(mixer, 1), {14000 * kUnit});
    AudioCommand mute = Command(Kind::Mute, 1, nullptr, 0.5f);
    mute.mute = true;
    mixer.Submit(mute);
    // With source 1 muted only source 2 is left. The muted voices still move on, which the frame
    // counts further down depend on.
    ExpectSamples(Render(mixer, 1), {8000 * kUnit});
    mixer.Submit(Command(Kind::Mute, 1, nullptr, 0.5f));

    // Paused voices hold where they are, and a one-shot on a paused source waits with them.
    mixer.Submit(Command(Kind::Pause, 1));
    mixer.Submit(Command(Kind::PlayOneShot, 1, steady, 0.5f));
    // Only source 2 sounds for these 50 frames, though source 1 has three voices by now.
    ExpectSamples(Render(mixer, 50), std::vector<float>(50, 8000 * kUnit));
    EXPECT_EQ(mixer.VoicesOf(1), 3) << "paused voices are still there";
    mixer.Submit(Command(Kind::UnPause, 1, nullptr, 0.5f));
    // Three frames were rendered before the pause, one of them muted, so 97 of the 100 are left
    // for the first two voices.
    Render(mixer, 97);
    EXPECT_EQ(mixer.VoicesOf(1), 1)
        << "the first two had 97 frames left after the pause, the new one-shot 100";
    Render(mixer, 3);
    EXPECT_EQ(mixer.VoicesOf(1), 0);
    // Source 2 was never paused: it has had 3 + 50 + 97 = 150 frames for a clip of 100.
    EXPECT_EQ(mixer.VoicesOf(2), 0);

    // Play replaces what the clip voice played; Stop ends every voice of the source, one-shots too.
    mixer.Submit(Command(Kind::Play, 1, steady));
    mixer.Submit(Command(Kind::PlayOneShot, 1, steady));
    mixer.Submit(Command(Kind::Play, 1, Clip({-8000, -8000})));
    mixer.Submit(Command(Kind::Play, 2, steady));
    // The new clip's -8000, the one-shot's 8000 and source 2's 8000 add up to 8000. Had the first
    // clip kept playing, it would be 16000.
    ExpectSamples(Render(mixer, 1), {8000 * kUnit});
    EXPECT_EQ(mixer.VoicesOf(1), 2);
    mixer.Submit(Command(Kind::Stop, 1));
    // Commands wait in a queue until a block is rendered, so the voices are counted only after
    // this call.
    Render(mixer, 1);
    EXPECT_EQ(mixer.VoicesOf(1), 0);
    EXPECT_EQ(mixer.VoicesOf(2), 1);
}

TEST_F(MixerTest, LoopAndPitchChangesApplyToRunningVoices) {
    Mixer mixer(48000, 1);
    auto ramp = Clip({0, 1000, 2000, 3000, 4000, 5000, 6000, 7000});
    mixer.Submit(Command(Kind::Play, 1, ramp));
    mixer.Submit(Command(Kind::PlayOneShot, 1, Clip({10, 10, 10, 10, 10, 10})));
    ExpectSamples(Render(mixer, 2), {10 * kUnit, 1010 * kUnit});
    AudioCommand faster = Command(Kind::Pitch, 1, nullptr, 1.0f, 2.0f);
    // A Pitch command carries the loop flag as well and changes it on the running voice, which was
    // started without looping.
    faster.loop = true;
    mixer.Submit(faster);
    // From frame 2 at double speed; the clip voice wraps, the one-shot never loops and ends after frame 4.
    ExpectSamples(Render(mixer, 5), {2010 * kUnit, 4010 * kUnit, 6000 * kUnit, 0, 2000 * kUnit});
    AudioCommand backwards = Command(Kind::Pitch, 1, nullptr, 1.0f, -1.0f);
    backwards.loop = true;
    mixer.Submit(backwards);
    // The last frame read clip frame 2 and then moved on by 2, so the voice stands at 4 when it
    // turns round and gives frames 4, 3, 2 and 1.
    ExpectSamples(Render(mixer, 4), {4000 * kUnit, 3000 * kUnit, 2000 * kUnit, 1000 * kUnit});
}

TEST_F(MixerTest, ClipsWithoutSamplesPlaySilenceForTheirLength) {
    Mixer mixer(1000, 1);
    // A clip with a length but no samples: 0.1 s at 1000 Hz is 100 frames. The voice must still be
    // there after 99 and gone after the next.
    mixer.Submit(Command(Kind::Play, 7, AudioClip::Create("unread", 0.1f, 1, 1000)));
    ExpectSamples(Render(mixer, 99), std::vector<float>(99, 0.0f));
    EXPECT_EQ(mixer.VoicesOf(7), 1);
    Render(mixer, 1);
    EXPECT_EQ(mixer.VoicesOf(7), 0);
}

TEST_F(MixerTest, WhenEveryVoiceIsBusyFurtherPlaysAreDroppedAndCounted) {
    Mixer mixer(48000, 1);
    auto clip = Clip(std::vector<std::int16_t>(1000, 1));
    // Each source needs a voice of its own, so the last two plays find none free.
    for (std::uint64_t source = 1; source <= Mixer::kVoices + 2; ++source) {
        mixer.Submit(Command(Kind::Play, source, clip));
    }
    Render(mixer, 1);
    EXPECT_EQ(mixer.ActiveVoices(), Mixer::kVoices);
    EXPECT_EQ(mixer.DroppedPlays(), 2);
    mixer.Submit(Command(Kind::Stop, 1));
    mixer.Submit(Command(Kind::PlayOneShot, 1000, clip));
    // The Stop was submitted first and is applied first, so its voice is free by the time the
    // one-shot asks for one. The count of dropped plays stays at 2.
    Render(mixer, 1);
    EXPECT_EQ(mixer.VoicesOf(1000), 1) << "a stopped voice is free again";
    EXPECT_EQ(mixer.DroppedPlays(), 2);
}

TEST_F(MixerTest, AClipStaysAliveUntilNoVoiceAndNoQueuedCommandNeedsIt) {
    Mixer mixer(48000, 1);
    auto clip = Clip({1, 2, 3, 4});
    // A weak pointer sees the clip without keeping it alive, so once `clip` is reset only the
    // mixer's hold on it counts.
    std::weak_ptr<AudioClip> watch = clip;
    mixer.Submit(Command(Kind::Play, 1, clip));
    mixer.Submit(Command(Kind::PlayOneShot, 2, clip));
    clip.reset();
    mixer.CollectClips();
    EXPECT_FALSE(watch.expired()) << "queued commands name it";
    Render(mixer, 2);
    mixer.CollectClips();
    EXPECT_FALSE(watch.expired()) << "two voices play it";
    mixer.Submit(Command(Kind::Stop, 1));
    Render(mixer, 1);
    mixer.CollectClips();
    EXPECT_FALSE(watch.expired()) << "the one-shot still plays it";
    // The fourth frame rendered, 2 + 1 + 1, is the clip's last, so the one-shot ends here and
    // nothing needs the clip any more.
    Render(mixer, 1);
    mixer.CollectClips();
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(mixer.HeldClips(), 0);
}

TEST_F(MixerTest, CommandsBeyondTheQueueWaitInOrderAndPastTheLimitAreDroppedWithOneWarning) {
    Mixer mixer(48000, 1);
    mixer.Submit(Command(Kind::Play, 1, Clip(std::vector<std::int16_t>(10, 10000))));
    // With the Play before and the last volume after them there are three queues' worth of
    // commands and two more, which four blocks can take.
    const int volumes = 3 * static_cast<int>(Mixer::kQueueCapacity);
    for (int i = 1; i <= volumes; ++i) {
        mixer.Submit(Command(Kind::Volume, 1, nullptr, static_cast<float>(i) / volumes));
    }
    mixer.Submit(Command(Kind::Volume, 1, nullptr, 0.25f));
    // Each block takes at most one queue's worth; the waiting rest follows with the next submits.
    for (int block = 0; block < 4; ++block) {
        // A block of no frames takes commands without moving the voice on, so the clip of 10
        // frames is still at its start when it is listened to below.
        Render(mixer, 0);
        mixer.CollectClips();
    }
    // 10000 x 0.25 = 2500 shows that the last volume sent was applied last. The one before it was
    // 1.0 and would give 10000.
    ExpectSamples(Render(mixer, 1), {2500 * kUnit});
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "audio device"), 0);

    // Nobody renders: the game side keeps a bounded backlog and says once that commands are lost.
    for (std::size_t i = 0; i < Mixer::kQueueCapacity + Mixer::kMaximumWaiting + 10; ++i) {
        // These fill the queue, then the waiting list, and leave ten commands over. All ten are
        // lost, but the warning comes once.
        mixer.Submit(Command(Kind::Volume, 1, nullptr, 0.5f));
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "The audio device takes no commands"), 1);
}

} // namespace
