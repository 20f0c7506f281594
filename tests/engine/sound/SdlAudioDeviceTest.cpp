/** @file SdlAudioDeviceTest.cpp The SDL device on SDL's silent driver: its thread mixes what sources play. */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "engine/media/AudioClip.h"
#include "engine/media/AudioOutput.h"
#include "engine/media/AudioSource.h"
#include "engine/scene/GameObject.h"
#include "engine/sound/SdlAudioDevice.h"
#include "tests/engine/services/ScopedEnv.h"
#include "tests/support/EngineTest.h"

namespace {

using Clock = std::chrono::steady_clock;

// Polls until `condition` holds or `limit` has passed; how long it took.
std::chrono::duration<double> WaitFor(const std::function<bool()>& condition,
                                      std::chrono::duration<double> limit) {
    const auto start = Clock::now();
    while (!condition() && Clock::now() - start < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return Clock::now() - start;
}

class SdlAudioDeviceTest : public testing_support::EngineTest {
protected:
    // No test may open a real device.
    engine::test::ScopedEnv driver{"SDL_AUDIODRIVER", "dummy"};
};

TEST_F(SdlAudioDeviceTest, SdlsThreadPlaysASourcesClipAndEndsItAfterItsLength) {
    std::unique_ptr<engine::SdlAudioDevice> device = engine::SdlAudioDevice::Open({44100, 2, 256});
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->DriverName(), "dummy");
    EXPECT_EQ(device->SampleRate(), 44100);
    EXPECT_EQ(device->Channels(), 2);
    EXPECT_EQ(device->BufferFrames(), 256);
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "Sound through SDL's \"dummy\" driver at 44100 Hz"), 1);
    engine::AudioOutput::Install(device.get());

    auto* source = engine::GameObject::Create("speaker")->AddComponent<engine::AudioSource>();
    source->SetPlayOnActivation(false);
    source->SetClip(engine::AudioClip::FromSamples("tone", 1, 22050, std::vector<std::int16_t>(11025, 3000)));
    source->Play();
    engine::Mixer& mixer = device->GetMixer();
    const auto sounding = [&] { return mixer.VoicesOf(source->OutputId()) == 1; };
    // The command crosses over at SDL's next block.
    WaitFor(sounding, std::chrono::seconds(2));
    ASSERT_TRUE(sounding());
    // Half a second of sound. SDL's silent driver paces its blocks with a sleep of whole milliseconds, so it
    // may run a little fast, or slow on a loaded machine.
    const auto heard = WaitFor([&] { return !sounding(); }, std::chrono::seconds(5));
    EXPECT_GT(heard.count(), 0.35);
    EXPECT_LT(heard.count(), 4.0);
    EXPECT_EQ(mixer.HeldClips(), 1) << "not collected before the next submit";
    source->Stop();
    mixer.CollectClips();
    EXPECT_EQ(mixer.HeldClips(), 0);
}

TEST_F(SdlAudioDeviceTest, WithoutAWorkingDriverThereIsNoDeviceAndAWarningSaysWhy) {
    engine::test::ScopedEnv missing("SDL_AUDIODRIVER", "no-such-driver");
    EXPECT_EQ(engine::SdlAudioDevice::Open(), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "No sound: SDL audio could not start"), 1);
}

} // namespace
