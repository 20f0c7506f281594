/** @file event_bus.cpp A raise on the event bus to 1, 4 and 16 listeners against a plain loop over
 * std::function with the same listeners, the ratio of the two, and the heap allocations of a raise. */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "bench/CountingAllocator.h"
#include "core/ChangeMoneyEvent.h"
#include "core/EventSystem.h"
#include "core/RestartEvent.h"


namespace {

using Bus_UI::ChangeMoneyEvent;
using Tarnwick::Events::EventSystem;

// A money label as the game has them. Its handler stays out of line, as a handler in another source file
// would be, so neither side gets to inline it.
struct MoneyLabel {
    [[gnu::noinline]] void OnMoney(const ChangeMoneyEvent& e) { shown += e.NewMoney; }
    long long shown = 0;
};

struct Labels {
    explicit Labels(int count) : labels(static_cast<std::size_t>(count)) {}
    long long Total() const {
        long long total = 0;
        for (const MoneyLabel& label : labels) {
            total += label.shown;
        }
        return total;
    }
    std::vector<MoneyLabel> labels;
};

// Other work on the machine only ever adds time, so across repetitions the fastest run is the fairest.
double Fastest(const std::vector<double>& times) {
    return *std::min_element(times.begin(), times.end());
}

void BM_PlainFunctionLoop(benchmark::State& state) {
    Labels labels(static_cast<int>(state.range(0)));
    std::vector<std::function<void(const ChangeMoneyEvent&)>> listeners;
    for (MoneyLabel& label : labels.labels) {
        listeners.emplace_back([&label](const ChangeMoneyEvent& e) { label.OnMoney(e); });
    }
    int money = 0;
    for (auto _ : state) {
        const ChangeMoneyEvent event(money, money + 1);
        for (const auto& listener : listeners) {
            listener(event);
        }
        ++money;
    }
    benchmark::DoNotOptimize(labels.Total());
}
BENCHMARK(BM_PlainFunctionLoop)->Arg(1)->Arg(4)->Arg(16)->ComputeStatistics("min", Fastest);

void BM_EventBusRaise(benchmark::State& state) {
    Labels labels(static_cast<int>(state.range(0)));
    EventSystem& bus = EventSystem::Instance();
    for (MoneyLabel& label : labels.labels) {
        bus.AddListener<ChangeMoneyEvent>(&label, &MoneyLabel::OnMoney);
    }
    int money = 0;
    bus.Raise(ChangeMoneyEvent(money, money));
    const long long before = bench_support::Allocations();
    for (auto _ : state) {
        bus.Raise(ChangeMoneyEvent(money, money + 1));
        ++money;
    }
    const long long allocations = bench_support::Allocations() - before;
    state.counters["allocations_per_raise"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    benchmark::DoNotOptimize(labels.Total());
    for (MoneyLabel& label : labels.labels) {
        bus.RemoveListener<ChangeMoneyEvent>(&label, &MoneyLabel::OnMoney);
    }
}
BENCHMARK(BM_EventBusRaise)->Arg(1)->Arg(4)->Arg(16)->ComputeStatistics("min", Fastest);

// What a raise costs when nobody listens, as with most events in most scenes.
void BM_EventBusRaiseUnheard(benchmark::State& state) {
    EventSystem& bus = EventSystem::Instance();
    for (auto _ : state) {
        bus.Raise(RestartEvent());
    }
}
BENCHMARK(BM_EventBusRaiseUnheard)->ComputeStatistics("min", Fastest);

// Prints the ratio of each bus raise to the plain loop with as many listeners, measured in this same run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // With --benchmark_repetitions the fastest run stands for the benchmark, else its one run.
        for (const Run& run : runs) {
            if (run.error_occurred) {
                continue;
            }
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "min") {
                nanoseconds_[run.run_name.str()] = run.GetAdjustedRealTime();
                fastest_.insert(run.run_name.str());
            } else if (run.run_type == Run::RT_Iteration && fastest_.count(run.run_name.str()) == 0) {
                nanoseconds_[run.run_name.str()] = run.GetAdjustedRealTime();
            }
        }
    }

    void PrintRatios() const {
        for (const char* listeners : {"1", "4", "16"}) {
            auto bus = nanoseconds_.find(std::string("BM_EventBusRaise/") + listeners);
            auto plain = nanoseconds_.find(std::string("BM_PlainFunctionLoop/") + listeners);
            if (bus == nanoseconds_.end() || plain == nanoseconds_.end() || plain->second <= 0.0) {
                continue;
            }
            std::printf("%2s listeners: bus %.2f ns, plain loop %.2f ns, ratio %.2f\n", listeners,
                        bus->second, plain->second, bus->second / plain->second);
        }
    }

private:
    std::map<std::string, double> nanoseconds_;
    std::set<std::string> fastest_;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
