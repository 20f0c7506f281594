/** @file ChangeSceneButton.cpp */
#include "ui/ChangeSceneButton.h"

#include "core/EventSystem.h"
#include "core/RequestSwitchSceneEvent.h"

namespace Bus_UI {

// A click first plays the click sound through the base, then raises a scene request carrying
// theSceneToGoTo as configured.
void ChangeSceneButton::ButtonClick() {
    OverrideButton::ButtonClick();
    Tarnwick::Events::EventSystem::Instance().Raise(RequestSwitchSceneEvent(theSceneToGoTo));
}

} // namespace Bus_UI
