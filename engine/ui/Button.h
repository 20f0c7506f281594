/** @file Button.h A control that runs its click listeners when tapped, if it is interactable. */
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Handle.h"

namespace engine {

// Listeners run in the order they were added. A click runs the listeners there were when it began: one added
// during a click first runs at the next, and one removed during a click still runs in this one unless its
// owner is gone by then. A listener with an owner is skipped, and dropped, once the owner is destroyed, so
// a callback never reaches a destroyed component.
class Button : public Behaviour {
public:
    using ListenerId = std::uint32_t;
    static constexpr ListenerId kNoListener = 0;

    Button() = default;
    // Copies the interactable flag only: listeners hold callbacks into particular objects, so a copy starts
    // without any.
    Button(const Button& other);

    bool Interactable() const { return interactable_; }
    void SetInteractable(bool interactable) { interactable_ = interactable; }

    // kNoListener, and nothing added, for an empty callback.
    ListenerId AddClickListener(std::function<void()> callback);
    ListenerId AddClickListener(const Object* owner, std::function<void()> callback);
    ListenerId AddClickListener(const HandleBase& owner, std::function<void()> callback);
    // False for an id that is not (or no longer) listening.
    bool RemoveClickListener(ListenerId id);
    void RemoveAllClickListeners();
    // Listeners whose owner, if they have one, is alive.
    int ClickListenerCount() const;

    // Active and interactable: a click would run the listeners.
    bool IsClickable() const { return interactable_ && IsActive(); }
    // Runs the listeners when the button is clickable; true when it was.
    bool Click();

    // Told of every click that will run listeners, before they run, whoever clicked (a pointer, a key, a
    // bot): a recorder of the player's actions. One at a time; an empty function removes it.
    static void SetClickObserver(std::function<void(Button&)> observer);

private:
    struct Listener {
        ListenerId id = kNoListener;
        bool hasOwner = false;
        HandleBase owner;
        std::function<void()> callback;
    };

    static bool OwnerGone(const Listener& listener);
    ListenerId Add(bool hasOwner, HandleBase owner, std::function<void()> callback);

    bool interactable_ = true;
    ListenerId nextId_ = 1;
    std::vector<Listener> listeners_;
};

} // namespace engine
