/** @file RestartEvent.h The level restarts in place: the loading screen found its scene already loaded. */
#pragma once

#include "core/GameEvent.h"

struct RestartEvent : Tarnwick::Events::EventClass<RestartEvent, Tarnwick::Events::GameEvent> {};
