/** @file SwitchPanelScriptGame.h The driving scene's panel switcher: it opens the tutorial on an unfinished
 * tutorial. */
#pragma once

#include "ui/SwitchPanelScript.h"

namespace Bus_UI {

class SwitchPanelScriptGame : public SwitchPanelScript {
public:
    SwitchPanelScriptGame() = default;
    SwitchPanelScriptGame(const SwitchPanelScriptGame&) = default;

    // The starting panel, then the tutorial pop-up while the first level is not completed.
    void OnStart() override;
};

} // namespace Bus_UI
