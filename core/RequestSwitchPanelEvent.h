/** @file RequestSwitchPanelEvent.h A request to the panel switcher to show a panel. */
#pragma once

#include "core/UIEvent.h"
#include "ui/TypeOfPanel.h"

namespace Bus_UI {

struct RequestSwitchPanelEvent
    : Tarnwick::Events::EventClass<RequestSwitchPanelEvent, Tarnwick::Events::UIEvent> {
    RequestSwitchPanelEvent(TypeOfPanel panel, bool toggle)
        : TheTypeOfPanelToChangeTo(panel), Toggle(toggle) {}

    // The switcher writes back the panel it actually switched to, for the listeners after it.
    TypeOfPanel TheTypeOfPanelToChangeTo;
    // When the requested panel is already current, go to the previous one instead.
    bool Toggle;
};

} // namespace Bus_UI
