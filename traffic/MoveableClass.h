/** @file MoveableClass.h Moves an object toward a target point at a constant speed, turning it to face its
 * way. */
#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Handle.h"
#include "traffic/BezierPoint.h"
#include "traffic/WayPoint.h"
#include "traffic/WayPointManager.h"

namespace engine {
class Transform;
}

namespace Traffic {

class TrafficManager;

// The base of every mover of the traffic; the train carts use it directly. A mover has no frame hook: its
// owner steps it.
class MoveableClass : public engine::Behaviour {
public:
    // Arrival: a mover nearer than this to its target (world units) takes the next point.
    static constexpr float kArrivalDistance = 0.1f;

    MoveableClass() = default;
    MoveableClass(const MoveableClass&) = default;

    // Places the mover's bookkeeping on a waypoint and restores its speed; nothing is moved or chosen.
    virtual void Initialize(WayPoint* _startWayPoint, engine::Transform* _playerCar,
                            TrafficManager* _theTrafficManager);
    // One step with the frame's time.
    virtual void Move();
    // One step covering `timeMoved` seconds: straight toward the target, never past it. The turn always
    // uses the frame's time.
    virtual void Move(float timeMoved);
    // Takes the next target point; nothing here.
    virtual void UpdatePoint() {}

    void CalculateTargetPosition();
    // The step starts from where the mover stands now.
    void RecalculateTrajectory();

    // The mover's transform, looked up once: the traffic reads it for thousands of agents each frame.
    engine::Transform& OwnTransform() const;
    // The transform once looked up, else null; reads nothing else.
    engine::Transform* KnownTransform() const { return cache_.transform; }

    WayPoint* StartWayPoint() const { return startWayPoint.Get(); }
    WayPoint* TargetWayPoint() const { return targetWayPoint.Get(); }

    void VisitHandles(engine::HandleVisitor& visit) override;

    // World units per second.
    float movementSpeed = 0.0f;
    // The speed every later placement restores; taken from movementSpeed at the first one.
    float baseMovementSpeed = engine::Mathf::Infinity;
    // Fraction of the remaining turn made per second.
    float rotationSpeed = 0.0f;
    bool firstInitialize = true;
    engine::Handle<WayPoint> startWayPoint;
    engine::Vector3 startPosition;
    engine::Handle<WayPoint> targetWayPoint;
    float journeyLength = 0.0f;
    WayPointManager::LineHandle currentLine;
    // The intermediate point being approached; none while the line's end is the target.
    engine::Handle<BezierPoint> targetBezier;
    engine::Vector3 targetPosition;

protected:
    // The speed rule of every placement.
    void RestoreSpeed();
    // The mover's world rotation.
    engine::Quaternion WorldRotation() const;
    // Puts the mover at `position` facing `rotation` (world space), in one change of its transform. Traffic
    // agents live under the pool's object; this is the hot path of every traffic frame.
    void SetPose(const engine::Vector3& position, const engine::Quaternion& rotation);

private:
    // Which point targetPosition was read from. The network's points stand still in play, so a step reads
    // the kept position while that point is alive, without visiting its transform.
    enum class TargetSource : unsigned char { None, Bezier, WayPoint };
    // A copy (a new instance) finds its own transform and reads its target afresh.
    struct Cache {
        Cache() = default;
        Cache(const Cache&) {}
        Cache& operator=(const Cache&) { return *this; }
        engine::Transform* transform = nullptr;
        TargetSource target = TargetSource::None;
        engine::HandleBase from;
        // The rotation that looks along lookDirection, the unit direction last turned toward.
        bool lookKnown = false;
        engine::Vector3 lookDirection;
        engine::Quaternion look;
    };
    // The kept target position, when its point is alive; else reads it again (and logs a target gone).
    void RefreshTargetPosition();
    mutable Cache cache_;
};

} // namespace Traffic
