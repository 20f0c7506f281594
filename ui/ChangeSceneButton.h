/** @file ChangeSceneButton.h A button that requests a change of scene. */
#pragma once

#include "ui/OverrideButton.h"
#include "ui/TypeOfScene.h"

namespace Bus_UI {

class ChangeSceneButton : public OverrideButton {
public:
    ChangeSceneButton() = default;
    ChangeSceneButton(const ChangeSceneButton&) = default;

    void ButtonClick() override;

    TypeOfScene theSceneToGoTo = TypeOfScene::NONE;
};

} // namespace Bus_UI
