/** @file EnteredParkingSpotEvent.h The bus entered a parking spot; defined, raised by no component. */
#pragma once

#include "core/GameEvent.h"
#include "engine/scene/Handle.h"

class ParkingSpotTrigger;

struct EnteredParkingSpotEvent
    : Tarnwick::Events::EventClass<EnteredParkingSpotEvent, Tarnwick::Events::GameEvent> {
    EnteredParkingSpotEvent(engine::Handle<ParkingSpotTrigger> trigger, bool carIsInRightDirection)
        : MyTrigger(trigger), CarIsInRightDirection(carIsInRightDirection) {}

    // A handle, not a pointer: the trigger is a scene component that can be destroyed while a listener still
    // holds on to the reference, and a handle then reads as none.
    engine::Handle<ParkingSpotTrigger> MyTrigger;
    bool CarIsInRightDirection;
};
