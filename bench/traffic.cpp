/** @file traffic.cpp The traffic manager's frame on a generated 10 x 10 grid network against a plain loop
 * doing the same move-and-turn math over an array of structs; the heap allocations, scene objects and
 * obstacle ray casts of steady frames. */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "bench/CountingAllocator.h"
#include "core/RestartEvent.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/media/Animation.h"
#include "engine/media/AnimationClip.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectTable.h"
#include "engine/scene/World.h"
#include "flow/GameManager.h"
#include "traffic/BezierPoint.h"
#include "traffic/Pedestrian.h"
#include "traffic/PrefabPoolManager.h"
#include "traffic/TrafficCar.h"
#include "traffic/TrafficClass.h"
#include "traffic/TrafficManager.h"
#include "traffic/WayPoint.h"
#include "traffic/WayPointManager.h"

namespace {

using engine::Quaternion;
using engine::Vector3;

constexpr int kGrid = 10;
constexpr float kSpacing = 40.0f;
// Points sampled between the ends of every line; they bow sideways so the movers keep turning.
constexpr int kBends = 3;
constexpr float kBow = 3.0f;
constexpr float kSpeed = 10.0f;
constexpr float kTurn = 5.0f;
constexpr float kFrame = 1.0f / 60.0f;

Vector3 GridPosition(int x, int z) {
    return {kSpacing * static_cast<float>(x), 0.0f, kSpacing * static_cast<float>(z)};
}

// The grid's lines: to each of the four neighbours, with their bends. Shared by both sides of the comparison.
struct GridLine {
    int from, to;
    std::vector<Vector3> bends;
};
std::vector<GridLine> GridLines() {
    std::vector<GridLine> lines;
    const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (int x = 0; x < kGrid; ++x) {
        for (int z = 0; z < kGrid; ++z) {
            for (const auto& step : steps) {
                const int nx = x + step[0];
                const int nz = z + step[1];
                if (nx < 0 || nz < 0 || nx >= kGrid || nz >= kGrid) {
                    continue;
                }
                GridLine line{x * kGrid + z, nx * kGrid + nz, {}};
                const Vector3 a = GridPosition(x, z);
                const Vector3 b = GridPosition(nx, nz);
                const Vector3 side = Vector3::Cross(Vector3::Up, (b - a).Normalized());
                for (int i = 1; i <= kBends; ++i) {
                    const float t = static_cast<float>(i) / static_cast<float>(kBends + 1);
                    line.bends.push_back(Vector3::Lerp(a, b, t) +
                                         side * (kBow * std::sin(t * engine::Mathf::PI)));
                }
                lines.push_back(std::move(line));
            }
        }
    }
    return lines;
}

// --- The plain loop ---------------------------------------------------------------------------------------

// The same movement with no engine layer: structs in one array, the network as index arrays.
struct PlainNetwork {
    struct Line {
        int to;
        std::vector<Vector3> points; // the bends, then the end
    };
    std::vector<Vector3> wayPoints;
    std::vector<std::vector<int>> linesFrom;
    std::vector<Line> lines;

    PlainNetwork() {
        for (int x = 0; x < kGrid; ++x) {
            for (int z = 0; z < kGrid; ++z) {
                wayPoints.push_back(GridPosition(x, z));
            }
        }
        linesFrom.resize(wayPoints.size());
        for (const GridLine& grid : GridLines()) {
            Line line{grid.to, grid.bends};
            line.points.push_back(wayPoints[static_cast<std::size_t>(grid.to)]);
            linesFrom[static_cast<std::size_t>(grid.from)].push_back(static_cast<int>(lines.size()));
            lines.push_back(std::move(line));
        }
    }
};

struct PlainMover {
    Vector3 position;
    Quaternion rotation;
    int line = 0;
    int point = 0;
    float speed = kSpeed;
    float turn = kTurn;
};

void ChooseLine(const PlainNetwork& network, PlainMover& mover, int at, engine::RandomGenerator& random) {
    const std::vector<int>& from = network.linesFrom[static_cast<std::size_t>(at)];
    mover.line = from[static_cast<std::size_t>(random.Range(0, static_cast<int>(from.size())))];
    mover.point = 0;
}

void StepPlain(const PlainNetwork& network, PlainMover& mover, float dt, engine::RandomGenerator& random) {
    const PlainNetwork::Line* line = &network.lines[static_cast<std::size_t>(mover.line)];
    Vector3 target = line->points[static_cast<std::size_t>(mover.point)];
    float journey = Vector3::Distance(mover.position, target);
    if (journey < 0.1f) {
        if (++mover.point == static_cast<int>(line->points.size())) {
            ChooseLine(network, mover, line->to, random);
            line = &network.lines[static_cast<std::size_t>(mover.line)];
        }
        target = line->points[static_cast<std::size_t>(mover.point)];
        journey = Vector3::Distance(mover.position, target);
    }
    const float step = mover.speed * dt;
    mover.position = step < journey ? Vector3::Lerp(mover.position, target, step / journey) : target;
    const Vector3 ahead = target - mover.position;
    if (ahead.SqrMagnitude() > 1e-12f) {
        mover.rotation = Quaternion::Lerp(mover.rotation, Quaternion::LookRotation(ahead), mover.turn * dt);
    }
}

void BM_PlainLoop(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    const PlainNetwork network;
    engine::RandomGenerator random(7);
    std::vector<PlainMover> movers(static_cast<std::size_t>(count));
    for (PlainMover& mover : movers) {
        const int at = random.Range(0, static_cast<int>(network.wayPoints.size()));
        mover.position = network.wayPoints[static_cast<std::size_t>(at)];
        ChooseLine(network, mover, at, random);
    }
    for (auto _ : state) {
        for (PlainMover& mover : movers) {
            StepPlain(network, mover, kFrame, random);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

// --- The traffic manager
// ------------------------------------------------------------------------------------

enum class Kind { Mover, Car, Pedestrian };

// A level with the grid network, the bus at its centre and `count` live agents of one kind in the car group
// (the pedestrian group for pedestrians), all well within reach of the bus so that none is removed.
struct TrafficLevel {
    engine::Engine engine;
    Traffic::TrafficManager* manager = nullptr;
    std::vector<Traffic::WayPoint*> wayPoints;
    std::vector<Traffic::TrafficClass*> agents;

    TrafficLevel(Kind kind, int count) {
        engine::Time::SetFixedStep(kFrame);
        (void)GameManager::Instance();
        auto* network = engine::GameObject::Create("network")->AddComponent<Traffic::WayPointManager>();
        for (int x = 0; x < kGrid; ++x) {
            for (int z = 0; z < kGrid; ++z) {
                engine::GameObject* object = engine::GameObject::Create("waypoint", &network->GetTransform());
                object->GetTransform().SetPosition(GridPosition(x, z));
                wayPoints.push_back(object->AddComponent<Traffic::WayPoint>());
                network->TrafficCarWayPointList.emplace_back(wayPoints.back());
                network->PedestriansWayPointList.emplace_back(wayPoints.back());
            }
        }
        for (const GridLine& grid : GridLines()) {
            Traffic::WayPoint* from = wayPoints[static_cast<std::size_t>(grid.from)];
            Traffic::WayPointManager::Line line;
            line.Start = from;
            line.End = wayPoints[static_cast<std::size_t>(grid.to)];
            for (const Vector3& bend : grid.bends) {
                engine::GameObject* object = engine::GameObject::Create("bend", &from->GetTransform());
                line.bPoints.emplace_back(object->AddComponent<Traffic::BezierPoint>(bend));
            }
            from->Lines.push_back(std::move(line));
        }

        engine::GameObject* bus = engine::GameObject::Create("bus");
        bus->SetTag("Player");
        bus->GetTransform().SetPosition(GridPosition(kGrid / 2, kGrid / 2));

        manager = engine::GameObject::Create("traffic")->AddComponent<Traffic::TrafficManager>();
        manager->theWayPointManager = network;
        manager->SetPlayerCar(&bus->GetTransform());
        Traffic::TrafficManager::TrafficGroup& group =
            kind == Kind::Pedestrian ? manager->pedestrianTraffic : manager->carTraffic;
        Traffic::TrafficManager::TrafficGroup& other =
            kind == Kind::Pedestrian ? manager->carTraffic : manager->pedestrianTraffic;
        group.prefabs.emplace_back(Template(kind));
        group.MinAmount = group.MaxAmount = count;
        group.maxDistanceToPlayer = 1000;
        other.MinAmount = other.MaxAmount = 0;

        // Placed directly: a grid of 100 waypoints cannot take thousands of spawns (a spawn point in use is
        // refused), and the fill is not what is measured.
        PrefabPoolManager& pool = PrefabPoolManager::Instance();
        agents.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            Traffic::TrafficClass* agent = pool.MakeTraffic(group.prefabs[0].Get());
            agent->Initialize(wayPoints[static_cast<std::size_t>(engine::Random::Range(0, 100))],
                              &bus->GetTransform(), manager);
            group.AddTraffic(agent);
            agents.push_back(agent);
        }
        // Starts, and a few seconds so that every look-ahead timer has run once and every pool has its size.
        for (int i = 0; i < 180; ++i) {
            engine.RunFrame(kFrame);
        }
    }

    static Traffic::TrafficClass* Template(Kind kind) {
        engine::GameObject* object = engine::World::Current().CreateTemplate("agent");
        Traffic::TrafficClass* agent = nullptr;
        switch (kind) {
        case Kind::Mover:
            agent = object->AddComponent<Traffic::TrafficClass>();
            break;
        case Kind::Car: {
            // Off the look-ahead's layers: thousands of cars on a 10 x 10 grid of two-way lines would halt
            // one another into a standstill, and a standing car is no measure of a moving one. Every
            // look-ahead still casts its ray through the same crowd of bodies.
            object->SetLayer(10);
            object->AddComponent<engine::BoxCollider>(Vector3{2.0f, 1.5f, 4.0f}, Vector3{0.0f, 0.75f, 0.0f});
            auto* body = object->AddComponent<engine::RigidBody>();
            body->SetKinematic(true);
            body->SetUseGravity(false);
            agent = object->AddComponent<Traffic::TrafficCar>();
            break;
        }
        case Kind::Pedestrian: {
            object->AddComponent<engine::Animation>();
            auto* walker = object->AddComponent<Traffic::Pedestrian>();
            walker->idleAnimations.push_back(engine::AnimationClip::Create("idle", 2.0f));
            walker->walkAnimations.push_back(engine::AnimationClip::Create("walk", 1.0f));
            walker->walkAnimations.push_back(engine::AnimationClip::Create("stroll", 1.3f));
            walker->walkPanicAnimations.push_back(engine::AnimationClip::Create("hurry", 0.8f));
            walker->runPanicAnimations.push_back(engine::AnimationClip::Create("flee", 0.6f));
            agent = walker;
            break;
        }
        }
        agent->movementSpeed = kind == Kind::Pedestrian ? 1.5f : kSpeed;
        agent->rotationSpeed = kTurn;
        return agent;
    }

    int RayCastsSince(const std::vector<float>& timers) const {
        int casts = 0;
        for (std::size_t i = 0; i < agents.size(); ++i) {
            casts +=
                static_cast<const Traffic::TrafficCar*>(agents[i])->timeTillNextRayCast > timers[i] ? 1 : 0;
        }
        return casts;
    }
    void Timers(std::vector<float>& timers) const {
        timers.clear();
        for (const Traffic::TrafficClass* agent : agents) {
            timers.push_back(static_cast<const Traffic::TrafficCar*>(agent)->timeTillNextRayCast);
        }
    }
};

// Share of the agents whose steps run (a car halted behind another or frozen by the bus takes none).
double MovingShare(const TrafficLevel& level) {
    int moving = 0;
    for (const Traffic::TrafficClass* agent : level.agents) {
        moving += agent->move ? 1 : 0;
    }
    return static_cast<double>(moving) / static_cast<double>(level.agents.size());
}

// The manager's own frame (every agent's update, the removal tests and the spawn step), timed alone between
// whole engine frames: the cars' bodies must follow them, or their look-aheads would meet where the other
// cars were. The allocations are counted over untimed frames first, away from the benchmark's bookkeeping.
void ManagerFrame(benchmark::State& state, Kind kind) {
    const auto count = static_cast<int>(state.range(0));
    TrafficLevel level(kind, count);
    level.manager->SetEnabled(false); // its frame is called here instead
    constexpr int kCountedFrames = 300;
    long long allocations = 0;
    for (int i = 0; i < kCountedFrames; ++i) {
        level.engine.RunFrame(kFrame);
        const long long before = bench_support::Allocations();
        level.manager->OnFrame();
        allocations += bench_support::Allocations() - before;
    }
    for (auto _ : state) {
        level.engine.RunFrame(kFrame);
        const auto start = std::chrono::steady_clock::now();
        level.manager->OnFrame();
        benchmark::ClobberMemory();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["allocations_per_frame"] = static_cast<double>(allocations) / kCountedFrames;
    state.counters["moving_share"] = MovingShare(level);
}
void BM_ManagerFrame_Movers(benchmark::State& state) {
    ManagerFrame(state, Kind::Mover);
}
void BM_ManagerFrame_Cars(benchmark::State& state) {
    ManagerFrame(state, Kind::Car);
}
void BM_ManagerFrame_Pedestrians(benchmark::State& state) {
    ManagerFrame(state, Kind::Pedestrian);
}

// Whole engine frames (the physics step with every car's body, the clip players, the manager), with what a
// steady frame makes: heap allocations, scene objects, and the obstacle look-aheads run.
void WholeFrame(benchmark::State& state, Kind kind) {
    const auto count = static_cast<int>(state.range(0));
    TrafficLevel level(kind, count);
    engine::World& world = level.engine.GetWorld();
    std::vector<float> timers;
    timers.reserve(level.agents.size());
    long long allocations = 0;
    long long objectsMadeOrGone = 0;
    long long rayCasts = 0;
    int mostRayCasts = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (kind == Kind::Car) {
            level.Timers(timers);
        }
        const std::size_t objects = world.ObjectCount();
        const std::size_t live = engine::ObjectTable::Instance().LiveCount();
        const long long before = bench_support::Allocations();
        state.ResumeTiming();

        level.engine.RunFrame(kFrame);

        state.PauseTiming();
        allocations += bench_support::Allocations() - before;
        objectsMadeOrGone +=
            std::llabs(static_cast<long long>(world.ObjectCount()) - static_cast<long long>(objects)) +
            std::llabs(static_cast<long long>(engine::ObjectTable::Instance().LiveCount()) -
                       static_cast<long long>(live));
        if (kind == Kind::Car) {
            const int casts = level.RayCastsSince(timers);
            rayCasts += casts;
            mostRayCasts = std::max(mostRayCasts, casts);
        }
        state.ResumeTiming();
    }
    const auto frames = static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["allocations_per_frame"] = static_cast<double>(allocations) / frames;
    state.counters["objects_made_or_destroyed"] = static_cast<double>(objectsMadeOrGone);
    state.counters["moving_share"] = MovingShare(level);
    if (kind == Kind::Car) {
        state.counters["ray_casts_per_frame"] = static_cast<double>(rayCasts) / frames;
        state.counters["most_ray_casts_in_a_frame"] = mostRayCasts;
    }
}
void BM_WholeFrame_Cars(benchmark::State& state) {
    WholeFrame(state, Kind::Car);
}

void BM_WholeFrame_Pedestrians(benchmark::State& state) {
    WholeFrame(state, Kind::Pedestrian);
}

// Agents leaving and entering play: the bus drives round the grid, so agents fall behind it and are taken
// out, and the groups refill ahead of it from the pool. Once the pool has grown to what the traffic needs,
// the hand-outs reuse switched-off instances.
void BM_ChurningFrame_Cars(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    TrafficLevel level(Kind::Car, 0);
    Traffic::TrafficManager::TrafficGroup& group = level.manager->carTraffic;
    group.MinAmount = group.MaxAmount = count;
    group.maxDistanceToPlayer = 150;
    engine::Transform* bus = level.manager->playerCar.Get();
    const Vector3 centre = GridPosition(kGrid / 2, kGrid / 2);
    float angle = 0.0f;
    auto drive = [&] {
        // 15 m/s round a circle of 150 m.
        angle += 15.0f / 150.0f * kFrame;
        bus->SetPosition(centre + Vector3{std::cos(angle), 0.0f, std::sin(angle)} * 150.0f);
        level.engine.RunFrame(kFrame);
    };
    // Several laps, so that the pool reaches the size the traffic needs.
    for (int i = 0; i < 60 * 60 * 3; ++i) {
        drive();
    }
    const int pooled = PrefabPoolManager::Instance().InstanceCount();
    engine::World& world = level.engine.GetWorld();
    const std::size_t objects = world.ObjectCount();
    long long allocations = 0;
    long long placed = 0;
    std::vector<const Traffic::TrafficClass*> previous;
    std::vector<const Traffic::TrafficClass*> now;
    auto liveAgents = [&](std::vector<const Traffic::TrafficClass*>& out) {
        out.clear();
        for (const auto& handle : group.TrafficInGame()) {
            out.push_back(handle.Get());
        }
    };
    liveAgents(previous);
    for (auto _ : state) {
        const long long before = bench_support::Allocations();
        drive();
        const long long after = bench_support::Allocations();
        state.PauseTiming();
        allocations += after - before;
        liveAgents(now);
        for (const Traffic::TrafficClass* agent : now) {
            placed += std::find(previous.begin(), previous.end(), agent) == previous.end() ? 1 : 0;
        }
        std::swap(previous, now);
        state.ResumeTiming();
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["allocations_per_frame"] = static_cast<double>(allocations) / frames;
    state.counters["objects_made_or_destroyed"] =
        std::fabs(static_cast<double>(world.ObjectCount()) - static_cast<double>(objects));
    state.counters["pool_grew_by"] = PrefabPoolManager::Instance().InstanceCount() - pooled;
    state.counters["live"] = static_cast<double>(group.TrafficInGame().size());
    state.counters["pool"] = PrefabPoolManager::Instance().InstanceCount();
    state.counters["placed_per_second"] = static_cast<double>(placed) / (frames * kFrame);
}

// A restart takes every agent out of play at once (back into the pool); the next frame fills the group up
// again. The network is a 48 x 48 grid, so that a thousand agents find spawn points that no other agent
// uses. Timed: the one manager step of that frame, which hands out the whole group from the pool.
void BM_RefillAfterRestart(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    constexpr int kSide = 48;
    engine::Engine engine;
    engine::Time::SetFixedStep(kFrame);
    (void)GameManager::Instance();
    auto* network = engine::GameObject::Create("network")->AddComponent<Traffic::WayPointManager>();
    std::vector<Traffic::WayPoint*> points;
    for (int x = 0; x < kSide; ++x) {
        for (int z = 0; z < kSide; ++z) {
            engine::GameObject* object = engine::GameObject::Create("waypoint", &network->GetTransform());
            object->GetTransform().SetPosition(Vector3{x * 20.0f, 0.0f, z * 20.0f});
            points.push_back(object->AddComponent<Traffic::WayPoint>());
            network->TrafficCarWayPointList.emplace_back(points.back());
        }
    }
    const auto at = [&](int x, int z) { return points[static_cast<std::size_t>(x * kSide + z)]; };
    for (int x = 0; x < kSide; ++x) {
        for (int z = 0; z < kSide; ++z) {
            const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            for (const auto& step : steps) {
                const int nx = x + step[0];
                const int nz = z + step[1];
                if (nx >= 0 && nx < kSide && nz >= 0 && nz < kSide) {
                    Traffic::WayPointManager::Line line;
                    line.Start = at(x, z);
                    line.End = at(nx, nz);
                    at(x, z)->Lines.push_back(std::move(line));
                }
            }
        }
    }
    engine::GameObject* bus = engine::GameObject::Create("bus");
    bus->GetTransform().SetPosition(Vector3{kSide * 10.0f, 0.0f, kSide * 10.0f});
    auto* manager = engine::GameObject::Create("traffic")->AddComponent<Traffic::TrafficManager>();
    manager->theWayPointManager = network;
    manager->SetPlayerCar(&bus->GetTransform());
    Traffic::TrafficManager::TrafficGroup& group = manager->carTraffic;
    group.prefabs.emplace_back(TrafficLevel::Template(Kind::Mover));
    group.MinAmount = group.MaxAmount = count;
    group.minDistanceToSpawn = 0;
    group.maxDistanceToPlayer = 5000;
    manager->pedestrianTraffic.MinAmount = manager->pedestrianTraffic.MaxAmount = 0;
    for (int i = 0; i < 120 && group.AmountOfTrafficInGame() < count; ++i) {
        engine.RunFrame(kFrame);
    }
    RestartEvent restart;
    long long refilled = 0;
    long long allocations = 0;
    for (auto _ : state) {
        manager->HandleRestart(restart);
        const long long before = bench_support::Allocations();
        const auto begin = std::chrono::steady_clock::now();
        manager->UpdateTrafficGroup(group);
        const auto end = std::chrono::steady_clock::now();
        allocations += bench_support::Allocations() - before;
        state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
        refilled += group.AmountOfTrafficInGame();
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["refilled"] = static_cast<double>(refilled) / runs;
    state.counters["allocations_per_refill"] = static_cast<double>(allocations) / runs;
    state.counters["pool"] = PrefabPoolManager::Instance().InstanceCount();
}

} // namespace

BENCHMARK(BM_RefillAfterRestart)->Arg(1000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChurningFrame_Cars)->Arg(60)->Iterations(3600);
BENCHMARK(BM_PlainLoop)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_ManagerFrame_Movers)->Arg(100)->Arg(1000)->Arg(10000)->UseManualTime();
BENCHMARK(BM_ManagerFrame_Cars)->Arg(100)->Arg(1000)->Arg(10000)->UseManualTime();
BENCHMARK(BM_ManagerFrame_Pedestrians)->Arg(100)->Arg(1000)->Arg(10000)->UseManualTime();
BENCHMARK(BM_WholeFrame_Cars)->Arg(1000)->Iterations(600);
BENCHMARK(BM_WholeFrame_Pedestrians)->Arg(1000)->Iterations(600);

BENCHMARK_MAIN();
