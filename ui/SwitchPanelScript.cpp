/** @file SwitchPanelScript.cpp */
#include "ui/SwitchPanelScript.h"

#include "core/BackButtonEvent.h"
#include "core/EventSystem.h"
#include "core/PauseEvent.h"
#include "core/RequestSwitchPanelEvent.h"
#include "core/RequestSwitchPopUpEvent.h"
#include "core/SelectLevelPackEvent.h"
#include "core/SucceededSwitchPanelEvent.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Input.h"
#include "engine/services/PlatformServices.h"
#include "flow/GameManager.h"

namespace Bus_UI {

using Tarnwick::Events::EventSystem;

// Turns panel requests, back events and the back key into passes of SwitchPanel over allPanels. A
// toggle request is resolved against currentPanel and previousPanel first, while GoBack picks its
// target from currentPanel alone. The answers of Show and Hide steer the rest: only when some
// panel reports a change is the switch announced and recorded.
void SwitchPanelScript::VisitHandles(engine::HandleVisitor& visit) {
    Behaviour::VisitHandles(visit);
    visit(allPanels);
}

void SwitchPanelScript::OnActivated() {
    EventSystem& events = EventSystem::Instance();
    events.AddListener<RequestSwitchPanelEvent>(this, &SwitchPanelScript::SwitchPanelEvent);
    events.AddListener<BackButtonEvent>(this, &SwitchPanelScript::GoBackEvent);
}

void SwitchPanelScript::OnDeactivated() {
    EventSystem& events = EventSystem::Instance();
    events.RemoveListener<RequestSwitchPanelEvent>(this, &SwitchPanelScript::SwitchPanelEvent);
    events.RemoveListener<BackButtonEvent>(this, &SwitchPanelScript::GoBackEvent);
}

void SwitchPanelScript::OnStart() {
    previousPanel = currentPanel;
    GameManager& gameManager = GameManager::Instance();
    if (gameManager.ForcedStartingPanel() != TypeOfPanel::NONE) {
        startingPanel = gameManager.ForcedStartingPanel();
        // Cleared once taken, so that a later scene start uses its own startingPanel again.
        gameManager.SetForcedStartingPanel(TypeOfPanel::NONE);
    }
    SwitchPanel(startingPanel);
    // SwitchPanel records nothing when no panel changed, for example when the starting panel was
    // already the only one visible, yet toggling and GoBack depend on this value.
    currentPanel = startingPanel;
}

void SwitchPanelScript::OnFrame() {
    // "Back" is the bound action (a controller's B as well; the keys are read directly for a game without
    // bindings).
    if (engine::Input::KeyPressed(engine::Key::Back) || engine::Input::KeyPressed(engine::Key::Escape) ||
        engine::Input::ActionPressed("Back")) {
        GoBack();
    }
}

void SwitchPanelScript::SwitchPanelEvent(RequestSwitchPanelEvent& e) {
    // With GARAGE current and MAIN_MENU previous, a toggle for GARAGE becomes MAIN_MENU. The
    // switch then swaps the two fields, so the same request next time opens GARAGE.
    if (e.Toggle && e.TheTypeOfPanelToChangeTo == currentPanel) {
        e.TheTypeOfPanelToChangeTo = previousPanel;
    }
    SwitchPanel(e.TheTypeOfPanelToChangeTo);
}

void SwitchPanelScript::SwitchPanel(TypeOfPanel type) {
    bool changed = false;
    // Every panel is visited, so that all but the requested ones end up hidden.
    for (const engine::Handle<Panel>& handle : allPanels) {
        Panel* panel = handle.Get();
        if (panel == nullptr) {
            continue;
        }
        // Called before the || below and not inside it, where short-circuiting would skip the
        // remaining panels after the first change.
        const bool panelChanged = panel->MyType() == type ? panel->Show() : panel->Hide();
        changed = changed || panelChanged;
    }
    // A request that changes nothing ends here, so it neither closes an open pop-up nor overwrites
    // previousPanel with the current panel.
    if (!changed) {
        return;
    }
    EventSystem& events = EventSystem::Instance();
    events.Raise(SucceededSwitchPanelEvent(type));
    events.Raise(RequestSwitchPopUpEvent(TypeOfPopup::NONE, false));
    // The level select draws nothing without a pack, so the one at index 0 is requested when none
    // is current.
    if (type == TypeOfPanel::LEVEL_SELECT && GameManager::Instance().CurrentLevelPack() == nullptr) {
        events.Raise(SelectLevelPackEvent(false, 0, false, false));
    }
    // The order matters: previousPanel has to take the old value before currentPanel is
    // overwritten.
    previousPanel = currentPanel;
    currentPanel = type;
}

void SwitchPanelScript::GoBack() {
    switch (currentPanel) {
    case TypeOfPanel::LEVEL_SELECT:
    case TypeOfPanel::SHOP:
    case TypeOfPanel::GARAGE:
        SwitchPanel(TypeOfPanel::MAIN_MENU);
        break;
    case TypeOfPanel::GAME_SCREEN_PAUSE:
        // Back to the drive, as the resume button takes: hiding every panel and staying paused would leave
        // the player with nothing on screen to tap and no key to go on.
        SwitchPanel(TypeOfPanel::GAME_SCREEN_CONTROLS);
        EventSystem::Instance().Raise(PauseEvent(SetToActivity::Inactive));
        break;
    case TypeOfPanel::MAIN_MENU:
        SwitchPanel(TypeOfPanel::GO_BACK_SCREEN);
        break;
    // On other panels, GO_BACK_SCREEN and GAME_SCREEN_CONTROLS among them, going back does
    // nothing.
    default:
        break;
    }
}

void SwitchPanelScript::GoBackEvent(BackButtonEvent& /*e*/) {
    GoBack();
}

void SwitchPanelScript::Quit() {
    // Where no quit service is provided, the call has no effect.
    if (engine::QuitService* quit = engine::Engine::Current().Services().quit.get()) {
        quit->Quit();
    }
}

} // namespace Bus_UI
