/** @file BlinkingButton.cpp */
#include "ui/BlinkingButton.h"

#include "engine/runtime/Time.h"

namespace Bus_UI {

// Swaps the images between two colours on a countdown; activation initializes once and restarts
// it, and deactivation or a click stops it.
void BlinkingButton::VisitHandles(engine::HandleVisitor& visit) {
    OverrideButton::VisitHandles(visit);
    visit(buttonImages);
}

void BlinkingButton::OnActivated() {
    Initialize();
    TurnBlinkingOn();
}

void BlinkingButton::OnDeactivated() {
    blinking = false;
}

void BlinkingButton::OnFrame() {
    // An interval of 0 or less ends here, so the colour never changes.
    if (!blinking || !(timeTillBlink > 0.0f)) {
        return;
    }
    timeTillBlink -= engine::Time::Delta();
    if (timeTillBlink <= 0.0f) {
        timeTillBlink = baseTimeTillBlink;
        buttonOn = !buttonOn;
        ChangeButton();
    }
}

void BlinkingButton::Initialize() {
    // Activation calls this every time, but later `timeTillBlink` may be partly spent; taking it
    // again as the base would shorten the interval.
    if (initialized) {
        return;
    }
    initialized = true;
    baseTimeTillBlink = timeTillBlink;
    buttonOn = false;
    ChangeButton();
}

void BlinkingButton::TurnBlinkingOn() {
    blinking = true;
    timeTillBlink = baseTimeTillBlink;
}

void BlinkingButton::TurnBlinkingOff() {
    blinking = false;
}

void BlinkingButton::ChangeButton() {
    for (const engine::Handle<engine::Image>& handle : buttonImages) {
        if (engine::Image* image = handle.Get()) {
            image->SetColor(buttonOn ? colorOn : colorOff);
        }
    }
}

void BlinkingButton::ButtonClick() {
    blinking = false;
}

} // namespace Bus_UI
