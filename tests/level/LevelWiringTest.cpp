/** @file LevelWiringTest.cpp The level's calls into the sound and the traffic around the bus. */
#include <gtest/gtest.h>

#include "audio/AudioManager.h"
#include "engine/media/AudioClip.h"
#include "engine/media/AudioSource.h"
#include "tests/level/LevelFixture.h"
#include "traffic/TrafficManager.h"

namespace {

using level_testing::LevelTest;

// Checks that what happens in a level reaches the audio manager and the traffic manager. Bookings
// and a finished level are followed by a look at which clips are playing, and setting up a level
// by a look at the transform the traffic was given.
class LevelWiring : public LevelTest {
protected:
    // Looks through every audio source on the manager's own object, since the clip may run on any
    // of them; a source that holds the clip but has stopped does not count.
    bool IsPlaying(const std::shared_ptr<engine::AudioClip>& clip) {
        std::vector<engine::AudioSource*> sources;
        AudioManager::Instance().GetGameObject().GetComponents(sources);
        for (engine::AudioSource* source : sources) {
            if (source->Clip() == clip && source->IsPlaying()) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(LevelWiring, PenaltiesMakeTheAudienceScreamAndTheEndPlaysTheJingle) {
    AudioManager& audio = AudioManager::Instance();
    audio.audienceScreamSound = engine::AudioClip::Create("scream", 1.0f);
    audio.levelCompleteSound = engine::AudioClip::Create("jingle", 2.0f);
    MakePacks({{{{0, 60.0f}, {0, 60.0f}}}});
    StartUp();
    Play();
    handler->RewardPlayer(5.0f, 25.0f, "Arrived in time!");
    RunFrames(1);
    // The reward has to be checked before the penalty, whose scream would hide one started by
    // mistake.
    EXPECT_FALSE(IsPlaying(audio.audienceScreamSound)) << "a reward makes no one scream";
    handler->RewardPlayer(-10.0f, -50.0f, "Red Light!");
    RunFrames(1);
    EXPECT_TRUE(IsPlaying(audio.audienceScreamSound));
    EXPECT_FALSE(IsPlaying(audio.levelCompleteSound));
    // The level has stops 0 and 1, so serving stop 1 finishes it.
    ServeStop(1);
    RunFrames(1);
    EXPECT_EQ(handler->CurrentLevelState(), LevelHandler::LevelState::FinishedLevel);
    EXPECT_TRUE(IsPlaying(audio.levelCompleteSound));
}

TEST_F(LevelWiring, TheTrafficGetsTheBusAtEverySetUp) {
    MakePacks({{{{0, 60.0f}, {0, 60.0f}}}});
    StartUp();
    auto* traffic = engine::GameObject::Create("traffic")->AddComponent<Traffic::TrafficManager>();
    Play(1, [traffic](LevelHandler& level) { level.theTrafficManager = traffic; });
    EXPECT_EQ(traffic->playerCar.Get(), &Bus().GetTransform());
}

} // namespace
