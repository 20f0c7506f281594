/** @file RequestSwitchPopUpEvent.h A request to the pop-up switcher to show a pop-up, or none. */
#pragma once

#include "core/UIEvent.h"
#include "ui/TypeOfPopup.h"

namespace Bus_UI {

struct RequestSwitchPopUpEvent
    : Tarnwick::Events::EventClass<RequestSwitchPopUpEvent, Tarnwick::Events::UIEvent> {
    RequestSwitchPopUpEvent(TypeOfPopup popup, bool toggle)
        : TheTypeOfPopupToChangeTo(popup), Toggle(toggle) {}

    // The switcher writes back the pop-up it actually switched to, for the listeners after it.
    TypeOfPopup TheTypeOfPopupToChangeTo;
    // When the requested pop-up is already current, go to the previous one instead.
    bool Toggle;
};

} // namespace Bus_UI
