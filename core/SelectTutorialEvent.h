/** @file SelectTutorialEvent.h A tutorial button selects a page of the tutorial pop-up. */
#pragma once

#include "core/SelectIdEvent.h"

namespace Bus_UI {

struct SelectTutorialEvent : Tarnwick::Events::EventClass<SelectTutorialEvent, SelectIdEvent> {
    using EventClass::EventClass;
};

} // namespace Bus_UI
