/** @file BusSoundsTest.cpp The bus's engine follows the revs and the settings; horn and doors sound once per
 * press and per opening. */
#include <gtest/gtest.h>

#include <memory>

#include "audio/AudioManager.h"
#include "core/EventSystem.h"
#include "core/SettingsEvent.h"
#include "engine/media/Animation.h"
#include "engine/media/AnimationClip.h"
#include "engine/media/AudioClip.h"
#include "engine/physics/CarController.h"
#include "engine/physics/PressControl.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "flow/SaveScore.h"
#include "level/BusSounds.h"
#include "level/PlayerVariables.h"
#include "tests/support/EngineTest.h"

namespace {

using engine::GameObject;

// Builds a bus whose sound component sits beside the car controller and the player variables, then
// changes one input at a time and listens to the result. The inputs are the time scale, the
// effects setting, the held horn and the door animation, and the tests run frames after a change
// so that the sounds can pick it up. Two audio sources are read: one loops the engine, the other
// is shared by horn and doors. The tests therefore let an effect run out before they expect the
// next one.
class BusSoundsTest : public testing_support::EngineTest {
protected:
    BusSoundsTest() {
        SaveScore::Instance().Initialize();
        GameObject* bus = GameObject::Create("Bus");
        car = bus->AddComponent<engine::CarController>();
        variables = bus->AddComponent<PlayerVariables>();
        GameObject* doors = GameObject::Create("Doors", &bus->GetTransform());
        variables->doorAnimation = doors->AddComponent<engine::Animation>();
        variables->openAnimation = engine::AnimationClip::Create("doors open", 0.5f);
        variables->closeAnimation = engine::AnimationClip::Create("doors close", 0.5f);
        horn = GameObject::Create("Horn")->AddComponent<engine::PressControl>();
        sounds = bus->AddComponent<BusSounds>();
        sounds->engineClip = engine::AudioClip::Create("bus_engine", 1.0f);
        sounds->hornClip = engine::AudioClip::Create("bus_horn", 0.8f);
        sounds->doorOpenClip = engine::AudioClip::Create("door_open", 0.6f);
        sounds->doorCloseClip = engine::AudioClip::Create("door_close", 0.6f);
        sounds->hornControl = horn;
        // The first frame runs after the clips and the horn control are assigned, so no frame sees
        // the sound component half set up.
        RunFrames(1);
    }

    // The clip has to be added before it can be played by name. A failed ASSERT leaves this helper
    // but not the calling test.
    void PlayDoors(const std::shared_ptr<engine::AnimationClip>& clip) {
        engine::Animation* doors = variables->DoorAnimation();
        doors->AddClip(clip);
        ASSERT_TRUE(doors->Play(clip->Name()));
    }

    engine::CarController* car = nullptr;
    PlayerVariables* variables = nullptr;
    engine::PressControl* horn = nullptr;
    BusSounds* sounds = nullptr;
};

TEST_F(BusSoundsTest, EngineLoopsAtIdlePitchAndStopsWhilePaused) {
    engine::AudioSource* engineSound = sounds->EngineSource();
    ASSERT_NE(engineSound, nullptr);
    // Nobody touches the gas, so the engine idles and the pitch must be exactly the idle one.
    RunFrames(2);
    EXPECT_TRUE(engineSound->IsPlaying());
    EXPECT_TRUE(engineSound->Loop());
    EXPECT_FLOAT_EQ(engineSound->Pitch(), BusSounds::kIdlePitch);

    // Frames go on running at time scale zero, which gives the sound component the chance to
    // notice the pause and later the resumption.
    engine::Time::SetScale(0.0f);
    RunFrames(2);
    EXPECT_FALSE(engineSound->IsPlaying());
    engine::Time::SetScale(1.0f);
    RunFrames(2);
    EXPECT_TRUE(engineSound->IsPlaying());
}

TEST_F(BusSoundsTest, EffectVolumeSettingReachesTheEngine) {
    RunFrames(2);
    // Checked at full volume first, so that the zero below can be put down to the event.
    EXPECT_FLOAT_EQ(sounds->EngineSource()->Volume(), 1.0f);
    Bus_UI::SettingsEvent off(SetToActivity::Inactive, TypeOfSettings::SOUND_EFFECTS);
    Tarnwick::Events::EventSystem::Instance().Raise(off);
    RunFrames(2);
    EXPECT_FLOAT_EQ(sounds->EngineSource()->Volume(), 0.0f);
}

TEST_F(BusSoundsTest, HornSoundsOncePerPress) {
    engine::AudioSource* effects = sounds->EffectSource();
    ASSERT_NE(effects, nullptr);
    EXPECT_FALSE(effects->IsPlaying());
    horn->SetHeld(true);
    RunFrames(1);
    EXPECT_TRUE(effects->IsPlaying());
    // Held on past the clip's end: no second blast until it is pressed again.
    RunFor(1.0f);
    EXPECT_FALSE(effects->IsPlaying());
    // One frame passes with the horn released, so that holding it again is a new press.
    horn->SetHeld(false);
    RunFrames(1);
    horn->SetHeld(true);
    RunFrames(1);
    EXPECT_TRUE(effects->IsPlaying());
}

TEST_F(BusSoundsTest, DoorsSoundAsTheyStartToMove) {
    engine::AudioSource* effects = sounds->EffectSource();
    // The sound component is not told about the doors: it has to notice the playing animation by
    // itself within one frame.
    PlayDoors(variables->openAnimation);
    RunFrames(1);
    EXPECT_TRUE(effects->IsPlaying());
    // Outlasts both the 0.5 s door animation and the 0.6 s sound, so a repeated sound would still
    // be heard here.
    RunFor(1.0f);
    EXPECT_FALSE(effects->IsPlaying()) << "one sound per opening";
    PlayDoors(variables->closeAnimation);
    RunFrames(1);
    EXPECT_TRUE(effects->IsPlaying());
}

} // namespace
