/** @file EventSystem.cpp */
#include "core/EventSystem.h"

#include <algorithm>

#include "engine/runtime/Engine.h"
#include "engine/runtime/Log.h"

namespace Tarnwick::Events {

namespace detail {

// Files listeners twice, in a list per event class id and in a map by key, so that removal can
// find the right list from the key alone. Add and Remove keep the lists, the map and the live
// counts in step. While a class is being raised, removal only stamps the entry from the shared
// clock, and Sweep drops the stamped entries once the last raise of that class ends.
std::size_t ListenerKeyHash::operator()(const ListenerKey& key) const noexcept {
    std::uint64_t words[4];
    static_assert(sizeof(HandlerBytes) == 2 * sizeof(std::uint64_t));
    words[0] = reinterpret_cast<std::uintptr_t>(key.receiver);
    words[1] = reinterpret_cast<std::uintptr_t>(key.kind);
    std::memcpy(&words[2], key.handler.data(), sizeof(HandlerBytes));
    std::uint64_t hash = 0x9e3779b97f4a7c15ULL;
    for (std::uint64_t word : words) {
        hash ^= word + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
    }
    return static_cast<std::size_t>(hash);
}

void CallIfStillDue(const ListenerEntry& entry, BaseEvent& event, std::uint64_t raiseBegan) {
    // A raise that began at clock 5 still calls an entry removed at 6; one that begins afterwards
    // reads clock 6, and since 6 > 6 fails, it skips the entry.
    if (entry.removedAt > raiseBegan && (!entry.tracked || entry.alive.IsValid())) {
        entry.registeredCall(entry, event, raiseBegan);
    }
}

} // namespace detail

void EventSystem::Add(EventClassId id, const ListenerEntry& entry) {
    assert(id < kMaxEventClasses && "More event classes than EventSystem::kMaxEventClasses: raise the limit");
    if (id >= kMaxEventClasses) {
        engine::Log::Error("Too many event classes for the event bus; a listener is not registered");
        return;
    }
    if (!delegateLookup_.try_emplace(entry.key, id).second) {
        return;
    }
    if (delegates_[id] == nullptr) {
        delegates_[id] = std::make_unique<ListenerList>();
    }
    ListenerList& list = *delegates_[id];
    list.entries.push_back(entry);
    ++list.live;
    // Tried on every new registration, because the first may come before an engine exists.
    ResetAtShutdown();
}

void EventSystem::Remove(const detail::ListenerKey& key) {
    auto found = delegateLookup_.find(key);
    if (found == delegateLookup_.end()) {
        return;
    }
    // The list it was filed under, whatever class the caller names: identity does not include the class.
    ListenerList& list = *delegates_[found->second];
    delegateLookup_.erase(found);
    // A listener removed and added again during one raise has two entries with the same key; only
    // the unstamped one is registered.
    auto entry = std::find_if(list.entries.begin(), list.entries.end(),
                              [&](const ListenerEntry& e) { return e.removedAt == 0 && e.key == key; });
    assert(entry != list.entries.end() && "Every looked-up listener is in its list");
    --list.live;
    if (list.raising > 0) {
        // Incremented before use, so the stamp is never 0, which means registered, and is above
        // the start of every raise under way.
        entry->removedAt = ++clock_;
        entry->call = &detail::CallIfStillDue;
        list.hasRemoved = true;
    } else {
        list.entries.erase(entry);
    }
}

void EventSystem::Sweep(ListenerList& list) {
    std::erase_if(list.entries, [](const ListenerEntry& e) { return e.removedAt != 0; });
    list.hasRemoved = false;
}

void EventSystem::ResetAtShutdown() {
    if (resetRegistered_ || !engine::Engine::HasCurrent()) {
        return;
    }
    resetRegistered_ = true;
    // Components have removed their listeners by then (deactivation runs before destruction); what is left
    // belongs to plain objects of that engine's run.
    engine::Engine::Current().AtShutdown([this] {
        for (auto& list : delegates_) {
            list.reset();
        }
        delegateLookup_.clear();
        resetRegistered_ = false;
    });
}

} // namespace Tarnwick::Events
