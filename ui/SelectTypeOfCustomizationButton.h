/** @file SelectTypeOfCustomizationButton.h A garage tab button that chooses the kind of customization shown.
 */
#pragma once

#include "customization/TypeOfCustomization.h"
#include "ui/OverrideButton.h"

namespace Bus_UI {

class SelectTypeOfCustomizationButton : public OverrideButton {
public:
    SelectTypeOfCustomizationButton() = default;
    SelectTypeOfCustomizationButton(const SelectTypeOfCustomizationButton&) = default;

    void ButtonClick() override;

    TypeOfCustomization theTypeOfCustomizationToSelect = TypeOfCustomization::None;
};

} // namespace Bus_UI
