/** @file Passenger.cpp */
#include "level/Passenger.h"

#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/runtime/Time.h"

namespace Traffic {

namespace {

// How far `point` lies ahead of `node` along the node's forward axis, in metres.
float ForwardOffset(const engine::Transform& node, const engine::Vector3& point) {
    return engine::Vector3::Dot(point - node.Position(), node.Forward());
}

} // namespace

void Passenger::WalkToBus(const std::vector<engine::Handle<engine::Transform>>& nodes) {
    const engine::Transform* seat = mySeat ? mySeat->placeToSit.Get() : nullptr;
    if (seat == nullptr) {
        return;
    }
    path.clear();
    path.reserve(nodes.size() + 3);
    const engine::Transform* first = nullptr;
    const engine::Transform* last = nullptr;
    for (const auto& node : nodes) {
        if (const engine::Transform* transform = node.Get()) {
            first = first != nullptr ? first : transform;
            last = transform;
        }
    }
    const engine::Vector3 seatPosition = seat->Position();
    if (first != nullptr) {
        // The figure first steps sideways into line with the start of the path, so that it walks the path
        // rather than cutting across to it.
        const engine::Vector3 here = GetTransform().Position();
        path.push_back(here - first->Forward() * ForwardOffset(*first, here));
        for (const auto& node : nodes) {
            if (const engine::Transform* transform = node.Get()) {
                path.push_back(transform->Position());
            }
        }
        // Down the path's last stretch until level with the seat, then across to it.
        path.push_back(last->Position() + last->Forward() * ForwardOffset(*last, seatPosition));
    }
    path.push_back(seatPosition);
    moving = true;
    SwitchAnimation(Traffic::Behaviour::Walk);
}

void Passenger::AnimatedPersonUpdate() {
    AnimatedPerson::AnimatedPersonUpdate();
    if (!moving) {
        return;
    }
    if (path.empty()) {
        SitDown(true);
        return;
    }
    engine::Transform& transform = GetTransform();
    const engine::Vector3 target = path.front();
    const engine::Vector3 position = transform.Position();
    const engine::Vector3 toTarget = target - position;
    const float distance = toTarget.Magnitude();
    const float step = movementSpeed * engine::Time::Delta();
    // Standing on the point already counts as reaching it (and keeps 0 / 0 out of the fraction).
    const float t = distance > 1e-6f ? step / distance : 1.0f;
    transform.SetPosition(engine::Vector3::Lerp(position, target, t));
    if (toTarget.SqrMagnitude() > 0.0f) {
        const engine::Quaternion look = engine::Quaternion::LookRotation(toTarget);
        const float turn = engine::Mathf::Clamp01(rotationSpeed * engine::Time::Delta());
        transform.SetRotation(engine::Quaternion::Lerp(transform.Rotation(), look, turn));
    }
    if (t >= 0.95f) {
        path.erase(path.begin());
        if (path.empty()) {
            SitDown(true);
        }
    }
}

} // namespace Traffic
