/** @file SelectGarageButton.h A garage button that browses the items of the kind being customized. */
#pragma once

#include "ui/SelectIdButton.h"

namespace Bus_UI {

class SelectGarageButton : public SelectIdButton {
public:
    SelectGarageButton() = default;
    SelectGarageButton(const SelectGarageButton&) = default;

    void ButtonClick() override;
};

} // namespace Bus_UI
