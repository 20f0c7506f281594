/** @file ParkingGate.cpp */
#include "traffic/ParkingGate.h"

#include "engine/physics/Collider.h"

void ParkingGate::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag("Player")) {
        return;
    }
    if (objectsInside == 0) {
        if (currentlyOpened) {
            CancelClose();
        } else {
            Open();
        }
    }
    ++objectsInside;
}

void ParkingGate::OnTriggerExit(engine::Collider& other) {
    // An exit without an entry (a bus placed inside the zone) must not leave the count below zero.
    if (!other.CompareTag("Player") || objectsInside <= 0) {
        return;
    }
    --objectsInside;
    if (objectsInside == 0) {
        CloseAfterSeconds(baseTimerStayOpen);
    }
}
