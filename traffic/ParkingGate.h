/** @file ParkingGate.h A barrier gate that opens for the player's bus and closes a while after it has gone.
 */
#pragma once

#include "traffic/BaseParkingGate.h"

namespace engine {
class Collider;
}

// Counts the colliders tagged "Player" in its trigger zone: the first opens the gate (or keeps an opened one
// from closing), the last to leave starts the stay-open countdown.
class ParkingGate : public BaseParkingGate {
public:
    ParkingGate() = default;
    ParkingGate(const ParkingGate& other) : BaseParkingGate(other) {}

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    int objectsInside = 0;
};
