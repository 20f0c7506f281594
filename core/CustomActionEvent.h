/** @file CustomActionEvent.h A generic user-interface action; defined for content, raised by no component. */
#pragma once

#include "core/UIActionEvent.h"

namespace Tarnwick::Events {

struct CustomActionEvent : EventClass<CustomActionEvent, UIActionEvent> {};

} // namespace Tarnwick::Events
