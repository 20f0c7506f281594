/** @file content_checks.cpp What an author waits for: the shipped content read and validated (the checks on
 * the ground included), the ground checks alone, and the city's map drawn. */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "app/CityMap.h"
#include "app/ContentLoader.h"
#include "app/ContentValidator.h"
#include "app/GeometryChecks.h"

namespace {

// The folder is worked out from this source's path as the compiler saw it:
// bench/content_checks.cpp goes up two levels, then into content. The source tree must therefore
// still be there at run time. Being static, the path is built once, on the first call.
const std::filesystem::path& Content() {
    static const std::filesystem::path folder =
        std::filesystem::path(__FILE__).parent_path().parent_path() / "content";
    return folder;
}

void ReadAndValidate(benchmark::State& state) {
    for (auto _ : state) {
        // A new loader each pass, so no pass starts with what an earlier one loaded.
        ContentLoader loader;
        const bool sound = loader.LoadAndValidate(Content());
        benchmark::DoNotOptimize(sound);
        if (!sound) {
            // SkipWithError only marks the run as failed; the return is what leaves the loop.
            state.SkipWithError("the shipped content does not validate");
            return;
        }
    }
}
BENCHMARK(ReadAndValidate)->Unit(benchmark::kMillisecond);

void GroundChecks(benchmark::State& state) {
    // Loaded once, ahead of the timed loop, so reading the files stays out of the figure.
    ContentLoader loader;
    if (!loader.LoadDirectory(Content())) {
        state.SkipWithError("the shipped content does not read");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(kestrova::GeometryChecks::Check(loader.Content()));
    }
}
BENCHMARK(GroundChecks)->Unit(benchmark::kMillisecond);

void DrawMap(benchmark::State& state) {
    ContentLoader loader;
    if (!loader.LoadDirectory(Content())) {
        state.SkipWithError("the shipped content does not read");
        return;
    }
    const std::string font = kestrova::CityMap::FindFont(Content().string());
    for (auto _ : state) {
        // The map's construction is timed along with the drawing.
        kestrova::CityMap map(loader.Content(), font);
        map.DrawCity();
        map.DrawRoute(1, 4);
        benchmark::DoNotOptimize(map.PixelAt(0, 0));
    }
}
BENCHMARK(DrawMap)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
