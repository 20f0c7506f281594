/** @file store.cpp Write latency of the preferences store against a bare SQLite commit, and the cost of opening it. */
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <fcntl.h>
#include <sys/vfs.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/store/SqlitePreferencesStore.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Long enough to include many background checkpoints (one per 128 writes by default).
constexpr int kWrites = 20000;
constexpr int kKeys = 100;

std::string& BenchFolder() {
    static std::string folder;
    return folder;
}

std::string FreshPath(const std::string& name) {
    const std::string folder = BenchFolder() + "/" + name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder + "/preferences.db";
}

std::vector<std::string> Keys() {
    std::vector<std::string> keys;
    for (int i = 0; i < kKeys; ++i) {
        keys.push_back("settings.key" + std::to_string(i));
    }
    return keys;
}

double MiB(const std::string& path) {
    std::error_code error;
    std::uintmax_t size = fs::file_size(path, error);
    return error ? 0.0 : static_cast<double>(size) / (1024.0 * 1024.0);
}

double Micros(Clock::duration duration) { return std::chrono::duration<double, std::micro>(duration).count(); }

// Median, p99 and max of per-call latencies, in microseconds, plus how many calls took over 2 ms.
void ReportLatencies(benchmark::State& state, std::vector<double> micros) {
    if (micros.empty()) {
        return;
    }
    std::sort(micros.begin(), micros.end());
    auto at = [&](double quantile) {
        return micros[std::min(micros.size() - 1, static_cast<std::size_t>(quantile * static_cast<double>(micros.size())))];
    };
    state.counters["median_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
    state.counters["p999_us"] = at(0.999);
    state.counters["max_us"] = micros.back();
    state.counters["over_2ms"] = static_cast<double>(
        micros.end() - std::upper_bound(micros.begin(), micros.end(), 2000.0));
}

// (a) The store's write: commit, cache update, wake-up of the checkpointer when due.
void BM_StoreSetInt(benchmark::State& state) {
    const std::string path = FreshPath("store");
    auto store = engine::SqlitePreferencesStore::Open(path);
    const std::vector<std::string> keys = Keys();
    std::vector<double> latencies;
    latencies.reserve(kWrites);
    int i = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        store->SetInt(keys[static_cast<std::size_t>(i % kKeys)], i);
        latencies.push_back(Micros(Clock::now() - start));
        ++i;
    }
    state.counters["checkpoints"] = static_cast<double>(store->CheckpointCount());
    state.counters["wal_MiB"] = MiB(path + "-wal");
    ReportLatencies(state, std::move(latencies));
}

// (a') The same writes one per millisecond, closer to how a game writes: each checkpoint catches up
// before the next write, so the writer restarts the log from its start instead of growing it. Back to back
// (a), the log only grows (a checkpoint never sees it fully copied), so each commit also extends the file.
void BM_StoreSetIntPaced(benchmark::State& state) {
    const std::string path = FreshPath("paced");
    auto store = engine::SqlitePreferencesStore::Open(path);
    const std::vector<std::string> keys = Keys();
    std::vector<double> latencies;
    int i = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        store->SetInt(keys[static_cast<std::size_t>(i % kKeys)], i);
        latencies.push_back(Micros(Clock::now() - start));
        ++i;
        std::this_thread::sleep_until(start + std::chrono::milliseconds(1));
    }
    state.counters["checkpoints"] = static_cast<double>(store->CheckpointCount());
    state.counters["wal_MiB"] = MiB(path + "-wal");
    ReportLatencies(state, std::move(latencies));
}

// (b) The floor: one prepared INSERT OR REPLACE in autocommit, same table and PRAGMAs as the store's writer.
void BareCommit(benchmark::State& state, bool autoCheckpoint) {
    const std::string path = FreshPath(autoCheckpoint ? "bare-autocheckpoint" : "bare");
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db,
                 autoCheckpoint ? "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL"
                                : "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA wal_autocheckpoint=0",
                 nullptr, nullptr, nullptr);
    sqlite3_exec(db,
                 "CREATE TABLE preferences (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value NOT NULL,"
                 " CHECK ((kind = 0 AND typeof(value) = 'integer') OR (kind = 1 AND typeof(value) = 'text')))"
                 " WITHOUT ROWID",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* upsert = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO preferences (key, kind, value) VALUES (?1, ?2, ?3)", -1, &upsert,
                       nullptr);
    const std::vector<std::string> keys = Keys();
    std::vector<double> latencies;
    latencies.reserve(kWrites);
    int i = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        const std::string& key = keys[static_cast<std::size_t>(i % kKeys)];
        sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), nullptr);
        sqlite3_bind_int(upsert, 2, 0);
        sqlite3_bind_int(upsert, 3, i);
        if (sqlite3_step(upsert) != SQLITE_DONE) {
            state.SkipWithError(sqlite3_errmsg(db));
            break;
        }
        sqlite3_reset(upsert);
        latencies.push_back(Micros(Clock::now() - start));
        ++i;
    }
    state.counters["wal_MiB"] = MiB(path + "-wal");
    sqlite3_finalize(upsert);
    sqlite3_close(db);
    ReportLatencies(state, std::move(latencies));
}

void BM_BareSqliteCommit(benchmark::State& state) { BareCommit(state, false); }
// For comparison only: SQLite's own checkpoint inside the commit that crosses 1000 log pages.
void BM_BareSqliteCommitWithAutoCheckpoint(benchmark::State& state) { BareCommit(state, true); }

// The disk's own floor: rewrite one 4 KiB block in place and fdatasync it. Outliers here are the device's
// (or the virtual machine's), and no database layered on top can have fewer.
void BM_DiskSyncFloor(benchmark::State& state) {
    const std::string path = FreshPath("fsync") + ".raw";
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    std::string block(4096, 'x');
    std::vector<double> latencies;
    latencies.reserve(kWrites);
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        if (::pwrite(fd, block.data(), block.size(), 0) != static_cast<ssize_t>(block.size()) || ::fdatasync(fd) != 0) {
            state.SkipWithError("write or fdatasync failed");
            break;
        }
        latencies.push_back(Micros(Clock::now() - start));
    }
    ::close(fd);
    ReportLatencies(state, std::move(latencies));
}

// (c) Start-up: open the store (integrity check, schema check, loading the cache, starting the
// checkpointer) and read 100 keys. Closing is not timed.
void BM_OpenAndRead100Keys(benchmark::State& state) {
    const std::string path = FreshPath("open");
    const std::vector<std::string> keys = Keys();
    {
        auto store = engine::SqlitePreferencesStore::Open(path);
        for (int i = 0; i < kKeys; ++i) {
            store->SetInt(keys[static_cast<std::size_t>(i)], i);
        }
    }
    std::vector<double> latencies;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        auto store = engine::SqlitePreferencesStore::Open(path);
        int sum = 0;
        for (const std::string& key : keys) {
            sum += store->GetInt(key, -1);
        }
        benchmark::DoNotOptimize(sum);
        latencies.push_back(Micros(Clock::now() - start));
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
    ReportLatencies(state, std::move(latencies));
}

BENCHMARK(BM_StoreSetInt)->Iterations(kWrites)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoreSetIntPaced)->Iterations(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareSqliteCommit)->Iterations(kWrites)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareSqliteCommitWithAutoCheckpoint)->Iterations(kWrites)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DiskSyncFloor)->Iterations(kWrites)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenAndRead100Keys)->Iterations(300)->Unit(benchmark::kMicrosecond);

std::string FileSystemName(const std::string& folder) {
    struct statfs info {};
    if (statfs(folder.c_str(), &info) != 0) {
        return "unknown";
    }
    switch (static_cast<unsigned long>(info.f_type)) {
    case 0xEF53:
        return "ext2/3/4";
    case 0x01021994:
        return "tmpfs (fsync is free here: the figures say nothing about a disk)";
    case 0x58465342:
        return "xfs";
    case 0x9123683E:
        return "btrfs";
    case 0x794C7630:
        return "overlayfs";
    default: {
        char text[32];
        std::snprintf(text, sizeof text, "0x%lx", static_cast<unsigned long>(info.f_type));
        return text;
    }
    }
}

} // namespace

// The files go to $KESTROVA_BENCH_DIR, else a fresh folder under the system's temporary folder: the disk
// they are on is what the write figures measure.
int main(int argc, char** argv) {
    const char* chosen = std::getenv("KESTROVA_BENCH_DIR");
    std::string base = chosen != nullptr && chosen[0] != '\0' ? chosen : fs::temp_directory_path().string();
    std::string pattern = base + "/kestrova-bench-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        std::fprintf(stderr, "cannot make a folder under %s\n", base.c_str());
        return 1;
    }
    BenchFolder() = pattern;
    benchmark::AddCustomContext("store_folder", pattern);
    benchmark::AddCustomContext("store_filesystem", FileSystemName(pattern));
    benchmark::AddCustomContext("sqlite_version", sqlite3_libversion());

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(pattern);
    return 0;
}
