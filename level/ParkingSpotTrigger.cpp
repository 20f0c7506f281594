/** @file ParkingSpotTrigger.cpp */
#include "level/ParkingSpotTrigger.h"

#include "core/UtilityFunctions.h"
#include "level/LevelHandler.h"

namespace {

// Degrees on each axis by which the bus may turn away from the stop's direction and still dock.
constexpr float kDirectionMargin = 75.0f;

} // namespace

void ParkingSpotTrigger::EnteredTrigger(engine::Collider& /*enteredCollider*/, HitTrigger::HitSpot hitSpot,
                                        bool entered) {
    // Taken before the switch changes a flag, so that only a change of the pair is reported.
    // Touching the first zone reports nothing, touching the second reports docking, and freeing
    // either one then reports leaving.
    const bool bothBefore = hitSpot1 && hitSpot2;
    switch (hitSpot) {
    case HitTrigger::HitSpot::HitSpot1:
        hitSpot1 = entered;
        break;
    case HitTrigger::HitSpot::HitSpot2:
        hitSpot2 = entered;
        break;
    case HitTrigger::HitSpot::None:
        return;
    }
    // The zone flags are already updated here, so they stay right even while no handler is set.
    LevelHandler* handler = theLevelManager.Get();
    if (handler == nullptr) {
        return;
    }
    const bool bothNow = hitSpot1 && hitSpot2;
    if (bothBefore && !bothNow) {
        handler->LeftHitSpots(*this);
    } else if (!bothBefore && bothNow) {
        if (CarShouldBeFacingTheSameDirection) {
            // Without a bus the previous test result stays and is the one reported.
            if (const engine::Transform* car = theCar.Get()) {
                facingRightDirection = UtilityFunctions::RoughlyEqualRotations(
                    car->EulerAngles(), GetTransform().EulerAngles(), kDirectionMargin, true, true, true);
            }
        }
        // Called for a wrong direction too; the handler must look at the flag.
        handler->EnteredBothHitSpots(*this, facingRightDirection);
    }
}

// Clears the flags directly, so the handler gets no LeftHitSpots call from here.
void ParkingSpotTrigger::OnDeactivated() {
    hitSpot1 = false;
    hitSpot2 = false;
}

void ParkingSpotTrigger::VisitHandles(engine::HandleVisitor& visit) {
    Behaviour::VisitHandles(visit);
    visit(theCar, theLevelManager);
}
