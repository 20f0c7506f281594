/** @file SelectCameraPositionButton.cpp */
#include "ui/SelectCameraPositionButton.h"

#include "core/EventSystem.h"
#include "core/SelectCameraEvent.h"

namespace Bus_UI {

// After the base's click sound, raises a camera request with the three selection values unchanged;
// the receiver works out the position.
void SelectCameraPositionButton::ButtonClick() {
    SelectIdButton::ButtonClick();
    Tarnwick::Events::EventSystem::Instance().Raise(SelectCameraEvent(index, addToCurrentIndex, stopAtEnd));
}

} // namespace Bus_UI
