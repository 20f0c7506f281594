/** @file TypeOfScene.h The kinds of scene a scene request names; the game manager maps them to numbers. */
#pragma once

// Stored in scenes and carried by events as these integers: never renumber.
enum class TypeOfScene : int {
    NONE = 0,
    MAIN_MENU = 1,
    GAME = 2,
    THIS_SCENE = 3,
    PREVIOUS_SCENE = 4,
};
