/** @file Button.cpp */
#include "engine/ui/Button.h"

#include <algorithm>
#include <utility>

namespace engine {

// Keeps a button's click listeners in a vector and runs them on a click. Every way of adding one
// ends in Add, which gives out the id that removal searches for. Click tells the observer shared
// by all buttons, drops listeners whose owner is gone, then runs the rest from a copy. Nothing
// here takes a lock, so calls must not overlap across threads.
Button::Button(const Button& other) : Behaviour(other), interactable_(other.interactable_) {}

Button::ListenerId Button::AddClickListener(std::function<void()> callback) {
    return Add(false, HandleBase{}, std::move(callback));
}

Button::ListenerId Button::AddClickListener(const Object* owner, std::function<void()> callback) {
    return Add(true, HandleBase(owner), std::move(callback));
}

Button::ListenerId Button::AddClickListener(const HandleBase& owner, std::function<void()> callback) {
    return Add(true, owner, std::move(callback));
}

// The flag is tested first, so a listener added without an owner never counts as gone, whatever
// its empty handle reports.
bool Button::OwnerGone(const Listener& listener) {
    return listener.hasOwner && !listener.owner.IsValid();
}

Button::ListenerId Button::Add(bool hasOwner, HandleBase owner, std::function<void()> callback) {
    if (!callback) {
        return kNoListener;
    }
    // Counting starts at 1, so the first ids are 1, 2, 3 and 0 stays free to mean kNoListener.
    const ListenerId id = nextId_++;
    listeners_.push_back({id, hasOwner, owner, std::move(callback)});
    return id;
}

bool Button::RemoveClickListener(ListenerId id) {
    auto it =
        std::find_if(listeners_.begin(), listeners_.end(), [id](const Listener& l) { return l.id == id; });
    if (it == listeners_.end()) {
        return false;
    }
    listeners_.erase(it);
    return true;
}

void Button::RemoveAllClickListeners() {
    listeners_.clear();
}

int Button::ClickListenerCount() const {
    return static_cast<int>(
        std::count_if(listeners_.begin(), listeners_.end(), [](const Listener& l) { return !OwnerGone(l); }));
}

namespace {
std::function<void(Button&)>& ClickObserver() {
    static std::function<void(Button&)> observer;
    return observer;
}
} // namespace

void Button::SetClickObserver(std::function<void(Button&)> observer) { ClickObserver() = std::move(observer); }

bool Button::Click() {
    if (!IsClickable()) {
        return false;
    }
    if (ClickObserver()) {
        ClickObserver()(*this);
    }
    std::erase_if(listeners_, [](const Listener& l) { return OwnerGone(l); });
    // A listener may add, remove, deactivate or even destroy this button: run from a copy and touch no
    // member once the first callback has run.
    const std::vector<Listener> snapshot = listeners_;
    for (const Listener& listener : snapshot) {
        // Asked again for each listener, since an earlier callback in this loop may have destroyed
        // a later one's owner.
        if (!OwnerGone(listener)) {
            listener.callback();
        }
    }
    return true;
}

} // namespace engine
