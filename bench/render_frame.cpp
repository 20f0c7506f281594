/** @file render_frame.cpp The whole frame in the game's own window, as a player gets it: the busiest driving
 * scene (200 cars, 100 pedestrians, the lights, a train) drawn with its 3D texts and the driving interface
 * at 1280x720, at the lowest and the highest quality and at a smaller picture size. Times the game's frame
 * (events, simulation, the bot, drawing) plus glFinish; reports frames per second, draw calls and triangles
 * over every pass, and heap allocations per frame. Mesa's llvmpipe; LP_NUM_THREADS limits its threads. */
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "app/Autoplay.h"
#include "app/DisplaySettings.h"
#include "app/GameSession.h"
#include "app/window/GameWindow.h"
#include "bench/CountingAllocator.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/LogSink.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/services/PlatformServices.h"
#include "engine/sound/HeadlessAudioDevice.h"
#include "engine/store/MemoryPreferencesStore.h"
#include "flow/SaveScore.h"
#include "level/LevelHandler.h"
#include "traffic/TrafficManager.h"
#include "traffic/TrainDispatcher.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class QuietSink final : public engine::LogSink {
public:
    void Write(const engine::LogEntry&) override {}
};

std::string ContentDirectory() {
    return (std::filesystem::path(__FILE__).parent_path().parent_path() / "content").string();
}

// Arguments: the quality level (0 the lowest, 1 the highest), and the picture size in percent.
void BM_WindowFrame(benchmark::State& state) {
    if (SDL_getenv("DISPLAY") == nullptr) {
        SDL_setenv("SDL_VIDEODRIVER", "offscreen", 0);
    }
    QuietSink quiet;
    engine::Log::AddSink(&quiet);
    engine::MemoryPreferencesStore preferences;
    engine::PlatformServices services = engine::PlatformServices::Fakes();
    engine::HeadlessAudioDevice sound{8000};
    auto window = std::make_unique<kestrova::GameWindow>();
    kestrova::GameWindow::Options options;
    options.hidden = true;
    if (!window->Open(options, ContentDirectory())) {
        state.SkipWithError(window->Error().c_str());
        engine::Log::RemoveSink(&quiet);
        return;
    }
    auto session = std::make_unique<kestrova::GameSession>();
    if (!session->LoadContent(ContentDirectory()) || !session->Start(1, preferences, services, sound)) {
        state.SkipWithError("the game did not start");
        engine::Log::RemoveSink(&quiet);
        return;
    }
    engine::Engine& engine = session->GetEngine();
    window->Attach(engine);
    std::ostringstream report;
    kestrova::AutoplayPlan plan;
    plan.pack = 0;
    plan.level = 0;
    engine::GameObject* object = engine::GameObject::Create("Autoplay");
    engine::World::Current().MarkPersistent(*object);
    object->AddComponent<kestrova::Autoplay>()->Configure(session->Content(), plan, report);

    const auto frame = [&] {
        window->BeginFrame(engine);
        session->RunFrame(kFrame);
        sound.Advance(kFrame);
        glFinish();
        (void)window->EndFrame();
    };
    // Up to the first stop served, undrawn, then the traffic filled to the busiest level's and a train sent.
    engine.SetDrawer(nullptr);
    for (int i = 0; i < 60 * 60; ++i) {
        const auto* level = engine::World::Current().FindObjectOfType<LevelHandler>();
        if (level != nullptr && level->CurrentLevelState() == LevelHandler::LevelState::InGame &&
            level->timesParked >= 1) {
            break;
        }
        frame();
    }
    auto* traffic = Traffic::TrafficManager::Instance();
    for (auto* group : {&traffic->carTraffic, &traffic->pedestrianTraffic}) {
        group->MinAmount = group->MaxAmount = group == &traffic->carTraffic ? 200 : 100;
        group->minDistanceToSpawn = 0;
        group->maxDistanceToPlayer = 5000;
    }
    for (int i = 0; i < 60 * 15; ++i) {
        frame();
    }
    if (auto* trains = engine::World::Current().FindObjectOfType<Traffic::TrainDispatcher>()) {
        trains->timeTillNextTrain = 0.0f;
        trains->baseTimeTillNextTrain = 1000.0f;
    }
    SaveScore::Instance().SetQualityIndex(static_cast<int>(state.range(0)));
    kestrova::DisplaySettings& display = kestrova::DisplaySettings::Instance();
    while (display.RenderScalePercent() != state.range(1)) {
        display.CycleRenderScale();
    }
    engine.SetDrawer(&window->GetRenderer());
    for (int i = 0; i < 30; ++i) {
        frame();
    }

    double seconds = 0.0;
    long long frames = 0;
    long long allocations = 0;
    engine::RenderStats total;
    for (auto _ : state) {
        const long long before = bench_support::Allocations();
        const auto begin = std::chrono::steady_clock::now();
        frame();
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        allocations += bench_support::Allocations() - before;
        state.SetIterationTime(elapsed);
        seconds += elapsed;
        ++frames;
        total.Add(window->GetRenderer().Stats());
    }
    const double n = static_cast<double>(std::max(frames, 1LL));
    state.counters["fps"] = n / std::max(seconds, 1e-9);
    state.counters["draw_calls"] = total.drawCalls / n;
    state.counters["triangles"] = static_cast<double>(total.triangles) / n;
    state.counters["shadow_draws"] = total.shadowDrawCalls / n;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / n;
    state.counters["cars"] = traffic->carTraffic.AmountOfTrafficInGame();
    state.counters["pedestrians"] = traffic->pedestrianTraffic.AmountOfTrafficInGame();
    session.reset();
    window.reset();
    engine::Log::RemoveSink(&quiet);
}

} // namespace

BENCHMARK(BM_WindowFrame)
    ->Args({0, 100})
    ->Args({1, 100})
    ->Args({1, 75})
    ->Args({0, 50})
    ->Iterations(200)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
