/** @file LevelFailPanel.h The lose screen: a plain panel, which nothing in the game switches to. */
#pragma once

#include "ui/Panel.h"

// A level cannot be lost (running out of time costs gold and happiness only), so this panel exists for the
// content's sake and has no behaviour of its own.
class LevelFailPanel : public Bus_UI::Panel {
public:
    LevelFailPanel() { myType = TypeOfPanel::GAME_SCREEN_LOSE; }
    LevelFailPanel(const LevelFailPanel&) = default;
};
