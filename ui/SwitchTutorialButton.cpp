/** @file SwitchTutorialButton.cpp */
#include "ui/SwitchTutorialButton.h"

#include "core/EventSystem.h"
#include "core/SelectTutorialEvent.h"

namespace Bus_UI {

// Runs the base click handling, then raises a tutorial selection built from the button's index,
// relative flag and stop flag.
void SwitchTutorialButton::ButtonClick() {
    SelectIdButton::ButtonClick();
    Tarnwick::Events::EventSystem::Instance().Raise(SelectTutorialEvent(index, addToCurrentIndex, stopAtEnd));
}

} // namespace Bus_UI
