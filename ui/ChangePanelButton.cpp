/** @file ChangePanelButton.cpp */
#include "ui/ChangePanelButton.h"

#include "core/EventSystem.h"
#include "core/RequestSwitchPanelEvent.h"

namespace Bus_UI {

// Runs the shared button click first, then raises a request carrying the panel and the toggle
// choice.
void ChangePanelButton::ButtonClick() {
    OverrideButton::ButtonClick();
    Tarnwick::Events::EventSystem::Instance().Raise(RequestSwitchPanelEvent(thePanelToGoTo, toggle));
}

} // namespace Bus_UI
