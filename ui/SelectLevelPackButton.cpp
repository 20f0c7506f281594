/** @file SelectLevelPackButton.cpp */
#include "ui/SelectLevelPackButton.h"

#include "core/EventSystem.h"
#include "core/SelectLevelPackEvent.h"

namespace Bus_UI {

// After the base's click sound, raises a pack request; isNull travels along with the selection
// values, and the receiver tells the cases apart.
void SelectLevelPackButton::ButtonClick() {
    SelectIdButton::ButtonClick();
    Tarnwick::Events::EventSystem::Instance().Raise(
        SelectLevelPackEvent(isNull, index, addToCurrentIndex, stopAtEnd));
}

} // namespace Bus_UI
