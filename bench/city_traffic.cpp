/** @file city_traffic.cpp A driving-scene frame, headless, in the city built from the shipped content: 200
 * cars, 100 pedestrians, the junctions' lights and a train over the level crossing; the cost of a frame and
 * the heap allocations of steady frames. */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "app/CityBuilder.h"
#include "app/ContentLoader.h"
#include "bench/CountingAllocator.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/LogSink.h"
#include "engine/runtime/Random.h"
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

// --- The tiled city
// -----------------------------------------------------------------------------------------

// The shipped city laid out `side` x `side` times, each copy beside the last with a street's width between:
// its junctions, roads, pavements, stops and blocks (ids suffixed by the copy), the railway in the first copy
// only. The copies are not joined: each keeps its own traffic.
CityNetwork TiledCity(const CityNetwork& city, int side) {
    float minX = 1e9f;
    float maxX = -1e9f;
    float minZ = 1e9f;
    float maxZ = -1e9f;
    const auto extend = [&](const engine::Vector3& at) {
        minX = std::min(minX, at.x);
        maxX = std::max(maxX, at.x);
        minZ = std::min(minZ, at.z);
        maxZ = std::max(maxZ, at.z);
    };
    for (const CityNetwork::Junction& junction : city.junctions) {
        extend(junction.position);
    }
    for (const auto& pavement : city.pavements) {
        for (const engine::Vector3& at : pavement) {
            extend(at);
        }
    }
    for (const CityNetwork::Block& block : city.blocks) {
        extend(block.position);
    }
    const float stepX = maxX - minX + 60.0f;
    const float stepZ = maxZ - minZ + 60.0f;
    CityNetwork tiled;
    tiled.railway = city.railway;
    for (int tx = 0; tx < side; ++tx) {
        for (int tz = 0; tz < side; ++tz) {
            const engine::Vector3 offset{stepX * static_cast<float>(tx), 0.0f,
                                         stepZ * static_cast<float>(tz)};
            const bool first = tx == 0 && tz == 0;
            const std::string suffix = first ? "" : " " + std::to_string(tx) + "," + std::to_string(tz);
            const int junctionBase = static_cast<int>(tiled.junctions.size());
            const int roadBase = static_cast<int>(tiled.roads.size());
            for (CityNetwork::Junction junction : city.junctions) {
                junction.id += suffix;
                junction.position = junction.position + offset;
                tiled.junctions.push_back(std::move(junction));
            }
            for (CityNetwork::Road road : city.roads) {
                road.from += junctionBase;
                road.to += junctionBase;
                for (engine::Vector3& bend : road.bend) {
                    bend = bend + offset;
                }
                tiled.roads.push_back(std::move(road));
            }
            for (std::vector<engine::Vector3> pavement : city.pavements) {
                for (engine::Vector3& at : pavement) {
                    at = at + offset;
                }
                tiled.pavements.push_back(std::move(pavement));
            }
            for (CityNetwork::Stop stop : city.stops) {
                stop.id += suffix;
                stop.road += roadBase;
                stop.position = stop.position + offset;
                tiled.stops.push_back(std::move(stop));
            }
            for (CityNetwork::Block block : city.blocks) {
                block.position = block.position + offset;
                tiled.blocks.push_back(block);
            }
        }
    }
    return tiled;
}

// The tiled city with the bus at the first copy's library stop and the traffic held at 5,000 cars and 3,000
// pedestrians over the whole city. The manager fills what its spawn rule allows (one agent per waypoint in
// use); the rest are placed on random waypoints of their kind, as a crowded city would have them. Whole
// engine frames, as BM_CityFrame: simulated seconds per wall second, and allocations.
void BM_TiledCityFrame(benchmark::State& state) {
    constexpr int kTiledCars = 5000;
    constexpr int kTiledPedestrians = 3000;
    QuietSink quiet;
    engine::Log::AddSink(&quiet);
    engine::MemoryPreferencesStore preferences;
    engine::PlatformServices services = engine::PlatformServices::Fakes();
    auto engine = std::make_unique<engine::Engine>();
    engine->SetPreferences(&preferences);
    engine->SetServices(&services);
    engine::Time::SetFixedStep(kFrame);
    ContentLoader loader;
    if (!loader.LoadAndValidate(ContentDirectory())) {
        state.SkipWithError("content did not load");
        return;
    }
    ContentSet content = loader.Content();
    content.city = TiledCity(content.city, 3);
    (void)GameManager::Instance();
    kestrova::CityParts parts = kestrova::CityBuilder::Build(content);
    engine::GameObject* bus = engine::GameObject::Create("bus");
    bus->SetTag("Player");
    bus->GetTransform().SetPosition(
        content.city.stops[static_cast<std::size_t>(content.city.StopIndex("library"))].position);
    parts.traffic->SetPlayerCar(&bus->GetTransform());
    engine->RunFrame(kFrame);
    Traffic::TrafficManager& traffic = *parts.traffic;
    for (auto* group : {&traffic.carTraffic, &traffic.pedestrianTraffic}) {
        const int amount = group == &traffic.carTraffic ? kTiledCars : kTiledPedestrians;
        group->MinAmount = group->MaxAmount = amount;
        group->minDistanceToSpawn = 0;
        group->maxDistanceToPlayer = 100000;
        group->farUpdateInterval = static_cast<int>(state.range(0));
    }
    for (int i = 0; i < 60; ++i) {
        engine->RunFrame(kFrame);
    }
    const int spawnedCars = traffic.carTraffic.AmountOfTrafficInGame();
    const int spawnedPedestrians = traffic.pedestrianTraffic.AmountOfTrafficInGame();
    const auto placeRest = [&](Traffic::TrafficManager::TrafficGroup& group,
                               const std::vector<engine::Handle<Traffic::WayPoint>>& points) {
        while (group.AmountOfTrafficInGame() < group.MinAmount && !points.empty()) {
            Traffic::WayPoint* at =
                points[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(points.size())))]
                    .Get();
            Traffic::TrafficClass* prefab =
                group.prefabs[static_cast<std::size_t>(engine::Random::Range(0, group.PrefabsLength()))]
                    .Get();
            Traffic::TrafficClass* agent = PrefabPoolManager::Instance().MakeTraffic(prefab);
            if (at == nullptr || agent == nullptr) {
                break;
            }
            agent->Initialize(at, &bus->GetTransform(), &traffic);
            group.AddTraffic(agent);
        }
    };
    placeRest(traffic.carTraffic, parts.network->TrafficCarWayPointList);
    placeRest(traffic.pedestrianTraffic, parts.network->PedestriansWayPointList);
    // Long enough for every pool, look-ahead, zone and lamp to have run; then steady frames.
    for (int i = 0; i < 60 * 10; ++i) {
        engine->RunFrame(kFrame);
    }
    const long long before = bench_support::Allocations();
    std::size_t updated = 0;
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state) {
        engine->RunFrame(kFrame);
        updated += traffic.carTraffic.UpdatedInLastWalk() + traffic.pedestrianTraffic.UpdatedInLastWalk();
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    const long long allocations = bench_support::Allocations() - before;
    const auto frames = static_cast<double>(state.iterations());
    state.counters["allocations_per_frame"] = static_cast<double>(allocations) / frames;
    // Agents near the bus are updated every frame, the far ones in turns.
    state.counters["agents_updated_per_frame"] = static_cast<double>(updated) / frames;
    state.counters["x_real_time"] = frames * kFrame / wall;
    state.counters["cars"] = traffic.carTraffic.AmountOfTrafficInGame();
    state.counters["pedestrians"] = traffic.pedestrianTraffic.AmountOfTrafficInGame();
    state.counters["cars_spawned_by_rule"] = spawnedCars;
    state.counters["pedestrians_spawned_by_rule"] = spawnedPedestrians;
    state.counters["cars_moving_share"] = MovingShare(traffic.carTraffic);
    state.counters["junctions"] = static_cast<double>(content.city.junctions.size());
    state.counters["physics_objects"] = engine::PhysicsWorld::Current().ObjectCount();
    engine.reset();
    engine::Log::RemoveSink(&quiet);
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
// The argument: every how many frames an agent far from the bus is updated (1: every agent every frame).
BENCHMARK(BM_TiledCityFrame)
    ->ArgName("far_update_interval")
    ->Arg(8)
    ->Arg(1)
    ->Iterations(300)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CityBuild)->Iterations(5)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
