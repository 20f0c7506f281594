/** @file GameEvent.h The base of events about the running game (money, pause, missions, the level). */
#pragma once

#include "core/BaseEvent.h"

namespace Tarnwick::Events {

struct GameEvent : EventClass<GameEvent, BaseEvent> {};

} // namespace Tarnwick::Events
