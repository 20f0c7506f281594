/** @file Input.cpp */
#include "engine/runtime/Input.h"

#include <algorithm>

#include "engine/runtime/Engine.h"

namespace engine {

InputState::InputState() {
    pending_.reserve(32);
    pointers_.reserve(10);
}

void InputState::PressKey(Key key) {
    KeyState& state = keys_[Index(key)];
    state.pendingPress = true;
    state.pendingHeld = true;
}

void InputState::ReleaseKey(Key key) {
    KeyState& state = keys_[Index(key)];
    if (state.held || state.pendingHeld) {
        state.pendingRelease = true;
    }
    state.pendingHeld = false;
}

void InputState::PressPointer(int id, Vector2 position) { pending_.push_back({PointerEvent::Kind::Press, id, position}); }
void InputState::MovePointer(int id, Vector2 position) { pending_.push_back({PointerEvent::Kind::Move, id, position}); }
void InputState::ReleasePointer(int id, Vector2 position) {
    pending_.push_back({PointerEvent::Kind::Release, id, position});
}

void InputState::ReleaseEverything() {
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        ReleaseKey(static_cast<Key>(i));
    }
    for (const Pointer& pointer : pointers_) {
        if (pointer.held) {
            ReleasePointer(pointer.id, pointer.position);
        }
    }
}

void InputState::BeginFrame() {
    for (KeyState& state : keys_) {
        state.pressed = state.pendingPress;
        state.released = state.pendingRelease;
        state.held = state.pendingHeld;
        state.pendingPress = false;
        state.pendingRelease = false;
    }
    // Pointers released last frame are gone now; the others start the frame with fresh edges.
    pointers_.erase(std::remove_if(pointers_.begin(), pointers_.end(), [](const Pointer& p) { return !p.held; }),
                    pointers_.end());
    for (Pointer& pointer : pointers_) {
        pointer.pressedThisFrame = false;
        pointer.releasedThisFrame = false;
    }
    for (const PointerEvent& event : pending_) {
        auto found = std::find_if(pointers_.begin(), pointers_.end(), [&](const Pointer& p) { return p.id == event.id; });
        if (event.id == 0) {
            mousePosition_ = event.position;
            mouseSeen_ = true;
        }
        switch (event.kind) {
        case PointerEvent::Kind::Press:
            if (found == pointers_.end()) {
                pointers_.push_back(Pointer{event.id, event.position, event.position, true, true, false});
            } else {
                found->held = true;
                found->pressedThisFrame = true;
                found->position = event.position;
                found->pressPosition = event.position;
            }
            break;
        case PointerEvent::Kind::Move:
            if (found != pointers_.end()) {
                found->position = event.position;
            }
            break;
        case PointerEvent::Kind::Release:
            if (found != pointers_.end()) {
                found->held = false;
                found->releasedThisFrame = true;
                found->position = event.position;
            }
            break;
        }
    }
    pending_.clear();
}

const Pointer* InputState::FindPointer(int id) const {
    auto found = std::find_if(pointers_.begin(), pointers_.end(), [id](const Pointer& p) { return p.id == id; });
    return found != pointers_.end() ? &*found : nullptr;
}

bool InputState::AnyPointerPressed() const {
    return std::any_of(pointers_.begin(), pointers_.end(), [](const Pointer& p) { return p.pressedThisFrame; });
}

InputState& Input::State() { return Engine::Current().GetInput(); }
bool Input::KeyHeld(Key key) { return State().KeyHeld(key); }
bool Input::KeyPressed(Key key) { return State().KeyPressed(key); }
bool Input::KeyReleased(Key key) { return State().KeyReleased(key); }
const std::vector<Pointer>& Input::Pointers() { return State().Pointers(); }
bool Input::AnyPointerPressed() { return State().AnyPointerPressed(); }

} // namespace engine
