/** @file ControlBindings.h The game's named actions and what holds each by default: keyboard, game
 * controller, and a steering wheel's axes. */
#pragma once

namespace engine {
class InputBindings;
class PreferencesStore;
} // namespace engine

namespace kestrova {

// The actions the driving screen, its buttons and the menus read (Input::ActionHeld / ActionPressed).
struct ControlActions {
    static constexpr const char* kGas = "Gas";
    static constexpr const char* kBrake = "Brake";
    static constexpr const char* kLeft = "Left";
    static constexpr const char* kRight = "Right";
    static constexpr const char* kHandbrake = "Handbrake";
    static constexpr const char* kHorn = "Horn";
    static constexpr const char* kDoors = "Doors";
    static constexpr const char* kCamera = "Camera";
    // Opens the pause panel from the driving screen.
    static constexpr const char* kPause = "Pause";
    // Goes back a panel, or resumes from the pause panel (the keyboard's Escape and Back keys do already).
    static constexpr const char* kBack = "Back";
    static constexpr const char* kConfirm = "Confirm";
    static constexpr const char* kMenuUp = "MenuUp";
    static constexpr const char* kMenuDown = "MenuDown";
    static constexpr const char* kMenuLeft = "MenuLeft";
    static constexpr const char* kMenuRight = "MenuRight";
};

// Sets every action's default (replacing what was there) and then reads the player's own bindings from the
// store ("Binding.<Action>"); a damaged record leaves its action at the default with one log line.
//
// Defaults: Gas Up, W, the right trigger, a wheel's throttle (joystick axis 2 pushed past half way to
// -1); Brake Down, S, the left trigger, a wheel's brake (axis 3 likewise); Left/Right the arrows, A/D, the
// left stick, the d-pad and a wheel's steering (axis 0); Handbrake Space, X; Horn H, Y; Doors E, A; Camera C,
// the right shoulder; Pause Start; Back Escape, the Back key, B; Confirm Enter, A; the menu directions the
// arrows, the d-pad and the left stick.
void InstallControlBindings(engine::InputBindings& bindings, const engine::PreferencesStore* store);

} // namespace kestrova
