/** @file SetToActivity.h What a request does to an on/off state: set it, clear it or flip it. */
#pragma once

// In a pause request Active means paused and Inactive running. Stored as these integers: never renumber.
enum class SetToActivity : int {
    Active = 0,
    Inactive = 1,
    Toggle = 2,
};
