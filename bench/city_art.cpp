/** @file city_art.cpp What the city's look costs at start-up: painting the atlas and the grass, placing the
 * landmarks, and the whole city built from the shipped content with its generated meshes (reported with the
 * triangles and renderers it makes). The generators must stay well under a second for the shipped city. */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "app/CityBuilder.h"
#include "app/ContentLoader.h"
#include "app/RoadLayout.h"
#include "app/art/CityTextures.h"
#include "app/art/LandmarkPlan.h"
#include "engine/media/Mesh.h"
#include "engine/media/MeshRenderer.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/LogSink.h"
#include "engine/scene/GameObject.h"
#include "flow/GameManager.h"

namespace {

class QuietSink final : public engine::LogSink {
public:
    void Write(const engine::LogEntry&) override {}
};

const ContentSet* Shipped() {
    static const std::unique_ptr<ContentSet> content = [] {
        ContentLoader loader;
        const auto folder = std::filesystem::path(__FILE__).parent_path().parent_path() / "content";
        return loader.LoadAndValidate(folder) ? std::make_unique<ContentSet>(loader.Content()) : nullptr;
    }();
    return content.get();
}

void BM_PaintCityTextures(benchmark::State& state) {
    for (auto _ : state) {
        const kestrova::art::CityTextures textures = kestrova::art::CityTextures::Paint();
        benchmark::DoNotOptimize(textures.atlas.get());
    }
}

void BM_PlaceLandmarks(benchmark::State& state) {
    const ContentSet* content = Shipped();
    if (content == nullptr) {
        state.SkipWithError("the shipped content does not validate");
        return;
    }
    const kestrova::RoadLayout layout(content->city);
    for (auto _ : state) {
        const kestrova::art::LandmarkPlan plan(content->city, layout);
        benchmark::DoNotOptimize(plan.Spots().data());
    }
}

// The city as the driving scene builds it, the look's generators included (the atlas is painted once per
// run of the game, before the first iteration here).
void BM_BuildCityWithItsLook(benchmark::State& state) {
    QuietSink quiet;
    engine::Log::AddSink(&quiet);
    const ContentSet* content = Shipped();
    if (content == nullptr) {
        state.SkipWithError("the shipped content does not validate");
        engine::Log::RemoveSink(&quiet);
        return;
    }
    (void)kestrova::art::CityTextures::Shared();
    std::size_t triangles = 0;
    std::size_t renderers = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<engine::Engine>();
        (void)GameManager::Instance();
        state.ResumeTiming();
        const kestrova::CityParts parts = kestrova::CityBuilder::Build(*content);
        state.PauseTiming();
        std::vector<engine::MeshRenderer*> shown;
        parts.root->GetComponentsInChildren(shown, true);
        triangles = 0;
        for (const engine::MeshRenderer* renderer : shown) {
            if (const auto& mesh = renderer->GetMesh()) {
                for (int sub = 0; sub < mesh->SubMeshCount(); ++sub) {
                    triangles += mesh->Triangles(sub).size() / 3;
                }
            }
        }
        renderers = shown.size();
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["triangles"] = static_cast<double>(triangles);
    state.counters["renderers"] = static_cast<double>(renderers);
    engine::Log::RemoveSink(&quiet);
}

} // namespace

BENCHMARK(BM_PaintCityTextures)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlaceLandmarks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildCityWithItsLook)->Iterations(5)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
