/** @file PauseOnFocusLoss.cpp */
#include "app/PauseOnFocusLoss.h"

#include "engine/runtime/Input.h"
#include "engine/scene/HandleVisitor.h"
#include "engine/ui/Button.h"
#include "ui/SwitchPopupScript.h"

namespace kestrova {

// Watches for the frame in which the window loses the focus and then clicks the pause button held
// by handle; with no button set, or one that cannot be clicked, it does nothing.
void PauseOnFocusLoss::VisitHandles(engine::HandleVisitor& visit) {
    Behaviour::VisitHandles(visit);
    visit(pauseButton);
}

void PauseOnFocusLoss::OnFrame() {
    if (!engine::Input::FocusLostThisFrame()) {
        return;
    }
    engine::Button* pause = pauseButton.Get();
    if (pause != nullptr && pause->IsClickable() &&
        Bus_UI::SwitchPopupScript::CurrentPopup() == TypeOfPopup::NONE) {
        pause->Click();
    }
}

} // namespace kestrova
