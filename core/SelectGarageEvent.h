/** @file SelectGarageEvent.h A garage browse button steps through the items of the current kind. */
#pragma once

#include "core/SelectIdEvent.h"

struct SelectGarageEvent : Tarnwick::Events::EventClass<SelectGarageEvent, SelectIdEvent> {
    using EventClass::EventClass;
};
