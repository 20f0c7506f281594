/** @file TypeOfSettings.h The player settings a settings button switches. */
#pragma once

// Stored in scenes and carried by events as these integers: never renumber.
enum class TypeOfSettings : int {
    NONE = 0,
    MUSIC = 1,
    SOUND_EFFECTS = 2,
    HIGH_QUALITY = 3,
};
