/** @file MissionCompletionEvent.h A mission's check decided its completion state (completed or failed). */
#pragma once

#include "core/GameEvent.h"

class Mission;

struct MissionCompletionEvent
    : Tarnwick::Events::EventClass<MissionCompletionEvent, Tarnwick::Events::GameEvent> {
    explicit MissionCompletionEvent(Mission* theMission) : TheMission(theMission) {}

    // Borrowed: the mission whose check decided, a working copy the mission manager holds while it is checked.
    Mission* TheMission;
};
