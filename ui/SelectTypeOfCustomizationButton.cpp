/** @file SelectTypeOfCustomizationButton.cpp */
#include "ui/SelectTypeOfCustomizationButton.h"

#include "core/EventSystem.h"
#include "core/SelectTypeOfCustomization.h"

namespace Bus_UI {

// After the base's click sound, raises a request naming the kind of customization; the button
// itself keeps no record of the choice.
void SelectTypeOfCustomizationButton::ButtonClick() {
    OverrideButton::ButtonClick();
    Tarnwick::Events::EventSystem::Instance().Raise(
        SelectTypeOfCustomization(theTypeOfCustomizationToSelect));
}

} // namespace Bus_UI
