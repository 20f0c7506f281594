/** @file SwitchPanelScriptGame.cpp */
#include "ui/SwitchPanelScriptGame.h"

#include "core/EventSystem.h"
#include "core/RequestSwitchPopUpEvent.h"
#include "flow/GameManager.h"

namespace Bus_UI {

// Runs the base start first, then raises a request for the tutorial pop-up if the tutorial is
// unfinished.
void SwitchPanelScriptGame::OnStart() {
    SwitchPanelScript::OnStart();
    if (!GameManager::Instance().HasFinishedTutorial()) {
        // With toggle false, the request is never turned into the previous pop-up.
        Tarnwick::Events::EventSystem::Instance().Raise(
            RequestSwitchPopUpEvent(TypeOfPopup::TUTORIAL, false));
    }
}

} // namespace Bus_UI
