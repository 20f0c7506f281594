/** @file ChangeMoneyEvent.h The player's gold is about to change. */
#pragma once

#include "core/GameEvent.h"

namespace Bus_UI {

struct ChangeMoneyEvent : Tarnwick::Events::EventClass<ChangeMoneyEvent, Tarnwick::Events::GameEvent> {
    ChangeMoneyEvent(int oldMoney, int newMoney) : OldMoney(oldMoney), NewMoney(newMoney) {}

    // Raised before the new amount is stored, so listeners read NewMoney, never the store.
    int OldMoney;
    int NewMoney;
};

} // namespace Bus_UI
