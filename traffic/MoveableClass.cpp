/** @file MoveableClass.cpp */
#include "traffic/MoveableClass.h"

#include "engine/math/Quaternion.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"
#include "engine/scene/Transform.h"

namespace Traffic {

void MoveableClass::Initialize(WayPoint* _startWayPoint, engine::Transform* /*_playerCar*/,
                               TrafficManager* /*_theTrafficManager*/) {
    startWayPoint = _startWayPoint;
    targetWayPoint = _startWayPoint;
    RestoreSpeed();
}

void MoveableClass::RestoreSpeed() {
    if (firstInitialize) {
        baseMovementSpeed = movementSpeed;
        firstInitialize = false;
    } else {
        movementSpeed = baseMovementSpeed;
    }
}

namespace {
// Squared length below which a vector has no usable direction (a micrometre).
constexpr float kNoDirection = 1e-12f;
} // namespace

void MoveableClass::Move() {
    Move(engine::Time::Delta());
}

engine::Transform& MoveableClass::OwnTransform() const {
    if (cache_.transform == nullptr) {
        cache_.transform = &GetTransform();
    }
    return *cache_.transform;
}

void MoveableClass::Move(float timeMoved) {
    startPosition = OwnTransform().Position();
    RefreshTargetPosition();
    journeyLength = engine::Vector3::Distance(startPosition, targetPosition);
    if (journeyLength < kArrivalDistance) {
        UpdatePoint();
    }
    // Landing exactly on the target (not at a rounding of it) leaves no stray direction to turn toward.
    engine::Vector3 position = targetPosition;
    const float step = movementSpeed * timeMoved;
    if (step < journeyLength) {
        position = engine::Vector3::Lerp(startPosition, targetPosition, step / journeyLength);
    }
    engine::Quaternion rotation = WorldRotation();
    const engine::Vector3 ahead = targetPosition - position;
    if (ahead.SqrMagnitude() > kNoDirection) {
        // The look depends on the direction alone: a mover standing, or heading the same way to the last bit,
        // takes the one it worked out before.
        const engine::Vector3 direction = ahead.Normalized();
        if (!cache_.lookKnown || !(direction == cache_.lookDirection)) {
            cache_.look = engine::Quaternion::LookRotation(ahead);
            cache_.lookDirection = direction;
            cache_.lookKnown = true;
        }
        rotation = engine::Quaternion::Lerp(rotation, cache_.look, rotationSpeed * engine::Time::Delta());
    }
    SetPose(position, rotation);
}

namespace {
// Whether every transform from `at` up to the root has a unit scale: then a world pose comes back to local
// space with the parent's rotation alone, without inverting its matrix.
bool UnscaledChain(const engine::Transform* at) {
    for (; at != nullptr; at = at->Parent()) {
        if (at->LocalScale() != engine::Vector3::One) {
            return false;
        }
    }
    return true;
}
} // namespace

engine::Quaternion MoveableClass::WorldRotation() const {
    // As the transform composes it, without computing the mover's whole matrix.
    const engine::Transform& transform = OwnTransform();
    const engine::Transform* parent = transform.Parent();
    return parent != nullptr ? parent->Rotation() * transform.LocalRotation() : transform.LocalRotation();
}

void MoveableClass::SetPose(const engine::Vector3& position, const engine::Quaternion& rotation) {
    engine::Transform& transform = OwnTransform();
    const engine::Transform* parent = transform.Parent();
    if (parent == nullptr) {
        transform.SetLocalPose(position, rotation);
    } else if (UnscaledChain(parent)) {
        const engine::Quaternion toLocal = parent->Rotation().Inverse();
        transform.SetLocalPose(toLocal * (position - parent->Position()), toLocal * rotation);
    } else {
        transform.SetPositionAndRotation(position, rotation);
    }
}

void MoveableClass::CalculateTargetPosition() {
    if (const BezierPoint* bezier = targetBezier.Get()) {
        targetPosition = bezier->myPosition;
        cache_.target = TargetSource::Bezier;
        cache_.from = targetBezier;
    } else if (const WayPoint* wayPoint = targetWayPoint.Get()) {
        targetPosition = wayPoint->Position();
        cache_.target = TargetSource::WayPoint;
        cache_.from = targetWayPoint;
    } else {
        cache_.target = TargetSource::None;
        engine::Log::Error("Both the targetbezier and the targetposition is null", this);
    }
}

void MoveableClass::RefreshTargetPosition() {
    // The point the full read would take, a live bezier point before the waypoint; kept when it is the one
    // read last.
    const bool kept = targetBezier.IsValid()
                          ? cache_.target == TargetSource::Bezier && cache_.from.SameTarget(targetBezier)
                          : cache_.target == TargetSource::WayPoint &&
                                cache_.from.SameTarget(targetWayPoint) && targetWayPoint.IsValid();
    if (!kept) {
        CalculateTargetPosition();
    }
}

void MoveableClass::RecalculateTrajectory() {
    startPosition = OwnTransform().Position();
    CalculateTargetPosition();
    journeyLength = engine::Vector3::Distance(startPosition, targetPosition);
}

void MoveableClass::VisitHandles(engine::HandleVisitor& visit) {
    engine::Behaviour::VisitHandles(visit);
    visit(startWayPoint, targetWayPoint, targetBezier);
}

} // namespace Traffic
