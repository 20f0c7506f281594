/** @file TypeOfPanel.h The full-screen panels a panel switcher can show. */
#pragma once

// Stored in scenes and carried by events as these integers: never renumber.
enum class TypeOfPanel : int {
    NONE = 0,
    MAIN_MENU = 1,
    LEVEL_SELECT = 2,
    SHOP = 3,
    GARAGE = 4,
    GAME_SCREEN_PAUSE = 5,
    GAME_SCREEN_CONTROLS = 6,
    GAME_SCREEN_PASSENGERS = 7,
    GAME_SCREEN_WIN = 8,
    GAME_SCREEN_LOSE = 9,
    GO_BACK_SCREEN = 10,
    CUSTOMIZE_RIDE = 11,
    MAIN_MENU_TUTORIAL = 12,
};
