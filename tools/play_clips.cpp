/** @file play_clips.cpp Plays the game's clips, or its music and effects as the game does, on the device.
 *
 * kestrova_play_clips [--folder DIR] [name ...]   each clip in turn (all of DIR when none is named)
 * kestrova_play_clips [--folder DIR] --game S     the audio manager: S seconds of menu, a click each second,
 *                                                 then S seconds of a driving level and the level-complete
 * jingle
 *
 * For a listen by ear. With SDL_AUDIODRIVER=disk and SDL_DISKAUDIOFILE=out.raw, SDL writes what the device
 * would play to out.raw instead: 32-bit float stereo at 48000 Hz, for a check by program.
 */
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "audio/AudioManager.h"
#include "core/Constants.h"
#include "engine/media/AudioOutput.h"
#include "engine/media/AudioSource.h"
#include "engine/runtime/ConsoleLogSink.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/sound/AudioLibrary.h"
#include "engine/sound/SdlAudioDevice.h"
#include "engine/store/MemoryPreferencesStore.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Frames at the pace of the wall clock, as the game's loop runs them.
void RunFor(engine::Engine& engine, float seconds) {
    const auto frames = static_cast<int>(seconds / kFrame + 0.5f);
    auto next = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        engine.RunFrame(kFrame);
        next += std::chrono::microseconds(static_cast<long>(kFrame * 1e6f));
        std::this_thread::sleep_until(next);
    }
}

void PlayEach(engine::Engine& engine, const engine::AudioLibrary& library,
              const std::vector<std::string>& names) {
    auto* source = engine::GameObject::Create("speaker")->AddComponent<engine::AudioSource>();
    source->SetPlayOnActivation(false);
    for (const std::string& name : names) {
        std::shared_ptr<engine::AudioClip> clip = library.Get(name);
        if (clip == nullptr) {
            engine::Log::Warning("No clip \"" + name + "\"");
            continue;
        }
        engine::Log::Info("Playing \"" + name + "\" (" + std::to_string(clip->Length()) + " s)");
        source->SetClip(clip);
        source->Play();
        while (source->IsPlaying()) {
            RunFor(engine, kFrame);
        }
        RunFor(engine, 0.3f);
    }
}

void PlayAsTheGame(engine::Engine& engine, const engine::AudioLibrary& library, float seconds) {
    for (int scene : {Constants::MENU_SCREEN_SCENE_NUMBER, Constants::GAME_LEVEL_1_SCENE_NUMBER}) {
        engine.Scenes().Register(scene, "scene " + std::to_string(scene), [](engine::Scene&) {});
    }
    AudioManager& manager = AudioManager::Instance();
    manager.AssignClips([&](std::string_view name) { return library.Get(name); });

    engine::Log::Info("Menu: the menu song, a click each second");
    engine.Scenes().Load(Constants::MENU_SCREEN_SCENE_NUMBER);
    for (float t = 0.0f; t < seconds; t += 1.0f) {
        RunFor(engine, 1.0f);
        manager.PlayClickSound();
    }
    engine::Log::Info("Driving: the game song, a penalty, then the level is won");
    engine.Scenes().Load(Constants::GAME_LEVEL_1_SCENE_NUMBER);
    RunFor(engine, seconds / 2.0f);
    manager.PlayAudienceScreamSound();
    RunFor(engine, seconds / 2.0f);
    manager.PlayLevelCompleteSound();
    RunFor(engine, 2.0f);
}

} // namespace

int main(int argc, char** argv) {
    std::string folder = "content/audio";
    float gameSeconds = 0.0f;
    std::vector<std::string> names;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--folder") == 0 && i + 1 < argc) {
            folder = argv[++i];
        } else if (std::strcmp(argv[i], "--game") == 0 && i + 1 < argc) {
            gameSeconds = static_cast<float>(std::atof(argv[++i]));
        } else if (std::strcmp(argv[i], "--help") == 0) {
            std::printf("usage: kestrova_play_clips [--folder DIR] [--game SECONDS] [name ...]\n");
            return 0;
        } else {
            names.emplace_back(argv[i]);
        }
    }
    engine::ConsoleLogSink console;
    engine::Log::AddSink(&console);
    int result = 0;
    {
        std::unique_ptr<engine::SdlAudioDevice> device = engine::SdlAudioDevice::Open();
        engine::AudioLibrary library;
        if (device == nullptr || library.LoadFolder(folder) == 0) {
            result = 1;
        } else {
            engine::MemoryPreferencesStore preferences;
            engine::Engine engine;
            engine.SetPreferences(&preferences);
            engine::AudioOutput::Install(device.get());
            if (names.empty()) {
                for (const auto& [name, clip] : library.Clips()) {
                    names.push_back(name);
                }
            }
            if (gameSeconds > 0.0f) {
                PlayAsTheGame(engine, library, gameSeconds);
            } else {
                PlayEach(engine, library, names);
            }
        }
    }
    engine::Log::RemoveSink(&console);
    return result;
}
