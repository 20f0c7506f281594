/** @file SelectLevelButton.h A button that selects a level and says where to go once it is selected. */
#pragma once

#include "ui/SelectIdButton.h"
#include "ui/TypeOfPanel.h"
#include "ui/TypeOfScene.h"

namespace Bus_UI {

class SelectLevelButton : public SelectIdButton {
public:
    SelectLevelButton() = default;
    SelectLevelButton(const SelectLevelButton&) = default;

    void ButtonClick() override;

    // Used when not NONE; otherwise the panel is requested unless it is NONE.
    TypeOfScene goToSceneAfterSelect = TypeOfScene::NONE;
    TypeOfPanel goToPanelAfterSelect = TypeOfPanel::NONE;
};

} // namespace Bus_UI
