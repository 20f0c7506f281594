/** @file SelectLevelButton.cpp */
#include "ui/SelectLevelButton.h"

#include "core/EventSystem.h"
#include "core/SelectLevelEvent.h"

namespace Bus_UI {

// After the base's click sound, raises one request holding both the level selection and the scene
// and panel to go to afterwards.
void SelectLevelButton::ButtonClick() {
    SelectIdButton::ButtonClick();
    Tarnwick::Events::EventSystem::Instance().Raise(
        SelectLevelEvent(index, addToCurrentIndex, stopAtEnd, goToSceneAfterSelect, goToPanelAfterSelect));
}

} // namespace Bus_UI
