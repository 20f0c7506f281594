/** @file DrivingAssist.h One-thumb driving: the assist works the pedals, the player steers and docks. */
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "app/AutopilotDriver.h"
#include "app/RoadLayout.h"
#include "engine/math/Vector3.h"
#include "engine/physics/ControlState.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Handle.h"

class ContentSet;
class LevelHandler;
namespace engine {
class CarController;
}

namespace kestrova {

// While AccessSettings' one-thumb driving is on, the assist holds the bus's speed to the city's limit (the
// driving bot's cruise, slower in curves) and brakes for red lights, the level crossing, closed gates and
// traffic ahead, and stops the bus at the next stop. It does so with the bot's own driver, given the bus's
// gas and brake only: the same senses, the same pedal holds, never the steering. So the assist feeds the bus
// through the path the player's controls feed, held as a front-end holds them, and the game's rules see a
// player's pedals.
//
// What it senses along: the route to the level's next stop while the bus follows it; off that route, the road
// straight ahead of the bus, taken again twice a second.
//
// The player's own gas or brake (a key, a pointer, a controller) wins at once: in any step either is pressed
// the assist lets go of both. So does reversing, which only the player chooses.
//
// Runs every physics step, before the bus's controller reads its controls (the assist is made with the
// scene, the bus later by the level handler).
class DrivingAssist : public engine::Behaviour, public engine::ControlStage {
public:
    // The bus counts as on its route within this many metres of it, heading along it.
    static constexpr float kOnRoute = 5.0f;
    static constexpr float kLookSeconds = 0.5f;
    // Metres of road straight ahead sensed along off the route.
    static constexpr float kAhead = 100.0f;

    DrivingAssist() = default;
    // Configuration only.
    DrivingAssist(const DrivingAssist& other);

    engine::Handle<LevelHandler> level;
    // Borrowed; outlive the scene.
    const ContentSet* content = nullptr;
    std::shared_ptr<const RoadLayout> layout;
    std::vector<engine::Vector3> junctions;

    // The assist of the loaded scenes, or null.
    static DrivingAssist* Find();

    // On or off whatever the setting says (the driving bot and replays), or back to the setting (nullopt).
    void Override(std::optional<bool> on) { override_ = on; }
    // Whether the assist is to work the pedals now: the setting, or the override.
    bool Wanted() const;
    // It worked the pedals in the last physics step.
    bool Acting() const { return acting_; }
    // It worked the pedals in some step of the current bus's run (a restart begins a new run): what a receipt
    // states.
    bool WasOn() const { return wasOn_; }
    // It senses along the route to the next stop (else along the road ahead).
    bool OnRoute() const { return onRoute_; }
    const AutopilotDriver* Driver() const { return driver_.Get(); }

    void OnPhysicsStep() override;
    void OnActivated() override;
    void OnDeactivated() override;
    void OnDestroyed() override;
    // Marks the controller's step as shaped by the assist while it works the pedals: what the receipt states.
    void Adjust(engine::ControlState& state) override;
    void VisitHandles(engine::HandleVisitor& visit) override;

private:
    AutopilotDriver* MakeDriver();
    void NewRun(engine::CarController* car);
    void LetGo();
    void FollowRoute(const LevelHandler& handler, const engine::CarController& car);
    bool NearRoute(const engine::Transform& bus) const;

    engine::Handle<AutopilotDriver> driver_;
    engine::Handle<engine::CarController> run_;
    std::optional<bool> override_;
    std::vector<engine::Vector3> route_;
    std::vector<engine::Vector3> ahead_;
    int routedPart_ = -1;
    float lookTimer_ = 0.0f;
    bool onRoute_ = false;
    bool acting_ = false;
    bool wasOn_ = false;
};

} // namespace kestrova
