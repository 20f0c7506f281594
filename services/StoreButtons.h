/** @file StoreButtons.h The more-games, rate-the-game and social-page buttons. */
#pragma once

#include "ui/OverrideButton.h"

// Opens the store's search for the maker's games; where no store app takes it, the game's store web page.
class MoreGamesButton : public Bus_UI::OverrideButton {
public:
    void ButtonClick() override;
};

// Stops the asking for a rating, toggles the rating pop-up and opens the game's store web page.
class RateGameButton : public Bus_UI::OverrideButton {
public:
    void ButtonClick() override;
};

// The maker's social page; hidden from its first activation on once it has been used.
class FacebookButton : public Bus_UI::OverrideButton {
public:
    void OnActivated() override;
    void ButtonClick() override;

private:
    bool checked_ = false;
};

// The game's store web page: the storeAppPageUrl setting and the game's package name.
std::string GameStorePage();
