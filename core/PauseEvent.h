/** @file PauseEvent.h A request to pause, resume or flip the pause of the game. */
#pragma once

#include "core/GameEvent.h"
#include "ui/SetToActivity.h"

namespace Bus_UI {

struct PauseEvent : Tarnwick::Events::EventClass<PauseEvent, Tarnwick::Events::GameEvent> {
    explicit PauseEvent(SetToActivity setPauseToActivity) : SetPauseToActivity(setPauseToActivity) {}

    // Active pauses, Inactive resumes, Toggle flips.
    SetToActivity SetPauseToActivity;
};

} // namespace Bus_UI
