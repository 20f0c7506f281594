/** @file TypeOfPopup.h The pop-ups that lie over the current panel. */
#pragma once

// Stored in scenes and carried by events as these integers: never renumber.
enum class TypeOfPopup : int {
    NONE = 0,
    RATE_GAME = 1,
    SETTINGS = 2,
    TUTORIAL = 3,
    NOT_ENOUGH_GOLD = 4,
};
