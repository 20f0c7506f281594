/** @file AudioFixture.h The audio manager with clips of known lengths, the scenes, the settings. */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "audio/AudioManager.h"
#include "core/Constants.h"
#include "core/EventSystem.h"
#include "core/SettingsEvent.h"
#include "engine/media/AudioClip.h"
#include "engine/media/AudioSource.h"
#include "engine/scene/GameObject.h"
#include "flow/SaveScore.h"
#include "tests/support/EngineTest.h"

namespace audio_testing {

using Sound = AudioManager::TypeOfSound;
using Behavior = AudioManager::SoundBehavior;

// Gives the audio tests a common ground: three registered scenes with empty builders, clips made
// from just a name and a length, and short ways to the manager, its sources and the settings
// event. The scenes are registered in the constructor, so a test or a derived fixture can load
// them by number at once.
class AudioTest : public testing_support::EngineTest {
protected:
    // A quarter is exact in binary floating point, so playback times added up from such frames
    // carry no rounding error.
    static constexpr float kQuarter = 0.25f;

    AudioTest() {
        for (int scene : {Constants::INITIALIZATION_SCENE_NUMBER, Constants::MENU_SCREEN_SCENE_NUMBER,
                          Constants::GAME_LEVEL_1_SCENE_NUMBER}) {
            Scenes().Register(scene, "scene " + std::to_string(scene), [](engine::Scene&) {});
        }
    }

    static AudioManager& Manager() { return AudioManager::Instance(); }
    static std::shared_ptr<engine::AudioClip> Clip(const std::string& name, float seconds = 1.0f) {
        return engine::AudioClip::Create(name, seconds);
    }
    // Every source on the manager's object, unique and spare.
    static std::vector<engine::AudioSource*> Sources() {
        std::vector<engine::AudioSource*> sources;
        Manager().GetGameObject().GetComponents(sources);
        return sources;
    }
    static void RaiseSettings(SetToActivity activity, TypeOfSettings which) {
        Bus_UI::SettingsEvent e(activity, which);
        Tarnwick::Events::EventSystem::Instance().Raise(e);
    }
    // A failed ASSERT_EQ leaves only this helper; the calling test records the failure and runs
    // on.
    void EnterScene(int number) {
        Scenes().Load(number);
        ASSERT_EQ(Scenes().ActiveSceneNumber(), number);
    }
};

} // namespace audio_testing
