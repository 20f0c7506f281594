/** @file HitTrigger.h One of a stop's two trigger zones: tells the stop when the bus touches or leaves it. */
#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Handle.h"

class ParkingSpotTrigger;
namespace engine {
class Collider;
}

// On the object of a trigger collider. Only colliders tagged "Player" (the bus's) count. A bus made of
// several colliders touches the zone from its first collider's entry to its last collider's exit.
class HitTrigger : public engine::Behaviour {
public:
    enum class HitSpot { None = 0, HitSpot1 = 1, HitSpot2 = 2 };

    HitTrigger() = default;
    HitTrigger(const HitTrigger&) = default;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    // An inactive zone hears no exits, and its colliders are reported as entering again once it is back, so
    // it starts from an untouched zone.
    void OnDeactivated() override;
    void VisitHandles(engine::HandleVisitor& visit) override;

    engine::Handle<ParkingSpotTrigger> myParkingSpotTrigger;
    HitSpot myHitSpot = HitSpot::None;
    // The bus's colliders now inside the zone, and the count before the latest change.
    int amountOfTriggersEntered = 0;
    int previousAmountOfTriggersEntered = 0;

private:
    void Count(engine::Collider& other, int change);
};
