/** @file Input.h Keys, pointer and touch presses as data: fed by a front-end or a test, read by the game. */
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math/Vector2.h"

namespace engine {

enum class Key : std::uint8_t {
    Back, // the platform's back key (Escape on a desktop keyboard feeds it too)
    Escape,
    Enter,
    Space,
    Tab,
    Backspace,
    Up,
    Down,
    Left,
    Right,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};

// A game controller's buttons, in the common layout (A at the bottom of the four face buttons).
enum class GamepadButton : std::uint8_t {
    A,
    B,
    X,
    Y,
    Back,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DPadUp,
    DPadDown,
    DPadLeft,
    DPadRight,
    Count
};

// Sticks in -1..1 with Y up (pushed forward is positive), triggers in 0..1; a dead zone already applied.
enum class GamepadAxis : std::uint8_t { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

// One pointer: the mouse (id 0) or a finger. Positions are in screen pixels, origin at the bottom left.
struct Pointer {
    int id = 0;
    Vector2 position{0.0f, 0.0f};
    Vector2 pressPosition{0.0f, 0.0f};
    bool held = false;
    bool pressedThisFrame = false;
    bool releasedThisFrame = false;
};

class InputState {
public:
    InputState();

    // --- Feeding (a front-end between frames, or a test) -----------------------------------------------
    void PressKey(Key key);
    void ReleaseKey(Key key);
    void PressPointer(int id, Vector2 position);
    void MovePointer(int id, Vector2 position);
    void ReleasePointer(int id, Vector2 position);
    // Every held key and pointer is released and the controllers read as let go, so nothing stays held
    // while the window cannot see the release (a pedal never sticks after the player switches away).
    void ReleaseEverything();
    // The window lost or regained the keyboard focus; read for one frame as FocusLostThisFrame and
    // FocusGainedThisFrame. Losing it releases everything.
    void LoseFocus();
    void GainFocus();
    // Game controllers, all of them together: a button is held while any controller holds it, an axis
    // reads the controller pushed furthest. Values are what the front-end read after its dead zone; an
    // axis outside its range is clamped.
    void SetGamepadButton(GamepadButton button, bool held);
    void SetGamepadAxis(GamepadAxis axis, float value);
    // Plain joysticks (a steering wheel and its pedals) by number, axes in -1..1 as the device reports them.
    static constexpr int kJoystickAxes = 8;
    static constexpr int kJoystickButtons = 32;
    void SetJoystickAxis(int axis, float value);
    void SetJoystickButton(int button, bool held);

    // Called by the engine at the start of each frame: what was fed since the last frame becomes this frame's
    // presses and releases. A press and release fed between two frames count as both in the same frame.
    void BeginFrame();

    // --- Reading ---------------------------------------------------------------------------------------
    bool KeyHeld(Key key) const { return keys_[Index(key)].held; }
    bool KeyPressed(Key key) const { return keys_[Index(key)].pressed; }
    bool KeyReleased(Key key) const { return keys_[Index(key)].released; }
    // Pointers held this frame or released this frame, in the order they went down.
    const std::vector<Pointer>& Pointers() const { return pointers_; }
    const Pointer* FindPointer(int id) const;
    bool AnyPointerPressed() const;
    // Where the mouse (pointer 0) last was, held or not, so the interface can show what it hovers over;
    // false until the mouse has been seen. A touch screen never moves pointer 0 without a press.
    bool MousePosition(Vector2& position) const {
        position = mousePosition_;
        return mouseSeen_;
    }
    bool FocusLostThisFrame() const { return focusLost_; }
    bool FocusGainedThisFrame() const { return focusGained_; }
    bool GamepadButtonHeld(GamepadButton button) const { return pad_[PadIndex(button)].held; }
    bool GamepadButtonPressed(GamepadButton button) const { return pad_[PadIndex(button)].pressed; }
    float GamepadAxisValue(GamepadAxis axis) const { return padAxes_[static_cast<std::size_t>(axis)].value; }
    // The value the frame before, so a reader can tell when an axis crossed a threshold.
    float GamepadAxisPreviousValue(GamepadAxis axis) const {
        return padAxes_[static_cast<std::size_t>(axis)].previous;
    }
    // Out-of-range numbers read as 0 / not held.
    float JoystickAxisValue(int axis) const;
    float JoystickAxisPreviousValue(int axis) const;
    bool JoystickButtonHeld(int button) const;
    bool JoystickButtonPressed(int button) const;

private:
    static std::size_t Index(Key key) { return static_cast<std::size_t>(key); }
    static std::size_t PadIndex(GamepadButton button) { return static_cast<std::size_t>(button); }
    // A controller's button or axis: fed as a level (not as edges), so the frame's press is the change.
    struct LevelButton {
        bool held = false;
        bool pressed = false;
        bool pending = false;
    };
    struct LevelAxis {
        float value = 0.0f;
        float previous = 0.0f;
        float pending = 0.0f;
    };
    struct KeyState {
        bool held = false;
        bool pressed = false;
        bool released = false;
        bool pendingPress = false;
        bool pendingRelease = false;
        bool pendingHeld = false;
    };
    struct PointerEvent {
        enum class Kind : std::uint8_t { Press, Move, Release } kind;
        int id;
        Vector2 position;
    };
    std::array<KeyState, static_cast<std::size_t>(Key::Count)> keys_{};
    std::vector<PointerEvent> pending_;
    std::vector<Pointer> pointers_;
    Vector2 mousePosition_{0.0f, 0.0f};
    bool mouseSeen_ = false;
    std::array<LevelButton, static_cast<std::size_t>(GamepadButton::Count)> pad_{};
    std::array<LevelAxis, static_cast<std::size_t>(GamepadAxis::Count)> padAxes_{};
    std::array<LevelAxis, kJoystickAxes> joyAxes_{};
    std::array<LevelButton, kJoystickButtons> joyButtons_{};
    bool focusLost_ = false;
    bool focusGained_ = false;
    bool pendingFocusLost_ = false;
    bool pendingFocusGained_ = false;
};

// Static access to the running engine's input.
class Input {
public:
    static bool KeyHeld(Key key);
    static bool KeyPressed(Key key);
    static bool KeyReleased(Key key);
    static const std::vector<Pointer>& Pointers();
    static bool AnyPointerPressed();
    static bool FocusLostThisFrame();
    static bool FocusGainedThisFrame();
    // Through the running engine's InputBindings.
    static bool ActionHeld(std::string_view action);
    static bool ActionPressed(std::string_view action);
    static InputState& State();
};

} // namespace engine
