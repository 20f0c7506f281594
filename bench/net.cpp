/** @file net.cpp The web client's cost to a frame: the busiest driving frame (the bot driving among 200 cars
 * and 100 pedestrians) with 20 requests waiting on a slow loopback server against the same frames without
 * them, interleaved frame by frame; what a frame allocates for the waiting requests, libcurl's own
 * allocations counted too; and the poll alone with 0, 1 and 20 requests waiting. */
#include <benchmark/benchmark.h>

#include <curl/curl.h>

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchGame.h"
#include "bench/CountingAllocator.h"
#include "engine/net/HttpClient.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/World.h"
#include "level/LevelHandler.h"
#include "traffic/TrafficManager.h"
#include "traffic/TrainDispatcher.h"

namespace {

using Game = bench_support::BenchGame;

// libcurl allocates with malloc, which the counting operator new does not see: these count its allocations
// into the same counter. Installed before the first web client starts libcurl.
void* CountedMalloc(std::size_t size) {
    bench_support::allocationCount.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size);
}
void* CountedRealloc(void* p, std::size_t size) {
    bench_support::allocationCount.fetch_add(1, std::memory_order_relaxed);
    return std::realloc(p, size);
}
void* CountedCalloc(std::size_t count, std::size_t size) {
    bench_support::allocationCount.fetch_add(1, std::memory_order_relaxed);
    return std::calloc(count, size);
}
char* CountedStrdup(const char* text) {
    bench_support::allocationCount.fetch_add(1, std::memory_order_relaxed);
    return ::strdup(text);
}
[[maybe_unused]] const bool curlCounted = [] {
    curl_global_init_mem(CURL_GLOBAL_DEFAULT, &CountedMalloc, &std::free, &CountedRealloc, &CountedStrdup,
                         &CountedCalloc);
    return true;
}();

// Holds every request without an answer until it stops. Its handlers sleep on a condition, not in a loop, so
// the server takes no processor time from the frames it is measured against.
class SlowServer {
public:
    SlowServer() {
        server_.new_task_queue = [] { return new httplib::ThreadPool(24); };
        server_.Get("/slow", [this](const httplib::Request&, httplib::Response& response) {
            std::unique_lock lock(mutex_);
            ++arrived_;
            stopped_.wait(lock, [this] { return stopping_; });
            response.set_content("late", "text/plain");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~SlowServer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        stopped_.notify_all();
        server_.stop();
        thread_.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/slow"; }
    // Requests that reached a handler, and wait there.
    int Arrived() {
        std::lock_guard lock(mutex_);
        return arrived_;
    }

private:
    httplib::Server server_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable stopped_;
    bool stopping_ = false;
    int arrived_ = 0;
    int port_ = -1;
};

engine::HttpLimits Patient() {
    engine::HttpLimits limits;
    limits.totalTimeoutMs = 600'000;
    return limits;
}

// The first level in play with the traffic held at its busiest, as bench/game.cpp drives it.
bool StartBusiestDriving(Game& game) {
    kestrova::AutoplayPlan plan;
    plan.pack = 0;
    plan.level = 0;
    if (!game.Start(&plan)) {
        return false;
    }
    const auto driving = [] {
        const auto* level = engine::World::Current().FindObjectOfType<LevelHandler>();
        return level != nullptr && level->CurrentLevelState() == LevelHandler::LevelState::InGame &&
               level->timesParked >= 1;
    };
    if (!game.RunUntil(driving, 30.0f)) {
        return false;
    }
    auto* traffic = Traffic::TrafficManager::Instance();
    for (auto* group : {&traffic->carTraffic, &traffic->pedestrianTraffic}) {
        group->MinAmount = group->MaxAmount = group == &traffic->carTraffic ? 200 : 100;
        group->minDistanceToSpawn = 0;
        group->maxDistanceToPlayer = 5000;
    }
    if (auto* trains = engine::World::Current().FindObjectOfType<Traffic::TrainDispatcher>()) {
        trains->timeTillNextTrain = 1000.0f;
        trains->baseTimeTillNextTrain = 1000.0f;
    }
    // Long enough for the pools to fill.
    game.RunUntil([] { return false; }, 15.0f);
    return true;
}

// Each iteration is two frames of the same drive, one with the game's web client polled while it holds
// `range(0)` requests waiting on the slow server and one with the client left out of the frame, in turns,
// so that the traffic's ups and downs fall on both alike. The counters give each kind's median, the
// difference in percent, and the allocations per frame of each kind (range 0 shows how far two kinds of the
// same frame differ by chance).
void BM_BusiestDrivingFrameWithRequestsWaiting(benchmark::State& state) {
    Game game;
    if (!StartBusiestDriving(game)) {
        state.SkipWithError("the level did not start");
        return;
    }
    SlowServer server;
    engine::Engine& engine = game.session->GetEngine();
    engine::HttpClient& http = engine.Http();
    std::vector<std::shared_ptr<engine::HttpRequest>> requests;
    for (int i = 0; i < state.range(0); ++i) {
        requests.push_back(http.Get(server.Url(), Patient()));
    }
    // Connected, every request sent and waiting for its answer before anything is measured: what a waiting
    // request costs, not what starting one does.
    const auto sent = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (server.Arrived() < state.range(0) && std::chrono::steady_clock::now() < sent) {
        game.Frame();
    }
    for (int i = 0; i < 120; ++i) {
        game.Frame();
    }
    if (server.Arrived() < state.range(0)) {
        state.SkipWithError("the requests did not reach the server");
        return;
    }
    using Clock = std::chrono::steady_clock;
    // Each frame's time, kept in room made up front; the medians keep a frame the machine took away from the
    // game (this one is shared) from weighing on either kind.
    std::vector<double> with;
    std::vector<double> without;
    with.reserve(static_cast<std::size_t>(state.max_iterations));
    without.reserve(static_cast<std::size_t>(state.max_iterations));
    long long allocationsWith = 0;
    long long allocationsWithout = 0;
    bool polledFirst = false;
    for (auto _ : state) {
        for (int half = 0; half < 2; ++half) {
            const bool polled = (half == 0) == polledFirst;
            if (!polled) {
                engine.RemoveFrameService(&http);
            }
            const long long allocationsBefore = bench_support::Allocations();
            const Clock::time_point begin = Clock::now();
            game.Frame();
            const double tookUs = std::chrono::duration<double, std::micro>(Clock::now() - begin).count();
            const long long allocated = bench_support::Allocations() - allocationsBefore;
            if (polled) {
                with.push_back(tookUs);
                allocationsWith += allocated;
            } else {
                engine.AddFrameService(&http);
                without.push_back(tookUs);
                allocationsWithout += allocated;
            }
        }
        polledFirst = !polledFirst;
    }
    // What the client's poll alone allocates with the requests waiting.
    const long long pollBefore = bench_support::Allocations();
    for (int i = 0; i < 1000; ++i) {
        http.Poll();
    }
    const long long pollAllocations = bench_support::Allocations() - pollBefore;
    const auto median = [](std::vector<double>& times) {
        if (times.empty()) {
            return 0.0;
        }
        std::nth_element(times.begin(), times.begin() + static_cast<long>(times.size() / 2), times.end());
        return times[times.size() / 2];
    };
    const double frames = static_cast<double>(std::max<std::size_t>(with.size(), 1));
    const double withUs = median(with);
    const double withoutUs = median(without);
    auto* traffic = Traffic::TrafficManager::Instance();
    state.counters["cars"] = traffic->carTraffic.AmountOfTrafficInGame();
    state.counters["in_flight"] = static_cast<double>(http.InFlight());
    state.counters["median_us_polled"] = withUs;
    state.counters["median_us_unpolled"] = withoutUs;
    state.counters["overhead_pct"] = withoutUs > 0.0 ? 100.0 * (withUs - withoutUs) / withoutUs : 0.0;
    state.counters["allocs_per_frame_polled"] = static_cast<double>(allocationsWith) / frames;
    state.counters["allocs_per_frame_unpolled"] = static_cast<double>(allocationsWithout) / frames;
    state.counters["allocs_per_poll"] = static_cast<double>(pollAllocations) / 1000.0;
}

// The web client's per-frame poll alone, with 0, 1 or 20 requests waiting on the slow server: what the
// requests add to any frame.
void BM_PollWithRequestsWaiting(benchmark::State& state) {
    bench_support::QuietSink quiet;
    engine::Log::AddSink(&quiet);
    {
        SlowServer server;
        engine::HttpClient http;
        std::vector<std::shared_ptr<engine::HttpRequest>> requests;
        for (int i = 0; i < state.range(0); ++i) {
            requests.push_back(http.Get(server.Url(), Patient()));
        }
        for (int i = 0; i < 200; ++i) {
            http.Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        const long long before = bench_support::Allocations();
        long long polls = 0;
        for (auto _ : state) {
            http.Poll();
            ++polls;
        }
        const long long allocations = bench_support::Allocations() - before;
        state.counters["in_flight"] = static_cast<double>(http.InFlight());
        state.counters["allocs_per_poll"] =
            static_cast<double>(allocations) / static_cast<double>(std::max(polls, 1LL));
    }
    engine::Log::RemoveSink(&quiet);
}

} // namespace

BENCHMARK(BM_PollWithRequestsWaiting)->Arg(0)->Arg(1)->Arg(20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BusiestDrivingFrameWithRequestsWaiting)
    ->Arg(0)
    ->Arg(20)
    ->Iterations(1500)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
