/** @file BlinkingButton.h A button that blinks between two colours to draw attention, until it is clicked. */
#pragma once

#include <vector>

#include "engine/math/Color.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Image.h"
#include "ui/OverrideButton.h"

namespace Bus_UI {

// Unlike the other buttons it does not connect itself to its control, and its click plays no sound: its
// ButtonClick runs only where it is bound to a control's click by hand. Each activation starts blinking anew
// from the full interval, in the colour it showed last; an interval of 0 or less never changes colour.
class BlinkingButton : public OverrideButton {
public:
    BlinkingButton() = default;
    BlinkingButton(const BlinkingButton&) = default;

    void VisitHandles(engine::HandleVisitor& visit) override;
    void OnActivated() override;
    void OnDeactivated() override;
    void OnFrame() override;

    // Takes the interval and shows the off colour, once; does not start blinking.
    void Initialize();
    void TurnBlinkingOn();
    // Stops in the colour shown at the moment.
    void TurnBlinkingOff();
    // Shows colorOn or colorOff by buttonOn on every image there is.
    void ChangeButton();
    // Stops blinking.
    void ButtonClick() override;

    std::vector<engine::Handle<engine::Image>> buttonImages;
    engine::Color colorOn = engine::Color::White;
    engine::Color colorOff = engine::Color::White;
    bool buttonOn = false;
    float timeTillBlink = 0.5f; // seconds
    float baseTimeTillBlink = 0.0f;
    bool initialized = false;
    bool blinking = false;
};

} // namespace Bus_UI
