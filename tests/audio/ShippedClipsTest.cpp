/** @file ShippedClipsTest.cpp The game's own clips: all there, small, and heard as their samples. */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/media/AudioOutput.h"
#include "engine/sound/AudioLibrary.h"
#include "engine/sound/HeadlessAudioDevice.h"
#include "tests/audio/AudioFixture.h"

namespace {

using audio_testing::AudioTest;

// Checks the clips in content/audio, both as files and as the sound that comes out when the game
// plays them. The fixture loads the folder into a library and gives the manager a lookup into it.
// The playback tests install a headless device that copies its output into a vector, enter the
// menu scene, then run a game frame before they advance the device by the same time. The folder is
// found from this source file by going up past tests/audio and tests, so the working directory
// does not matter.
const std::filesystem::path kContent =
    std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "content" / "audio";

class ShippedClips : public AudioTest {
protected:
    ShippedClips() {
        library.LoadFolder(kContent.string());
        Manager().AssignClips([this](std::string_view name) { return library.Get(name); });
    }
    engine::AudioLibrary library;
};

TEST_F(ShippedClips, EverySoundTheGameNamesIsThereAsSmallMonoAt22050Hz) {
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, ""), 0) << "every file decodes and the manager lacks none";
    EXPECT_EQ(Manager().buttonSounds.size(), 3u);
    for (const char* other : {"bus_engine", "bus_horn", "crossing_bell", "door_open", "door_close"}) {
        EXPECT_NE(library.Get(other), nullptr) << other;
    }
    // The limit holds for the sum of all the files in the folder, so one large clip uses up the
    // room of the others.
    std::uintmax_t bytes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kContent)) {
        bytes += entry.file_size();
    }
    EXPECT_LT(bytes, 2'000'000u);
    for (const auto& [name, clip] : library.Clips()) {
        SCOPED_TRACE(name);
        EXPECT_EQ(clip->Channels(), 1);
        EXPECT_EQ(clip->SampleRate(), 22050);
        EXPECT_TRUE(clip->HasSamples());
        EXPECT_GT(clip->Length(), 0.02f);
    }
}

TEST_F(ShippedClips, TheMenuSongReachesTheDeviceAtThreeQuartersAndMusicOffSilencesItWithinAFrame) {
    // At the clips' own rate the device plays their samples unchanged, times the volume.
    engine::HeadlessAudioDevice device(22050, 1);
    engine::AudioOutput::Install(&device);
    std::vector<float> heard;
    device.CaptureInto(&heard);
    const auto frame = [&] {
        // Cleared so that heard holds this frame alone. The game runs before the device advances,
        // so a volume set just before the call already shows in these samples.
        heard.clear();
        RunFrames(1);
        device.Advance(kFrameTime);
    };
    EnterScene(Constants::MENU_SCREEN_SCENE_NUMBER);

    frame();
    const std::vector<std::int16_t>& song = Manager().menuSong->Samples();
    // 22050 / 60 is 367.5, of which 367 whole samples come out. The assertion also stops an empty
    // capture before the division by its size below.
    ASSERT_EQ(heard.size(), 367u) << "a sixtieth of a second at 22050 Hz";
    double loudness = 0.0;
    for (std::size_t i = 0; i < heard.size(); ++i) {
        // Dividing by 32768 maps 16-bit samples to the range from -1 to 1: a sample of 16384
        // becomes 0.5 and is heard as 0.375.
        ASSERT_NEAR(heard[i], 0.75f * song[i] / 32768.0f, 1e-6f) << "sample " << i;
        loudness += std::fabs(heard[i]);
    }
    EXPECT_GT(loudness / static_cast<double>(heard.size()), 0.005)
        << "the song opens with sound, not silence";

    SaveScore::Instance().SetMusicVolume(0);
    frame();
    EXPECT_EQ(heard, std::vector<float>(heard.size(), 0.0f));
}

TEST_F(ShippedClips, AClickSoundsOverTheSongThroughTheDevice) {
    engine::HeadlessAudioDevice device(22050, 1);
    engine::AudioOutput::Install(&device);
    std::vector<float> heard;
    device.CaptureInto(&heard);
    // With the music at zero, whatever is measured later must come from the click.
    SaveScore::Instance().SetMusicVolume(0);
    EnterScene(Constants::MENU_SCREEN_SCENE_NUMBER);
    RunFrames(1);
    device.Advance(kFrameTime);
    heard.clear();

    Manager().PlayClickSound();
    RunFrames(1);
    device.Advance(kFrameTime);
    float peak = 0.0f;
    for (float sample : heard) {
        peak = std::max(peak, std::fabs(sample));
    }
    EXPECT_GT(peak, 0.3f) << "the song is silent, the click is not";
}

} // namespace
