/** @file ToggleStateEvent.h A generic on/off user-interface action; defined for content, raised by no
 * component. */
#pragma once

#include "core/UIActionEvent.h"

namespace Tarnwick::Events {

struct ToggleStateEvent : EventClass<ToggleStateEvent, UIActionEvent> {
    bool Toggle() const { return toggle; }
    void SetToggle(bool value) { toggle = value; }

    bool toggle = false;
};

} // namespace Tarnwick::Events
