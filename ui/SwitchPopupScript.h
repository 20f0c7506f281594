/** @file SwitchPopupScript.h Shows at most one pop-up at a time, on request, and pauses the game while one is
 * open. */
#pragma once

#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Handle.h"
#include "ui/Popup.h"
#include "ui/TypeOfPopup.h"

namespace Bus_UI {

struct RequestSwitchPopUpEvent;

// A new pop-up replaces an open one directly, so the game stays paused; a switch to NONE closes it and
// resumes the game. The current pop-up is one for the whole game and outlives scene loads (a switcher set up
// in a new scene takes it as its previous one); each switcher keeps its own previous pop-up.
//
// One per scene.
class SwitchPopupScript : public engine::Behaviour {
public:
    SwitchPopupScript() = default;
    SwitchPopupScript(const SwitchPopupScript&) = default;

    void VisitHandles(engine::HandleVisitor& visit) override;
    // Before any start of the scene's components: shows the starting pop-up and makes it current, whether or
    // not anything changed.
    void OnSetUp() override;
    void OnActivated() override;
    void OnDeactivated() override;

    // A toggle request for the current pop-up is rewritten, in the event itself, to this switcher's previous
    // pop-up.
    void SwitchPopupEvent(RequestSwitchPopUpEvent& e);
    // Shows every pop-up of `type` and hides all others; when that changed any, makes `type` current and
    // raises PauseEvent: Active for a pop-up, Inactive for NONE.
    void SwitchPopup(TypeOfPopup type);

    static TypeOfPopup CurrentPopup() { return currentPopup; }

    std::vector<engine::Handle<Popup>> allPopups;
    TypeOfPopup startingPopUp = TypeOfPopup::NONE;
    TypeOfPopup previousPopup = TypeOfPopup::NONE;

private:
    // Back to NONE when the engine shuts down, so that no test sees another's.
    static void SetCurrentPopup(TypeOfPopup popup);

    inline static TypeOfPopup currentPopup = TypeOfPopup::NONE;
};

} // namespace Bus_UI
