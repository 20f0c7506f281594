/** @file input.cpp The per-frame cost of input: an idle pump of SDL's queue on a hidden window, the game's
 * driving actions read through their bindings, and a laid-out pedal asked whether a finger holds it; each
 * with its heap allocations per iteration (an idle frame should make none). */
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <memory>

#include "app/ControlBindings.h"
#include "bench/CountingAllocator.h"
#include "engine/physics/PressControl.h"
#include "engine/platform/SdlEventPump.h"
#include "engine/platform/SdlWindow.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"

namespace {

using kestrova::ControlActions;

void CountAllocations(benchmark::State& state, long long before) {
    state.counters["allocations/iteration"] = benchmark::Counter(
        static_cast<double>(bench_support::Allocations() - before), benchmark::Counter::kAvgIterations);
}

// No events waiting, one controller-less read: what every frame of a player who is not touching anything
// costs.
void BM_IdlePump(benchmark::State& state) {
    if (SDL_getenv("DISPLAY") == nullptr) {
        SDL_setenv("SDL_VIDEODRIVER", "offscreen", 0);
    }
    engine::Engine engine;
    engine::SdlWindow window;
    engine::SdlWindow::Options options;
    options.hidden = true;
    if (!window.Open(options)) {
        state.SkipWithError("no window here");
        return;
    }
    engine::SdlEventPump pump(&window);
    pump.Pump(engine.GetInput());
    const long long before = bench_support::Allocations();
    for (auto _ : state) {
        benchmark::DoNotOptimize(pump.Pump(engine.GetInput()));
    }
    CountAllocations(state, before);
}
BENCHMARK(BM_IdlePump);

// The six driving actions read once each, as the pedals, arrows, handbrake and horn do every frame, with
// a controller's stick and trigger held (so each read walks to its axis sources).
void BM_DrivingActions(benchmark::State& state) {
    engine::Engine engine;
    kestrova::InstallControlBindings(engine.Bindings(), nullptr);
    engine.GetInput().SetGamepadAxis(engine::GamepadAxis::RightTrigger, 0.7f);
    engine.GetInput().SetGamepadAxis(engine::GamepadAxis::LeftX, -0.8f);
    engine.GetInput().BeginFrame();
    const char* actions[] = {ControlActions::kGas,   ControlActions::kBrake,     ControlActions::kLeft,
                             ControlActions::kRight, ControlActions::kHandbrake, ControlActions::kHorn};
    const long long before = bench_support::Allocations();
    for (auto _ : state) {
        int held = 0;
        for (const char* action : actions) {
            held += engine::Input::ActionHeld(action) ? 1 : 0;
        }
        benchmark::DoNotOptimize(held);
    }
    CountAllocations(state, before);
}
BENCHMARK(BM_DrivingActions);

// A pedal on a canvas, a finger elsewhere on the screen: its rectangle is worked out from the layout at
// the current screen size on every ask.
void BM_LaidOutPedalWithAFingerDown(benchmark::State& state) {
    engine::Engine engine;
    (void)engine::Screen::SetSize({1920.0f, 1080.0f});
    engine::GameObject* root = engine::GameObject::Create("Canvas");
    root->AddComponent<engine::Canvas>()->SetReferenceResolution({1920.0f, 1080.0f});
    engine::GameObject* panel = engine::GameObject::Create("Panel", &root->GetTransform());
    panel->AddComponent<engine::RectTransform>()->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    engine::GameObject* object = engine::GameObject::Create("Gas", &panel->GetTransform());
    auto* rect = object->AddComponent<engine::RectTransform>();
    rect->SetAnchors({1.0f, 0.0f}, {1.0f, 0.0f});
    rect->SetSizeDelta({220.0f, 300.0f});
    auto* pedal = object->AddComponent<engine::PressControl>();
    engine.GetInput().PressPointer(1, {100.0f, 100.0f});
    engine.GetInput().BeginFrame();
    const long long before = bench_support::Allocations();
    for (auto _ : state) {
        benchmark::DoNotOptimize(pedal->Pressed());
    }
    CountAllocations(state, before);
}
BENCHMARK(BM_LaidOutPedalWithAFingerDown);

} // namespace

BENCHMARK_MAIN();
