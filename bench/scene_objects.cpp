/** @file scene_objects.cpp Handle resolution against a raw pointer read, and copying a 50-object template. */
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace {

// Gives the copy benchmark's objects references to one another, so that copying the template
// involves handles as well as objects. The two lookup benchmarks use bare objects without it.
class Part : public engine::Behaviour {
public:
    Part() = default;
    Part(const Part&) = default;
    // Hands both handles to the visitor by reference; a handle field added to this class stays
    // unseen by visitors until it is listed here.
    void VisitHandles(engine::HandleVisitor& visit) override { visit(root, sibling); }
    engine::Handle<engine::GameObject> root;
    engine::Handle<engine::GameObject> sibling;
    float value = 1.0f;
};

void BM_ResolveHandle(benchmark::State& state) {
    engine::Engine engine;
    std::vector<engine::Handle<engine::GameObject>> handles;
    for (int i = 0; i < 1000; ++i) {
        handles.emplace_back(engine::GameObject::Create("object"));
    }
    for (auto _ : state) {
        for (const auto& handle : handles) {
            benchmark::DoNotOptimize(handle.Get());
        }
    }
    // Counts 1000 items per pass, so the rate is per handle and compares directly with the raw
    // pointer loop.
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(handles.size()));
}
BENCHMARK(BM_ResolveHandle);

void BM_ReadRawPointer(benchmark::State& state) {
    engine::Engine engine;
    std::vector<engine::GameObject*> pointers;
    for (int i = 0; i < 1000; ++i) {
        pointers.push_back(engine::GameObject::Create("object"));
    }
    for (auto _ : state) {
        for (engine::GameObject* pointer : pointers) {
            // Reads a member through the pointer, so the object itself is touched and not just the
            // vector's entry.
            benchmark::DoNotOptimize(pointer->Slot());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(pointers.size()));
}
BENCHMARK(BM_ReadRawPointer);

// A bus-sized template: a root and 49 parts in two levels, each part referring to the root and a sibling.
void BM_CopyFiftyObjectTemplate(benchmark::State& state) {
    engine::Engine engine;
    engine::World& world = engine.GetWorld();
    engine::GameObject* root = world.CreateTemplate("Bus");
    engine::GameObject* previous = root;
    engine::GameObject* group = nullptr;
    for (int i = 1; i < 50; ++i) {
        // True for i = 1, 8, 15, 22, 29, 36 and 43: seven groups with six parts each, 1 + 7 + 42 =
        // 50 objects with the root. It must hold at i = 1, because the parts below dereference
        // group.
        if (i % 7 == 1) {
            group = engine::GameObject::Create("group", &root->GetTransform());
            previous = group;
            continue;
        }
        engine::GameObject* part = engine::GameObject::Create("part", &group->GetTransform());
        Part* component = part->AddComponent<Part>();
        component->root = root;
        // The first part of a group gets the group itself here, later ones the part before them.
        component->sibling = previous;
        previous = part;
    }
    for (auto _ : state) {
        engine::GameObject* copy = world.Instantiate(*root);
        benchmark::DoNotOptimize(copy);
        // Removing the copy is untimed, and doing it every pass keeps copies from piling up in the
        // world.
        state.PauseTiming();
        world.DestroyImmediate(copy);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 50);
}
BENCHMARK(BM_CopyFiftyObjectTemplate);

} // namespace

BENCHMARK_MAIN();
