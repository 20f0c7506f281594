/** @file GameSession.cpp */
#include "app/GameSession.h"

#include <filesystem>

#include "app/ControlBindings.h"
#include "app/GameScenes.h"
#include "core/Constants.h"
#include "engine/media/AudioOutput.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/physics/PressControl.h"
#include "engine/ui/UiNavigation.h"
#include "engine/ui/UiPointerInput.h"

namespace kestrova {

GameSession::GameSession() = default;

GameSession::~GameSession() {
    // The engine's objects go first: their sources still speak to the output as they stop.
    engine_.reset();
    engine::AudioOutput::Install(nullptr);
}

bool GameSession::LoadContent(const std::string& contentFolder) {
    contentFolder_ = contentFolder;
    if (!loader_.LoadAndValidate(contentFolder)) {
        loader_.LogProblems();
        engine::Log::Error(
            "The game does not start on content with problems (kestrova --validate lists them)");
        return false;
    }
    return true;
}

bool GameSession::Start(std::uint64_t seed, engine::PreferencesStore& store,
                        engine::PlatformServices& services, engine::AudioOutput& output) {
    engine::EngineSettings settings;
    settings.seed = seed;
    engine_ = std::make_unique<engine::Engine>(settings);
    engine_->SetPreferences(&store);
    engine_->SetServices(&services);
    InstallControlBindings(engine_->Bindings(), &store);
    engine::AudioOutput::Install(&output);
    clips_.LoadFolder((std::filesystem::path(contentFolder_) / "audio").string());
    if (!loader_.Build(&clips_)) {
        loader_.LogProblems();
        return false;
    }
    RegisterGameScenes(engine_->Scenes(), loader_.Content(), clips_);
    // Taps and clicks on the interface's buttons, from a mouse, a touch screen or a test's pointers: one for
    // the whole game, so each press clicks once.
    engine::GameObject* pointers = engine::GameObject::Create("Pointer Input");
    engine::World::Current().MarkPersistent(*pointers);
    pointers->AddComponent<engine::UiPointerInput>();
    // Menus by the keyboard or a controller; on the driving screen the same arrows steer the bus instead.
    pointers->AddComponent<engine::UiNavigation>()->SetSuspendedWhen(
        [] { return engine::PressControl::ActiveCount() > 0; });
    engine_->Scenes().Load(Constants::INITIALIZATION_SCENE_NUMBER);
    return true;
}

void GameSession::RunFrame(float seconds) {
    engine_->RunFrame(seconds);
}

} // namespace kestrova
