/** @file UIEvent.h The base of events raised by or for the user interface. */
#pragma once

#include "core/BaseEvent.h"

namespace Tarnwick::Events {

struct UIEvent : EventClass<UIEvent, BaseEvent> {};

} // namespace Tarnwick::Events
