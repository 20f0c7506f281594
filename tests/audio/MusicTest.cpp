/** @file MusicTest.cpp The song for the scene, kept running every frame, and the settings that silence it. */
#include <gtest/gtest.h>

#include "engine/runtime/Time.h"
#include "engine/scene/World.h"
#include "services/MainManager.h"
#include "tests/audio/AudioFixture.h"

namespace {

using audio_testing::AudioTest;
using audio_testing::Sound;
using engine::AudioSource;

// Checks which of two songs sounds as scenes change, songs end, settings switch and game time
// stops. The constructor gives the manager both clips, then each test enters a scene and runs
// frames, since it is during a frame that the manager starts, swaps or retunes a song. A song
// stands at 0 after the frame that starts it and moves on from the next one, which is what the
// expected times rest on.
class MusicTest : public AudioTest {
protected:
    MusicTest() {
        AudioManager& manager = Manager();
        manager.menuSong = Clip("menu song", 2.0f);
        manager.gameSong = Clip("game song", 2.0f);
    }
    static AudioSource* Song(const AudioManager::Clip& clip) { return Manager().GetSound(clip); }
    static bool Playing(const AudioManager::Clip& clip) {
        // A song that was never started has no source, so null has to be ruled out first and
        // counts as not playing.
        return Song(clip) != nullptr && Song(clip)->IsPlaying();
    }
};

TEST_F(MusicTest, EnteringADrivingLevelSwapsTheMenuSongForTheGameSongAndLeavingSwapsBack) {
    AudioManager& manager = Manager();
    EnterScene(Constants::MENU_SCREEN_SCENE_NUMBER);
    RunFrames(1);
    EXPECT_TRUE(Playing(manager.menuSong));
    EXPECT_FALSE(Playing(manager.gameSong));
    EXPECT_FLOAT_EQ(Song(manager.menuSong)->Volume(), 0.75f);

    EnterScene(Constants::GAME_LEVEL_1_SCENE_NUMBER);
    RunFrames(1);
    EXPECT_TRUE(Playing(manager.gameSong));
    EXPECT_FALSE(Playing(manager.menuSong));
    EXPECT_EQ(manager.UniqueAudioSources().at(manager.gameSong).MyTypeOfSound(), Sound::Music);

    RunFrames(30);
    EnterScene(Constants::MENU_SCREEN_SCENE_NUMBER);
    RunFrames(1);
    EXPECT_TRUE(Playing(manager.menuSong));
    EXPECT_FLOAT_EQ(Song(manager.menuSong)->PlaybackTime(), 0.0f) << "from the beginning";
    EXPECT_FALSE(Playing(manager.gameSong));
    // One source for each song: coming back to the menu starts the old one again and makes no
    // third.
    EXPECT_EQ(Sources().size(), 2u);
}

TEST_F(MusicTest, FromTheStartUpSceneTheMenuSongPlaysOnIntoTheMenuAndTheGameSongNeverStarts) {
    AudioManager& manager = Manager();
    // Takes the place of the fixture's empty start-up scene, so that loading this number runs the
    // real boot component.
    Scenes().Register(Constants::INITIALIZATION_SCENE_NUMBER, "start-up", [](engine::Scene&) {
        engine::GameObject::Create("boot")->AddComponent<MainManager>();
    });
    EnterScene(Constants::INITIALIZATION_SCENE_NUMBER);
    RunFrames(1, kQuarter);
    ASSERT_EQ(Scenes().ActiveSceneNumber(), Constants::MENU_SCREEN_SCENE_NUMBER)
        << "the boot opened the menu";
    // The song started at 0 in the frame before, so one more quarter brings it to 0.25. A restart
    // on entering the menu would show 0.
    RunFrames(1, kQuarter);
    EXPECT_TRUE(Playing(manager.menuSong));
    EXPECT_FLOAT_EQ(Song(manager.menuSong)->PlaybackTime(), kQuarter)
        << "started in the start-up frame, not again";
    EXPECT_EQ(Song(manager.gameSong), nullptr) << "no source was ever made for it";
}

TEST_F(MusicTest, OneClipForBothSongsPlaysOnAcrossTheSwitch) {
    AudioManager& manager = Manager();
    // Both songs now share one clip and so one source; stopping the "other" song at the switch
    // would cut off the one that should play.
    manager.gameSong = manager.menuSong;
    EnterScene(Constants::MENU_SCREEN_SCENE_NUMBER);
    RunFrames(1, kQuarter);
    EnterScene(Constants::GAME_LEVEL_1_SCENE_NUMBER);
    RunFrames(1, kQuarter);
    EXPECT_TRUE(Playing(manager.menuSong));
    EXPECT_FLOAT_EQ(Song(manager.menuSong)->PlaybackTime(), kQuarter);
}

TEST_F(MusicTest, ASongThatEndsStartsAgainOnTheNextFrame) {
    AudioManager& manager = Manager();
    EnterScene(Constants::MENU_SCREEN_SCENE_NUMBER);
    RunFrames(1, kQuarter);
    AudioSource* song = Song(manager.menuSong);
    EXPECT_FALSE(song->Loop()) << "songs are restarted, not looped";
    // Begins at 1 for the frame that started the song. Its 2 s take eight more frames of 0.25 s,
    // which makes 9; the limit of 100 ends the loop if the song never stops.
    int frames = 1;
    while (song->IsPlaying() && frames < 100) {
        RunFrames(1, kQuarter);
        ++frames;
    }
    EXPECT_EQ(frames, 9) << "two seconds of quarter frames after the one that started it";
    RunFrames(1, kQuarter);
    EXPECT_TRUE(song->IsPlaying());
    EXPECT_FLOAT_EQ(song->PlaybackTime(), 0.0f);
}

TEST_F(MusicTest, MusicSwitchedOffSilencesTheSongWithinAFrameAndOnRestoresIt) {
    AudioManager& manager = Manager();
    SaveScore::Instance(); // listens to the settings buttons
    EnterScene(Constants::MENU_SCREEN_SCENE_NUMBER);
    RunFrames(1);
    AudioSource* song = Song(manager.menuSong);

    RaiseSettings(SetToActivity::Inactive, TypeOfSettings::MUSIC);
    RunFrames(1);
    EXPECT_FLOAT_EQ(song->Volume(), 0.0f);
    EXPECT_TRUE(song->IsPlaying()) << "silenced, not stopped";
    // The setting is off at this point, so the toggle turns it on.
    RaiseSettings(SetToActivity::Toggle, TypeOfSettings::MUSIC);
    RunFrames(1);
    EXPECT_FLOAT_EQ(song->Volume(), 0.75f);

    // Effects off: a click still starts, silent; back on, the next one is heard.
    manager.buttonSounds = {Clip("click", 0.1f)};
    RaiseSettings(SetToActivity::Inactive, TypeOfSettings::SOUND_EFFECTS);
    manager.PlayClickSound();
    AudioSource* click = Song(manager.buttonSounds[0]);
    EXPECT_TRUE(click->IsPlaying());
    EXPECT_FLOAT_EQ(click->Volume(), 0.0f);
    EXPECT_FLOAT_EQ(song->Volume(), 0.75f) << "music is the other setting";
    RaiseSettings(SetToActivity::Active, TypeOfSettings::SOUND_EFFECTS);
    // Lets the silent click run out, so that the next one starts on the same unique source, which
    // is the one the pointer holds, and not on a spare.
    RunFrames(10);
    manager.PlayClickSound();
    // A click's volume is drawn between 0.9 and 1.0, so only the lower bound can be checked.
    EXPECT_GE(click->Volume(), 0.9f);
}

TEST_F(MusicTest, UnderAStoppedGameTheManagersSoundsKeepTheDevicesTime) {
    AudioManager& manager = Manager();
    manager.buttonSounds = {Clip("click", 0.1f)};
    EnterScene(Constants::GAME_LEVEL_1_SCENE_NUMBER);
    // A scale of 0 stops game time, so anything that still moves on below does so by real time.
    engine::Time::SetScale(0.0f);
    RunFrames(1, kQuarter);
    manager.PlayClickSound();
    // A quarter second of real time covers the 0.1 s click at any pitch it can draw.
    RunFrames(1, kQuarter);
    EXPECT_FALSE(Song(manager.buttonSounds[0])->IsPlaying())
        << "a click on a pause screen ends as it is heard";
    EXPECT_FLOAT_EQ(Song(manager.gameSong)->PlaybackTime(), kQuarter) << "the song runs on";
}

} // namespace
