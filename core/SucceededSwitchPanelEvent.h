/** @file SucceededSwitchPanelEvent.h The panel switcher changed at least one panel. */
#pragma once

#include "core/UIEvent.h"
#include "ui/TypeOfPanel.h"

namespace Bus_UI {

struct SucceededSwitchPanelEvent
    : Tarnwick::Events::EventClass<SucceededSwitchPanelEvent, Tarnwick::Events::UIEvent> {
    explicit SucceededSwitchPanelEvent(TypeOfPanel panel) : theTypeOfPanelItWasChangedTo(panel) {}

    TypeOfPanel theTypeOfPanelItWasChangedTo;
};

} // namespace Bus_UI
