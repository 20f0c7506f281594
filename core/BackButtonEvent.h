/** @file BackButtonEvent.h A request to go back to the previous panel. */
#pragma once

#include "core/BaseEvent.h"

struct BackButtonEvent : Tarnwick::Events::EventClass<BackButtonEvent, Tarnwick::Events::BaseEvent> {};
