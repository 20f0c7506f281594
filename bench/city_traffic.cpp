/** @file city_traffic.cpp A driving-scene frame, headless, in the city built from the shipped content: 200
 * cars, 100 pedestrians, the junctions' lights and a train over the level crossing; the cost of a frame and
 * the heap allocations of steady frames. */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>

#include "app/CityBuilder.h"
#include "app/ContentLoader.h"
#include "bench/CountingAllocator.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/LogSink.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/services/PlatformServices.h"
#include "engine/store/MemoryPreferencesStore.h"
#include "flow/GameManager.h"
#include "traffic/PrefabPoolManager.h"
#include "traffic/TrafficClass.h"
#include "traffic/TrafficLightHandler.h"
#include "traffic/TrafficManager.h"
#include "traffic/TrafficTrain.h"
#include "traffic/TrainDispatcher.h"
#include "traffic/TrainStopHandler.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kCars = 200;
constexpr int kPedestrians = 100;
// Steady frames measured per run: within the life of one train, which sets off after its delay and takes
// about twenty seconds over the track.
constexpr int kFrames = 600;

class QuietSink final : public engine::LogSink {
public:
    void Write(const engine::LogEntry&) override {}
};

std::filesystem::path ContentDirectory() {
    return std::filesystem::path(__FILE__).parent_path().parent_path() / "content";
}

// The city with the bus standing at a stop near lights and the railway, the traffic filled to its amounts
// from everywhere in the city, and a train placed a few seconds before the measurement.
struct CityScene {
    QuietSink quiet;
    engine::MemoryPreferencesStore preferences;
    engine::PlatformServices services = engine::PlatformServices::Fakes();
    std::unique_ptr<engine::Engine> engine;
    ContentSet content;
    kestrova::CityParts parts;
    bool ready = false;

    CityScene() {
        engine::Log::AddSink(&quiet);
        engine = std::make_unique<engine::Engine>();
        engine->SetPreferences(&preferences);
        engine->SetServices(&services);
        engine::Time::SetFixedStep(kFrame);
        ContentLoader loader;
        if (!loader.LoadAndValidate(ContentDirectory())) {
            return;
        }
        content = loader.Content();
        (void)GameManager::Instance();
        parts = kestrova::CityBuilder::Build(content);
        engine::GameObject* bus = engine::GameObject::Create("bus");
        bus->SetTag("Player");
        bus->GetTransform().SetPosition(
            content.city.stops[static_cast<std::size_t>(content.city.StopIndex("library"))].position);
        parts.traffic->SetPlayerCar(&bus->GetTransform());
        // The first frame sets the level's own traffic; the amounts measured replace it.
        engine->RunFrame(kFrame);
        for (auto* group : {&parts.traffic->carTraffic, &parts.traffic->pedestrianTraffic}) {
            const int amount = group == &parts.traffic->carTraffic ? kCars : kPedestrians;
            group->MinAmount = group->MaxAmount = amount;
            group->minDistanceToSpawn = 0;
            group->maxDistanceToPlayer = 5000;
        }
        // Seconds for the pools to reach their size and every look-ahead, light zone and lamp to have run.
        for (int i = 0; i < 60 * 20; ++i) {
            engine->RunFrame(kFrame);
        }
        // A train now, and none after it within the measurement.
        parts.trains->timeTillNextTrain = 0.0f;
        parts.trains->baseTimeTillNextTrain = 1000.0f;
        for (int i = 0; i < 60 * 4; ++i) {
            engine->RunFrame(kFrame);
        }
        ready = parts.traffic->carTraffic.AmountOfTrafficInGame() == kCars &&
                parts.traffic->pedestrianTraffic.AmountOfTrafficInGame() == kPedestrians &&
                parts.traffic->trainTraffic.AmountOfTrafficInGame() == 1;
    }
    ~CityScene() {
        engine.reset();
        engine::Log::RemoveSink(&quiet);
    }
};

double MovingShare(const Traffic::TrafficManager::TrafficGroup& group) {
    int moving = 0;
    for (const auto& handle : group.TrafficInGame()) {
        moving += handle.Get() != nullptr && handle->move && handle->movementSpeed > 0.0f ? 1 : 0;
    }
    return group.TrafficInGame().empty() ? 0.0 : static_cast<double>(moving) / group.TrafficInGame().size();
}

// Whole engine frames: the physics step with every car's body and the zones, the traffic manager, the
// lights, the train and its crossing, the figures' clips.
void BM_CityFrame(benchmark::State& state) {
    CityScene scene;
    if (!scene.ready) {
        state.SkipWithError("the city did not fill up with traffic and a train");
        return;
    }
    long long allocations = 0;
    int framesAllocating = 0;
    int crossingClosedFrames = 0;
    for (auto _ : state) {
        const long long before = bench_support::Allocations();
        scene.engine->RunFrame(kFrame);
        const long long made = bench_support::Allocations() - before;
        state.PauseTiming();
        allocations += made;
        framesAllocating += made > 0 ? 1 : 0;
        crossingClosedFrames += scene.parts.crossing->gatesClosed ? 1 : 0;
        state.ResumeTiming();
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["allocations_per_frame"] = static_cast<double>(allocations) / frames;
    state.counters["frames_allocating"] = framesAllocating;
    state.counters["cars"] = scene.parts.traffic->carTraffic.AmountOfTrafficInGame();
    state.counters["pedestrians"] = scene.parts.traffic->pedestrianTraffic.AmountOfTrafficInGame();
    state.counters["trains"] = scene.parts.traffic->trainTraffic.AmountOfTrafficInGame();
    state.counters["cars_moving_share"] = MovingShare(scene.parts.traffic->carTraffic);
    state.counters["crossing_closed_share"] = crossingClosedFrames / frames;
    state.counters["pool"] = PrefabPoolManager::Instance().InstanceCount();
}

// The city's build itself, once per level scene load.
void BM_CityBuild(benchmark::State& state) {
    QuietSink quiet;
    engine::Log::AddSink(&quiet);
    ContentLoader loader;
    if (!loader.LoadAndValidate(ContentDirectory())) {
        state.SkipWithError("content did not load");
        engine::Log::RemoveSink(&quiet);
        return;
    }
    const ContentSet content = loader.Content();
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<engine::Engine>();
        (void)GameManager::Instance();
        state.ResumeTiming();
        const kestrova::CityParts parts = kestrova::CityBuilder::Build(content);
        benchmark::DoNotOptimize(parts.root);
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
    engine::Log::RemoveSink(&quiet);
}

} // namespace

BENCHMARK(BM_CityFrame)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CityBuild)->Iterations(5)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
