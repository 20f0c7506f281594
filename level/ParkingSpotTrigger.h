/** @file ParkingSpotTrigger.h A bus stop: docked when the bus touches both its zones, facing its way. */
#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Transform.h"
#include "level/HitTrigger.h"

class LevelHandler;
namespace engine {
class Collider;
}

// One per level part; its two HitTrigger zones sit at the front and the rear of the bay. Docking needs no
// speed condition and no time at rest: it happens the moment the second zone becomes touched. A bus that
// docks facing the wrong way must leave a zone and touch it again to be tested again.
class ParkingSpotTrigger : public engine::Behaviour {
public:
    ParkingSpotTrigger() = default;
    ParkingSpotTrigger(const ParkingSpotTrigger&) = default;

    // A zone became touched (`entered`) or free.
    void EnteredTrigger(engine::Collider& enteredCollider, HitTrigger::HitSpot hitSpot, bool entered);

    // Its zones start untouched when it is next active (they reset themselves the same way).
    void OnDeactivated() override;
    void VisitHandles(engine::HandleVisitor& visit) override;

    // Both are set by the level handler when it sets a level up.
    engine::Handle<engine::Transform> theCar;
    engine::Handle<LevelHandler> theLevelManager;
    bool hitSpot1 = false;
    bool hitSpot2 = false;
    // Whether the bus must face the stop's direction (within 75 degrees on every axis) to dock.
    bool CarShouldBeFacingTheSameDirection = false;
    // The latest direction test; the direction reported when no test is asked for.
    bool facingRightDirection = true;
};
