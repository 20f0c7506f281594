/** @file Application.cpp */
#include "app/Application.h"

#include <memory>

#include "app/DemoScene.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Log.h"
#include "engine/services/PlatformServices.h"
#include "engine/services/QuitService.h"
#include "engine/sound/HeadlessAudioDevice.h"
#include "engine/media/AudioOutput.h"
#include "engine/store/SqlitePreferencesStore.h"

namespace kestrova {

namespace {
constexpr float kFrameSeconds = 1.0f / 60.0f;
}

int Application::Run() {
    if (!options_.headless) {
        engine::Log::Info("This build has no window front-end yet; running headless");
    }
    // Declared before the engine, so that they outlive everything the engine's objects hold.
    std::unique_ptr<engine::SqlitePreferencesStore> store =
        engine::SqlitePreferencesStore::Open(options_.dataFolder + "/preferences.db");
    engine::PlatformServices services = engine::PlatformServices::Desktop(options_.dataFolder);
    engine::HeadlessAudioDevice sound;

    engine::EngineSettings settings;
    settings.seed = options_.seed;
    engine::Engine engine(settings);
    engine.SetPreferences(store.get());
    engine.SetServices(&services);
    engine::AudioOutput::Install(&sound);

    RegisterDemoScene(engine.Scenes());
    engine.Scenes().Load(kDemoSceneNumber);
    for (int frame = 0; options_.frames == 0 || frame < options_.frames; ++frame) {
        engine.RunFrame(kFrameSeconds);
        sound.Advance(kFrameSeconds);
        if (services.quit->QuitRequested()) {
            break;
        }
    }
    engine::Log::Info("Stopped after " + std::to_string(engine.GetTime().frameCount) + " frames");
    return 0;
}

} // namespace kestrova
