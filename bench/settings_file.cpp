/** @file settings_file.cpp What one changed setting costs: the whole settings file written beside the old
 * one, synced and renamed over it, against the same change in the save's SQLite store. */
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "app/PlayerSettings.h"
#include "engine/store/JsonPreferencesFile.h"
#include "engine/store/SqlitePreferencesStore.h"

namespace {

namespace fs = std::filesystem;

fs::path Folder(const char* name) {
    const fs::path folder =
        fs::temp_directory_path() / ("kestrova-bench-settings-" + std::to_string(::getpid())) / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// A file as full as the game makes it: every control's binding and the window's settings.
template <typename Store> void Fill(Store& store) {
    for (const std::string& key : kestrova::PlayerSettings::Keys()) {
        if (key.starts_with("Binding.")) {
            store.SetString(key, "key:W, pad:RightTrigger, joyaxis:2-0.5");
        } else {
            store.SetInt(key, 1);
        }
    }
}

void SettingsFileChange(benchmark::State& state) {
    const fs::path folder = Folder("file");
    auto file = engine::JsonPreferencesFile::Open((folder / "settings.json").string());
    Fill(*file);
    int value = 0;
    for (auto _ : state) {
        file->SetInt("DisplayRenderScale", ++value);
    }
    fs::remove_all(folder);
}
BENCHMARK(SettingsFileChange)->Unit(benchmark::kMicrosecond)->UseRealTime();

void SaveStoreChange(benchmark::State& state) {
    const fs::path folder = Folder("save");
    auto store = engine::SqlitePreferencesStore::Open((folder / "preferences.db").string());
    Fill(*store);
    int value = 0;
    for (auto _ : state) {
        store->SetInt("DisplayRenderScale", ++value);
    }
    store.reset();
    fs::remove_all(folder);
}
BENCHMARK(SaveStoreChange)->Unit(benchmark::kMicrosecond)->UseRealTime();

// An unchanged value (a "save all" of the controls screen) writes nothing.
void SettingsFileSameValue(benchmark::State& state) {
    const fs::path folder = Folder("same");
    auto file = engine::JsonPreferencesFile::Open((folder / "settings.json").string());
    Fill(*file);
    for (auto _ : state) {
        file->SetInt("DisplayRenderScale", 1);
    }
    fs::remove_all(folder);
}
BENCHMARK(SettingsFileSameValue)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
