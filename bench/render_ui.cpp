/** @file render_ui.cpp The interface drawn at 1280 × 720 in a hidden window on Mesa's software renderer: the
 * menu's level select (the busiest menu screen) and the driving screen's interface. Reports the time of a
 * whole interface frame (walk, geometry, upload, draws, finished on the GPU), the draw calls and the heap
 * allocations of a steady frame. With KESTROVA_UI_SHOT=<folder> it also writes what it drew as PNG files. */
#include <benchmark/benchmark.h>

// Every benchmark links the same libraries, and a build without libepoxy has no drawing library: this one
// then has nothing to measure.
#if __has_include(<epoxy/gl.h>)
#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <algorithm>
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
#include "core/Constants.h"
#include "engine/render/UiRenderer.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/LogSink.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/services/PlatformServices.h"
#include "engine/sound/HeadlessAudioDevice.h"
#include "engine/store/MemoryPreferencesStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Screen.h"
#include "level/LevelHandler.h"
#include "ui/SwitchPanelScript.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

using Window = bench_support::HiddenGlWindow;

// The game as the executable runs it, over a memory store that has seen the tutorial through.
struct Game : bench_support::BenchGame {
    explicit Game(const kestrova::AutoplayPlan* plan) {
        preferences.SetInt("AmountOfLogins", 1);
        preferences.SetString("LevelSaveData",
                              "0#0#0:1|0=1_1_900|1=1_0_0|2=0_0_0|3=0_0_0|4=0_0_0#1:0|0=1_0_0|1="
                              "0_0_0|2=0_0_0|3=0_0_0|4=0_0_0");
        started =
            Start(plan) && engine::Screen::SetSize({static_cast<float>(kWidth), static_cast<float>(kHeight)});
    }
};

using bench_support::ContentDirectory;

void Shoot(const char* name) {
    const char* folder = std::getenv("KESTROVA_UI_SHOT");
    if (folder == nullptr) {
        return;
    }
    std::vector<unsigned char> pixels(static_cast<std::size_t>(kWidth) * kHeight * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    stbi_flip_vertically_on_write(1);
    const std::string path = std::string(folder) + "/" + name + ".png";
    stbi_write_png(path.c_str(), kWidth, kHeight, 4, pixels.data(), kWidth * 4);
}

// Draws the interface over a cleared screen, steady frames only, and reports its figures.
void Measure(benchmark::State& state, engine::UiRenderer& renderer, const char* shot) {
    const auto frame = [&] {
        glViewport(0, 0, kWidth, kHeight);
        glClearColor(0.1f, 0.1f, 0.1f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        renderer.Render(kWidth, kHeight);
        glFinish();
    };
    for (int i = 0; i < 5; ++i) {
        frame();
    }
    Shoot(shot);
    const long long before = bench_support::Allocations();
    long long frames = 0;
    for (auto _ : state) {
        frame();
        ++frames;
    }
    state.counters["draw_calls"] = renderer.Stats().drawCalls;
    state.counters["triangles"] = static_cast<double>(renderer.Stats().triangles);
    state.counters["allocs_per_frame"] = static_cast<double>(bench_support::Allocations() - before) /
                                         static_cast<double>(std::max(frames, 1LL));
}

void BM_UiLevelSelect(benchmark::State& state) {
    Window window(kWidth, kHeight);
    if (!window.Ready()) {
        state.SkipWithError("no OpenGL 3.3 context");
        return;
    }
    Game game(nullptr);
    const auto menu = [] {
        return engine::Engine::Current().Scenes().ActiveSceneNumber() ==
                   Constants::MENU_SCREEN_SCENE_NUMBER &&
               engine::World::Current().Find("Play") != nullptr;
    };
    if (!game.started || !game.RunUntil(menu, 10.0f)) {
        state.SkipWithError("the game did not reach its menu");
        return;
    }
    engine::World::Current().Find("Play")->GetComponent<engine::Button>()->Click();
    game.RunUntil([] { return false; }, 1.0f);
    engine::UiRenderer renderer;
    if (!renderer.Initialize(ContentDirectory() + "/fonts")) {
        state.SkipWithError("the font did not load");
        return;
    }
    Measure(state, renderer, "level_select");
}

void BM_UiDrivingInterface(benchmark::State& state) {
    Window window(kWidth, kHeight);
    if (!window.Ready()) {
        state.SkipWithError("no OpenGL 3.3 context");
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
    if (state.range(0) == 1) {
        // Only the search for the canvases, which walks every object of the city: the part of the frame that
        // grows with the scene rather than with the interface.
        std::vector<engine::Canvas*> canvases;
        canvases.reserve(16);
        for (auto _ : state) {
            canvases.clear();
            engine::World::Current().FindObjectsOfType<engine::Canvas>(canvases);
            benchmark::DoNotOptimize(canvases.data());
        }
        state.counters["objects"] = static_cast<double>(engine::World::Current().ObjectCount());
        state.counters["canvases"] = static_cast<double>(canvases.size());
        return;
    }
    engine::UiRenderer renderer;
    if (!renderer.Initialize(ContentDirectory() + "/fonts")) {
        state.SkipWithError("the font did not load");
        return;
    }
    Measure(state, renderer, "driving");
}

} // namespace

BENCHMARK(BM_UiLevelSelect)->Unit(benchmark::kMicrosecond);
// Argument 0: the whole interface frame; 1: the canvas search alone.
BENCHMARK(BM_UiDrivingInterface)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
#endif

BENCHMARK_MAIN();
