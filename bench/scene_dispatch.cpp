/** @file scene_dispatch.cpp Frame-hook dispatch over 10,000 behaviours against a plain loop of virtual calls
 * over the same objects, and the heap allocations of a steady frame. */
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "bench/CountingAllocator.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"


namespace {

constexpr int kBehaviours = 10000;

class Spinner : public engine::Behaviour {
public:
    void OnFrame() override { angle += 0.5f; }
    float angle = 0.0f;
};

// Objects with no frame hook, which the frame must not visit at all.
class Idle : public engine::Behaviour {};

struct Scene {
    engine::Engine engine;
    std::vector<engine::Component*> plain;

    Scene() {
        plain.reserve(kBehaviours);
        for (int i = 0; i < kBehaviours; ++i) {
            engine::GameObject* object = engine::GameObject::Create("spinner");
            plain.push_back(object->AddComponent<Spinner>());
            engine::GameObject::Create("idle")->AddComponent<Idle>();
        }
        engine.RunFrame(1.0f / 60.0f); // runs the starts
    }
};

void BM_PlainVirtualLoop(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        for (engine::Component* component : scene.plain) {
            component->OnFrame();
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBehaviours);
}
BENCHMARK(BM_PlainVirtualLoop);

void BM_FramePhaseDispatch(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        scene.engine.GetWorld().RunPhase(engine::Phase::Frame);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBehaviours);
}
BENCHMARK(BM_FramePhaseDispatch);

// A whole frame (input, fixed steps, starts, phases, routines, destruction, scene requests) of the same
// scene, with the allocations it makes per frame.
void BM_WholeSteadyFrame(benchmark::State& state) {
    Scene scene;
    scene.engine.RunFrame(1.0f / 60.0f);
    long long before = bench_support::Allocations();
    for (auto _ : state) {
        scene.engine.RunFrame(1.0f / 60.0f);
    }
    long long allocations = bench_support::Allocations() - before;
    state.counters["allocations_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_WholeSteadyFrame);

} // namespace

BENCHMARK_MAIN();
