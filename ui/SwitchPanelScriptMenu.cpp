/** @file SwitchPanelScriptMenu.cpp */
#include "ui/SwitchPanelScriptMenu.h"

#include "flow/GameManager.h"
#include "flow/SaveScore.h"

namespace Bus_UI {

// Swaps the main menu for its tutorial variant before the base class switches panels, and adds
// reward gold to the saved money.
void SwitchPanelScriptMenu::SwitchPanel(TypeOfPanel type) {
    if (type == TypeOfPanel::MAIN_MENU && !GameManager::Instance().HasFinishedTutorial()) {
        type = TypeOfPanel::MAIN_MENU_TUTORIAL;
    }
    // MAIN_MENU (1) may arrive here as MAIN_MENU_TUTORIAL (12); other types pass unchanged.
    SwitchPanelScript::SwitchPanel(type);
}

void SwitchPanelScriptMenu::onRVAdCreditedEvent(int /*amount*/) {
    SaveScore& save = SaveScore::Instance();
    save.SetMoney(SaveScore::SaturatingAdd(save.Money(), 1000));
}

} // namespace Bus_UI
