/** @file AutopilotDriver.cpp */
#include "app/AutopilotDriver.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RayHit.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "traffic/BaseParkingGate.h"
#include "traffic/MoveableClass.h"
#include "traffic/TrafficCar.h"
#include "traffic/TrafficLight.h"
#include "traffic/TrafficLightGroup.h"
#include "traffic/TrafficLightHandler.h"
#include "traffic/TrafficTrain.h"
#include "traffic/TrainTrafficLight.h"

namespace kestrova {

using engine::Mathf;
using engine::Vector3;

namespace {

constexpr float kKmhPerMetrePerSecond = 3.6f;
// Straight run-out past the route's end, so that the pursuit point and the look-ahead never run dry.
constexpr float kRunOut = 40.0f;
// Half the span over which the curvature at a route point is measured.
constexpr float kCurvatureWindow = 3.0f;
constexpr float kArrivedAlong = 1.0f;
constexpr float kArrivedAcross = 0.8f;
constexpr float kArrivedDegrees = 10.0f;
constexpr float kRestKmh = 0.5f;
// The level's hard-brake watch fills with readings between these and drains otherwise.
constexpr float kWatchLow = 0.3f;
constexpr float kWatchHigh = 2.0f;
// The centre of a 12 m bus is this far from its bumpers; used before the bus's own box is known.
constexpr float kDefaultFront = 6.0f;
// Heights, above the bus's base, that the bus occupies.
constexpr float kBusBottom = -0.5f;
constexpr float kBusTop = 3.5f;
// A light faces the way the bus travels when the angle between them is below 45 degrees.
constexpr float kFacingCosine = 0.7071f;
// Creeping up to an uncertain green, the bus could stop this far before the line at every point.
constexpr float kCreepStop = 0.3f;
// Seconds of a light's sure green kept in hand, for the bus being a little slower than it is now.
constexpr float kSwitchMargin = 0.25f;
// The least speed asked for on that creep, metres per second.
constexpr float kCreepFloor = 0.3f;
// Metres of the bus's rear kept short of a red light's line when it stops late.
constexpr float kRearMargin = 1.0f;
// Longest straight piece of the route one look-ahead ray follows.
constexpr float kRayChord = 8.0f;
constexpr float kRayHeight = 1.0f;
constexpr float kStuckMove = 1.0f;

Vector3 Flat(const Vector3& v) {
    return {v.x, 0.0f, v.z};
}

// Right of a flat unit direction: Y up, left-handed.
Vector3 RightOf(const Vector3& direction) {
    return {direction.z, 0.0f, -direction.x};
}

float FlatDistance(const Vector3& a, const Vector3& b) {
    return Flat(a - b).Magnitude();
}

// One decimal, for messages.
std::string Metres(float metres) {
    const long tenths = std::lround(metres * 10.0f);
    const std::string sign = tenths < 0 ? "-" : "";
    return sign + std::to_string(std::labs(tenths) / 10) + "." + std::to_string(std::labs(tenths) % 10);
}

void SetHeld(const engine::Handle<engine::PressControl>& control, bool held) {
    if (engine::PressControl* pressControl = control.Get()) {
        pressControl->SetHeld(held);
    }
}

// Where a segment from `a` to `b` first enters the box [lo, hi] on x and z, as a fraction of the way; -1
// when it misses.
float EnterFraction(const Vector3& a, const Vector3& b, const Vector3& lo, const Vector3& hi) {
    float enter = 0.0f;
    float leave = 1.0f;
    const float starts[2] = {a.x, a.z};
    const float moves[2] = {b.x - a.x, b.z - a.z};
    const float lows[2] = {lo.x, lo.z};
    const float highs[2] = {hi.x, hi.z};
    for (int axis = 0; axis < 2; ++axis) {
        if (std::fabs(moves[axis]) < 1e-6f) {
            if (starts[axis] < lows[axis] || starts[axis] > highs[axis]) {
                return -1.0f;
            }
            continue;
        }
        float t1 = (lows[axis] - starts[axis]) / moves[axis];
        float t2 = (highs[axis] - starts[axis]) / moves[axis];
        if (t1 > t2) {
            std::swap(t1, t2);
        }
        enter = std::max(enter, t1);
        leave = std::min(leave, t2);
        if (enter > leave) {
            return -1.0f;
        }
    }
    return enter;
}

template <class T> bool Lists(const std::vector<engine::Handle<T>>& list, const T* item) {
    return std::any_of(list.begin(), list.end(), [&](const engine::Handle<T>& h) { return h == item; });
}

} // namespace

AutopilotDriver::AutopilotDriver(const AutopilotDriver& other)
    : engine::Behaviour(other), car(other.car), gas(other.gas), brake(other.brake), left(other.left),
      right(other.right), settings(other.settings) {}

void AutopilotDriver::VisitHandles(engine::HandleVisitor& visit) {
    engine::Behaviour::VisitHandles(visit);
    visit(car, gas, brake, left, right, lightHandler_);
}

// --- Commands --------------------------------------------------------------------------------------------

void AutopilotDriver::Drive(std::vector<Vector3> route) {
    route_ = std::move(route);
    path_.clear();
    for (const Vector3& point : route_) {
        if (path_.empty() || FlatDistance(point, path_.back()) > 0.01f) {
            path_.push_back(point);
        }
    }
    if (path_.size() < 2) {
        engine::Log::Warning("The autopilot was given a route of " + std::to_string(route_.size()) +
                                 " points with fewer than two distinct ones; it stops the bus instead",
                             this);
        route_.clear();
        path_.clear();
        arc_.clear();
        profile_.clear();
        Stop();
        return;
    }
    end_ = path_.back();
    endDirection_ = Flat(path_.back() - path_[path_.size() - 2]).Normalized();
    path_.push_back(end_ + endDirection_ * kRunOut);
    arc_.assign(path_.size(), 0.0f);
    for (std::size_t i = 1; i < path_.size(); ++i) {
        arc_[i] = arc_[i - 1] + FlatDistance(path_[i], path_[i - 1]);
    }
    endArc_ = arc_[path_.size() - 2];
    BuildProfile();

    // The nearest point of the whole route: the bus may start anywhere along it.
    cursor_ = 0;
    if (const engine::CarController* controller = car.Get()) {
        const Vector3 at = controller->GetTransform().Position();
        float best = Mathf::Infinity;
        for (std::size_t i = 0; i + 1 < path_.size(); ++i) {
            const Vector3 a = Flat(path_[i]);
            const Vector3 ab = Flat(path_[i + 1]) - a;
            const float t = Mathf::Clamp01(Vector3::Dot(Flat(at) - a, ab) / ab.SqrMagnitude());
            const float distance = (a + ab * t - Flat(at)).Magnitude();
            if (distance < best - 1e-3f) {
                best = distance;
                cursor_ = static_cast<int>(i);
            }
        }
        stuckAnchor_ = at;
    }
    progress_ = arc_[static_cast<std::size_t>(cursor_)];
    driving_ = true;
    stuck_ = false;
    stuckTimer_ = 0.0f;
    hold_ = Hold::None;
    pedal_ = Pedal::Coast;
    runningThrough_.clear();
    stoppingFor_.clear();
    goingThrough_.clear();
    runningThrough_.reserve(8);
    stoppingFor_.reserve(8);
    goingThrough_.reserve(8);
    rescanTimer_ = 0.0f;
}

void AutopilotDriver::Stop() {
    driving_ = false;
    stuck_ = false;
    stuckTimer_ = 0.0f;
    hold_ = Hold::None;
    pedal_ = Pedal::Coast;
    steer_ = Steer::None;
    Apply(false, false, Steer::None);
}

bool AutopilotDriver::Arrived() const {
    const engine::CarController* controller = car.Get();
    if (controller == nullptr || path_.size() < 2 || controller->speed >= kRestKmh) {
        return false;
    }
    const engine::Transform& bus = controller->GetTransform();
    const Vector3 offset = Flat(bus.Position() - end_);
    const float along = Vector3::Dot(offset, endDirection_);
    const float across = Vector3::Dot(offset, RightOf(endDirection_));
    const Vector3 heading = Flat(bus.Forward()).Normalized();
    return std::fabs(along) <= kArrivedAlong && std::fabs(across) <= kArrivedAcross &&
           Vector3::Angle(heading, endDirection_) <= kArrivedDegrees;
}

void AutopilotDriver::OnDeactivated() {
    Apply(false, false, Steer::None);
}

// --- Route geometry ----------------------------------------------------------------------------------------

void AutopilotDriver::BuildProfile() {
    const std::size_t count = path_.size();
    const float cruise = settings.cruiseKmh / kKmhPerMetrePerSecond;
    profile_.assign(count, cruise * cruise);
    const std::size_t last = count - 2; // the route's own end; the run-out is straight
    for (std::size_t i = 1; i < last; ++i) {
        std::size_t back = i;
        while (back > 0 && arc_[i] - arc_[back] < kCurvatureWindow) {
            --back;
        }
        std::size_t ahead = i;
        while (ahead < last && arc_[ahead] - arc_[i] < kCurvatureWindow) {
            ++ahead;
        }
        const Vector3 before = Flat(path_[i] - path_[back]);
        const Vector3 after = Flat(path_[ahead] - path_[i]);
        const float span = 0.5f * (arc_[ahead] - arc_[back]);
        if (span <= 0.0f) {
            continue;
        }
        const float curvature = Vector3::Angle(before, after) * Mathf::Deg2Rad / span;
        if (curvature > 1e-4f) {
            profile_[i] = std::min(profile_[i], settings.lateralAcceleration / curvature);
        }
    }
    // Slow in time for every curve: no point asks for more than the planned deceleration to the next.
    for (std::size_t i = count - 1; i-- > 0;) {
        profile_[i] = std::min(profile_[i],
                               profile_[i + 1] + 2.0f * settings.planDeceleration * (arc_[i + 1] - arc_[i]));
    }
}

int AutopilotDriver::SegmentAt(float s) const {
    const auto after = std::upper_bound(arc_.begin(), arc_.end(), s);
    const int index = static_cast<int>(after - arc_.begin()) - 1;
    return std::clamp(index, 0, static_cast<int>(arc_.size()) - 2);
}

Vector3 AutopilotDriver::PointAt(float s) const {
    const int i = SegmentAt(s);
    const auto index = static_cast<std::size_t>(i);
    const float length = arc_[index + 1] - arc_[index];
    // Past the run-out the last segment goes on straight.
    const float t = std::max(0.0f, (s - arc_[index]) / length);
    return Vector3::LerpUnclamped(path_[index], path_[index + 1], t);
}

Vector3 AutopilotDriver::DirectionAt(float s) const {
    const auto index = static_cast<std::size_t>(SegmentAt(s));
    return Flat(path_[index + 1] - path_[index]).Normalized();
}

float AutopilotDriver::ProfileSpeedAt(float s) const {
    const auto index = static_cast<std::size_t>(SegmentAt(s));
    const float t = Mathf::Clamp01((s - arc_[index]) / (arc_[index + 1] - arc_[index]));
    return std::sqrt(Mathf::LerpUnclamped(profile_[index], profile_[index + 1], t));
}

float AutopilotDriver::Track(const Vector3& point) {
    const Vector3 at = Flat(point);
    const int last = static_cast<int>(path_.size()) - 2;
    const float window = arc_[static_cast<std::size_t>(cursor_)] + 20.0f;
    float best = Mathf::Infinity;
    float bestS = arc_[static_cast<std::size_t>(cursor_)];
    int bestIndex = cursor_;
    for (int i = std::max(cursor_ - 1, 0); i <= last && arc_[static_cast<std::size_t>(i)] <= window; ++i) {
        const auto index = static_cast<std::size_t>(i);
        const Vector3 a = Flat(path_[index]);
        const Vector3 ab = Flat(path_[index + 1]) - a;
        const float t = Mathf::Clamp01(Vector3::Dot(at - a, ab) / ab.SqrMagnitude());
        const float distance = (a + ab * t - at).Magnitude();
        if (distance < best) {
            best = distance;
            bestS = arc_[index] + t * (arc_[index + 1] - arc_[index]);
            bestIndex = i;
        }
    }
    cursor_ = bestIndex;
    return bestS;
}

bool AutopilotDriver::ProjectBetween(const Vector3& point, float from, float to, float& s,
                                     float& sideways) const {
    if (to <= from) {
        return false;
    }
    const Vector3 at = Flat(point);
    const int first = SegmentAt(from);
    const int last = SegmentAt(to);
    float best = Mathf::Infinity;
    for (int i = first; i <= last; ++i) {
        const auto index = static_cast<std::size_t>(i);
        const Vector3 a = Flat(path_[index]);
        const Vector3 ab = Flat(path_[index + 1]) - a;
        const float length = arc_[index + 1] - arc_[index];
        const float lo = std::max(0.0f, (from - arc_[index]) / length);
        const float hi = std::min(1.0f, (to - arc_[index]) / length);
        const float t = Mathf::Clamp(Vector3::Dot(at - a, ab) / ab.SqrMagnitude(), lo, hi);
        const Vector3 nearest = a + ab * t;
        const float distance = (nearest - at).Magnitude();
        if (distance < best) {
            best = distance;
            s = arc_[index] + t * length;
            sideways = Vector3::Dot(at - nearest, RightOf(ab / length));
        }
    }
    return best < Mathf::Infinity;
}

// --- The step --------------------------------------------------------------------------------------------

void AutopilotDriver::LearnBus() {
    const engine::CarController* controller = car.Get();
    learnt_ = controller;
    float frontAxle = 0.0f;
    float rearAxle = 0.0f;
    int steered = 0;
    int fixed = 0;
    steeringWheel_ = -1;
    const std::vector<engine::WheelSetup>& wheels = controller->tuning.wheels;
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        if (wheels[i].steers) {
            frontAxle += wheels[i].position.z;
            ++steered;
            if (steeringWheel_ < 0) {
                steeringWheel_ = static_cast<int>(i);
            }
        } else {
            rearAxle += wheels[i].position.z;
            ++fixed;
        }
    }
    if (steered > 0 && fixed > 0) {
        frontAxle /= static_cast<float>(steered);
        rearAxle_ = rearAxle / static_cast<float>(fixed);
        wheelbase_ = std::max(frontAxle - rearAxle_, 1.0f);
    }
    steeringWheel_ = std::max(steeringWheel_, 0);
    front_ = kDefaultFront;
    if (const auto* body = controller->GetGameObject().GetComponent<engine::BoxCollider>()) {
        front_ = (body->Center().z + 0.5f * body->Size().z) * controller->GetTransform().LossyScale().z;
    }
}

void AutopilotDriver::OnPhysicsStep() {
    engine::CarController* controller = car.Get();
    if (controller == nullptr || !controller->IsInitialized()) {
        return;
    }
    if (learnt_ != controller) {
        LearnBus();
    }
    WatchBrakes();
    // Frozen by the level (doors open, paused): nothing to decide, and standing there is not being stuck.
    if (!controller->IsActive()) {
        Apply(false, false, Steer::None);
        stuckTimer_ = 0.0f;
        return;
    }
    const float speed = controller->ForwardSpeedKmh() / kKmhPerMetrePerSecond;
    if (controller->IsReversing()) {
        ReverseToDrive(speed);
        return;
    }
    if (!driving_) {
        hold_ = Hold::None;
        steer_ = Steer::None;
        DecidePedals(speed, 0.0f, false);
        return;
    }
    if (rescanTimer_ <= 0.0f) {
        Rescan();
        rescanTimer_ = settings.rescanSeconds;
    }
    rescanTimer_ -= engine::Time::Delta();

    const Vector3 at = controller->GetTransform().Position();
    const float s = Track(at);
    progress_ = std::min(s, endArc_);

    const float cruise = settings.cruiseKmh / kKmhPerMetrePerSecond;
    const float curves = ProfileSpeedAt(s + rearAxle_ + wheelbase_);
    float target = std::min(cruise, curves);
    hold_ = Hold::None;
    bool firm = false;
    const float toEnd = endArc_ - s;
    const float arriving = std::sqrt(2.0f * settings.arriveDeceleration * std::max(toEnd - 0.1f, 0.0f));
    if (arriving < target) {
        target = arriving;
        hold_ = Hold::RouteEnd;
    }
    Limit nearest;
    float approach = Mathf::Infinity;
    FindLimits(s, speed, nearest, firm, approach);
    target = std::min(target, approach);
    if (nearest.reason != Hold::None) {
        const float stopping = std::sqrt(2.0f * settings.planDeceleration * std::max(nearest.distance, 0.0f));
        if (stopping < target) {
            target = stopping;
            hold_ = nearest.reason;
        } else {
            firm = false;
        }
    }
    DecideSteering(s, speed);
    DecidePedals(speed, target, firm);
    WatchStuck(target, speed, toEnd);
}

void AutopilotDriver::Rescan() {
    const engine::World& world = engine::World::Current();
    foundLights_.clear();
    world.FindObjectsOfType(foundLights_, true);
    lights_.clear();
    for (const Traffic::TrafficLight* light : foundLights_) {
        lights_.emplace_back(light);
    }
    if (settings.yieldToChangingLights) {
        lightHandler_ = world.FindObjectOfType<Traffic::TrafficLightHandler>();
        foundTrains_.clear();
        world.FindObjectsOfType(foundTrains_, true);
        trains_.clear();
        for (const Traffic::TrafficTrain* train : foundTrains_) {
            trains_.emplace_back(train);
        }
    }
    foundGates_.clear();
    world.FindObjectsOfType(foundGates_, true);
    gates_.clear();
    for (const BaseParkingGate* gate : foundGates_) {
        gates_.emplace_back(gate);
    }
    // Pooled agents wait inactive; they are listed too and looked at only while active.
    foundAgents_.clear();
    world.FindObjectsOfType(foundAgents_, true);
    agents_.clear();
    for (const Traffic::MoveableClass* agent : foundAgents_) {
        const bool isCar = dynamic_cast<const Traffic::TrafficCar*>(agent) != nullptr;
        foundColliders_.clear();
        agent->GetGameObject().GetComponentsInChildren(foundColliders_, true);
        bool solid = false;
        for (const engine::Collider* collider : foundColliders_) {
            if (!collider->IsTrigger()) {
                agents_.push_back({agent, collider, true, isCar});
                solid = true;
            }
        }
        if (!solid) {
            agents_.push_back({agent, {}, false, isCar});
        }
    }
}

void AutopilotDriver::FindLimits(float s, float speed, Limit& nearest, bool& firm, float& approach) {
    const float front = s + front_;
    // Nothing past where the bus's front will stand at the end matters.
    const float reach = std::min(speed * speed / (2.0f * settings.planDeceleration) + settings.lookMargin,
                                 endArc_ + front_ - front);
    if (reach <= 0.0f) {
        return;
    }
    LightLimit(front, reach, speed, nearest, approach, firm);
    GateLimit(front, reach, nearest);
    JunctionLimit(front, reach, nearest);
    const float traffic = TrafficAhead(front, front + reach);
    if (traffic < Mathf::Infinity) {
        const float distance = traffic - settings.trafficGap - front;
        if (nearest.reason == Hold::None || distance < nearest.distance) {
            nearest = {distance, Hold::Traffic};
            const float needed = speed * speed / (2.0f * std::max(distance, 0.1f));
            // At walking pace the ordinary pulses stop the bus within a metre, whatever the sum says.
            firm = speed > 2.0f && needed > settings.redLightMaxDeceleration &&
                   brakeWatch_ < settings.firmBrakeBudget;
        }
    }
}

void AutopilotDriver::LightLimit(float front, float reach, float speed, Limit& nearest, float& approach,
                                 bool& firm) {
    const Vector3 bus = car.Get()->GetTransform().Position();
    for (const engine::Handle<Traffic::TrafficLight>& handle : lights_) {
        Traffic::TrafficLight* light = handle.Get();
        if (light == nullptr || !light->IsActive() || light->Border() == nullptr) {
            continue;
        }
        bool red = !light->Passable();
        for (const engine::Handle<Traffic::TrafficLightGroup>& group : light->TheGroupsIBelongTo()) {
            red = red || (group.Get() != nullptr && !group.Get()->Passable);
        }
        if (!red) {
            std::erase(runningThrough_, handle);
            std::erase(stoppingFor_, handle);
        }
        const Vector3 line = light->Border()->Position();
        if (FlatDistance(line, bus) > reach + front_ + settings.lateralTolerance) {
            continue;
        }
        float at = 0.0f;
        float sideways = 0.0f;
        // A line the front is already over is behind the bus. The light counts a red against the bus when its
        // rear leaves the zone, so the assist keeps watching it over the bus's length.
        const float behind = settings.yieldToChangingLights ? 2.0f * front_ : 0.3f;
        if (!ProjectBetween(line, front - behind, front + reach, at, sideways) ||
            std::fabs(sideways) > settings.lateralTolerance) {
            std::erase(goingThrough_, handle);
            continue;
        }
        const float toLine = at - front;
        if (settings.yieldToChangingLights && toLine <= 0.0f) {
            // Once its front is well over on green the bus has gone through, whatever the light shows next;
            // a front that slid over after red still stops where it is and waits.
            if (!red && toLine < -kCreepStop && !Lists(goingThrough_, light)) {
                goingThrough_.emplace_back(light);
            }
            if (Lists(goingThrough_, light)) {
                continue;
            }
        }
        // Lights are built facing their traffic, the stop line ahead of them, and the red-light rule counts
        // a pass toward their negative x: either way of building them says which traffic they hold.
        const Vector3 way = DirectionAt(at);
        const engine::Transform& pose = light->GetTransform();
        if (Vector3::Dot(Flat(pose.Forward()).Normalized(), way) < kFacingCosine &&
            Vector3::Dot(Flat(pose.Right()).Normalized(), way) > -kFacingCosine) {
            continue;
        }
        const float distance = at - settings.lightMargin - front;
        // The lights switch on demand, without warning: a green one is passed slowly enough that it can still
        // be stopped for should it turn red on the way.
        const float slow = settings.lightApproachKmh / kKmhPerMetrePerSecond;
        approach = std::min(
            approach, std::sqrt(slow * slow + 2.0f * settings.planDeceleration * std::max(distance, 0.0f)));
        if (!red && settings.yieldToChangingLights) {
            if (ClosingBeyond(at) ||
                (dynamic_cast<const Traffic::TrainTrafficLight*>(light) != nullptr && TrainNear(*light))) {
                red = true;
            } else if (!Lists(goingThrough_, light)) {
                // Sure to stay green until the front is over, even at the approach's pace: decided for
                // good, since braking for it later might come too late.
                const float pace = std::max(std::min(speed, slow), settings.creepKmh / kKmhPerMetrePerSecond);
                if (StaysGreenFor(*light, toLine / pace)) {
                    goingThrough_.emplace_back(light);
                } else {
                    // It may turn red before the front is over: so slow up to the line that a red there is
                    // still stopped for with ordinary braking, and over it at a creep.
                    // The pedals let the speed run up to the brake band over what is asked for.
                    const float creep = settings.creepKmh / kKmhPerMetrePerSecond;
                    const float envelope = std::sqrt(creep * creep + 2.0f * settings.planDeceleration *
                                                                         std::max(toLine - kCreepStop, 0.0f));
                    approach = std::min(approach, std::max(envelope - settings.brakeBand, kCreepFloor));
                }
            }
        }
        if (!red || Lists(runningThrough_, light)) {
            continue;
        }
        std::erase(goingThrough_, handle);
        // The assist stops wherever it still can before its rear is over the line, which is when the light
        // counts the red, and firmly if that keeps its front short of the line.
        const float room = settings.yieldToChangingLights ? toLine + 2.0f * front_ - kRearMargin : distance;
        const float needed = speed * speed / (2.0f * std::max(room, 0.1f));
        const float firmNeeded =
            speed * speed / (2.0f * std::max(settings.yieldToChangingLights ? toLine : distance, 0.1f));
        if (!Lists(stoppingFor_, light)) {
            // Decided once, when the light is first seen red: too close to stop even firmly is driven
            // through.
            const bool firmRoom = brakeWatch_ < settings.firmBrakeBudget;
            if (speed > 0.5f &&
                needed > (firmRoom ? settings.lateRedDeceleration : settings.redLightMaxDeceleration)) {
                runningThrough_.emplace_back(light);
                continue;
            }
            stoppingFor_.emplace_back(light);
        }
        if (nearest.reason == Hold::None || distance < nearest.distance) {
            const bool crossing = dynamic_cast<const Traffic::TrainTrafficLight*>(light) != nullptr;
            nearest = {distance, crossing ? Hold::CrossingLight : Hold::RedLight};
            // A red seen late is worth a firm stop: running it costs more than the brakes do.
            firm = speed > 2.0f && firmNeeded > settings.redLightMaxDeceleration &&
                   brakeWatch_ < settings.firmBrakeBudget;
        }
    }
}

bool AutopilotDriver::TrainNear(const Traffic::TrafficLight& crossing) const {
    const engine::Transform* line = crossing.Border();
    const Vector3 at = line != nullptr ? line->Position() : crossing.GetTransform().Position();
    for (const engine::Handle<Traffic::TrafficTrain>& handle : trains_) {
        const Traffic::TrafficTrain* train = handle.Get();
        if (train == nullptr || !train->GetGameObject().ActiveInHierarchy()) {
            continue;
        }
        // Only a train on its way to the crossing: one past it leaves its wagons behind, which the crossing's
        // light stays red for by itself.
        const engine::Transform& pose = train->GetTransform();
        const Vector3 toCrossing = Flat(at - pose.Position());
        if (toCrossing.Magnitude() < settings.trainWatchDistance &&
            Vector3::Dot(Flat(pose.Forward()), toCrossing) > 0.0f) {
            return true;
        }
    }
    return false;
}

bool AutopilotDriver::ClosingBeyond(float lineArc) const {
    // A bus that stops for the crossing with its rear still in a junction light's zone is fined when it
    // moves on, should that light have turned red meanwhile: so it keeps its length clear past the line.
    const float clear = lineArc + 2.0f * front_ + settings.lightMargin + 1.0f;
    // Traffic standing there keeps the bus in the zone just the same.
    if (TrafficAhead(lineArc, clear + settings.trafficGap) < Mathf::Infinity) {
        return true;
    }
    for (const engine::Handle<Traffic::TrafficLight>& handle : lights_) {
        const Traffic::TrafficLight* light = handle.Get();
        if (light == nullptr || !light->IsActive() || light->Border() == nullptr ||
            dynamic_cast<const Traffic::TrainTrafficLight*>(light) == nullptr) {
            continue;
        }
        float s = 0.0f;
        float sideways = 0.0f;
        if (!ProjectBetween(light->Border()->Position(), lineArc + 0.1f, clear, s, sideways) ||
            std::fabs(sideways) > settings.lateralTolerance || s >= clear) {
            continue;
        }
        if (!light->Passable() || TrainNear(*light)) {
            return true;
        }
    }
    return false;
}

bool AutopilotDriver::StaysGreenFor(const Traffic::TrafficLight& light, float seconds) const {
    if (dynamic_cast<const Traffic::TrainTrafficLight*>(&light) != nullptr) {
        // The crossing closes for its trains, whenever one comes into its approach: never sure.
        return false;
    }
    const Traffic::TrafficLightHandler* handler = lightHandler_.Get();
    if (handler == nullptr) {
        return true;
    }
    // While a crossing holds the switches, they all come at once when its train has passed.
    if (handler->pauseTrafficLightSwitch) {
        return false;
    }
    // No switch comes before the interval is out; after it, the first demand anywhere switches.
    return handler->timeTillTrafficLightsAreSwitched > seconds + kSwitchMargin;
}

void AutopilotDriver::GateLimit(float front, float reach, Limit& nearest) {
    const Vector3 bus = car.Get()->GetTransform().Position();
    for (const engine::Handle<BaseParkingGate>& handle : gates_) {
        const BaseParkingGate* gate = handle.Get();
        if (gate == nullptr || !gate->IsActive() || (gate->CurrentlyOpened() && !gate->Moving())) {
            continue;
        }
        const Vector3 place = gate->GetTransform().Position();
        if (FlatDistance(place, bus) > reach + front_ + settings.lateralTolerance) {
            continue;
        }
        float at = 0.0f;
        float sideways = 0.0f;
        if (!ProjectBetween(place, front - 0.3f, front + reach, at, sideways) ||
            std::fabs(sideways) > settings.lateralTolerance) {
            continue;
        }
        const float distance = at - settings.gateGap - front;
        if (nearest.reason == Hold::None || distance < nearest.distance) {
            nearest = {distance, Hold::Gate};
        }
    }
}

void AutopilotDriver::JunctionLimit(float front, float reach, Limit& nearest) const {
    const float radius = settings.junctionRadius;
    for (const Vector3& centre : junctions) {
        const Vector3 middle = Flat(centre);
        // Where the route enters the junction's circle, if it does ahead of the bus's front.
        float entry = -1.0f;
        for (float at = front; at <= front + reach; at += 1.0f) {
            if (FlatDistance(PointAt(at), middle) <= radius) {
                entry = at;
                break;
            }
        }
        // Once in (or with the front already in), the bus clears the junction rather than stop in it.
        if (entry < 0.0f || entry <= front + 0.5f) {
            continue;
        }
        bool occupied = false;
        for (const AgentPart& part : agents_) {
            const Traffic::MoveableClass* agent = part.agent.Get();
            // Only a car on the move: one standing in the junction (for the bus, or frozen by a touch) is
            // passed as the corridor allows, or the two would wait for each other for good.
            if (part.car && agent != nullptr && agent->GetGameObject().ActiveInHierarchy() &&
                static_cast<const Traffic::TrafficCar*>(agent)->move &&
                FlatDistance(agent->GetTransform().Position(), middle) <= radius) {
                occupied = true;
                break;
            }
        }
        const float distance = entry - settings.trafficGap * 0.5f - front;
        if (occupied && (nearest.reason == Hold::None || distance < nearest.distance)) {
            nearest = {distance, Hold::Traffic};
        }
    }
}

float AutopilotDriver::TrafficAhead(float front, float to) const {
    const engine::CarController* controller = car.Get();
    const Vector3 bus = controller->GetTransform().Position();
    // The corridor's box on the ground, to pass over most agents at the cost of one box test.
    const float half = 0.5f * settings.corridorWidth;
    Vector3 lo = Flat(PointAt(front));
    Vector3 hi = lo;
    const Vector3 last = Flat(PointAt(to));
    lo = Vector3::Min(lo, last);
    hi = Vector3::Max(hi, last);
    for (int i = SegmentAt(front) + 1; i <= SegmentAt(to); ++i) {
        lo = Vector3::Min(lo, Flat(path_[static_cast<std::size_t>(i)]));
        hi = Vector3::Max(hi, Flat(path_[static_cast<std::size_t>(i)]));
    }
    const Vector3 grow{half, 0.0f, half};
    lo = lo - grow;
    hi = hi + grow;
    float first = Mathf::Infinity;
    for (const AgentPart& part : agents_) {
        const Traffic::MoveableClass* agent = part.agent.Get();
        if (agent == nullptr || !agent->GetGameObject().ActiveInHierarchy()) {
            continue;
        }
        const engine::Collider* collider = part.collider.Get();
        if (part.hasCollider && (collider == nullptr || !collider->IsActive())) {
            continue;
        }
        const float entry = collider != nullptr ? ColliderEntry(*collider, lo, hi, front, std::min(to, first))
                                                : PointEntry(agent->GetTransform().Position(), lo, hi, front,
                                                             std::min(to, first));
        first = std::min(first, entry);
    }
    // Whatever else stands on the vehicles' layers (a broken-down car, a barrier) is met along the route's
    // middle.
    const engine::PhysicsWorld* physics = engine::PhysicsWorld::Find();
    if (physics == nullptr) {
        return first;
    }
    const float height = bus.y + kRayHeight;
    const float end = std::min(to, first);
    for (float from = front + 0.3f; from < end;) {
        const float until = std::min(end, from + kRayChord);
        Vector3 a = PointAt(from);
        Vector3 b = PointAt(until);
        a.y = height;
        b.y = height;
        const Vector3 along = b - a;
        const float length = along.Magnitude();
        if (length > 1e-3f) {
            const std::optional<engine::RayHit> hit =
                physics->CastRay(a, along, length, Traffic::TrafficCar::kObstacleLayers);
            if (hit && hit->collider != nullptr &&
                hit->collider->GetGameObject().GetComponentInParent<engine::CarController>() != controller) {
                return std::min(first, from + hit->distance);
            }
        }
        from = until;
    }
    return first;
}

float AutopilotDriver::ColliderEntry(const engine::Collider& collider, const Vector3& lo, const Vector3& hi,
                                     float from, float to) const {
    // A sphere round the shape first: most agents are far from the corridor, and it costs no corners.
    const engine::Transform& frame = collider.GetTransform();
    const engine::Bounds local = collider.LocalBounds();
    const Vector3 scale = frame.LossyScale();
    const Vector3 origin = frame.Position();
    const float size = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    const float round = (local.center.Magnitude() + local.extents.Magnitude()) * size;
    if (origin.x + round < lo.x || origin.x - round > hi.x || origin.z + round < lo.z ||
        origin.z - round > hi.z) {
        return Mathf::Infinity;
    }
    const engine::Bounds world = collider.WorldBounds();
    const float base = car.Get()->GetTransform().Position().y;
    if (world.Max().x < lo.x || world.Min().x > hi.x || world.Max().z < lo.z || world.Min().z > hi.z ||
        world.Max().y < base + kBusBottom || world.Min().y > base + kBusTop) {
        return Mathf::Infinity;
    }
    // In the collider's own axes, so that a car turned across the road is as wide as it is, not as its
    // box on the world's axes.
    const engine::Quaternion unturn = frame.Rotation().Inverse();
    const Vector3 unscale{1.0f / std::max(std::fabs(scale.x), 1e-3f), 1.0f,
                          1.0f / std::max(std::fabs(scale.z), 1e-3f)};
    const float half = 0.5f * settings.corridorWidth;
    const Vector3 grow{half * unscale.x, 0.0f, half * unscale.z};
    const Vector3 boxLo = local.Min() - grow;
    const Vector3 boxHi = local.Max() + grow;
    auto toLocal = [&](const Vector3& p) { return Vector3::Scale(unturn * (p - origin), unscale); };
    return FirstEntry(boxLo, boxHi, from, to, toLocal);
}

float AutopilotDriver::PointEntry(const Vector3& place, const Vector3& lo, const Vector3& hi, float from,
                                  float to) const {
    // An agent without a collider stands for a metre round its position.
    const float reach = 0.5f + 0.5f * settings.corridorWidth;
    if (place.x + reach < lo.x || place.x - reach > hi.x || place.z + reach < lo.z ||
        place.z - reach > hi.z) {
        return Mathf::Infinity;
    }
    const Vector3 grow{reach, 0.0f, reach};
    return FirstEntry(place - grow, place + grow, from, to, [](const Vector3& p) { return p; });
}

template <class ToBox>
float AutopilotDriver::FirstEntry(const Vector3& boxLo, const Vector3& boxHi, float from, float to,
                                  const ToBox& toBox) const {
    for (int i = SegmentAt(from); i <= SegmentAt(to); ++i) {
        const auto index = static_cast<std::size_t>(i);
        const float a = std::max(arc_[index], from);
        const float b = std::min(arc_[index + 1], to);
        if (b <= a) {
            continue;
        }
        const float length = arc_[index + 1] - arc_[index];
        const Vector3 pa =
            toBox(Vector3::LerpUnclamped(path_[index], path_[index + 1], (a - arc_[index]) / length));
        const Vector3 pb =
            toBox(Vector3::LerpUnclamped(path_[index], path_[index + 1], (b - arc_[index]) / length));
        const float enter = EnterFraction(pa, pb, boxLo, boxHi);
        if (enter >= 0.0f) {
            return a + enter * (b - a);
        }
    }
    return Mathf::Infinity;
}

void AutopilotDriver::DecideSteering(float s, float speedMs) {
    const engine::CarController& controller = *car.Get();
    const engine::Transform& bus = controller.GetTransform();
    const float reach = Mathf::Clamp(settings.lookAheadBase + settings.lookAheadPerSpeed * std::fabs(speedMs),
                                     settings.lookAheadMin, settings.lookAheadMax);
    const Vector3 aim = PointAt(s + reach);
    const Vector3 rear = bus.TransformPoint({0.0f, 0.0f, rearAxle_});
    const Vector3 local = bus.InverseTransformDirection(Flat(aim - rear));
    const float chord = std::sqrt(local.x * local.x + local.z * local.z);
    float wantedDegrees = 0.0f;
    if (chord > 0.1f) {
        const float curvature = 2.0f * (local.x / chord) / chord;
        // Aiming behind the rear axle asks for full lock toward the aim.
        wantedDegrees = local.z > 0.0f ? std::atan(wheelbase_ * curvature) * Mathf::Rad2Deg
                                       : (local.x >= 0.0f ? 90.0f : -90.0f);
    }

    // The controller's own steering law: toward the held arrow, back to the centre faster, the lock
    // narrowing with speed. Of the three holds, the one whose next angle is nearest the wanted one wins.
    const engine::CarTuning& tuning = controller.tuning;
    const float lock = std::max(Mathf::Lerp(tuning.maxSteerAngle, tuning.highSpeedSteerAngle,
                                            controller.speed / tuning.steerFadeSpeedKmh),
                                1.0f);
    const float current = controller.Wheel(steeringWheel_).steerDegrees / lock;
    const float wanted = Mathf::Clamp(wantedDegrees / lock, -1.0f, 1.0f);
    const float dt = engine::Time::Delta();
    auto next = [&](Steer action) {
        const float toward = action == Steer::Right ? 1.0f : (action == Steer::Left ? -1.0f : 0.0f);
        const bool returning = toward == 0.0f || toward * current < 0.0f;
        return Mathf::MoveTowards(current, toward,
                                  (returning ? tuning.steerReturnRate : tuning.steerRate) * dt);
    };
    Steer best = steer_;
    float bestMiss = std::fabs(next(steer_) - wanted) - settings.steerHysteresisDegrees / lock;
    for (Steer action : {Steer::None, Steer::Left, Steer::Right}) {
        const float miss = std::fabs(next(action) - wanted);
        if (miss < bestMiss) {
            best = action;
            bestMiss = miss;
        }
    }
    steer_ = best;
}

void AutopilotDriver::DecidePedals(float speedMs, float targetMs, bool firm) {
    const engine::CarController& controller = *car.Get();
    const float standstill = controller.tuning.standstillKmh / kKmhPerMetrePerSecond;
    if (targetMs <= 0.05f && std::fabs(speedMs) < 0.9f * standstill) {
        HoldStill();
        return;
    }
    const float over = speedMs - targetMs;
    const bool mustStop = targetMs <= 0.05f;
    // The bands narrow at walking pace, where the same error in metres per second is a larger share.
    const float brakeBand = std::min(settings.brakeBand, settings.brakeRelease + 0.25f * targetMs);
    const float gasBand = std::min(settings.gasBand, 0.05f + 0.2f * targetMs);
    switch (pedal_) {
    case Pedal::Brake:
        if (!mustStop && over < settings.brakeRelease) {
            pedal_ = over < -gasBand ? Pedal::Gas : Pedal::Coast;
        }
        break;
    case Pedal::Gas:
        if (mustStop || over > brakeBand) {
            pedal_ = Pedal::Brake;
        } else if (over > 0.0f) {
            pedal_ = Pedal::Coast;
        }
        break;
    case Pedal::Coast:
        if (mustStop || over > brakeBand) {
            pedal_ = Pedal::Brake;
        } else if (over < -gasBand) {
            pedal_ = Pedal::Gas;
        }
        break;
    }
    bool braking = false;
    if (pedal_ == Pedal::Brake) {
        // Only the last of an excess, on the way out of braking, gets the lightest pulses.
        const bool light = !mustStop && over < 0.5f * (settings.brakeRelease + brakeBand);
        braking = BrakePulse(firm ? settings.firmBrakeCap
                                  : (light ? settings.standingBrakeCap : settings.brakeCap));
    }
    Apply(pedal_ == Pedal::Gas, braking, steer_);
}

void AutopilotDriver::HoldStill() {
    // Pulsed, never held: a brake held at a standstill selects reverse after the controller's delay, and
    // a pulse's release restarts that delay.
    pedal_ = Pedal::Brake;
    Apply(false, BrakePulse(settings.standingBrakeCap), driving_ ? steer_ : Steer::None);
}

void AutopilotDriver::ReverseToDrive(float speedMs) {
    // In reverse the pedals swap roles: the gas brakes, and held at a standstill it selects drive again.
    pedal_ = Pedal::Coast;
    steer_ = Steer::None;
    const float standstill = car.Get()->tuning.standstillKmh / kKmhPerMetrePerSecond;
    if (std::fabs(speedMs) < standstill) {
        Apply(true, false, Steer::None);
    } else {
        Apply(BrakePulse(settings.brakeCap), false, Steer::None);
    }
}

bool AutopilotDriver::BrakePulse(float cap) const {
    const engine::CarController& controller = *car.Get();
    // The pedal moves this much per physics step toward held or released.
    const float step = controller.tuning.brakeRate * engine::Time::FixedStep();
    return controller.brakeLevel() + step <= cap + 1e-4f;
}

void AutopilotDriver::Apply(bool gasHeld, bool brakeHeld, Steer steer) {
    SetHeld(gas, gasHeld);
    SetHeld(brake, brakeHeld);
    SetHeld(left, steer == Steer::Left);
    SetHeld(right, steer == Steer::Right);
}

void AutopilotDriver::WatchBrakes() {
    const float reading = car.Get()->brakeLevel();
    const float dt = engine::Time::Delta();
    if (reading > kWatchLow && reading < kWatchHigh) {
        brakeWatch_ += reading * dt;
    } else {
        brakeWatch_ = std::max(0.0f, brakeWatch_ - dt);
    }
}

void AutopilotDriver::WatchStuck(float targetMs, float speedMs, float toEnd) {
    const engine::Transform& bus = car.Get()->GetTransform();
    const Vector3 at = bus.Position();
    const bool free = hold_ == Hold::None || hold_ == Hold::RouteEnd;
    const bool standing = std::fabs(speedMs) < 0.3f;
    // Come to rest at the end but not docked (past it, or beside it): no driving forward mends that.
    const bool misplaced = toEnd < 0.5f && !Arrived();
    const bool wantsToMove = free && standing && (targetMs > 0.5f || misplaced);
    if (!wantsToMove || FlatDistance(at, stuckAnchor_) > kStuckMove) {
        stuckAnchor_ = at;
        stuckTimer_ = 0.0f;
        return;
    }
    stuckTimer_ += engine::Time::Delta();
    if (stuck_ || stuckTimer_ < settings.stuckSeconds) {
        return;
    }
    stuck_ = true;
    const std::string seconds = std::to_string(static_cast<int>(settings.stuckSeconds));
    if (misplaced) {
        const Vector3 offset = Flat(at - end_);
        const float heading = Vector3::Angle(Flat(bus.Forward()).Normalized(), endDirection_);
        engine::Log::Warning("The autopilot's bus has stood for " + seconds +
                                 " seconds at the end of its route without being docked: " +
                                 Metres(Vector3::Dot(offset, endDirection_)) + " m along, " +
                                 Metres(Vector3::Dot(offset, RightOf(endDirection_))) + " m across, " +
                                 std::to_string(static_cast<int>(std::lround(heading))) + " degrees off",
                             this);
    } else {
        engine::Log::Warning("The autopilot's bus has not moved for " + seconds +
                                 " seconds with nothing ahead of it, " + Metres(endArc_ - progress_) +
                                 " m from its stop",
                             this);
    }
}

} // namespace kestrova
