/** @file ThroughRedLightEvent.h The player's bus passed a traffic light against the light. */
#pragma once

#include "core/GameEvent.h"

struct ThroughRedLightEvent
    : Tarnwick::Events::EventClass<ThroughRedLightEvent, Tarnwick::Events::GameEvent> {};
