/** @file SetPauseButton.cpp */
#include "ui/SetPauseButton.h"

#include "core/EventSystem.h"
#include "core/PauseEvent.h"

namespace Bus_UI {

// After the base's click sound, raises a pause request; Toggle is passed on unresolved, for the
// receiver to apply.
void SetPauseButton::ButtonClick() {
    OverrideButton::ButtonClick();
    Tarnwick::Events::EventSystem::Instance().Raise(PauseEvent(setPauseToThisActivity));
}

} // namespace Bus_UI
