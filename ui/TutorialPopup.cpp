/** @file TutorialPopup.cpp */
#include "ui/TutorialPopup.h"

#include "core/EventSystem.h"
#include "core/RequestSwitchPopUpEvent.h"
#include "core/SelectTutorialEvent.h"
#include "core/UtilityFunctions.h"

namespace Bus_UI {

using Tarnwick::Events::EventSystem;

void TutorialPopup::VisitHandles(engine::HandleVisitor& visit) {
    Popup::VisitHandles(visit);
    visit(tutorialPopups);
}

void TutorialPopup::OnActivated() {
    EventSystem::Instance().AddListener<SelectTutorialEvent>(this, &TutorialPopup::HandleSelectTutorialEvent);
}

void TutorialPopup::OnDeactivated() {
    EventSystem::Instance().RemoveListener<SelectTutorialEvent>(this,
                                                                &TutorialPopup::HandleSelectTutorialEvent);
}

void TutorialPopup::HandleSelectTutorialEvent(SelectTutorialEvent& e) {
    const int pages = static_cast<int>(tutorialPopups.size());
    SwitchTutorialPopup(UtilityFunctions::CalculateSelectedId(e.index, e.stopAtEnd, 0, pages,
                                                              e.addToCurrentSelectedId, tutorialIndex));
}

void TutorialPopup::SwitchTutorialPopup(int index) {
    const int old = tutorialIndex;
    tutorialIndex = index;
    previousIndex = old;
    // The page shown always follows the index, also when the pop-up closes: a page left showing under a
    // lower index would stay beside the next page stepped to.
    SetPageActive(old, false);
    SetPageActive(index, true);
    if (old < index) {
        return;
    }
    EventSystem::Instance().Raise(RequestSwitchPopUpEvent(TypeOfPopup::TUTORIAL, true));
}

void TutorialPopup::SetPageActive(int page, bool active) {
    // Without pages the selection rule hands the index back unchecked, so it may name no page.
    if (page < 0 || page >= static_cast<int>(tutorialPopups.size())) {
        return;
    }
    UtilityFunctions::ChangeActiveState(tutorialPopups[static_cast<std::size_t>(page)].Get(), active);
}

} // namespace Bus_UI
