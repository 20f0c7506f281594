/** @file EventSystem.h The one event bus: listeners by exact event class, called in registration order. */
#pragma once

#include <array>
#include <cassert>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "core/BaseEvent.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Object.h"

namespace Tarnwick::Events {

namespace detail {

// Room for any pointer to member function of the Itanium C++ ABI (g++, clang): a code pointer or vtable
// offset, and a this-adjustment.
using HandlerBytes = std::array<unsigned char, 16>;

// Who listens and with what: the receiving object (as the handler's class sees it), the handler's signature
// and the handler itself. The handler's class is left out on purpose: a virtual handler named through a base
// class and through the derived class that overrides it has the same bytes (its vtable slot), and is the same
// listener, as both call the override.
struct ListenerKey {
    void* receiver = nullptr;
    const void* kind = nullptr;
    HandlerBytes handler{};

    bool operator==(const ListenerKey&) const = default;
};

struct ListenerKeyHash {
    std::size_t operator()(const ListenerKey& key) const noexcept;
};

struct ListenerEntry;

// Calls the listener of `entry` with the event, converted to the class it was filed under. Every call reads
// what it needs from the entry before the handler runs: the handler may add listeners and so move the entry.
using Thunk = void (*)(const ListenerEntry& entry, BaseEvent& event, std::uint64_t raiseBegan);

struct ListenerEntry {
    ListenerKey key;
    // What a raise calls: the typed call while the listener is registered. Removed while a raise walks the
    // list, the entry stays in place with CallIfStillDue here instead, so that the walk itself tests nothing.
    Thunk call = nullptr;
    Thunk registeredCall = nullptr;
    // Only for entries removed during a raise: a receiver destroyed in the middle of a raise has removed its
    // listeners on the way out, but the raise still holds its entry.
    engine::HandleBase alive;
    bool tracked = false;
    // The bus's clock at removal; 0 while registered.
    std::uint64_t removedAt = 0;
};

// A removed entry is still called by the raises that began before its removal, unless its receiver is gone.
void CallIfStillDue(const ListenerEntry& entry, BaseEvent& event, std::uint64_t raiseBegan);

template <class Signature> struct HandlerKind { static constexpr char id = 0; };

template <class T, class C, class F>
void CallMember(const ListenerEntry& entry, BaseEvent& event, std::uint64_t) {
    F C::*member;
    std::memcpy(&member, entry.key.handler.data(), sizeof member);
    (static_cast<C*>(entry.key.receiver)->*member)(static_cast<T&>(event));
}

template <class T, class F> void CallFunction(const ListenerEntry& entry, BaseEvent& event, std::uint64_t) {
    F* function;
    std::memcpy(&function, entry.key.handler.data(), sizeof function);
    function(static_cast<T&>(event));
}

template <class T>
concept OwnEventClass = std::derived_from<T, BaseEvent> && std::same_as<typename T::EventSelf, T>;

} // namespace detail

// Components register their handlers when they become active and remove the same handlers when they become
// inactive (which also happens before they are destroyed), so no listener outlives its object:
//
//     void OnActivated() override { bus.AddListener<PauseEvent>(this, &LevelHandler::OnPause); }
//     void OnDeactivated() override { bus.RemoveListener<PauseEvent>(this, &LevelHandler::OnPause); }
//
// A listener is equal to another when both name the same receiving object and the same handler, so a fresh
// delegate made for removal finds the one made for registration. A raise calls the listeners of the event's
// exact run-time class only, in registration order, with the list as it stood when the raise began: a
// listener removed meanwhile is still called in it (unless its receiver, an engine object, has been destroyed
// meanwhile), one added meanwhile is not. Listeners may write the event's fields for the listeners after
// them, and may raise events themselves, which are dispatched at once. A failure inside a listener is not
// caught: the rest of that raise is skipped and the failure passes to the raiser. Game thread only; no locks.
class EventSystem {
public:
    template <class T> class EventDelegate;

    // Made on first use and kept to the end of the process. Listeners left registered when an engine shuts
    // down are dropped then, so that no engine (no test) sees the previous one's.
    static EventSystem& Instance() {
        static EventSystem instanceInternal;
        return instanceInternal;
    }

    // The game has about thirty event classes; the lists sit in a fixed table so that finding one is a
    // single load.
    static constexpr EventClassId kMaxEventClasses = 256;

    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    // Registers `listener` for the event class T. A listener equal to one already registered, for whatever
    // class, is ignored.
    template <detail::OwnEventClass T> void AddListener(const EventDelegate<T>& listener);
    template <detail::OwnEventClass T, class R, class C, class F>
    void AddListener(R* receiver, F C::*handler) {
        AddListener(EventDelegate<T>(receiver, handler));
    }

    // Unregisters the listener equal to `listener`; does nothing when there is none.
    template <detail::OwnEventClass T> void RemoveListener(const EventDelegate<T>& listener);
    template <detail::OwnEventClass T, class R, class C, class F>
    void RemoveListener(R* receiver, F C::*handler) {
        RemoveListener(EventDelegate<T>(receiver, handler));
    }

    // Delivers `event` to the listeners of its exact run-time class and returns when all of them have run.
    template <class E> void Raise(E&& event) {
        using Event = std::remove_reference_t<E>;
        static_assert(!std::is_const_v<Event>, "Listeners may write to the event: raise a non-const one");
        static_assert(detail::OwnEventClass<Event>,
                      "Derive event classes through Tarnwick::Events::EventClass<Self, Base>");
        Dispatch(event);
    }

    // Whether T has a listener list, that is, at least one registered listener.
    template <detail::OwnEventClass T> bool HasListeners() const { return ListenerCount<T>() > 0; }
    template <detail::OwnEventClass T> std::size_t ListenerCount() const {
        const ListenerList* list = ListOf(T::StaticClassId());
        return list != nullptr ? list->live : 0;
    }

private:
    using ListenerEntry = detail::ListenerEntry;

    // Entries in registration order. While a raise of the class runs, removals only mark their entries and
    // additions go to the end, beyond the raise's count; the marks are swept once no raise of the class runs.
    // An empty list counts as none; its storage is kept for the next registration.
    struct ListenerList {
        std::vector<ListenerEntry> entries;
        std::size_t live = 0;
        int raising = 0;
        bool hasRemoved = false;
    };

    EventSystem() = default;

    void Add(EventClassId id, const ListenerEntry& entry);
    void Remove(const detail::ListenerKey& key);
    // Keeps the list's raise count right however the walk is left.
    struct RaiseScope {
        explicit RaiseScope(ListenerList& walked) : list(walked) { ++list.raising; }
        ~RaiseScope() {
            if (--list.raising == 0 && list.hasRemoved) {
                Sweep(list);
            }
        }
        RaiseScope(const RaiseScope&) = delete;
        RaiseScope& operator=(const RaiseScope&) = delete;
        ListenerList& list;
    };

    // Inline, as the bus is on every frame's path: a raise to one listener costs little more than the call.
    void Dispatch(BaseEvent& event) {
        ListenerList* list = ListOf(event.ClassId());
        if (list == nullptr || list->entries.empty()) {
            return;
        }
        const std::uint64_t began = clock_;
        const std::size_t count = list->entries.size();
        RaiseScope scope(*list);
        for (std::size_t i = 0; i < count; ++i) {
            // By index and anew each time: a listener may append to this list and so move its entries.
            const ListenerEntry& entry = list->entries[i];
            entry.call(entry, event, began);
        }
    }
    ListenerList* ListOf(EventClassId id) const {
        return id < kMaxEventClasses ? delegates_[id].get() : nullptr;
    }
    static void Sweep(ListenerList& list);
    void ResetAtShutdown();

    // By event class id; null until the class's first registration.
    std::array<std::unique_ptr<ListenerList>, kMaxEventClasses> delegates_;
    // Every registered listener and the class whose list holds it.
    std::unordered_map<detail::ListenerKey, EventClassId, detail::ListenerKeyHash> delegateLookup_;
    std::uint64_t clock_ = 0;
    bool resetRegistered_ = false;
};

// A typed listener: a receiving object and one of its member functions taking T (or a base of T) by
// reference, or a free function. Values are cheap to make and compare; make a fresh one to register and to
// remove. The receiver must outlive its registration.
template <class T> class EventSystem::EventDelegate {
public:
    template <class R, class C, class F>
    requires std::is_function_v<F> && std::is_convertible_v<R*, C*> && std::is_invocable_v<F C::*, C&, T&>
    EventDelegate(R* receiver, F C::*handler) {
        static_assert(sizeof handler <= sizeof(detail::HandlerBytes), "Unexpected member function size");
        assert(receiver != nullptr && "A listener needs a receiving object");
        C* target = receiver;
        key_.receiver = target;
        key_.kind = &detail::HandlerKind<F>::id;
        std::memcpy(key_.handler.data(), &handler, sizeof handler);
        call_ = &detail::CallMember<T, C, F>;
        if constexpr (std::is_base_of_v<engine::Object, R>) {
            if (receiver->Slot() != 0) {
                alive_ = engine::HandleBase(receiver);
                tracked_ = true;
            }
        }
    }

    template <class F>
    requires std::is_function_v<F> && std::is_invocable_v<F*, T&>
    EventDelegate(F* function) { // NOLINT: a plain function converts to its listener
        assert(function != nullptr && "A listener needs a function");
        key_.kind = &detail::HandlerKind<F*>::id;
        std::memcpy(key_.handler.data(), &function, sizeof function);
        call_ = &detail::CallFunction<T, F>;
    }

    bool operator==(const EventDelegate& other) const { return key_ == other.key_; }

private:
    friend class EventSystem;
    detail::ListenerKey key_;
    detail::Thunk call_ = nullptr;
    engine::HandleBase alive_;
    bool tracked_ = false;
};

template <detail::OwnEventClass T> void EventSystem::AddListener(const EventDelegate<T>& listener) {
    ListenerEntry entry;
    entry.key = listener.key_;
    entry.call = listener.call_;
    entry.registeredCall = listener.call_;
    entry.alive = listener.alive_;
    entry.tracked = listener.tracked_;
    Add(T::StaticClassId(), entry);
}

template <detail::OwnEventClass T> void EventSystem::RemoveListener(const EventDelegate<T>& listener) {
    Remove(listener.key_);
}

} // namespace Tarnwick::Events
