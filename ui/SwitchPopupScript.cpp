/** @file SwitchPopupScript.cpp */
#include "ui/SwitchPopupScript.h"

#include "core/EventSystem.h"
#include "core/PauseEvent.h"
#include "core/RequestSwitchPopUpEvent.h"
#include "engine/runtime/Engine.h"

namespace Bus_UI {

using Tarnwick::Events::EventSystem;

// Turns pop-up requests into show and hide calls, and tells the game to pause or resume. Requests
// arrive through the event system between activation and deactivation, pass the toggle rule, and
// end in one pass over the pop-ups. The current pop-up is shared by all switchers, while the
// previous one belongs to each.
void SwitchPopupScript::VisitHandles(engine::HandleVisitor& visit) {
    Behaviour::VisitHandles(visit);
    visit(allPopups);
}

void SwitchPopupScript::OnSetUp() {
    // Taken before the current pop-up is overwritten below.
    previousPopup = currentPopup;
    SwitchPopup(startingPopUp);
    // Needed because SwitchPopup returns early when no pop-up changed.
    SetCurrentPopup(startingPopUp);
}

void SwitchPopupScript::OnActivated() {
    EventSystem::Instance().AddListener<RequestSwitchPopUpEvent>(this, &SwitchPopupScript::SwitchPopupEvent);
}

void SwitchPopupScript::OnDeactivated() {
    EventSystem::Instance().RemoveListener<RequestSwitchPopUpEvent>(this,
                                                                    &SwitchPopupScript::SwitchPopupEvent);
}

void SwitchPopupScript::SwitchPopupEvent(RequestSwitchPopUpEvent& e) {
    // With TUTORIAL current and NONE previous, a toggle for TUTORIAL becomes NONE and closes it;
    // the next one finds NONE current and opens it again.
    if (e.Toggle && e.TheTypeOfPopupToChangeTo == currentPopup) {
        e.TheTypeOfPopupToChangeTo = previousPopup;
    }
    SwitchPopup(e.TheTypeOfPopupToChangeTo);
}

void SwitchPopupScript::SwitchPopup(TypeOfPopup type) {
    bool changed = false;
    for (const engine::Handle<Popup>& handle : allPopups) {
        Popup* popup = handle.Get();
        if (popup == nullptr) {
            continue;
        }
        // Called outside the || below, which would otherwise skip the remaining pop-ups after the
        // first change.
        const bool popupChanged = popup->MyType() == type ? popup->Show() : popup->Hide();
        changed = changed || popupChanged;
    }
    if (!changed) {
        return;
    }
    previousPopup = currentPopup;
    SetCurrentPopup(type);
    EventSystem::Instance().Raise(
        PauseEvent(type != TypeOfPopup::NONE ? SetToActivity::Active : SetToActivity::Inactive));
}

void SwitchPopupScript::SetCurrentPopup(TypeOfPopup popup) {
    // The engine whose shutdown puts NONE back; a newer engine registers its own.
    static const engine::Engine* resetWith = nullptr;
    currentPopup = popup;
    // Registers one shutdown callback per engine, however often the pop-up changes.
    if (engine::Engine::HasCurrent() && resetWith != &engine::Engine::Current()) {
        engine::Engine& engine = engine::Engine::Current();
        resetWith = &engine;
        engine.AtShutdown([&engine] {
            currentPopup = TypeOfPopup::NONE;
            // Forgets only this engine, so a later one at the same address registers again.
            if (resetWith == &engine) {
                resetWith = nullptr;
            }
        });
    }
}

} // namespace Bus_UI
