/** @file SwitchPanelScriptMenu.h The menu scene's panel switcher: the tutorial's main menu stands in for the
 * main menu. */
#pragma once

#include "ui/SwitchPanelScript.h"

namespace Bus_UI {

// While the first level is not completed, the main menu is its tutorial variant, whoever asks for it (a
// request, the back key, the scene start).
class SwitchPanelScriptMenu : public SwitchPanelScript {
public:
    SwitchPanelScriptMenu() = default;
    SwitchPanelScriptMenu(const SwitchPanelScriptMenu&) = default;

    void SwitchPanel(TypeOfPanel type) override;

    // Credits 1000 gold for a watched rewarded video; the argument is not used. Nothing subscribes it yet.
    void onRVAdCreditedEvent(int amount);
};

} // namespace Bus_UI
