/** @file MissionCompletionEvent.h A mission's check decided its completion state (completed or failed). */
#pragma once

#include "core/GameEvent.h"

class Mission;

struct MissionCompletionEvent
    : Tarnwick::Events::EventClass<MissionCompletionEvent, Tarnwick::Events::GameEvent> {
    explicit MissionCompletionEvent(Mission* theMission) : TheMission(theMission) {}

    // Borrowed: missions are assets that live for the whole run.
    Mission* TheMission;
};
