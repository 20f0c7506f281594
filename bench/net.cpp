/** @file net.cpp The driving frame with web requests in flight: 20 requests waiting on a slow loopback server
 * against none, and the allocations per frame while they wait (the frame polls the web client every time);
 * and the poll alone with 0, 1 and 20 requests waiting. */
#include <benchmark/benchmark.h>

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/Autoplay.h"
#include "app/GameSession.h"
#include "bench/CountingAllocator.h"
#include "engine/net/HttpClient.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/LogSink.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/services/PlatformServices.h"
#include "engine/sound/HeadlessAudioDevice.h"
#include "engine/store/MemoryPreferencesStore.h"
#include "level/LevelHandler.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class QuietSink final : public engine::LogSink {
public:
    void Write(const engine::LogEntry&) override {}
};

// Answers nothing until it stops: every request to it stays in flight.
class SlowServer {
public:
    SlowServer() {
        server_.new_task_queue = [] { return new httplib::ThreadPool(24); };
        server_.Get("/slow", [this](const httplib::Request&, httplib::Response& response) {
            while (!stopping_.load()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            response.set_content("late", "text/plain");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~SlowServer() {
        stopping_.store(true);
        server_.stop();
        thread_.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/slow"; }

private:
    httplib::Server server_;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    int port_ = -1;
};

// Requests a frame's poll measurably waits on would show here: 20 in flight against none.
void BM_DrivingFrameWithRequestsInFlight(benchmark::State& state) {
    QuietSink quiet;
    engine::Log::AddSink(&quiet);
    {
        SlowServer server;
        engine::MemoryPreferencesStore preferences;
        engine::PlatformServices services = engine::PlatformServices::Fakes();
        engine::HeadlessAudioDevice sound{8000};
        auto session = std::make_unique<kestrova::GameSession>();
        std::ostringstream report;
        const std::string content =
            (std::filesystem::path(__FILE__).parent_path().parent_path() / "content").string();
        if (!session->LoadContent(content) || !session->Start(1, preferences, services, sound)) {
            state.SkipWithError("the game did not start");
            engine::Log::RemoveSink(&quiet);
            return;
        }
        kestrova::AutoplayPlan plan;
        engine::GameObject* object = engine::GameObject::Create("Autoplay");
        engine::World::Current().MarkPersistent(*object);
        object->AddComponent<kestrova::Autoplay>()->Configure(session->Content(), plan, report);
        const auto frame = [&] {
            session->RunFrame(kFrame);
            sound.Advance(kFrame);
        };
        for (int i = 0; i < 60 * 30; ++i) {
            const auto* level = engine::World::Current().FindObjectOfType<LevelHandler>();
            if (level != nullptr && level->CurrentLevelState() == LevelHandler::LevelState::InGame &&
                level->timesParked >= 1) {
                break;
            }
            frame();
        }
        engine::HttpClient& http = session->GetEngine().Http();
        engine::HttpLimits limits;
        limits.totalTimeoutMs = 600'000;
        std::vector<std::shared_ptr<engine::HttpRequest>> requests;
        for (int i = 0; i < state.range(0); ++i) {
            requests.push_back(http.Get(server.Url(), limits));
        }
        // Connected and waiting before measuring.
        for (int i = 0; i < 120; ++i) {
            frame();
        }
        const long long before = bench_support::Allocations();
        long long frames = 0;
        for (auto _ : state) {
            frame();
            ++frames;
        }
        const long long allocations = bench_support::Allocations() - before;
        // What the web client's poll alone allocates with the requests waiting.
        const long long pollBefore = bench_support::Allocations();
        for (int i = 0; i < 1000; ++i) {
            http.Poll();
        }
        const long long pollAllocations = bench_support::Allocations() - pollBefore;
        state.counters["in_flight"] = static_cast<double>(http.InFlight());
        state.counters["allocs_per_frame"] =
            static_cast<double>(allocations) / static_cast<double>(std::max(frames, 1LL));
        state.counters["allocs_per_poll"] = static_cast<double>(pollAllocations) / 1000.0;
        session.reset();
    }
    engine::Log::RemoveSink(&quiet);
}

// The web client's per-frame poll alone, with 0 or 20 requests waiting on the slow server: what the requests
// add to any frame.
void BM_PollWithRequestsWaiting(benchmark::State& state) {
    QuietSink quiet;
    engine::Log::AddSink(&quiet);
    {
        SlowServer server;
        engine::HttpClient http;
        engine::HttpLimits limits;
        limits.totalTimeoutMs = 600'000;
        std::vector<std::shared_ptr<engine::HttpRequest>> requests;
        for (int i = 0; i < state.range(0); ++i) {
            requests.push_back(http.Get(server.Url(), limits));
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
BENCHMARK(BM_DrivingFrameWithRequestsInFlight)->Arg(0)->Arg(20)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

BENCHMARK_MAIN();
