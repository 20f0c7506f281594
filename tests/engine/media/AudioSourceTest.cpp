/** @file AudioSourceTest.cpp Sound sources: how long they play, one-shots, pause, activation and their
 * output. */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/media/AudioOutput.h"
#include "engine/media/AudioSource.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "tests/support/EngineTest.h"

namespace {

using engine::AudioClip;
using engine::AudioCommand;
using engine::AudioSource;
using engine::GameObject;
using Kind = engine::AudioCommand::Kind;

// A quarter has an exact binary value, so four frames add up to exactly 1.0. The frame counts in
// these tests rely on that to end a voice on one particular frame.
constexpr float kQuarter = 0.25f;

// Keeps a copy of each command in the order of arrival, so a test can still read what was sent
// after the source has changed.
class RecordingOutput : public engine::AudioOutput {
public:
    void Submit(const AudioCommand& command) override { commands.push_back(command); }
    // Reduces the record to its kinds, so one vector comparison catches a missing, extra or
    // reordered command.
    std::vector<Kind> Kinds() const {
        std::vector<Kind> kinds;
        for (const AudioCommand& command : commands) {
            kinds.push_back(command.kind);
        }
        return kinds;
    }
    std::vector<AudioCommand> commands;
};

class AudioSources : public testing_support::EngineTest {
protected:
    // The constructor body runs after the members are built, so the recorder already exists when
    // it is installed.
    AudioSources() { engine::AudioOutput::Install(&output); }
    // The destructor body runs before the members are destroyed, so the recorder is uninstalled
    // while it is still alive.
    ~AudioSources() override { engine::AudioOutput::Install(nullptr); }

    // Gives an active source that stays silent until the test calls Play. Without a clip it can
    // still play one-shots. The object's name matters: the warning test searches the log for
    // "speaker".
    AudioSource* MakeSource(std::shared_ptr<AudioClip> clip = nullptr) {
        GameObject* object = GameObject::Create("speaker");
        auto* source = object->AddComponent<AudioSource>();
        source->SetPlayOnActivation(false);
        source->SetClip(std::move(clip));
        return source;
    }

    RecordingOutput output;
    // One second long at pitch 1, which makes four quarter-second frames. The counts and positions
    // below are worked out from this length.
    std::shared_ptr<AudioClip> second = AudioClip::Create("horn", 1.0f);
};

TEST_F(AudioSources, PlayUntilTheClipLengthOverThePitchHasPlayed) {
    struct Row {
        const char* name;
        float pitch;
        bool loop;
        int framesStillPlaying; // after this many quarter-second frames it still plays...
        int framesStopped;      // ...and after this many it has stopped (0: never)
    };
    // The two counts close in on the end: the source must still play one frame before it and be
    // stopped on it. The looped row runs 400 frames, a hundred times the clip's length.
    const std::vector<Row> rows = {
        {"normal pitch: one second", 1.0f, false, 3, 4},
        {"double pitch: half a second", 2.0f, false, 1, 2},
        {"half pitch: two seconds", 0.5f, false, 7, 8},
        {"backwards at double pitch: the size of the pitch counts", -2.0f, false, 1, 2},
        {"looped: never ends", 1.0f, true, 400, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new source for each row keeps the pitch and loop setting of one row out of the next.
        AudioSource* source = MakeSource(second);
        source->SetPitch(row.pitch);
        source->SetLoop(row.loop);
        source->Play();
        EXPECT_TRUE(source->IsPlaying());
        RunFrames(row.framesStillPlaying, kQuarter);
        EXPECT_TRUE(source->IsPlaying());
        if (row.framesStopped > 0) {
            // Frames add up, so just the difference is run: 3 frames, then 1 more to reach 4.
            RunFrames(row.framesStopped - row.framesStillPlaying, kQuarter);
            EXPECT_FALSE(source->IsPlaying());
            // A clip that ends puts its position back to the start instead of leaving it at the
            // clip's length.
            EXPECT_FLOAT_EQ(source->PlaybackTime(), 0.0f);
        }
    }
}

TEST_F(AudioSources, ScaledTimeHoldsInAStoppedGameUnlessTheSourceRunsOnUnscaledTime) {
    AudioSource* scaled = MakeSource(second);
    AudioSource* unscaled = MakeSource(second);
    unscaled->SetUsesUnscaledTime(true);
    scaled->Play();
    unscaled->Play();
    engine::Time::SetScale(0.0f);
    // Four frames are one second of unscaled time, enough to end the unscaled source. The scaled
    // one gains nothing at scale 0, yet still counts as playing: it is held, not stopped.
    RunFrames(4, kQuarter);
    EXPECT_TRUE(scaled->IsPlaying());
    EXPECT_FLOAT_EQ(scaled->PlaybackTime(), 0.0f);
    EXPECT_FALSE(unscaled->IsPlaying());
}

TEST_F(AudioSources, OneShotsCountAsPlayingUntilEachHasPlayedOnce) {
    AudioSource* source = MakeSource();
    auto click = AudioClip::Create("click", 0.5f);
    source->PlayOneShot(click, 0.8f);
    EXPECT_TRUE(source->IsPlaying()) << "a one-shot on a source without a clip";
    RunFrames(1, kQuarter);
    // The first click runs from 0 to 0.5 seconds, this one from 0.25 to 0.75. So both count now,
    // one is left after the second frame and none after the third.
    source->PlayOneShot(click);
    EXPECT_EQ(source->OneShotCount(), 2);
    RunFrames(1, kQuarter);
    EXPECT_EQ(source->OneShotCount(), 1) << "the first ended, the second overlaps it";
    EXPECT_TRUE(source->IsPlaying());
    RunFrames(1, kQuarter);
    EXPECT_FALSE(source->IsPlaying());

    // One-shots follow the source's pitch, and Stop ends them with the clip voice.
    source->SetPitch(0.5f);
    source->PlayOneShot(click);
    // At half pitch the half-second click lasts 0.5 / 0.5 = 1 second, so it still plays after
    // three frames and ends on the fourth.
    RunFrames(3, kQuarter);
    EXPECT_TRUE(source->IsPlaying());
    RunFrames(1, kQuarter);
    EXPECT_FALSE(source->IsPlaying());
    source->SetClip(second);
    source->Play();
    source->PlayOneShot(click);
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->OneShotCount(), 0);
}

TEST_F(AudioSources, PauseHoldsEveryVoiceUntilUnpaused) {
    AudioSource* source = MakeSource(second);
    source->Play();
    source->PlayOneShot(AudioClip::Create("click", 0.5f));
    RunFrames(1, kQuarter);
    source->Pause();
    EXPECT_TRUE(source->IsPaused());
    // A paused source reports that it is not playing although it keeps its voices, so IsPlaying
    // alone cannot tell a pause from a stop.
    EXPECT_FALSE(source->IsPlaying());
    // Ten frames are 2.5 seconds, longer than either voice has left. If time still ran during the
    // pause, both would be gone by the UnPause.
    RunFrames(10, kQuarter);
    source->UnPause();
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_FLOAT_EQ(source->PlaybackTime(), 0.25f);
    EXPECT_EQ(source->OneShotCount(), 1);
    // The clip has 0.75 seconds left, which is three frames. The click, with 0.25 left, ends on
    // the first of them.
    RunFrames(3, kQuarter);
    EXPECT_FALSE(source->IsPlaying());

    // Play starts from the beginning, also out of a pause.
    source->Play();
    RunFrames(2, kQuarter);
    source->Pause();
    source->Play();
    EXPECT_FALSE(source->IsPaused());
    EXPECT_FLOAT_EQ(source->PlaybackTime(), 0.0f);
}

TEST_F(AudioSources, ASourceStopsWhenItsObjectGoesInactiveAndPlaysAgainOnActivationIfAsked) {
    AudioSource* source = MakeSource(second);
    // Looping rules out that the clip ended by itself, so the silence below comes from the
    // deactivation.
    source->SetLoop(true);
    source->Play();
    source->PlayOneShot(second);
    GameObject& object = source->GetGameObject();
    object.SetActive(false);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->OneShotCount(), 0);
    EXPECT_EQ(output.commands.back().kind, Kind::Stop);

    object.SetActive(true);
    EXPECT_FALSE(source->IsPlaying()) << "play-on-activation is off";
    // The setting takes effect on the change to active, so the object is switched off before the
    // flag is turned on.
    object.SetActive(false);
    source->SetPlayOnActivation(true);
    object.SetActive(true);
    EXPECT_TRUE(source->IsPlaying());

    // A disabled source is inactive too.
    source->SetEnabled(false);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSources, AnInactiveSourceOrAMissingClipIsRefusedWithAWarning) {
    AudioSource* source = MakeSource(second);
    source->GetGameObject().SetActive(false);
    // Drops whatever the setup sent, so an empty record at the end speaks for the two refused
    // calls alone.
    output.commands.clear();
    source->Play();
    source->PlayOneShot(second);
    EXPECT_FALSE(source->IsPlaying());
    // Each refused call warns once: one for Play and one for PlayOneShot.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "AudioSource on \"speaker\" cannot play"), 2);
    EXPECT_TRUE(output.commands.empty());

    source->GetGameObject().SetActive(true);
    source->PlayOneShot(nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "missing clip"), 1);
    source->SetClip(nullptr);
    source->Play();
    EXPECT_FALSE(source->IsPlaying()) << "no clip: nothing plays";
}

TEST_F(AudioSources, ChangingTheClipStopsWhatPlays) {
    AudioSource* source = MakeSource(second);
    source->Play();
    source->SetClip(second);
    EXPECT_TRUE(source->IsPlaying()) << "the same clip changes nothing";
    // A different clip silences the source and does not start by itself; it takes another Play.
    source->SetClip(AudioClip::Create("bell", 3.0f));
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSources, TheOutputHearsEveryChangeWithTheWholeState) {
    AudioSource* source = MakeSource(second);
    source->Play();
    // 2.0 is clamped to 1.0, which the source already has, so this call sends nothing either. Of
    // the three volume calls just the one with 0.4 reaches the output.
    source->SetVolume(2.0f);
    source->SetVolume(1.0f); // unchanged after the clamp: nothing sent
    source->SetVolume(0.4f);
    source->SetPitch(5.0f);
    source->SetLoop(true);
    source->SetMute(true);
    source->PlayOneShot(second, 0.5f);
    source->Pause();
    source->UnPause();
    source->Stop();
    // Play comes first in the list, so setting up the source sent no command. The indices used
    // below are positions in this list.
    EXPECT_EQ(output.Kinds(),
              (std::vector<Kind>{Kind::Play, Kind::Volume, Kind::Pitch, Kind::Loop, Kind::Mute,
                                 Kind::PlayOneShot, Kind::Pause, Kind::UnPause, Kind::Stop}));
    for (const AudioCommand& command : output.commands) {
        EXPECT_EQ(command.source, source->OutputId());
    }
    const AudioCommand& play = output.commands[0];
    EXPECT_EQ(play.clip.get(), second.get());
    EXPECT_FLOAT_EQ(play.volume, 1.0f);
    EXPECT_FLOAT_EQ(output.commands[1].volume, 0.4f);
    EXPECT_FLOAT_EQ(output.commands[2].pitch, 3.0f) << "pitch is clamped to 3";
    const AudioCommand& oneShot = output.commands[5];
    EXPECT_EQ(oneShot.clip.get(), second.get());
    EXPECT_FLOAT_EQ(oneShot.volumeScale, 0.5f);
    // Loop and mute were set by earlier calls and still travel with the one-shot, so an output can
    // act on a command without remembering those before it.
    EXPECT_TRUE(oneShot.loop && oneShot.mute);

    AudioSource* other = MakeSource(second);
    EXPECT_NE(other->OutputId(), source->OutputId());
}

TEST_F(AudioSources, AnOutputInstalledWhileAnEngineRunsLeavesWithIt) {
    // Declared outside the block so that it outlives the nested engine and can be inspected
    // afterwards.
    RecordingOutput inner;
    {
        engine::Engine nested;
        engine::AudioOutput::Install(&inner);
        EXPECT_EQ(&engine::AudioOutput::Current(), &inner);
    }
    EXPECT_NE(&engine::AudioOutput::Current(), &inner);
    // This takes the fixture's recorder out too, so the Play below must leave both records empty.
    engine::AudioOutput::Install(nullptr);
    MakeSource(second)->Play();
    EXPECT_TRUE(inner.commands.empty());
    EXPECT_TRUE(output.commands.empty()) << "uninstalled: the null output takes the commands";
}

} // namespace
