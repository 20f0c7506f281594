/** @file Engine.cpp */
#include "engine/runtime/Engine.h"

#include <algorithm>
#include <cassert>

namespace engine {

namespace {
// Owns the scheduler, world and scenes and drives them with the clocks in RunFrame. Engines nest
// through this pointer and previous_: the constructor makes itself current and the destructor
// brings back the one before, so nested engines must be destroyed newest first. The static
// accessors and both clock functions read it without a lock.
Engine* currentEngine = nullptr;
} // namespace

namespace detail {
double ScaledClock() { return currentEngine != nullptr ? currentEngine->GetTime().sinceStart : 0.0; }
double UnscaledClock() { return currentEngine != nullptr ? currentEngine->GetTime().unscaledSinceStart : 0.0; }
} // namespace detail

Engine::Engine(const EngineSettings& settings) : random_(settings.seed) {
    previous_ = currentEngine;
    currentEngine = this;
    time_.fixedStep = settings.fixedStep;
    routines_ = std::make_unique<RoutineScheduler>();
    world_ = std::make_unique<World>(*routines_);
    world_->MakeCurrent();
    scenes_ = std::make_unique<SceneManager>(*world_);
}

Engine::~Engine() {
    // Objects go while this engine is still current and its scheduler and scenes still exist; the
    // members are then freed in the reverse order of their construction.
    world_->Shutdown();
    for (auto it = shutdownCallbacks_.rbegin(); it != shutdownCallbacks_.rend(); ++it) {
        (*it)();
    }
    scenes_.reset();
    world_.reset();
    routines_.reset();
    currentEngine = previous_;
    if (currentEngine != nullptr) {
        currentEngine->world_->MakeCurrent();
    }
}

Engine& Engine::Current() {
    assert(currentEngine != nullptr && "No engine is running: make an Engine first");
    return *currentEngine;
}

bool Engine::HasCurrent() { return currentEngine != nullptr; }

PreferencesStore& Engine::Preferences() const {
    assert(preferences_ != nullptr && "No preferences store: call Engine::SetPreferences at start-up");
    return *preferences_;
}

PlatformServices& Engine::Services() const {
    assert(services_ != nullptr && "No platform services: call Engine::SetServices at start-up");
    return *services_;
}

HttpClient& Engine::Http() const {
    assert(http_ != nullptr && "No web client: call Engine::SetHttp at start-up");
    return *http_;
}

void Engine::AddFrameService(FrameService* service) {
    // Null and duplicates are ignored, so a service gets one Poll per frame however often it is
    // added.
    if (service != nullptr &&
        std::find(frameServices_.begin(), frameServices_.end(), service) == frameServices_.end()) {
        frameServices_.push_back(service);
    }
}

void Engine::RemoveFrameService(FrameService* service) { std::erase(frameServices_, service); }

void Engine::RunFrame(float realSeconds) {
    inFrame_ = true;
    scenes_->SetInFrame(true);
    input_.BeginFrame();
    for (FrameService* service : frameServices_) {
        service->Poll();
    }

    // A long stall counts as maximumDelta at most, which also limits the catch-up steps below;
    // negative time counts as 0.
    float unscaled = std::clamp(realSeconds, 0.0f, time_.maximumDelta);
    time_.unscaledDelta = unscaled;
    time_.frameDelta = unscaled * time_.scale;
    time_.delta = time_.frameDelta;
    time_.unscaledSinceStart += unscaled;

    // Fixed steps catch up with the scaled time of the frame before the frame's own hooks run.
    accumulator_ += time_.frameDelta;
    const double step = time_.fixedStep;
    // The 1e-9 accepts a sum that rounding left just short of a step. With a step of 0.02, a
    // frameDelta of 0.05 and an empty accumulator, two steps run and about 0.01 waits for the next
    // frame.
    while (step > 0.0 && accumulator_ + 1e-9 >= step) {
        accumulator_ -= step;
        time_.inFixedStep = true;
        time_.delta = time_.fixedStep;
        time_.fixedTime += step;
        world_->RunStarts();
        world_->RunPhase(Phase::PhysicsStep);
        if (physics_ != nullptr) {
            physics_->Step(time_.fixedStep);
        }
        time_.inFixedStep = false;
    }
    time_.delta = time_.frameDelta;
    time_.sinceStart += time_.frameDelta;

    // Needed besides the call in the loop, since a frame may run no fixed step at all.
    world_->RunStarts();
    world_->RunPhase(Phase::Frame);
    routines_->ResumeDue();
    world_->RunPhase(Phase::LateFrame);
    world_->FlushDestroyQueue();
    scenes_->ProcessPending();
    // Takes what ProcessPending queued, so it is gone before drawing.
    world_->FlushDestroyQueue();
    if (drawer_ != nullptr) {
        world_->RunPhase(Phase::BeforeDraw);
        drawer_->Draw();
    }
    ++time_.frameCount;
    scenes_->SetInFrame(false);
    inFrame_ = false;
}

} // namespace engine
