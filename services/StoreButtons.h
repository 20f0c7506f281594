/** @file StoreButtons.h The more-games, rate-the-game and social-page buttons. */
#pragma once

#include <string>

#include "ui/OverrideButton.h"

// Each button hides itself whenever it becomes active while the settings give it nothing to open, so a
// deployment without a store or a social page shows no button that leads nowhere.

// Opens the store's search for the maker's games; where no store app takes it, the game's store web page.
class MoreGamesButton : public Bus_UI::OverrideButton {
public:
    void OnActivated() override;
    void ButtonClick() override;
    // storeSearchUrl or storeAppPageUrl is set.
    static bool HasLink();
};

// Stops the asking for a rating, toggles the rating pop-up and opens the game's store web page.
class RateGameButton : public Bus_UI::OverrideButton {
public:
    void OnActivated() override;
    void ButtonClick() override;
    // storeAppPageUrl is set.
    static bool HasLink();
};

// The maker's social page; hidden from its first activation on once it has been used.
class FacebookButton : public Bus_UI::OverrideButton {
public:
    void OnActivated() override;
    void ButtonClick() override;
    // facebookPageUrl is set.
    static bool HasLink();

private:
    bool checked_ = false;
};

// The game's store web page: the storeAppPageUrl setting and the game's package name.
std::string GameStorePage();
