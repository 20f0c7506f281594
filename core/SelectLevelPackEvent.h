/** @file SelectLevelPackEvent.h A pack button selects a level pack, or clears the current one. */
#pragma once

#include "core/SelectIdEvent.h"

struct SelectLevelPackEvent : Tarnwick::Events::EventClass<SelectLevelPackEvent, SelectIdEvent> {
    // The flag comes first, unlike the other selection events.
    SelectLevelPackEvent(bool isNull, int newIndex, bool addToCurrent, bool stop)
        : EventClass(newIndex, addToCurrent, stop), IsNull(isNull) {}

    // Clears the current pack; the selection fields are then ignored.
    bool IsNull;
};
