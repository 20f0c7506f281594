/** @file SwitchTutorialButton.h A button that selects a page of the tutorial pop-up. */
#pragma once

#include "ui/SelectIdButton.h"

namespace Bus_UI {

class SwitchTutorialButton : public SelectIdButton {
public:
    SwitchTutorialButton() = default;
    SwitchTutorialButton(const SwitchTutorialButton&) = default;

    void ButtonClick() override;
};

} // namespace Bus_UI
