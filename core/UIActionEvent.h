/** @file UIActionEvent.h The base of generic user-interface actions that carry an id. */
#pragma once

#include "core/UIEvent.h"

namespace Tarnwick::Events {

struct UIActionEvent : EventClass<UIActionEvent, UIEvent> {
    int ID() const { return id; }
    void SetID(int value) { id = value; }

    int id = 0;
};

} // namespace Tarnwick::Events
