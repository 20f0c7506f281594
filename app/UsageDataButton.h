/** @file UsageDataButton.h The settings pop-up's switch for the analytics hits the game sends. */
#pragma once

#include "app/UiKit.h"

namespace kestrova {

// "Usage data: On" / "Usage data: Off": the player's choice for the online analytics client, kept across
// runs. Only made while such a client runs (a collector is set); the desktop's client sends nothing.
class UsageDataButton {
public:
    static void Add(engine::GameObject* parent, const Place& place);
    static const char* Caption(bool allowed) { return allowed ? "Usage data: On" : "Usage data: Off"; }
};

} // namespace kestrova
