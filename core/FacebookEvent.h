/** @file FacebookEvent.h The social-page button was clicked; the garage unlocks a bus that a like pays for.
 */
#pragma once

#include "core/BaseEvent.h"

namespace Tarnwick::Events {

struct FacebookEvent : EventClass<FacebookEvent, BaseEvent> {};

} // namespace Tarnwick::Events
