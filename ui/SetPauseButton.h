/** @file SetPauseButton.h A button that pauses, resumes or flips the pause of the game. */
#pragma once

#include "ui/OverrideButton.h"
#include "ui/SetToActivity.h"

namespace Bus_UI {

class SetPauseButton : public OverrideButton {
public:
    SetPauseButton() = default;
    SetPauseButton(const SetPauseButton&) = default;

    void ButtonClick() override;

    // Active pauses, Inactive resumes, Toggle flips.
    SetToActivity setPauseToThisActivity = SetToActivity::Active;
};

} // namespace Bus_UI
