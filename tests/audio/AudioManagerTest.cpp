/** @file AudioManagerTest.cpp Play behaviours, unique and spare sources, volumes by type, fixed sounds. */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/Random.h"
#include "engine/scene/World.h"
#include "services/MainManager.h"
#include "tests/audio/AudioFixture.h"

namespace {

using audio_testing::AudioTest;
using audio_testing::Behavior;
using audio_testing::Sound;
using engine::AudioSource;

// Drives the audio manager through its public calls and checks the sources it leaves behind: which
// exist, which sound, and at what pitch, volume and time. The tests make clips, ask for them and
// compare a clip's unique source with the spares in myBackupAudioSources. Clips move on only when
// a test runs frames, so two plays with no frame between them count as simultaneous. Random
// pitches and volumes are predicted on a copy of the shared generator taken just before the call.
class AudioManagerTest : public AudioTest {};

// Runs the four behaviours twice, once on a silent clip and once on a sounding one. Each row has a
// clip of its own, so no unique source from an earlier row can answer for it.
TEST_F(AudioManagerTest, EachBehaviourWithTheClipAlreadyPlayingOrNot) {
    struct Row {
        const char* name;
        Behavior behavior;
        bool alreadyPlaying;
        bool uniqueMade;
        int sparesMade;
        float uniqueTime; // where the unique source is afterwards; a restart puts it at 0
        float uniqueVolume;
        float uniquePitch;
    };
    // Already playing: started at volume 0.5, pitch 1, a quarter second ago. Then the play asks for 0.8
    // and 1.2.
    const std::vector<Row> rows = {
        {"setup, not playing: no source, nothing plays", Behavior::Setup_Dont_Play_Sound, false, false, 0, 0,
         0, 0},
        {"setup, playing: left alone", Behavior::Setup_Dont_Play_Sound, true, true, 0, kQuarter, 0.5f, 1.0f},
        {"interrupt, not playing: starts", Behavior::Interrupt_Same_Sound, false, true, 0, 0, 0.8f, 1.2f},
        {"interrupt, playing: starts again", Behavior::Interrupt_Same_Sound, true, true, 0, 0, 0.8f, 1.2f},
        {"ignore, not playing: starts", Behavior::Ignore_If_Same_Sound_Is_Playing, false, true, 0, 0, 0.8f,
         1.2f},
        {"ignore, playing: runs on with the new volume and pitch", Behavior::Ignore_If_Same_Sound_Is_Playing,
         true, true, 0, kQuarter, 0.8f, 1.2f},
        {"duplicate, not playing: the unique source starts", Behavior::Make_Duplicate_Sound, false, true, 0,
         0, 0.8f, 1.2f},
        {"duplicate, playing: a spare source starts beside it", Behavior::Make_Duplicate_Sound, true, true, 1,
         kQuarter, 0.5f, 1.0f},
    };
    AudioManager& manager = Manager();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto clip = Clip(row.name);
        if (row.alreadyPlaying) {
            // A quarter second into a one-second clip the source still sounds and stands at 0.25,
            // so a restart, which shows 0, can be told from a run-on.
            manager.PlaySound(clip, Sound::SoundEffect, Behavior::Interrupt_Same_Sound, 1.0f, 0.5f);
            RunFrames(1, kQuarter);
        }
        // Counted after the set-up play, which may already have made the unique source. Sources of
        // earlier rows stay on the manager's object, so only the differences mean anything.
        const std::size_t sourcesBefore = Sources().size();
        const std::size_t sparesBefore = manager.myBackupAudioSources.size();

        // Pitch comes before volume in the argument list: 1.2 is the pitch and 0.8 the volume.
        manager.PlaySound(clip, Sound::SoundEffect, row.behavior, 1.2f, 0.8f);

        const std::size_t spares = manager.myBackupAudioSources.size() - sparesBefore;
        EXPECT_EQ(spares, static_cast<std::size_t>(row.sparesMade));
        // A unique source is new only if the set-up play did not make it. "Duplicate, playing"
        // adds one spare and no unique source, 1 + 0; "interrupt, not playing" adds 0 + 1.
        EXPECT_EQ(Sources().size() - sourcesBefore, spares + (row.uniqueMade && !row.alreadyPlaying ? 1 : 0));
        ASSERT_EQ(manager.UniqueAudioSources().count(clip), row.uniqueMade ? 1u : 0u);
        // Without a unique source there is nothing for at() to find below, so the row ends here.
        if (!row.uniqueMade) {
            continue;
        }
        AudioSource* unique = manager.UniqueAudioSources().at(clip).MyAudioSource();
        EXPECT_TRUE(unique->IsPlaying());
        EXPECT_FLOAT_EQ(unique->PlaybackTime(), row.uniqueTime);
        EXPECT_FLOAT_EQ(unique->Volume(), row.uniqueVolume);
        EXPECT_FLOAT_EQ(unique->Pitch(), row.uniquePitch);
        if (row.sparesMade > 0) {
            // The newest spare is at the back of the list, so this is the one the play above has
            // just made.
            AudioSource* spare = manager.myBackupAudioSources.back().MyAudioSource();
            EXPECT_TRUE(spare->IsPlaying());
            EXPECT_EQ(spare->Clip(), clip);
            EXPECT_FLOAT_EQ(spare->Volume(), 0.8f);
            EXPECT_FLOAT_EQ(spare->Pitch(), 1.2f);
        }
        // Only the sound ends here; the source stays, and the next row begins with this unique
        // source silent.
        unique->Stop();
    }
}

// Follows one set of sources through three stages: spares are made while the unique source is
// busy, left alone while it is free, and handed to another clip when that clip needs a second
// voice.
TEST_F(AudioManagerTest, QuickDuplicatesOverlapOnSpareSourcesWhichLaterPlaysReuse) {
    AudioManager& manager = Manager();
    auto click = Clip("click", 0.5f);
    // No frame runs between these plays. The first takes the unique source, the second finds it
    // sounding and gets a spare, and the third finds both sounding and gets another.
    for (int i = 0; i < 3; ++i) {
        manager.PlaySound(click, Sound::SoundEffect, Behavior::Make_Duplicate_Sound, 1.0f, 1.0f);
    }
    ASSERT_EQ(manager.myBackupAudioSources.size(), 2u) << "the second and third click each on a new spare";
    for (AudioSource* source : Sources()) {
        EXPECT_TRUE(source->IsPlaying());
    }

    // All idle again: the unique source is taken first, and nothing new is made.
    RunFrames(2, kQuarter);
    // Two frames of 0.25 s have used up the 0.5 s clip at pitch 1, so all three sources are idle
    // when this play comes.
    manager.PlaySound(click, Sound::SoundEffect, Behavior::Make_Duplicate_Sound, 1.0f, 1.0f);
    EXPECT_TRUE(manager.GetUniqueSound(click, Sound::SoundEffect)->IsPlaying());
    // Still the three from the start: one unique source and two spares.
    EXPECT_EQ(Sources().size(), 3u);

    // Another clip whose unique source sounds: every idle spare is given that clip, and the last one plays
    // it.
    auto buy = Clip("buy", 0.5f);
    // The first of these plays goes to a new unique source for this clip. The second finds it
    // sounding and turns to the spares, both idle because the last click went to its own unique
    // source.
    manager.PlaySound(buy, Sound::SoundEffect, Behavior::Make_Duplicate_Sound, 1.0f, 1.0f);
    manager.PlaySound(buy, Sound::SoundEffect, Behavior::Make_Duplicate_Sound, 1.0f, 1.0f);
    AudioSource* first = manager.myBackupAudioSources[0].MyAudioSource();
    AudioSource* second = manager.myBackupAudioSources[1].MyAudioSource();
    EXPECT_EQ(first->Clip(), buy);
    EXPECT_FALSE(first->IsPlaying());
    EXPECT_EQ(second->Clip(), buy);
    EXPECT_TRUE(second->IsPlaying());
    // Four in all: a unique source for each of the two clips, and the same two spares.
    EXPECT_EQ(Sources().size(), 4u) << "one unique source more, no spare more";
    EXPECT_EQ(manager.myBackupAudioSources.size(), 2u);
}

// The third argument of MakeSound chooses between a unique source (true) and a spare (false),
// whether or not the clip has a source already.
TEST_F(AudioManagerTest, GetSoundFindsTheUniqueSourceElseTheLastSpareHoldingTheClip) {
    AudioManager& manager = Manager();
    auto horn = Clip("horn");
    EXPECT_EQ(manager.GetSound(horn), nullptr);
    EXPECT_EQ(manager.GetSound(nullptr), nullptr);
    manager.MakeSound(horn, Sound::SoundEffect, false);
    AudioSource* later = manager.MakeSound(horn, Sound::SoundEffect, false);
    // A spare for another clip goes in last, so the search has to match the clip and cannot simply
    // take the newest spare.
    manager.MakeSound(Clip("other"), Sound::SoundEffect, false);
    EXPECT_EQ(manager.GetSound(horn), later);
    // From here on the unique source wins, although both spares still hold the clip.
    AudioSource* unique = manager.MakeSound(horn, Sound::SoundEffect, true);
    EXPECT_EQ(manager.GetSound(horn), unique);
    // The existing source comes back even though another type is asked for this time.
    EXPECT_EQ(manager.MakeSound(horn, Sound::Music, true), unique) << "a unique source is never made twice";
    EXPECT_EQ(manager.GetUniqueSound(horn, Sound::SoundEffect), unique);
}

TEST_F(AudioManagerTest, MadeSourcesHoldTheirClipDoNotPlayOnActivationAndTakePitchAndVolumeAsGiven) {
    AudioManager& manager = Manager();
    // At a music setting of 0 a scaled request would come out as 0, so the 0.4 checked below can
    // only be the number passed in.
    SaveScore::Instance().SetMusicVolume(0);
    auto song = Clip("song");
    AudioSource* source = manager.MakeSound(song, Sound::Music, false, 1.5f, 0.4f);
    EXPECT_EQ(source->Clip(), song);
    EXPECT_FALSE(source->PlayOnActivation());
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_FLOAT_EQ(source->Pitch(), 1.5f);
    EXPECT_FLOAT_EQ(source->Volume(), 0.4f) << "set directly, not by the music setting";
    EXPECT_EQ(manager.myBackupAudioSources.back().MyTypeOfSound(), Sound::Music);
    // The addresses are compared: the source must sit on the manager's own object, where Sources()
    // looks for it.
    EXPECT_EQ(&source->GetGameObject(), &manager.GetGameObject());
}

TEST_F(AudioManagerTest, AVolumeIsTheRequestTimesTheSettingOfItsType) {
    struct Row {
        Sound type;
        int effects;
        int music;
        float expected;
    };
    // In the effect and music rows the two settings are opposites, so reading the wrong one would
    // turn 0.6 into 0 or 0 into 0.6. The untyped row has both at 0 and still expects the full
    // request.
    const std::vector<Row> rows = {
        {Sound::SoundEffect, 1, 0, 0.6f}, {Sound::SoundEffect, 0, 1, 0.0f}, {Sound::Music, 0, 1, 0.6f},
        {Sound::Music, 1, 0, 0.0f},       {Sound::None, 0, 0, 0.6f},
    };
    AudioManager& manager = Manager();
    SaveScore& save = SaveScore::Instance();
    for (const Row& row : rows) {
        // Packs the row into one number for the failure message: the type in the hundreds, the
        // effects setting in the tens, the music setting in the units. A type of value 1 with
        // effects 0 and music 1 shows as 101.
        SCOPED_TRACE(static_cast<int>(row.type) * 100 + row.effects * 10 + row.music);
        save.SetSoundEffectsVolume(row.effects);
        save.SetMusicVolume(row.music);
        auto clip = Clip("clip");
        manager.PlaySound(clip, row.type, Behavior::Interrupt_Same_Sound, 1.0f, 0.6f);
        AudioSource* source = manager.GetSound(clip);
        EXPECT_FLOAT_EQ(source->Volume(), row.expected);
        EXPECT_TRUE(source->IsPlaying()) << "a silenced type still starts";
    }
}

// Pitch and volume go from 1.1 and 0.7 to 0.9 and 0.7, then to 0.9 and 0.3. Each step changes one
// and must leave the other as the call before it set it.
TEST_F(AudioManagerTest, TheShortPlayFormsKeepTheSourcesPresentPitchOrVolume) {
    AudioManager& manager = Manager();
    auto clip = Clip("clip");
    manager.PlaySound(clip, Sound::SoundEffect, Behavior::Interrupt_Same_Sound, 1.1f, 0.7f);
    AudioSource* source = manager.GetSound(clip);
    manager.PlaySoundChangePitch(clip, Sound::SoundEffect, Behavior::Interrupt_Same_Sound, 0.9f);
    EXPECT_FLOAT_EQ(source->Pitch(), 0.9f);
    EXPECT_FLOAT_EQ(source->Volume(), 0.7f);
    manager.PlaySoundChangeVolume(clip, Sound::SoundEffect, Behavior::Interrupt_Same_Sound, 0.3f);
    EXPECT_FLOAT_EQ(source->Pitch(), 0.9f);
    EXPECT_FLOAT_EQ(source->Volume(), 0.3f);
    // Moves the clip off its beginning; without this frame the playback time would be 0 whether or
    // not the last play restarted it.
    RunFrames(1, kQuarter);
    manager.PlaySound(clip, Sound::SoundEffect, Behavior::Interrupt_Same_Sound);
    EXPECT_FLOAT_EQ(source->Pitch(), 0.9f);
    EXPECT_FLOAT_EQ(source->Volume(), 0.3f);
    EXPECT_FLOAT_EQ(source->PlaybackTime(), 0.0f) << "restarted";
}

TEST_F(AudioManagerTest, AMissingClipOrTheSetupBehaviourMakesNoSourceAndPlaysNothing) {
    AudioManager& manager = Manager();
    // Puts the four play forms behind one signature, so that the loop below can try each of them
    // with each behaviour.
    const std::vector<std::function<void(const AudioManager::Clip&, Behavior)>> plays = {
        [&](const auto& clip, Behavior b) { manager.PlaySound(clip, Sound::SoundEffect, b, 1.0f, 1.0f); },
        [&](const auto& clip, Behavior b) { manager.PlaySound(clip, Sound::SoundEffect, b); },
        [&](const auto& clip, Behavior b) {
            manager.PlaySoundChangePitch(clip, Sound::SoundEffect, b, 1.0f);
        },
        [&](const auto& clip, Behavior b) {
            manager.PlaySoundChangeVolume(clip, Sound::SoundEffect, b, 1.0f);
        },
    };
    for (const auto& play : plays) {
        for (Behavior behavior :
             {Behavior::Setup_Dont_Play_Sound, Behavior::Interrupt_Same_Sound,
              Behavior::Ignore_If_Same_Sound_Is_Playing, Behavior::Make_Duplicate_Sound}) {
            // Four forms with four behaviours make sixteen plays without a clip; none may fail or
            // leave a source behind.
            play(nullptr, behavior);
        }
        // Here the clip is real, so it is the behaviour alone that keeps a source from being made.
        play(Clip("setup"), Behavior::Setup_Dont_Play_Sound);
    }
    // The fixed sounds with none of their clips assigned.
    manager.PlayLevelCompleteSound();
    manager.PlayClickSound();
    manager.PlayBuySound();
    manager.PlayAudienceScreamSound();
    // Checked once at the end, so it covers every play above: a single source made by any of them
    // would show here.
    EXPECT_TRUE(Sources().empty());
    EXPECT_EQ(manager.GetUniqueSound(nullptr, Sound::SoundEffect), nullptr);
    EXPECT_EQ(manager.GetOrMakeSound(nullptr, Sound::SoundEffect), nullptr);
}

// The order of the draws is part of what is tested. Each draw moves the generator on, so swapping
// pitch and volume in the manager would change both values.
TEST_F(AudioManagerTest, FixedSoundsDrawPitchThenVolumeThenClipAndPlayByTheirBehaviour) {
    AudioManager& manager = Manager();
    manager.buttonSounds = {Clip("click 1"), Clip("click 2"), Clip("click 3")};
    manager.buySound = Clip("buy");
    manager.audienceScreamSound = Clip("scream");
    manager.levelCompleteSound = Clip("jingle", 3.0f);
    struct Row {
        const char* name;
        std::function<void()> play;
        float pitchLow, pitchHigh, volumeLow, volumeHigh;
        // True where the clip is itself a random pick, which costs a third draw after pitch and
        // volume.
        bool drawsClip;
    };
    const std::vector<Row> rows = {
        {"click", [&] { manager.PlayClickSound(); }, 0.9f, 1.1f, 0.9f, 1.0f, true},
        {"buy", [&] { manager.PlayBuySound(); }, 0.98f, 1.02f, 0.9f, 1.0f, false},
        {"scream", [&] { manager.PlayAudienceScreamSound(); }, 0.95f, 1.05f, 0.7f, 0.8f, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (int round = 0; round < 5; ++round) {
            // A copy by value: drawing from it leaves the shared generator where it was, so the
            // manager then draws the same numbers.
            engine::RandomGenerator expected = engine::Random::Generator();
            const float pitch = expected.Range(row.pitchLow, row.pitchHigh);
            const float volume = expected.Range(row.volumeLow, row.volumeHigh);
            // For the click the third draw is an index from 0 to 2 into the three button sounds.
            // The other two rows have one fixed clip and must not draw for it.
            const AudioManager::Clip clip =
                row.drawsClip
                    ? manager.buttonSounds[static_cast<std::size_t>(expected.Range(0, 3))]
                    : (std::string(row.name) == "buy" ? manager.buySound : manager.audienceScreamSound);
            row.play();
            AudioSource* played = manager.GetSound(clip);
            ASSERT_NE(played, nullptr);
            EXPECT_TRUE(played->IsPlaying());
            EXPECT_FLOAT_EQ(played->Pitch(), pitch);
            EXPECT_FLOAT_EQ(played->Volume(), volume);
            // The next raw numbers agree only if both generators stand at the same point. The
            // comparison moves the shared one on by one step, which does no harm as each round
            // takes a fresh copy.
            EXPECT_EQ(engine::Random::Generator().NextU32(), expected.NextU32()) << "no other draw was made";
            // Five quarters make 1.25 s, while a one-second clip at pitch 0.9 lasts about 1.11 s.
            // A click still sounding in the next round could send a repeat of its clip to a spare,
            // and GetSound would return the unique source with its old pitch and volume.
            RunFrames(5, kQuarter); // every clip has ended, even at the lowest pitch
        }
    }

    // The jingle draws nothing and starts over when played again.
    AudioSource* jingle = manager.GetUniqueSound(manager.levelCompleteSound, Sound::SoundEffect);
    // GetUniqueSound has just made the jingle's source, as nothing had played that clip before.
    // This play and the next both start that same source.
    manager.PlayLevelCompleteSound();
    RunFrames(1, kQuarter);
    // Copied between the two plays, so that the comparison at the end shows whether the second one
    // drew anything.
    engine::RandomGenerator untouched = engine::Random::Generator();
    manager.PlayLevelCompleteSound();
    EXPECT_FLOAT_EQ(jingle->PlaybackTime(), 0.0f);
    EXPECT_TRUE(jingle->IsPlaying());
    EXPECT_FLOAT_EQ(jingle->Pitch(), 1.0f);
    EXPECT_FLOAT_EQ(jingle->Volume(), 1.0f);
    EXPECT_EQ(engine::Random::Generator().NextU32(), untouched.NextU32());
}

// A second scream while the first still sounds must neither restart it nor lay another over it; it
// only gets a new pitch and volume.
TEST_F(AudioManagerTest, APenaltyDuringTheOutcryOnlyRetunesIt) {
    AudioManager& manager = Manager();
    manager.audienceScreamSound = Clip("scream", 2.0f);
    manager.PlayAudienceScreamSound();
    AudioSource* scream = manager.GetSound(manager.audienceScreamSound);
    // One frame of 0.25 s leaves the two-second clip well short of its end, so the second call
    // finds it sounding.
    RunFrames(1, kQuarter);
    const float played = scream->PlaybackTime();
    ASSERT_GT(played, 0.0f);
    // Taken after the first scream has used up its own draws, so it predicts those of the second.
    engine::RandomGenerator expected = engine::Random::Generator();
    const float pitch = expected.Range(0.95f, 1.05f);
    const float volume = expected.Range(0.7f, 0.8f);
    manager.PlayAudienceScreamSound();
    // No frame has run since the time was noted, so anything but the same value would mean that
    // the call moved the clip.
    EXPECT_FLOAT_EQ(scream->PlaybackTime(), played) << "not restarted";
    EXPECT_FLOAT_EQ(scream->Pitch(), pitch);
    EXPECT_FLOAT_EQ(scream->Volume(), volume);
    EXPECT_EQ(Sources().size(), 1u);
}

TEST_F(AudioManagerTest, TheClicksOfTwoButtonsInQuickSuccessionSoundTogether) {
    AudioManager& manager = Manager();
    // With a single clip in the list both clicks are sure to pick it. With several, the second
    // could pick another clip and start on that clip's unique source, and no spare would be
    // needed.
    manager.buttonSounds = {Clip("click", 0.1f)};
    manager.PlayClickSound();
    // A sixtieth of a second, about 0.017 s, is far less than the 0.1 s clip, so the first click
    // still sounds when the second comes.
    RunFrames(1, 1.0f / 60.0f);
    manager.PlayClickSound();
    ASSERT_EQ(manager.myBackupAudioSources.size(), 1u);
    EXPECT_TRUE(manager.GetUniqueSound(manager.buttonSounds[0], Sound::SoundEffect)->IsPlaying());
    EXPECT_TRUE(manager.myBackupAudioSources[0].MyAudioSource()->IsPlaying());
}

// The source belongs to another object, so the manager only tunes and starts it and has no need of
// a source of its own.
TEST_F(AudioManagerTest, ACallersOwnSourceTakesTheTypesVolumeAndThePitchAndStartsFromTheBeginning) {
    AudioManager& manager = Manager();
    auto* horn = engine::GameObject::Create("car")->AddComponent<AudioSource>();
    horn->SetPlayOnActivation(false);
    horn->SetClip(Clip("horn"));
    horn->Play();
    // Takes the horn a quarter second in, so that a playback time of 0 after the call proves a
    // restart.
    RunFrames(1, kQuarter);
    manager.PlaySound(horn, Sound::SoundEffect, 1.03f, 1.0f);
    EXPECT_TRUE(horn->IsPlaying());
    EXPECT_FLOAT_EQ(horn->PlaybackTime(), 0.0f);
    EXPECT_FLOAT_EQ(horn->Pitch(), 1.03f);
    EXPECT_FLOAT_EQ(horn->Volume(), 1.0f);
    SaveScore::Instance().SetSoundEffectsVolume(0);
    // With effects at 0 the request of 1.0 becomes 0, and the source starts all the same.
    manager.PlaySound(horn, Sound::SoundEffect, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(horn->Volume(), 0.0f);
    EXPECT_TRUE(horn->IsPlaying());
    // The cast selects the form that takes a source. A null source must be accepted, and none may
    // be made in its place.
    manager.PlaySound(static_cast<AudioSource*>(nullptr), Sound::SoundEffect, 1.0f, 1.0f);
    EXPECT_TRUE(Sources().empty()) << "the manager made none of its own";
}

// The starting volumes of 0.5, 0.75 and 0.3 differ from both settings, 0 and 1, so any change
// shows.
TEST_F(AudioManagerTest, AdjustingSetsEverySourceToItsTypesSettingAndLeavesUntypedOnes) {
    AudioManager& manager = Manager();
    AudioSource* effect = manager.MakeSound(Clip("effect"), Sound::SoundEffect, true, 1.0f, 0.5f);
    AudioSource* spareEffect = manager.MakeSound(Clip("spare"), Sound::SoundEffect, false, 1.0f, 0.5f);
    AudioSource* song = manager.MakeSound(Clip("song"), Sound::Music, true, 1.0f, 0.75f);
    AudioSource* untyped = manager.MakeSound(Clip("untyped"), Sound::None, false, 1.0f, 0.3f);
    SaveScore::Instance().SetSoundEffectsVolume(0);
    SaveScore::Instance().SetMusicVolume(1);
    manager.AdjustVolumeSources();
    EXPECT_FLOAT_EQ(effect->Volume(), 0.0f);
    EXPECT_FLOAT_EQ(spareEffect->Volume(), 0.0f);
    // The setting replaces the volume and does not scale it: 0.75 times 1 would have stayed at
    // 0.75.
    EXPECT_FLOAT_EQ(song->Volume(), 1.0f);
    EXPECT_FLOAT_EQ(untyped->Volume(), 0.3f);
}

// Looks the manager up in the world by the name it reports, then checks that Instance() gives that
// very component and not a second one.
TEST_F(AudioManagerTest, TheStartUpOrderMakesTheManager) {
    MainManager::InitializeManagers();
    ASSERT_FALSE(AudioManager::SingletonName().empty());
    engine::GameObject* object = GetWorld().Find(AudioManager::SingletonName());
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetComponent<AudioManager>(), &Manager());
}

TEST_F(AudioManagerTest, ClipsAreAssignedFromTheContentByNameAndEachMissingOneIsLogged) {
    // The transparent comparator lets find() take the string_view passed to the lookup below
    // without building a string from it.
    std::map<std::string, AudioManager::Clip, std::less<>> content;
    // Two names are left out on purpose: "audience_scream", which must be reported, and
    // "button_click_3", which ends the numbered clicks early, so "button_click_4" stays unused.
    for (const char* name : {"level_complete", "buy", "menu_song", "game_song", "button_click_1",
                             "button_click_2", "button_click_4"}) {
        content[name] = Clip(name);
    }
    AudioManager& manager = Manager();
    manager.AssignClips([&](std::string_view name) {
        auto found = content.find(name);
        return found != content.end() ? found->second : nullptr;
    });
    EXPECT_EQ(manager.levelCompleteSound, content["level_complete"]);
    EXPECT_EQ(manager.buySound, content["buy"]);
    EXPECT_EQ(manager.menuSong, content["menu_song"]);
    EXPECT_EQ(manager.gameSong, content["game_song"]);
    EXPECT_EQ(manager.audienceScreamSound, nullptr);
    EXPECT_EQ(manager.buttonSounds,
              (std::vector<AudioManager::Clip>{content["button_click_1"], content["button_click_2"]}))
        << "numbered from 1 without a gap";
    // The single warning is for the scream. Running out of numbered clicks after the second is the
    // normal end of the list and is not reported.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "AudioManager has no sound"), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "\"audience_scream\""), 1);

    // Every assigned clip has its source, and spares wait, before anything plays: a first play makes none.
    EXPECT_EQ(manager.UniqueAudioSources().size(), 6u);
    EXPECT_EQ(manager.myBackupAudioSources.size(), AudioManager::kPreparedSpareSources);
    std::vector<engine::AudioSource*> sources;
    manager.GetGameObject().GetComponents(sources);
    const std::size_t made = sources.size();
    manager.PlayLevelCompleteSound();
    manager.PlayBuySound();
    // No frame lies between the two purchases, so the second comes while the first still sounds,
    // and even then the number of sources must not grow.
    manager.PlayBuySound();
    manager.PlayClickSound();
    sources.clear();
    manager.GetGameObject().GetComponents(sources);
    EXPECT_EQ(sources.size(), made);

    // Nothing is found this time, which adds six warnings to the first one: five for the single
    // clips and one for the button sounds, where not even the first exists.
    manager.AssignClips([](std::string_view) { return AudioManager::Clip(); });
    EXPECT_TRUE(manager.buttonSounds.empty());
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "AudioManager has no sound"), 7);
}

} // namespace
