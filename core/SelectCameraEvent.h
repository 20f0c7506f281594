/** @file SelectCameraEvent.h A camera button selects a view point of the player camera. */
#pragma once

#include "core/SelectIdEvent.h"

namespace Bus_UI {

struct SelectCameraEvent : Tarnwick::Events::EventClass<SelectCameraEvent, SelectIdEvent> {
    using EventClass::EventClass;
};

} // namespace Bus_UI
