/** @file LocalEvent.h A component's own event: listeners subscribe to one object, not through the event bus.
 */
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace Traffic {

// Listeners are named by a key (the subscribing component), so that the same key unsubscribes what it
// subscribed. A copy of the owner starts without listeners: subscriptions belong to the live object.
template <class... Args> class LocalEvent {
public:
    using Callback = std::function<void(Args...)>;

    LocalEvent() = default;
    LocalEvent(const LocalEvent& /*other*/) {}
    LocalEvent& operator=(const LocalEvent& /*other*/) { return *this; }

    // A key already subscribed changes nothing.
    void Subscribe(const void* key, Callback callback) {
        if (!Subscribed(key)) {
            listeners_.emplace_back(key, std::move(callback));
        }
    }
    void Unsubscribe(const void* key) {
        std::erase_if(listeners_, [key](const auto& entry) { return entry.first == key; });
    }
    bool Subscribed(const void* key) const {
        return std::any_of(listeners_.begin(), listeners_.end(),
                           [key](const auto& entry) { return entry.first == key; });
    }
    std::size_t ListenerCount() const { return listeners_.size(); }

    // On the listeners as they were when the raise began: one that unsubscribes another during the raise
    // does not cut it short. A few listeners are copied on the stack, so that raising (once per object
    // entering a light's zone) makes no heap allocation.
    void Raise(Args... args) {
        if (listeners_.empty()) {
            return;
        }
        constexpr std::size_t kOnStack = 4;
        if (listeners_.size() <= kOnStack) {
            std::array<Callback, kOnStack> walked;
            const std::size_t count = listeners_.size();
            for (std::size_t i = 0; i < count; ++i) {
                walked[i] = listeners_[i].second;
            }
            for (std::size_t i = 0; i < count; ++i) {
                walked[i](args...);
            }
            return;
        }
        const std::vector<std::pair<const void*, Callback>> walked = listeners_;
        for (const auto& entry : walked) {
            entry.second(args...);
        }
    }

private:
    std::vector<std::pair<const void*, Callback>> listeners_;
};

} // namespace Traffic
