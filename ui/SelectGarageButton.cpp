/** @file SelectGarageButton.cpp */
#include "ui/SelectGarageButton.h"

#include "core/EventSystem.h"
#include "core/SelectGarageEvent.h"

namespace Bus_UI {

// After the base's click sound, raises a garage request with the three selection values unchanged;
// the receiver finds the item.
void SelectGarageButton::ButtonClick() {
    SelectIdButton::ButtonClick();
    Tarnwick::Events::EventSystem::Instance().Raise(SelectGarageEvent(index, addToCurrentIndex, stopAtEnd));
}

} // namespace Bus_UI
