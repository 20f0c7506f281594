/** @file SelectCameraPositionButton.h A driving-screen button that selects a view point of the player camera.
 */
#pragma once

#include "ui/SelectIdButton.h"

namespace Bus_UI {

class SelectCameraPositionButton : public SelectIdButton {
public:
    SelectCameraPositionButton() = default;
    SelectCameraPositionButton(const SelectCameraPositionButton&) = default;

    void ButtonClick() override;
};

} // namespace Bus_UI
