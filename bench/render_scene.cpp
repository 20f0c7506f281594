/** @file render_scene.cpp The scene pass over the busiest driving scene: 200 cars, 100 pedestrians, the
 * lights and a train in the city, drawn at 1280x720 at the lowest and the highest quality. Reports frames
 * per second of SceneRenderer::Render plus glFinish (the game's own frame is run but not timed), and the
 * draw calls, triangles and heap allocations per frame. Runs on Mesa's llvmpipe with SDL's offscreen
 * driver where there is no display; LP_NUM_THREADS limits its threads. */
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "app/GameSession.h"
#include "bench/BenchGame.h"
#include "bench/CountingAllocator.h"
#include "bench/HiddenGlWindow.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SceneRenderer.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/LogSink.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/services/PlatformServices.h"
#include "engine/sound/HeadlessAudioDevice.h"
#include "engine/store/MemoryPreferencesStore.h"
#include "level/LevelHandler.h"
#include "traffic/TrafficManager.h"
#include "traffic/TrainDispatcher.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

using Game = bench_support::BenchGame;
using Window = bench_support::HiddenGlWindow;

// First argument: the quality level (0 the lowest, 1 the highest, with shadows and four samples).
void BM_SceneRender(benchmark::State& state) {
    Window window(kWidth, kHeight);
    if (window.context == nullptr) {
        state.SkipWithError(("no OpenGL 3.3 context: " + std::string(SDL_GetError())).c_str());
        return;
    }
    kestrova::AutoplayPlan plan;
    plan.pack = 0;
    plan.level = 0;
    Game game(&plan);
    const auto driving = [] {
        const auto* level = engine::World::Current().FindObjectOfType<LevelHandler>();
        return level != nullptr && level->CurrentLevelState() == LevelHandler::LevelState::InGame &&
               level->timesParked >= 1;
    };
    if (!game.started || !game.RunUntil(driving, 30.0f)) {
        state.SkipWithError("the level did not start");
        return;
    }
    auto* traffic = Traffic::TrafficManager::Instance();
    for (auto* group : {&traffic->carTraffic, &traffic->pedestrianTraffic}) {
        group->MinAmount = group->MaxAmount = group == &traffic->carTraffic ? 200 : 100;
        group->minDistanceToSpawn = 0;
        group->maxDistanceToPlayer = 5000;
    }
    game.RunUntil([] { return false; }, 15.0f);
    if (auto* trains = engine::World::Current().FindObjectOfType<Traffic::TrainDispatcher>()) {
        trains->timeTillNextTrain = 0.0f;
        trains->baseTimeTillNextTrain = 1000.0f;
    }
    game.RunUntil([] { return false; }, 3.0f);

    engine::SceneRenderer renderer;
    if (!renderer.Initialize()) {
        state.SkipWithError("the scene renderer did not initialise");
        return;
    }
    engine::RenderSettings settings = engine::RenderSettings::ForQuality(static_cast<int>(state.range(0)));
    // The second argument takes one feature off the highest quality, to show what each costs: 1 the
    // multisampling, 2 the shadows; 3 halves the samples; 4 draws without samples into an offscreen
    // buffer stretched over the window, which shows what the copy to the window costs.
    if (state.range(1) == 1) {
        settings.multisamples = 1;
    } else if (state.range(1) == 2) {
        settings.shadowMapSize = 0;
    } else if (state.range(1) == 3) {
        settings.multisamples = 2;
    } else if (state.range(1) == 4) {
        settings.multisamples = 1;
        settings.renderScale = 0.99f;
    }
    // Warm-up: meshes uploaded, statics merged, targets made.
    for (int i = 0; i < 3; ++i) {
        renderer.Render(kWidth, kHeight, settings);
    }
    glFinish();
    // KESTROVA_RENDER_SNAPSHOT=<folder> keeps a picture of each quality, to look at what was timed.
    if (const char* folder = std::getenv("KESTROVA_RENDER_SNAPSHOT")) {
        std::vector<unsigned char> pixels(static_cast<std::size_t>(kWidth) * kHeight * 4);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        stbi_flip_vertically_on_write(1);
        const std::string path = std::string(folder) + "/scene_" + std::to_string(state.range(0)) + "_" +
                                 std::to_string(state.range(1)) + ".png";
        (void)stbi_write_png(path.c_str(), kWidth, kHeight, 4, pixels.data(), kWidth * 4);
    }
    // The same scene drawn again: a steady frame allocates nothing.
    const long long steadyBefore = bench_support::Allocations();
    for (int i = 0; i < 10; ++i) {
        renderer.Render(kWidth, kHeight, settings);
    }
    const double steadyAllocations = static_cast<double>(bench_support::Allocations() - steadyBefore) / 10.0;

    const std::uint64_t uploadsBefore = renderer.Meshes().Uploads();
    const std::uint64_t rebuildsBefore = renderer.Statics().Rebuilds();
    double seconds = 0.0;
    long long frames = 0;
    long long allocations = 0;
    engine::RenderStats total;
    for (auto _ : state) {
        game.Frame();
        const long long before = bench_support::Allocations();
        const auto begin = std::chrono::steady_clock::now();
        renderer.Render(kWidth, kHeight, settings);
        glFinish();
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        allocations += bench_support::Allocations() - before;
        state.SetIterationTime(elapsed);
        seconds += elapsed;
        ++frames;
        total.Add(renderer.Stats());
    }
    const double n = static_cast<double>(std::max(frames, 1LL));
    state.counters["fps"] = n / std::max(seconds, 1e-9);
    state.counters["draw_calls"] = total.drawCalls / n;
    state.counters["triangles"] = static_cast<double>(total.triangles) / n;
    state.counters["shadow_draws"] = total.shadowDrawCalls / n;
    state.counters["shadow_tris"] = static_cast<double>(total.shadowTriangles) / n;
    state.counters["culled"] = total.renderersCulled / n;
    state.counters["visited"] = total.renderersVisited / n;
    // With the traffic moving on: new cars may bring assets of their own.
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / n;
    state.counters["allocs_same_scene"] = steadyAllocations;
    state.counters["mesh_uploads"] = static_cast<double>(renderer.Meshes().Uploads() - uploadsBefore);
    state.counters["static_rebuilds"] = static_cast<double>(renderer.Statics().Rebuilds() - rebuildsBefore);
    state.counters["cars"] = traffic->carTraffic.AmountOfTrafficInGame();
    state.counters["pedestrians"] = traffic->pedestrianTraffic.AmountOfTrafficInGame();
    state.counters["trains"] = traffic->trainTraffic.AmountOfTrafficInGame();
}

} // namespace

BENCHMARK(BM_SceneRender)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({1, 2})
    ->Args({1, 3})
    ->Args({1, 4})
    ->Iterations(120)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
