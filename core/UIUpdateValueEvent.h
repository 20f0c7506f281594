/** @file UIUpdateValueEvent.h The base of generic user-interface value changes. */
#pragma once

#include "core/UIActionEvent.h"

namespace Tarnwick::Events {

struct UIUpdateValueEvent : EventClass<UIUpdateValueEvent, UIActionEvent> {};

} // namespace Tarnwick::Events
