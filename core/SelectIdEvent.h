/** @file SelectIdEvent.h The base of every selection request: the inputs of the selection rule. */
#pragma once

#include "core/UIEvent.h"

struct SelectIdEvent : Tarnwick::Events::EventClass<SelectIdEvent, Tarnwick::Events::UIEvent> {
    SelectIdEvent(int newIndex, bool addToCurrent, bool stop)
        : index(newIndex), addToCurrentSelectedId(addToCurrent), stopAtEnd(stop) {}

    // An absolute index, or a step from the receiver's current index when addToCurrentSelectedId is set.
    int index;
    bool addToCurrentSelectedId;
    // Clamp at the ends of the range instead of wrapping around.
    bool stopAtEnd;
};
