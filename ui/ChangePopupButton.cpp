/** @file ChangePopupButton.cpp */
#include "ui/ChangePopupButton.h"

#include "core/EventSystem.h"
#include "core/RequestSwitchPopUpEvent.h"

namespace Bus_UI {

// Runs the shared button click first, then raises a request carrying the popup and the toggle
// choice.
void ChangePopupButton::ButtonClick() {
    OverrideButton::ButtonClick();
    Tarnwick::Events::EventSystem::Instance().Raise(RequestSwitchPopUpEvent(thePopupToShow, toggle));
}

} // namespace Bus_UI
