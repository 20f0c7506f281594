/** @file GameSession.cpp */
#include "app/GameSession.h"

#include <filesystem>

#include "app/ControlBindings.h"
#include "app/GameScenes.h"
#include "app/TestAdOverlay.h"
#include "services/TestAdNetwork.h"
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

// Brings the game up in a fixed order and holds what the engine leans on while it runs.
// LoadContent comes first, then any setting overrides, then Start, then one RunFrame per frame.
// Start reads the folder and the checked content that LoadContent left behind, and the settings it
// settles decide which ad networks and analytics client are put in place. Those are handed out as
// plain pointers to members of this object, so the session must live as long as anything uses
// them.
GameSession::GameSession() = default;

GameSession::~GameSession() {
    // The engine's objects go first: their sources still speak to the output as they stop. The analytics
    // client leaves the engine's frame before it.
    analytics_.reset();
    engine_.reset();
    engine::AudioOutput::Install(nullptr);
}

bool GameSession::LoadContent(const std::string& contentFolder) {
    // Kept because Start reads the service settings and the audio folder from the same place.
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
    http_.InstallInto(*engine_);
    serviceSettings_ = ServiceSettings::Load(contentFolder_);
    // Applied after the load so that a value given for this run replaces the loaded one, and
    // before the ad and analytics choices below, which read the result.
    for (auto& [name, value] : serviceOverrides_) {
        serviceSettings_.Set(name, value);
    }
    ServiceSettings::Use(&serviceSettings_);
    UseAdNetworks();
    UseAnalytics();
    InstallControlBindings(engine_->Bindings(), &store);
    engine::AudioOutput::Install(&output);
    // The clips are loaded before Build, which is handed them to make the templates.
    clips_.LoadFolder((std::filesystem::path(contentFolder_) / "audio").string());
    // A failure here leaves the engine made but with no scene registered or asked for, so no
    // frames should be run after a false result.
    if (!loader_.Build(&clips_)) {
        loader_.LogProblems();
        return false;
    }
    RegisterGameScenes(engine_->Scenes(), loader_.Content(), clips_);
    // Taps and clicks on the interface's buttons, from a mouse, a touch screen or a test's pointers: one for
    // the whole game, so each press clicks once.
    engine::GameObject* pointers = engine::GameObject::Create("Pointer Input");
    // Without this the object would go with the scene it was made in, and the interface would lose
    // its input at the next scene change.
    engine::World::Current().MarkPersistent(*pointers);
    pointers->AddComponent<engine::UiPointerInput>();
    // Menus by the keyboard or a controller; on the driving screen the same arrows steer the bus instead.
    pointers->AddComponent<engine::UiNavigation>()->SetSuspendedWhen(
        [] { return engine::PressControl::ActiveCount() > 0; });
    engine_->Scenes().Load(Constants::INITIALIZATION_SCENE_NUMBER);
    return true;
}

void GameSession::OverrideServiceSetting(std::string name, std::string value) {
    serviceOverrides_.emplace_back(std::move(name), std::move(value));
}

void GameSession::UseAdNetworks() {
    const std::string& choice = serviceSettings_.Get("adNetwork");
    if (choice == "test") {
        // Walks over pointers to the two members, so display and video each get an ad network of
        // their own, installed into the engine before either is put to use.
        for (std::unique_ptr<AdNetwork>* network : {&displayNetwork_, &videoNetwork_}) {
            auto test = std::make_unique<TestAdNetwork>(1.0f, &MakeTestAdOverlay);
            test->InstallInto(*engine_);
            *network = std::move(test);
        }
        AdNetwork::Use(displayNetwork_.get(), videoNetwork_.get());
        // An empty name stays silent; a name that is not known only warns, and the start goes on.
        engine::Log::Info("Ads come from the local test network");
    } else if (!choice.empty()) {
        engine::Log::Warning("No ad network is called \"" + choice + "\" (adNetwork): the desktop's has no ads");
    }
}

void GameSession::UseAnalytics() {
    // Only the exact text "0" turns analytics off; any other value goes on to the collector test.
    if (serviceSettings_.Get("analyticsEnabled") == "0") {
        engine::Log::Info("Analytics is turned off (analyticsEnabled): no hits are sent");
        return;
    }
    if (serviceSettings_.Get("analyticsCollectorUrl").empty()) {
        engine::Log::Info("No analytics collector is set (analyticsCollectorUrl): hits only go to the log");
        return;
    }
    HttpAnalyticsClient::Options options;
    options.collectorUrl = serviceSettings_.Get("analyticsCollectorUrl");
    options.trackingId = serviceSettings_.Get("analyticsTrackingId");
    analytics_ = std::make_unique<HttpAnalyticsClient>(*engine_, std::move(options));
    AnalyticsClient::Use(analytics_.get());
}

void GameSession::RunFrame(float seconds) {
    engine_->RunFrame(seconds);
}

} // namespace kestrova
