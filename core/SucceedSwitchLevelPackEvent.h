/** @file SucceedSwitchLevelPackEvent.h The current level pack changed, possibly to none. */
#pragma once

#include "core/GameEvent.h"

class LevelPack;

struct SucceedSwitchLevelPackEvent
    : Tarnwick::Events::EventClass<SucceedSwitchLevelPackEvent, Tarnwick::Events::GameEvent> {
    explicit SucceedSwitchLevelPackEvent(LevelPack* switchedLevelPack)
        : SwitchedLevelPack(switchedLevelPack) {}

    // Borrowed, null for no pack: level packs are assets that live for the whole run.
    LevelPack* SwitchedLevelPack;
};
