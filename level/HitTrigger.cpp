/** @file HitTrigger.cpp */
#include "level/HitTrigger.h"

#include "engine/physics/Collider.h"
#include "level/ParkingSpotTrigger.h"

void HitTrigger::OnTriggerEnter(engine::Collider& other) {
    Count(other, +1);
}

void HitTrigger::OnTriggerExit(engine::Collider& other) {
    Count(other, -1);
}

void HitTrigger::OnDeactivated() {
    amountOfTriggersEntered = 0;
    previousAmountOfTriggersEntered = 0;
}

void HitTrigger::VisitHandles(engine::HandleVisitor& visit) {
    Behaviour::VisitHandles(visit);
    visit(myParkingSpotTrigger);
}

// Entries and exits both come through here, and the stop hears only of a change between no
// colliders and some. With a bus of two colliders the count runs 0, 1, 2, 1, 0: the stop is told
// "touched" at the first 1 and "left" at the last 0.
void HitTrigger::Count(engine::Collider& other, int change) {
    if (!other.CompareTag("Player")) {
        return;
    }
    amountOfTriggersEntered += change;
    const bool touchedNow = amountOfTriggersEntered > 0;
    const bool touchedBefore = previousAmountOfTriggersEntered > 0;
    previousAmountOfTriggersEntered = amountOfTriggersEntered;
    if (touchedNow == touchedBefore) {
        return;
    }
    if (ParkingSpotTrigger* stop = myParkingSpotTrigger.Get()) {
        stop->EnteredTrigger(other, myHitSpot, touchedNow);
    }
}
