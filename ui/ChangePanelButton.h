/** @file ChangePanelButton.h A button that requests a panel. */
#pragma once

#include "ui/OverrideButton.h"
#include "ui/TypeOfPanel.h"

namespace Bus_UI {

class ChangePanelButton : public OverrideButton {
public:
    ChangePanelButton() = default;
    ChangePanelButton(const ChangePanelButton&) = default;

    void ButtonClick() override;

    TypeOfPanel thePanelToGoTo = TypeOfPanel::NONE;
    // When the panel is already current, go back to the previous one instead.
    bool toggle = false;
};

} // namespace Bus_UI
