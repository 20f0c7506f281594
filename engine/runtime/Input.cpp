/** @file Input.cpp */
#include "engine/runtime/Input.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/Engine.h"

namespace engine {

// Turns input fed between frames into one steady picture per frame. Feeding changes only pending
// fields and the pending_ queue; BeginFrame moves them into the values that the readers see, so
// answers do not change halfway through a frame. Keys store edges and level separately,
// controllers store a level and derive the press from its change, and pointer events are replayed
// in order. The static Input functions forward to the current engine.
InputState::InputState() {
    pending_.reserve(32);
    pointers_.reserve(10);
}

void InputState::PressKey(Key key) {
    KeyState& state = keys_[Index(key)];
    // The edge is kept apart from the level, so a tap that ends before the next frame still reads
    // as pressed and released, with held false.
    state.pendingPress = true;
    state.pendingHeld = true;
}

void InputState::ReleaseKey(Key key) {
    KeyState& state = keys_[Index(key)];
    // A key that is up gives no release edge, which lets ReleaseEverything call this for every
    // key.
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
    // A press not yet taken by a frame is dropped with what followed it, rather than pressed and released
    // at once (which would tap whatever lies under it).
    std::vector<int> pressedSince;
    for (const PointerEvent& event : pending_) {
        if (event.kind == PointerEvent::Kind::Press) {
            pressedSince.push_back(event.id);
        }
    }
    // The ids were gathered first because this loop erases from pending_, which must not happen
    // while iterating over it.
    for (int id : pressedSince) {
        const bool wasHeld = std::any_of(pointers_.begin(), pointers_.end(),
                                         [id](const Pointer& p) { return p.id == id && p.held; });
        // A pointer that a frame already saw held keeps its events, since it still needs a
        // release.
        if (!wasHeld) {
            std::erase_if(pending_, [id](const PointerEvent& event) { return event.id == id; });
        }
    }
    for (const Pointer& pointer : pointers_) {
        if (!pointer.held) {
            continue;
        }
        // Where it was last seen: a move fed since the last frame, else where the frame saw it.
        Vector2 at = pointer.position;
        bool releasedAlready = false;
        // The last event decides. If a held pointer has a Release and then a new Press queued, the
        // flag ends false and another release is added at the press position.
        for (const PointerEvent& event : pending_) {
            if (event.id == pointer.id) {
                at = event.position;
                releasedAlready = event.kind == PointerEvent::Kind::Release;
            }
        }
        if (!releasedAlready) {
            ReleasePointer(pointer.id, at);
        }
    }
    // Only the pending levels are cleared; readers see the change at the next BeginFrame, unless a
    // new level is fed before it.
    for (LevelButton& button : pad_) {
        button.pending = false;
    }
    for (LevelButton& button : joyButtons_) {
        button.pending = false;
    }
    for (LevelAxis& axis : padAxes_) {
        axis.pending = 0.0f;
    }
    for (LevelAxis& axis : joyAxes_) {
        axis.pending = 0.0f;
    }
}

void InputState::LoseFocus() {
    // Losing and regaining focus between two frames leaves both flags set, and that frame reports
    // both.
    pendingFocusLost_ = true;
    ReleaseEverything();
}

void InputState::GainFocus() { pendingFocusGained_ = true; }

namespace {

float ClampAxis(float value, float low) {
    // Checked before the clamp, which would let NaN through. Infinities also become 0, not the end
    // of the range.
    if (!std::isfinite(value)) {
        return 0.0f;
    }
    return std::clamp(value, low, 1.0f);
}

} // namespace

void InputState::SetGamepadButton(GamepadButton button, bool held) {
    if (button < GamepadButton::Count) {
        pad_[PadIndex(button)].pending = held;
    }
}

void InputState::SetGamepadAxis(GamepadAxis axis, float value) {
    if (axis >= GamepadAxis::Count) {
        return;
    }
    // A trigger has no negative half: -0.5 is stored as 0 for a trigger but kept for a stick.
    const bool trigger = axis == GamepadAxis::LeftTrigger || axis == GamepadAxis::RightTrigger;
    padAxes_[static_cast<std::size_t>(axis)].pending = ClampAxis(value, trigger ? 0.0f : -1.0f);
}

void InputState::SetJoystickAxis(int axis, float value) {
    if (axis >= 0 && axis < kJoystickAxes) {
        joyAxes_[static_cast<std::size_t>(axis)].pending = ClampAxis(value, -1.0f);
    }
}

void InputState::SetJoystickButton(int button, bool held) {
    if (button >= 0 && button < kJoystickButtons) {
        joyButtons_[static_cast<std::size_t>(button)].pending = held;
    }
}

float InputState::JoystickAxisValue(int axis) const {
    return axis >= 0 && axis < kJoystickAxes ? joyAxes_[static_cast<std::size_t>(axis)].value : 0.0f;
}

float InputState::JoystickAxisPreviousValue(int axis) const {
    return axis >= 0 && axis < kJoystickAxes ? joyAxes_[static_cast<std::size_t>(axis)].previous : 0.0f;
}

bool InputState::JoystickButtonHeld(int button) const {
    // The range tests come first and short-circuit, so a bad number never reaches the array.
    return button >= 0 && button < kJoystickButtons && joyButtons_[static_cast<std::size_t>(button)].held;
}

bool InputState::JoystickButtonPressed(int button) const {
    return button >= 0 && button < kJoystickButtons && joyButtons_[static_cast<std::size_t>(button)].pressed;
}

void InputState::BeginFrame() {
    focusLost_ = pendingFocusLost_;
    focusGained_ = pendingFocusGained_;
    pendingFocusLost_ = false;
    pendingFocusGained_ = false;
    auto promote = [](auto& buttons) {
        for (LevelButton& button : buttons) {
            // Must run before held is overwritten, because it compares the new level with the last
            // frame's. A button down for three frames reads pressed as true, false, false.
            button.pressed = button.pending && !button.held;
            button.held = button.pending;
        }
    };
    promote(pad_);
    promote(joyButtons_);
    for (LevelAxis& axis : padAxes_) {
        // Saved before value is replaced, so that a reader can compare the two frames.
        axis.previous = axis.value;
        axis.value = axis.pending;
    }
    for (LevelAxis& axis : joyAxes_) {
        axis.previous = axis.value;
        axis.value = axis.pending;
    }
    for (KeyState& state : keys_) {
        state.pressed = state.pendingPress;
        state.released = state.pendingRelease;
        // The level is copied and not cleared, unlike the edges, so a key stays held through
        // frames without new events.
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
        // Done for every kind of event, so the mouse position follows moves even when no button is
        // down and pointer 0 is not in the list.
        if (event.id == 0) {
            mousePosition_ = event.position;
            mouseSeen_ = true;
        }
        switch (event.kind) {
        case PointerEvent::Kind::Press:
            if (found == pointers_.end()) {
                pointers_.push_back(Pointer{event.id, event.position, event.position, true, true, false});
            } else {
                // Reached when a pointer is released and pressed again between two frames. It
                // keeps its entry and its place in the order, and shows both edges.
                found->held = true;
                found->pressedThisFrame = true;
                found->position = event.position;
                found->pressPosition = event.position;
            }
            break;
        case PointerEvent::Kind::Move:
            if (found != pointers_.end()) {
                // Moves of a pointer that is not in the list add no entry.
                found->position = event.position;
            }
            break;
        case PointerEvent::Kind::Release:
            if (found != pointers_.end()) {
                // The entry stays in the list so that this frame can see the release; the next
                // BeginFrame removes it.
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
    // Points into pointers_, so it must not be kept past the next BeginFrame, which may erase or
    // move entries.
    return found != pointers_.end() ? &*found : nullptr;
}

bool InputState::AnyPointerPressed() const {
    return std::any_of(pointers_.begin(), pointers_.end(), [](const Pointer& p) { return p.pressedThisFrame; });
}

// Engine::Current asserts that an engine exists, so all the static readers need one running.
InputState& Input::State() { return Engine::Current().GetInput(); }
bool Input::KeyHeld(Key key) { return State().KeyHeld(key); }
bool Input::KeyPressed(Key key) { return State().KeyPressed(key); }
bool Input::KeyReleased(Key key) { return State().KeyReleased(key); }
const std::vector<Pointer>& Input::Pointers() { return State().Pointers(); }
bool Input::AnyPointerPressed() { return State().AnyPointerPressed(); }
bool Input::ActionHeld(std::string_view action) {
    Engine& engine = Engine::Current();
    // Bindings and input come from the same engine, so nested engines do not mix.
    return engine.Bindings().Held(engine.GetInput(), action);
}
bool Input::ActionPressed(std::string_view action) {
    Engine& engine = Engine::Current();
    return engine.Bindings().Pressed(engine.GetInput(), action);
}
bool Input::FocusLostThisFrame() { return State().FocusLostThisFrame(); }
bool Input::FocusGainedThisFrame() { return State().FocusGainedThisFrame(); }

} // namespace engine
