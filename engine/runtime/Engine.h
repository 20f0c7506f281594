/** @file Engine.h The running engine: the world of objects, scenes, clocks, chance, input and the frame loop. */
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/runtime/Input.h"
#include "engine/runtime/InputBindings.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/RoutineScheduler.h"
#include "engine/runtime/Time.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"

namespace engine {

class HttpClient;
class PreferencesStore;
struct PlatformServices;

// Plugs the physics world into the fixed step. Step advances the simulation by `seconds` and then delivers
// the trigger and collision callbacks of that step.
class PhysicsStepper {
public:
    virtual ~PhysicsStepper() = default;
    virtual void Step(float seconds) = 0;
};

// Plugs drawing into the end of the frame.
class FrameDrawer {
public:
    virtual ~FrameDrawer() = default;
    virtual void Draw() = 0;
};

// Plugs a service that needs a turn every frame (the web client) into the start of the frame, after input:
// what it finished is seen by the same frame's hooks and routines. Poll must never block.
class FrameService {
public:
    virtual ~FrameService() = default;
    virtual void Poll() = 0;
};

struct EngineSettings {
    std::uint64_t seed = 1;
    float fixedStep = 0.02f;
};

// One per process at a time (tests make a fresh one each). The newest engine is the current one.
class Engine {
public:
    explicit Engine(const EngineSettings& settings = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static bool HasCurrent();

    World& GetWorld() { return *world_; }
    SceneManager& Scenes() { return *scenes_; }
    TimeState& GetTime() { return time_; }
    RandomGenerator& GetRandom() { return random_; }
    InputState& GetInput() { return input_; }
    // What holds each named action; the game sets the defaults and loads the player's own when it starts.
    InputBindings& Bindings() { return bindings_; }
    RoutineScheduler& Routines() { return *routines_; }

    // Borrowed; set by the application or a test fixture before the game runs.
    void SetPreferences(PreferencesStore* store) { preferences_ = store; }
    PreferencesStore& Preferences() const;
    bool HasPreferences() const { return preferences_ != nullptr; }
    void SetServices(PlatformServices* services) { services_ = services; }
    PlatformServices& Services() const;
    bool HasServices() const { return services_ != nullptr; }
    void SetPhysics(PhysicsStepper* physics) { physics_ = physics; }
    PhysicsStepper* Physics() const { return physics_; }
    void SetDrawer(FrameDrawer* drawer) { drawer_ = drawer; }
    // Borrowed; polled at the start of every frame, in the order added.
    void AddFrameService(FrameService* service);
    void RemoveFrameService(FrameService* service);
    // Borrowed; the web client of the running game (engine/net), which is also added as a frame service.
    void SetHttp(HttpClient* http) { http_ = http; }
    HttpClient& Http() const;
    bool HasHttp() const { return http_ != nullptr; }

    // Runs when this engine shuts down, after every object is destroyed, newest first. For state that
    // outlives objects (static instances, process-wide registries), so that no engine sees the previous one's.
    void AtShutdown(std::function<void()> callback) { shutdownCallbacks_.push_back(std::move(callback)); }

    // One frame, in this order: input; frame services; as many fixed steps as the accumulated time asks
    // (starts, physics step hooks, the physics world); starts; frame hooks; routines; late frame hooks;
    // deferred destruction; scene loads; when a drawer is set, the before-draw hooks and drawing.
    // `realSeconds` is the wall time since the previous frame.
    void RunFrame(float realSeconds);
    bool InFrame() const { return inFrame_; }
    // Scaled seconds waiting for the next fixed step. A replay puts back the value its recording began with,
    // so that its fixed steps fall on the same frames.
    double FixedStepAccumulator() const { return accumulator_; }
    void SetFixedStepAccumulator(double seconds) { accumulator_ = seconds; }

private:
    std::unique_ptr<RoutineScheduler> routines_;
    std::unique_ptr<World> world_;
    std::unique_ptr<SceneManager> scenes_;
    TimeState time_;
    RandomGenerator random_;
    InputState input_;
    InputBindings bindings_;
    PreferencesStore* preferences_ = nullptr;
    PlatformServices* services_ = nullptr;
    PhysicsStepper* physics_ = nullptr;
    FrameDrawer* drawer_ = nullptr;
    HttpClient* http_ = nullptr;
    std::vector<FrameService*> frameServices_;
    std::vector<std::function<void()>> shutdownCallbacks_;
    double accumulator_ = 0.0;
    bool inFrame_ = false;
    Engine* previous_ = nullptr;
};

} // namespace engine
