/** @file SwitchPanelScript.h Shows one panel of its scene at a time, on request, and goes back on the back
 * key. */
#pragma once

#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Handle.h"
#include "ui/Panel.h"
#include "ui/TypeOfPanel.h"

struct BackButtonEvent;

namespace Bus_UI {

struct RequestSwitchPanelEvent;

// Nobody shows or hides a panel directly: requests come as RequestSwitchPanelEvent and this switcher does
// the work. A switch that changes at least one panel announces itself (SucceededSwitchPanelEvent), closes
// any open pop-up and keeps the panel it came from, which a toggle request and the back key return to.
//
// One per scene; the menu and the driving scene use the two subclasses.
class SwitchPanelScript : public engine::Behaviour {
public:
    SwitchPanelScript() = default;
    SwitchPanelScript(const SwitchPanelScript&) = default;

    void VisitHandles(engine::HandleVisitor& visit) override;
    void OnActivated() override;
    void OnDeactivated() override;
    // Shows the starting panel (or the one the game manager forces once) and records it as current, even
    // where SwitchPanel substituted another or changed nothing.
    void OnStart() override;
    // The device's back key (Escape on a keyboard) goes back, as a BackButtonEvent does.
    void OnFrame() override;

    // A toggle request for the current panel is rewritten, in the event itself, to the previous panel, so
    // the listeners after this one see where the switch went.
    void SwitchPanelEvent(RequestSwitchPanelEvent& e);
    // Shows every panel of `type` and hides all others; a type no panel has (NONE, say) hides them all.
    virtual void SwitchPanel(TypeOfPanel type);
    // From the level select, shop or garage to the main menu; from the pause screen to no panel (the game
    // stays paused); from the main menu to the quit confirmation; from anywhere else nowhere.
    void GoBack();
    void GoBackEvent(BackButtonEvent& e);
    // Ends the application; for the quit confirmation's button.
    void Quit();

    std::vector<engine::Handle<Panel>> allPanels;
    TypeOfPanel startingPanel = TypeOfPanel::NONE;
    TypeOfPanel previousPanel = TypeOfPanel::NONE;
    TypeOfPanel currentPanel = TypeOfPanel::NONE;
};

} // namespace Bus_UI
