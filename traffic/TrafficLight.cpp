/** @file TrafficLight.cpp */
#include "traffic/TrafficLight.h"

#include <algorithm>

#include "core/EventSystem.h"
#include "core/ThroughRedLightEvent.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "traffic/TrafficCar.h"
#include "traffic/TrafficLightGroup.h"

namespace Traffic {

namespace {
// Keeps a light's state and the record of what is in its zone, and judges the player's exit.
// `CheckIfTurnedOn` derives the state from the groups and hands it to `SwitchPassable`, which on a
// change to red marks the players already over the stop line before it switches the lamps. The
// trigger handlers maintain the lists this marking reads, and a marked player skips the red-light
// test on leaving. Colliders can vanish or go inactive without an exit, so stored handles are
// checked before use.
constexpr const char* kPlayerTag = "Player";
} // namespace

TrafficLight::TrafficLight(const TrafficLight& other)
    : engine::Behaviour(other), TrafficLightCollisonEvent(), border(other.border), passable(other.passable) {
    // The groups, the zone's counts and the listeners belong to the light in play, not to a copy of it.
}

void TrafficLight::OnSetUp() {
    // Room for the usual crowd at a junction, so that the zone's bookkeeping allocates nothing while driving.
    inZone_.reserve(32);
    playersInZone_.reserve(4);
    crossedOnGreen_.reserve(4);
    SwitchLights();
}

void TrafficLight::SwitchPassable(bool newPassable) {
    // This return also limits the marking to the moment of the change. Without it, a repeated call
    // with false would mark, and so excuse, a player who crossed the line during red.
    if (newPassable == passable) {
        return;
    }
    passable = newPassable;
    if (!passable) {
        // Whoever is over the line already drove through on green.
        for (const engine::Handle<engine::Collider>& handle : playersInZone_) {
            const engine::Collider* player = handle.Get();
            // A player can still carry a mark if the light went red, green and red again during
            // one stay; the check keeps it from being listed twice.
            if (player != nullptr && player->IsActive() && !CrossedOnGreen(*player) &&
                OverStopLine(*player)) {
                crossedOnGreen_.push_back(handle);
            }
        }
    }
    SwitchLights();
}

bool TrafficLight::CheckIfTurnedOn() {
    for (const engine::Handle<TrafficLightGroup>& handle : theGroupsIBelongTo) {
        const TrafficLightGroup* group = handle.Get();
        // One red group settles the matter, and a group that no longer exists counts as green.
        if (group != nullptr && !group->Passable) {
            SwitchPassable(false);
            return false;
        }
    }
    SwitchPassable(true);
    return true;
}

void TrafficLight::AssignToGroup(TrafficLightGroup* theGroup) {
    const bool listed =
        std::any_of(theGroupsIBelongTo.begin(), theGroupsIBelongTo.end(),
                    [&](const engine::Handle<TrafficLightGroup>& h) { return h == theGroup; });
    if (!listed) {
        theGroupsIBelongTo.emplace_back(theGroup);
    }
}

void TrafficLight::OnTriggerEnter(engine::Collider& other) {
    // Raised before the collider is listed, so a listener that calls `CollidersInZone` from here
    // does not yet count a newcomer.
    TrafficLightCollisonEvent.Raise(other, *this);
    if (std::none_of(inZone_.begin(), inZone_.end(),
                     [&](const engine::Handle<engine::Collider>& h) { return h == &other; })) {
        inZone_.emplace_back(&other);
    }
    if (other.CompareTag(kPlayerTag)) {
        // Comes before the newcomer is added, because it clears the penalty flag only when the
        // list is empty.
        ForgetGonePlayers();
        if (std::none_of(playersInZone_.begin(), playersInZone_.end(),
                         [&](const engine::Handle<engine::Collider>& h) { return h == &other; })) {
            playersInZone_.emplace_back(&other);
        }
        playersEntered = static_cast<int>(playersInZone_.size());
    }
}

void TrafficLight::OnTriggerExit(engine::Collider& other) {
    std::erase_if(inZone_, [&](const engine::Handle<engine::Collider>& h) { return h == &other; });
    if (!other.CompareTag(kPlayerTag)) {
        return;
    }
    const std::size_t before = playersInZone_.size();
    std::erase_if(playersInZone_, [&](const engine::Handle<engine::Collider>& h) { return h == &other; });
    // The list shrinks only if this collider was in it; an exit without a recorded entry is not
    // tested.
    const bool wasInside = playersInZone_.size() < before;
    ForgetGonePlayers();
    playersEntered = static_cast<int>(playersInZone_.size());
    if (!wasInside) {
        return;
    }
    if (playersEntered == 0) {
        playerPenaltilizied = false;
    }
    // Read before the erase, which would make the answer false for everyone. Erasing the mark then
    // keeps it from excusing a later pass.
    const bool crossedOnGreen = CrossedOnGreen(other);
    std::erase_if(crossedOnGreen_, [&](const engine::Handle<engine::Collider>& h) { return h == &other; });
    if (!crossedOnGreen) {
        CheckIfOnRightSide(other.GetTransform());
    }
}

void TrafficLight::OnDeactivated() {
    inZone_.clear();
    playersInZone_.clear();
    // A mark left here would excuse the same collider if it later left the zone at red.
    crossedOnGreen_.clear();
    playersEntered = 0;
    playerPenaltilizied = false;
}

void TrafficLight::ForgetGonePlayers() {
    // A bus destroyed inside the zone (a restart) never reports its exit.
    std::erase_if(playersInZone_, [](const engine::Handle<engine::Collider>& h) {
        const engine::Collider* collider = h.Get();
        return collider == nullptr || !collider->IsActive();
    });
    std::erase_if(crossedOnGreen_, [](const engine::Handle<engine::Collider>& h) {
        const engine::Collider* collider = h.Get();
        return collider == nullptr || !collider->IsActive();
    });
    if (playersInZone_.empty()) {
        playerPenaltilizied = false;
    }
}

bool TrafficLight::CrossedOnGreen(const engine::Collider& player) const {
    return std::any_of(crossedOnGreen_.begin(), crossedOnGreen_.end(),
                       [&](const engine::Handle<engine::Collider>& h) { return h == &player; });
}

bool TrafficLight::OverStopLine(const engine::Collider& collider) const {
    const engine::Transform* line = border.Get();
    if (line == nullptr) {
        return false;
    }
    const engine::Transform& light = GetTransform();
    // The line and the corners are compared in the light's local space, so only local x matters,
    // however the light is turned in the world.
    const float lineX = light.InverseTransformPoint(line->Position()).x;
    // The collider's own box, corner by corner, so that a long bus at an angle is judged by its real front.
    const engine::Bounds box = collider.LocalBounds();
    const engine::Vector3 low = box.Min();
    const engine::Vector3 high = box.Max();
    const engine::Transform& body = collider.GetTransform();
    for (int corner = 0; corner < 8; ++corner) {
        // The three low bits of `corner` choose low or high for x, y and z: corner 5 takes high x,
        // low y and high z.
        const engine::Vector3 local{(corner & 1) != 0 ? high.x : low.x, (corner & 2) != 0 ? high.y : low.y,
                                    (corner & 4) != 0 ? high.z : low.z};
        // Each corner goes from the collider's space to the world and then into the light's. One
        // corner past is enough: with `lineX` at 2, a corner at 1.5 counts and one at exactly 2
        // does not.
        if (light.InverseTransformPoint(body.TransformPoint(local)).x < lineX) {
            return true;
        }
    }
    return false;
}

int TrafficLight::CollidersInZone() {
    std::erase_if(inZone_, [](const engine::Handle<engine::Collider>& h) {
        const engine::Collider* collider = h.Get();
        return collider == nullptr || !collider->IsActive();
    });
    return static_cast<int>(inZone_.size());
}

void TrafficLight::CheckIfOnRightSide(const engine::Transform& player) {
    if (passable || playerPenaltilizied) {
        return;
    }
    playerPenaltilizied = true;
    // Measured from the light's own origin and not from the stop line, using the player's position
    // alone: local x of -0.5 raises the event, 0 does not.
    if (GetTransform().InverseTransformPoint(player.Position()).x < 0.0f) {
        ThroughRedLightEvent e;
        // Set only around the call, so a listener must ask `Raising` while it handles the event;
        // afterwards it gets null.
        raising = this;
        Tarnwick::Events::EventSystem::Instance().Raise(e);
        raising = nullptr;
    }
}

TrafficCar* TrafficLight::CarOf(const engine::Collider& other) {
    return other.GetGameObject().GetComponentInParent<TrafficCar>();
}

void TrafficLight::VisitHandles(engine::HandleVisitor& visit) {
    engine::Behaviour::VisitHandles(visit);
    visit(border, theGroupsIBelongTo);
}

} // namespace Traffic
