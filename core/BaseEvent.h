/** @file BaseEvent.h The root of every event, and the dispatch id each event class carries. */
#pragma once

#include <cstdint>

namespace Tarnwick::Events {

// Dense, starting at 0, handed out the first time a class asks for its id; the bus indexes its lists with it.
using EventClassId = std::uint32_t;

namespace detail {
EventClassId NextEventClassId();
}

// Events are made per raise and dropped after it; their fields are public and listeners may write them.
struct BaseEvent {
    // The bus checks this against the class it is given, so that a class without an id of its own (one that
    // derives from its base directly instead of through EventClass) cannot be registered or raised.
    using EventSelf = BaseEvent;

    BaseEvent() = default;
    BaseEvent(const BaseEvent&) = default;
    BaseEvent& operator=(const BaseEvent&) = default;
    virtual ~BaseEvent() = default;

    static EventClassId StaticClassId() {
        static const EventClassId id = detail::NextEventClassId();
        return id;
    }
    // The exact run-time class, which is all the bus dispatches on.
    virtual EventClassId ClassId() const { return StaticClassId(); }
};

// Every event class derives from its base through this, naming itself: struct PauseEvent :
// EventClass<PauseEvent, GameEvent>. It gives the class its own dispatch id and keeps the base's
// constructors.
template <class Self, class Base> struct EventClass : Base {
    using EventSelf = Self;
    using Base::Base;

    static EventClassId StaticClassId() {
        static const EventClassId id = detail::NextEventClassId();
        return id;
    }
    EventClassId ClassId() const override { return StaticClassId(); }
};

} // namespace Tarnwick::Events
