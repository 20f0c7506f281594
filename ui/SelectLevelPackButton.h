/** @file SelectLevelPackButton.h A button that selects a level pack, or clears the current one. */
#pragma once

#include "ui/SelectIdButton.h"

namespace Bus_UI {

class SelectLevelPackButton : public SelectIdButton {
public:
    SelectLevelPackButton() = default;
    SelectLevelPackButton(const SelectLevelPackButton&) = default;

    void ButtonClick() override;

    // Clears the current pack; the selection values are then ignored.
    bool isNull = false;
};

} // namespace Bus_UI
