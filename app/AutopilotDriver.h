/** @file AutopilotDriver.h The driving bot's hands and feet: follows a route on the bus's own controls,
 * stops for red lights, closed gates and traffic, and docks at the route's end. */
#pragma once

#include <vector>

#include "engine/math/Vector3.h"
#include "engine/physics/CarController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PressControl.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Handle.h"

class BaseParkingGate;

namespace Traffic {
class MoveableClass;
class TrafficLight;
class TrafficLightHandler;
class TrafficTrain;
} // namespace Traffic

namespace kestrova {

// Plays as a player would: it only holds and releases the four on-screen controls, and the bus's
// controller does the rest. Decisions are taken every physics step, the rate at which the controller
// reads the controls and ramps its pedals and steering, so each decision is seen by exactly one
// controller update whatever the frame rate, and a brake pulse is a whole number of pedal ramp steps.
//
// Steering is pure pursuit from the rear axle toward a point ahead on the route (farther the faster the bus
// goes), turned into left/right holds by predicting which hold brings the steering closest to the wanted
// angle next step. Speed is a target (cruise, the curves ahead, the route's end, whatever is to be stopped
// for), held with gas and brake holds with hysteresis; the brake is pulsed so that the controller's brake
// level never exceeds a cap.
//
// What it stops for:
// - a red light (any TrafficLight not passable, or one of whose groups is not) whose stop line lies on the
//   route ahead, within `lateralTolerance` of it, and which faces the bus's way there: its forward axis
//   along the route (lights built facing their traffic, the stop line ahead of them), or its negative x
//   (the side the red-light rule penalises). One first seen red too close to stop gently is driven through.
// - a closed or moving gate whose object stands within `lateralTolerance` of the route ahead.
// - traffic: the solid colliders of every traffic agent (cars, pedestrians, trains and their carts) that
//   reach into a corridor along the route ahead, and whatever a ray along the route's middle meets on the
//   vehicles' layers.
class AutopilotDriver : public engine::Behaviour {
public:
    // What the bus is stopping or standing for.
    enum class Hold { None, RedLight, CrossingLight, Gate, Traffic, RouteEnd };

    // Everything that shapes the driving; the defaults suit the city's buses.
    struct Settings {
        float cruiseKmh = 35.0f;
        // Sideways acceleration allowed in curves, metres per second squared: 15 m junction turns at
        // about 16 km/h.
        float lateralAcceleration = 1.4f;
        // Deceleration planned for curves, lights, gates and traffic, and for the route's end; the
        // pulsed brake manages about 1.3 m/s^2, so both leave a margin.
        float planDeceleration = 0.9f;
        float arriveDeceleration = 0.7f;
        // A light turning red that would need more than this to stop before is driven through.
        float redLightMaxDeceleration = 1.2f;
        // While the hard-brake watch has room, a light seen red late is stopped for firmly up to this.
        float lateRedDeceleration = 2.0f;
        // Every light's stop line ahead is reached no faster than this, green or not.
        float lightApproachKmh = 15.0f;
        // A junction is the circle this far round its middle; it ends short of the lanes' stop lines.
        float junctionRadius = 14.0f;

        // Highest brake level of ordinary braking, of standing still, and of short firm bursts for
        // traffic that appears close ahead (allowed while the hard-brake watch has room). The level moves
        // by the pedal's ramp each step (0.16 on the city's buses), so ordinary braking alternates 0.16 and
        // 0.32 (about 1.3 m/s^2), standing alternates 0 and 0.16, and firm bursts 0.32 and 0.48. The level's
        // hard-brake watch fills only with readings above 0.3 and drains at least as fast otherwise.
        float brakeCap = 0.35f;
        float standingBrakeCap = 0.2f;
        float firmBrakeCap = 0.55f;
        // The share of the level's hard-brake watch (0.7 fills it) that firm bursts may use.
        float firmBrakeBudget = 0.35f;

        // Pure pursuit: metres from the bus's centre to the point aimed at.
        float lookAheadBase = 2.0f;
        float lookAheadPerSpeed = 0.45f; // seconds: metres per metre per second
        float lookAheadMin = 4.0f;
        float lookAheadMax = 15.0f;
        // Degrees of wheel angle a better hold must gain before the current one is changed.
        float steerHysteresisDegrees = 0.4f;

        // Speed hysteresis, metres per second: gas below target minus `gasBand` until target; brake above
        // target plus `brakeBand` until target plus `brakeRelease`.
        float gasBand = 0.25f;
        float brakeBand = 0.4f;
        float brakeRelease = 0.1f;

        // Obstacles: the corridor's width along the route, the gap left in front of the bus to traffic
        // and closed gates, and how far before a red light's stop line the bus's front stops.
        float corridorWidth = 3.0f;
        float trafficGap = 4.0f;
        float gateGap = 3.0f;
        float lightMargin = 1.5f;
        // A stop line or a gate counts when it is this close to the route sideways.
        float lateralTolerance = 3.0f;
        // Looked ahead beyond the braking distance, metres.
        float lookMargin = 20.0f;

        // Standing this long while wanting to move, with nothing ahead, is being stuck.
        float stuckSeconds = 10.0f;
        // How often the lists of lights, gates and traffic are taken again from the world.
        float rescanSeconds = 2.0f;
        // Also creep up to a green light that may turn red before the bus's front is over its line (the
        // handler's interval runs out first, or a crossing holds the switches), slowly enough that a red is
        // still stopped for there; wait at a crossing's green while a train is near and at a light whose far
        // side has no room for the bus (traffic standing, the crossing closed or closing). Off for the bot,
        // which plays as it always has; on for the one-thumb assist.
        bool yieldToChangingLights = false;
        // With it, the speed the bus's front crosses such a line at.
        float creepKmh = 3.0f;
        // With it, a train this close to a crossing's stop line, metres, is taken to be closing it.
        float trainWatchDistance = 160.0f;
    };

    AutopilotDriver() = default;
    // Configuration only: the copy drives no route until told to.
    AutopilotDriver(const AutopilotDriver& other);

    engine::Handle<engine::CarController> car;
    engine::Handle<engine::PressControl> gas;
    engine::Handle<engine::PressControl> brake;
    engine::Handle<engine::PressControl> left;
    engine::Handle<engine::PressControl> right;
    Settings settings;
    // The middles of the junctions the route may cross, where the bus gives way to cars already in them.
    std::vector<engine::Vector3> junctions;

    // Follows `route` (points a few metres apart, ending where the bus is to stop and running the way it
    // is to face there) from wherever the bus is now. A route of fewer than two distinct points is
    // refused with a warning and the bus is stopped.
    void Drive(std::vector<engine::Vector3> route);
    // Releases everything and holds the bus with gentle brake pulses.
    void Stop();

    bool Driving() const { return driving_; }
    // At rest with its centre within 1.0 m along and 0.8 m across of the route's last point, heading
    // within 10 degrees of the last segment: both zones of a stop there touch the bus.
    bool Arrived() const;
    // Has stood for `stuckSeconds` while wanting to move with nothing ahead, or at the route's end without
    // being docked there (the warning logged says which); cleared by Drive and Stop.
    bool Stuck() const { return stuck_; }
    // What the bus is slowing or standing for now.
    Hold Holding() const { return hold_; }
    // Metres along the route from its start to the point nearest the bus's centre.
    float Progress() const { return progress_; }
    const std::vector<engine::Vector3>& Route() const { return route_; }

    void OnPhysicsStep() override;
    void OnDeactivated() override;
    void VisitHandles(engine::HandleVisitor& visit) override;

private:
    enum class Steer { None, Left, Right };
    enum class Pedal { Coast, Gas, Brake };

    struct AgentPart {
        engine::Handle<Traffic::MoveableClass> agent;
        engine::Handle<engine::Collider> collider;
        bool hasCollider = false; // without one, a metre round the agent's position stands for it
        bool car = false;         // a road vehicle, which junctions are kept clear of
    };
    // The nearest stop ahead: metres the bus's centre may still travel, and why.
    struct Limit {
        float distance = 0.0f;
        Hold reason = Hold::None;
    };

    // --- Route geometry (the route plus a straight run-out beyond its end, in the ground plane) -------
    void BuildProfile();
    int SegmentAt(float s) const;
    engine::Vector3 PointAt(float s) const;
    engine::Vector3 DirectionAt(float s) const;
    float ProfileSpeedAt(float s) const;
    // Arc length of the route point nearest the bus, searched forward from the last one.
    float Track(const engine::Vector3& point);
    // The point's nearest place on the route between `from` and `to`: its arc length and its distance
    // sideways; false when none lies between.
    bool ProjectBetween(const engine::Vector3& point, float from, float to, float& s, float& sideways) const;

    // --- Decisions -------------------------------------------------------------------------------------
    void LearnBus();
    void Rescan();
    // The nearest stop ahead, whether it needs firm braking, and the speed the lights ahead allow.
    void FindLimits(float s, float speed, Limit& nearest, bool& firm, float& approach);
    void LightLimit(float front, float reach, float speed, Limit& nearest, float& approach, bool& firm);
    // With yieldToChangingLights: the green light cannot turn red within `seconds` (the handler's interval
    // lasts longer, and no train is near a crossing's light).
    bool StaysGreenFor(const Traffic::TrafficLight& light, float seconds) const;
    // A level crossing closed or about to close within a bus's length past the stop line at `lineArc`.
    bool ClosingBeyond(float lineArc) const;
    bool TrainNear(const Traffic::TrafficLight& crossing) const;
    void GateLimit(float front, float reach, Limit& nearest);
    // Gives way at a junction's edge while any car is inside it: cars turning across the bus's way do not
    // look sideways, and one the bus touches stands still for good.
    void JunctionLimit(float front, float reach, Limit& nearest) const;
    // Arc length of the first traffic met between the bus's front and `to`, or infinity.
    float TrafficAhead(float front, float to) const;
    // Arc length where the route between `from` and `to` first comes within half the corridor of the
    // thing, or infinity; `lo` and `hi` bound the corridor on the ground.
    float ColliderEntry(const engine::Collider& collider, const engine::Vector3& lo,
                        const engine::Vector3& hi, float from, float to) const;
    float PointEntry(const engine::Vector3& place, const engine::Vector3& lo, const engine::Vector3& hi,
                     float from, float to) const;
    template <class ToBox>
    float FirstEntry(const engine::Vector3& boxLo, const engine::Vector3& boxHi, float from, float to,
                     const ToBox& toBox) const;
    void DecideSteering(float s, float speedMs);
    void DecidePedals(float speedMs, float targetMs, bool firm);
    void HoldStill();
    void ReverseToDrive(float speedMs);
    bool BrakePulse(float cap) const;
    void Apply(bool gasHeld, bool brakeHeld, Steer steer);
    void WatchBrakes();
    void WatchStuck(float targetMs, float speedMs, float toEnd);

    std::vector<engine::Vector3> route_;
    std::vector<engine::Vector3> path_; // the route with its run-out
    std::vector<float> arc_;            // metres from the start to each point of path_
    std::vector<float> profile_;        // squared speed the curves allow at each point of path_
    float endArc_ = 0.0f;
    engine::Vector3 end_;
    engine::Vector3 endDirection_;
    int cursor_ = 0;
    float progress_ = 0.0f;
    bool driving_ = false;

    // The bus, as learnt from its controller and body.
    engine::Handle<engine::CarController> learnt_;
    float wheelbase_ = 6.1f;
    float rearAxle_ = -2.5f; // local z
    float front_ = 6.0f;     // local z of the front bumper
    int steeringWheel_ = 0;

    Steer steer_ = Steer::None;
    Pedal pedal_ = Pedal::Coast;
    Hold hold_ = Hold::None;
    // Mirrors the level's hard-brake watch, to ration firm braking.
    float brakeWatch_ = 0.0f;

    std::vector<engine::Handle<Traffic::TrafficLight>> lights_;
    // With yieldToChangingLights: green lights ahead sure to stay green until the bus is over their line,
    // and those its front is over.
    std::vector<engine::Handle<Traffic::TrafficLight>> goingThrough_;
    engine::Handle<Traffic::TrafficLightHandler> lightHandler_;
    std::vector<engine::Handle<Traffic::TrafficTrain>> trains_;
    std::vector<Traffic::TrafficTrain*> foundTrains_;
    std::vector<engine::Handle<BaseParkingGate>> gates_;
    std::vector<AgentPart> agents_;
    std::vector<Traffic::TrafficLight*> foundLights_;
    std::vector<BaseParkingGate*> foundGates_;
    std::vector<Traffic::MoveableClass*> foundAgents_;
    std::vector<engine::Collider*> foundColliders_;
    float rescanTimer_ = 0.0f;
    // Red lights first seen too close to stop comfortably, driven through; forgotten once green.
    std::vector<engine::Handle<Traffic::TrafficLight>> runningThrough_;
    // Red lights being stopped for.
    std::vector<engine::Handle<Traffic::TrafficLight>> stoppingFor_;

    engine::Vector3 stuckAnchor_;
    float stuckTimer_ = 0.0f;
    bool stuck_ = false;
};

} // namespace kestrova
