/** @file ChangePopupButton.h A button that requests a pop-up, or none. */
#pragma once

#include "ui/OverrideButton.h"
#include "ui/TypeOfPopup.h"

namespace Bus_UI {

class ChangePopupButton : public OverrideButton {
public:
    ChangePopupButton() = default;
    ChangePopupButton(const ChangePopupButton&) = default;

    void ButtonClick() override;

    TypeOfPopup thePopupToShow = TypeOfPopup::NONE;
    // When the pop-up is already current, go back to the previous one instead (closing it, mostly).
    bool toggle = false;
};

} // namespace Bus_UI
