/** @file PassengerSeat.h A seat of the bus: where a figure sits, and whether it is still free. */
#pragma once

#include "engine/scene/Handle.h"
#include "engine/scene/Transform.h"

// The bus's seat list names this type as PlayerVariables::PassengerSeat; it stands alone so that the figures
// can hold a seat without knowing the bus.
struct PassengerSeat {
    // Where and how the figure sits; the figure becomes its child.
    engine::Handle<engine::Transform> placeToSit;
    // The content sets it for every usable seat; a new record is taken.
    bool Available = false;
};
