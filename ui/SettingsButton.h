/** @file SettingsButton.h A button that switches music, sound effects or graphics quality and shows the
 * setting. */
#pragma once

#include <string>

#include "engine/math/Color.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/OverrideButton.h"
#include "ui/SetToActivity.h"
#include "ui/TypeOfSettings.h"

namespace Bus_UI {

// The button keeps its own view of the setting, taken from the save store when its scene starts and changed
// by each click the way the save store changes its flag on the request, so the two stay in step.
class SettingsButton : public OverrideButton {
public:
    struct SettingsButtonLayOut {
        engine::Color buttonColor = engine::Color::White;
        std::string buttonText;
    };

    SettingsButton() = default;
    SettingsButton(const SettingsButton&) = default;

    void VisitHandles(engine::HandleVisitor& visit) override;
    void OnStart() override;
    void ButtonClick() override;

    // Shows the on or off layout; missing image or text are skipped.
    void ChangeButton(bool activity);

    SettingsButtonLayOut onLayOut;
    SettingsButtonLayOut offLayOut;
    engine::Handle<engine::Image> buttonImage;
    engine::Handle<engine::Text> buttonText;
    TypeOfSettings theTypeOfSettings = TypeOfSettings::NONE;
    SetToActivity setSettingsToThisActivity = SetToActivity::Active;
    bool settingsActive = true;
};

} // namespace Bus_UI
