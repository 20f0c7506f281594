/** @file BaseEvent.cpp */
#include "core/BaseEvent.h"

namespace Tarnwick::Events::detail {

EventClassId NextEventClassId() {
    // Only the game thread raises and registers, so a plain counter will do.
    static EventClassId next = 0;
    return next++;
}

} // namespace Tarnwick::Events::detail
