/** @file TutorialPopup.h The tutorial pop-up: pages shown one after another during the first level. */
#pragma once

#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "ui/Popup.h"

namespace Bus_UI {

struct SelectTutorialEvent;

// Pages only ever step forward. A request for the page already shown, or one before it, closes the pop-up
// instead (a toggle request for TUTORIAL) and leaves that page showing for the next opening: the level
// handler asks for the docking page at every stop, and only the first of those asks advances.
class TutorialPopup : public Popup {
public:
    TutorialPopup() = default;
    TutorialPopup(const TutorialPopup&) = default;

    void VisitHandles(engine::HandleVisitor& visit) override;
    void OnActivated() override;
    void OnDeactivated() override;

    // Absolute or relative, clamped or wrapped over the pages, by the selection rule.
    void HandleSelectTutorialEvent(SelectTutorialEvent& e);
    void SwitchTutorialPopup(int index);

    std::vector<engine::Handle<engine::GameObject>> tutorialPopups;
    int tutorialIndex = 0;
    int previousIndex = -1;

private:
    void SetPageActive(int page, bool active);
};

} // namespace Bus_UI
