/** @file game.cpp The whole game headless: boot to the main menu, a full driving frame with the bus driven by
 * the bot among 200 cars, 100 pedestrians, the lights and a train, how much faster than real time a level
 * plays, and the peak memory of playing a whole pack. */
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "app/GameSession.h"
#include "bench/BenchGame.h"
#include "bench/CountingAllocator.h"
#include "core/Constants.h"
#include "core/EventSystem.h"
#include "core/ThroughRedLightEvent.h"
#include "engine/runtime/Engine.h"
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
#include "traffic/TrainTrafficLight.h"
#include "ui/SwitchPanelScript.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// Ten seconds of driving.
constexpr int kCountedFrames = 600;

using Game = bench_support::BenchGame;
using bench_support::ContentDirectory;

bool MenuShown() {
    if (engine::Engine::Current().Scenes().ActiveSceneNumber() != Constants::MENU_SCREEN_SCENE_NUMBER) {
        return false;
    }
    const auto* switcher = engine::World::Current().FindObjectOfType<Bus_UI::SwitchPanelScript>();
    return switcher != nullptr && switcher->currentPanel != TypeOfPanel::NONE;
}

// Whether a level crossing's lights show red: a train is passing.
bool CrossingClosed(const std::vector<Traffic::TrainTrafficLight*>& lights) {
    return std::any_of(lights.begin(), lights.end(), [](const auto* light) { return !light->Passable(); });
}

// From nothing to the first menu on screen: the content read and checked, its templates made, the start-up
// order, the menu scene built and its first panel shown.
void BM_BootToMainMenu(benchmark::State& state) {
    for (auto _ : state) {
        Game game(nullptr);
        if (!game.started || !game.RunUntil(MenuShown, 10.0f)) {
            state.SkipWithError("the game did not reach its menu");
            return;
        }
        state.PauseTiming();
        game.session.reset();
        state.ResumeTiming();
    }
}

// The driving scene in play: the bot drives the first level's bus while the traffic is held at 200 cars and
// 100 pedestrians over the whole city, and (argument 1) a train crosses. Heap allocations are counted over
// the frames.
void BM_DrivingFrame(benchmark::State& state) {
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
    auto* trains = engine::World::Current().FindObjectOfType<Traffic::TrainDispatcher>();
    if (trains != nullptr) {
        trains->timeTillNextTrain = 1000.0f;
        trains->baseTimeTillNextTrain = 1000.0f;
    }
    // Long enough for the pools to fill.
    game.RunUntil([] { return false; }, 15.0f);
    auto* level = engine::World::Current().FindObjectOfType<LevelHandler>();

    // 600 steady frames counted for heap allocations: with the argument 1 a train is placed at their start
    // and passes the crossings; halfway through the bus is booked for a red light.
    if (trains != nullptr && state.range(0) == 1) {
        trains->timeTillNextTrain = 0.0f;
    }
    const int mistakesBefore = level != nullptr ? level->totalAmountOfMistakes : 0;
    int trainFrames = 0;
    int closedFrames = 0;
    std::vector<Traffic::TrainTrafficLight*> crossingLights;
    engine::World::Current().FindObjectsOfType(crossingLights);
    const long long before = bench_support::Allocations();
    for (int frame = 0; frame < kCountedFrames; ++frame) {
        if (frame == kCountedFrames / 2) {
            ThroughRedLightEvent redLight;
            Tarnwick::Events::EventSystem::Instance().Raise(redLight);
        }
        game.Frame();
        trainFrames += traffic->trainTraffic.AmountOfTrafficInGame() > 0 ? 1 : 0;
        closedFrames += CrossingClosed(crossingLights) ? 1 : 0;
    }
    state.counters["allocs_in_600_frames"] = static_cast<double>(bench_support::Allocations() - before);
    state.counters["red_lights_booked"] =
        level != nullptr ? level->totalAmountOfMistakes - mistakesBefore : 0;
    state.counters["train_frames"] = trainFrames;
    state.counters["crossing_closed_frames"] = closedFrames;

    const long long timedBefore = bench_support::Allocations();
    long long frames = 0;
    for (auto _ : state) {
        game.Frame();
        ++frames;
    }
    // Read before the counters are written: the benchmark's own map allocates.
    const long long timedAllocations = bench_support::Allocations() - timedBefore;
    state.counters["cars"] = traffic->carTraffic.AmountOfTrafficInGame();
    state.counters["pedestrians"] = traffic->pedestrianTraffic.AmountOfTrafficInGame();
    state.counters["allocs_per_frame"] =
        static_cast<double>(timedAllocations) / static_cast<double>(std::max(frames, 1LL));
}

// One level from the start-up to its win, with the level's own traffic: simulated seconds per wall second.
void BM_LevelPlaythrough(benchmark::State& state) {
    for (auto _ : state) {
        kestrova::AutoplayPlan plan;
        plan.pack = 0;
        plan.level = static_cast<int>(state.range(0));
        plan.all = false;
        Game game(&plan);
        const auto begin = std::chrono::steady_clock::now();
        int frames = 0;
        while (game.started && !game.bot->Finished() && frames < 60 * 1200) {
            game.Frame();
            ++frames;
        }
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        if (!game.started || !game.bot->Finished() || game.bot->ExitStatus() != 0) {
            state.SkipWithError("the level was not finished");
            return;
        }
        state.counters["sim_seconds"] = frames * kFrame;
        state.counters["x_real_time"] = frames * kFrame / wall;
    }
}

// Every level of the first pack, one after the other as a player goes on; the process's peak resident size.
void BM_PackPeakMemory(benchmark::State& state) {
    for (auto _ : state) {
        kestrova::AutoplayPlan plan;
        plan.pack = 0;
        Game game(&plan);
        int frames = 0;
        while (game.started && !game.bot->Finished() && frames < 60 * 3600) {
            game.Frame();
            ++frames;
        }
        if (!game.started || !game.bot->Finished() || game.bot->ExitStatus() != 0) {
            std::fputs(game.reportText.Text().c_str(), stderr);
            state.SkipWithError("the pack was not finished");
            return;
        }
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        state.counters["levels"] = static_cast<double>(game.bot->Levels().size());
        state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    }
}

} // namespace

// The pack first, so that its peak is its own and not the driving frame's 300 agents.
BENCHMARK(BM_PackPeakMemory)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_BootToMainMenu)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrivingFrame)->Arg(1)->Arg(0)->Iterations(600)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LevelPlaythrough)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
