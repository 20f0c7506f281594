/** @file HeadlessAudioDeviceTest.cpp The silent device keeps a real one's time and hears every source. */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/media/AudioClip.h"
#include "engine/media/AudioOutput.h"
#include "engine/media/AudioSource.h"
#include "engine/media/NullAudioOutput.h"
#include "engine/scene/GameObject.h"
#include "engine/sound/HeadlessAudioDevice.h"
#include "tests/support/EngineTest.h"

namespace {

using engine::AudioClip;
using engine::AudioSource;
using engine::HeadlessAudioDevice;

// A power of two, so that the sources' float clocks add it up without rounding, and 48000 Hz makes 750
// device frames of it.
constexpr float kStep = 1.0f / 64.0f;

class HeadlessAudioDeviceTest : public testing_support::EngineTest {
protected:
    // Members are built before this body runs, so `device` is complete when it is installed as the
    // current output. Its destructor takes it out again.
    HeadlessAudioDeviceTest() { engine::AudioOutput::Install(&device); }

    // Playing on activation is turned off before the clip is set, so that no sound starts until a
    // test calls Play.
    AudioSource* MakeSource(std::shared_ptr<AudioClip> clip) {
        auto* source = engine::GameObject::Create("speaker")->AddComponent<AudioSource>();
        source->SetPlayOnActivation(false);
        source->SetClip(std::move(clip));
        return source;
    }

    // One frame of the game and the same time of sound, as the front-end runs them.
    void Step() {
        // The game runs first, so that what the sources send in this frame is there when the
        // device renders the same stretch of time.
        RunFrames(1, kStep);
        device.Advance(kStep);
    }

    int VoicesOf(const AudioSource* source) const { return device.GetMixer().VoicesOf(source->OutputId()); }

    HeadlessAudioDevice device{48000, 2, 256};
};

TEST_F(HeadlessAudioDeviceTest, RendersTheFramesThatTheElapsedTimeHoldsHoweverItIsSplit) {
    struct Row {
        const char* name;
        int sampleRate;
        std::vector<double> steps;
        int repeat;
        std::int64_t frames;
    };
    // The expected count is the total time times the rate, rounded down: the uneven steps add up
    // to 0.0534 s x 25 = 1.335 s, and x 22050 that is 29436.75. Fractions must carry over between
    // steps. A millisecond at 44100 Hz is 44.1 frames, so dropping the tenth each time would end
    // at 44000 instead of 44100.
    const std::vector<Row> rows = {
        {"sixty frames of a sixtieth", 48000, {1.0 / 60.0}, 60, 48000},
        {"a thousand milliseconds at 44.1 kHz", 44100, {0.001}, 1000, 44100},
        {"uneven frames", 22050, {0.0173, 0.0049, 0.0311, 0.0001}, 25, 29436},
        {"a step smaller than a frame renders nothing until the frames add up", 1000, {0.0004}, 2, 0},
        {"negative and non-finite steps count as nothing",
         1000,
         {0.5, -1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()},
         1,
         500},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HeadlessAudioDevice local(row.sampleRate, 2, 100);
        for (int i = 0; i < row.repeat; ++i) {
            for (double step : row.steps) {
                local.Advance(step);
            }
        }
        EXPECT_EQ(local.RenderedFrames(), row.frames);
    }
}

TEST_F(HeadlessAudioDeviceTest, AClipEndsInTheMixerOnTheFrameItsSourceSaysItEnds) {
    // Half a second at 22050 Hz: the mixer also resamples to its 48000 Hz.
    auto clip = AudioClip::FromSamples("half second", 1, 22050, std::vector<std::int16_t>(11025, 1000));
    struct Row {
        const char* name;
        float pitch;
        bool loop;
        int endFrame; // 0: never
    };
    // The end is 0.5 s / (1/64 s) = 32 steps, divided by the size of the pitch: 16 at double and
    // 64 at half. The sign only changes the direction.
    const std::vector<Row> rows = {
        {"normal pitch", 1.0f, false, 32}, {"double pitch", 2.0f, false, 16}, {"half pitch", 0.5f, false, 64},
        {"backwards", -1.0f, false, 32},   {"looped", 1.0f, true, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AudioSource* source = MakeSource(clip);
        source->SetPitch(row.pitch);
        source->SetLoop(row.loop);
        source->Play();
        // Three extra steps show that nothing starts again after the end. The 200 steps of the
        // looped row are 3.125 s, more than six times through the clip.
        const int frames = row.endFrame > 0 ? row.endFrame + 3 : 200;
        for (int frame = 1; frame <= frames; ++frame) {
            Step();
            // The source keeps its own clock and the mixer its own position, and they must agree
            // after every step, not just at the end.
            ASSERT_EQ(source->IsPlaying(), VoicesOf(source) == 1) << "frame " << frame;
            if (frame == row.endFrame - 1 || frame == row.endFrame) {
                EXPECT_EQ(source->IsPlaying(), frame < row.endFrame) << "frame " << frame;
            }
        }
        EXPECT_EQ(source->IsPlaying(), row.loop);
        source->Stop();
    }
}

TEST_F(HeadlessAudioDeviceTest, VolumePitchLoopMuteAndOneShotsOfASourceAllReachTheMixer) {
    std::vector<float> heard;
    device.CaptureInto(&heard);
    // At the device's rate, a steady level: every sample it plays is the level times the gains.
    auto level = AudioClip::FromSamples("level", 1, 48000, std::vector<std::int16_t>(9600, 16384)); // 0.2 s
    AudioSource* source = MakeSource(level);
    const auto lastSample = [&] { return heard.back(); };

    source->SetVolume(0.5f);
    source->Play();
    Step();
    // 16384 is half of full scale, and half volume makes it 0.25.
    EXPECT_FLOAT_EQ(lastSample(), 0.25f);
    source->SetVolume(0.2f);
    Step();
    EXPECT_FLOAT_EQ(lastSample(), 0.1f);
    source->PlayOneShot(level, 0.5f);
    Step();
    // The one-shot adds 0.5 x 0.2 x 0.5 = 0.05: the level, the source's volume and its own scale.
    EXPECT_FLOAT_EQ(lastSample(), 0.1f + 0.05f);
    source->SetMute(true);
    Step();
    EXPECT_FLOAT_EQ(lastSample(), 0.0f);
    source->SetMute(false);
    source->Stop();
    Step();
    EXPECT_FLOAT_EQ(lastSample(), 0.0f);
    EXPECT_EQ(heard.size(), 5u * 750u * 2u) << "both channels of every frame are captured";

    // Pitch 2 halves the 0.2 s; a loop never ends.
    source->SetPitch(2.0f);
    source->Play();
    RunFrames(6, kStep);
    // Six steps are 0.09375 s, just short of the 0.1 s that the clip lasts at this pitch. The
    // seventh reaches 0.109 s and ends it.
    device.Advance(6 * kStep);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(VoicesOf(source), 1);
    Step();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(VoicesOf(source), 0);
    source->SetLoop(true);
    source->Play();
    for (int i = 0; i < 40; ++i) {
        Step();
    }
    EXPECT_EQ(VoicesOf(source), 1);
    // The volume of 0.2 set earlier has outlasted Stop and both calls of Play.
    EXPECT_FLOAT_EQ(lastSample(), 0.1f);
}

TEST_F(HeadlessAudioDeviceTest, ADestroyedDeviceTakesItselfOut) {
    {
        HeadlessAudioDevice inner;
        engine::AudioOutput::Install(&inner);
        EXPECT_EQ(&engine::AudioOutput::Current(), &inner);
    }
    // Removing the inner device leaves the null output, not the fixture's device that was
    // installed before it, so installs do not stack.
    EXPECT_NE(dynamic_cast<engine::NullAudioOutput*>(&engine::AudioOutput::Current()), nullptr);
}

} // namespace
