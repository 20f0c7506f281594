/** @file ControlBindings.cpp */
#include "app/ControlBindings.h"

#include "engine/runtime/InputBindings.h"

namespace kestrova {

// Each action gets one list that mixes keyboard, controller and wheel, and any source in it can
// hold the action. An axis source is given as the axis, the direction of the push and the
// threshold to pass.
void InstallControlBindings(engine::InputBindings& bindings, const engine::PreferencesStore* store) {
    using engine::GamepadAxis;
    using engine::GamepadButton;
    using engine::InputSource;
    using engine::Key;
    using A = ControlActions;
    // A stick counts as pushed past half its travel; a trigger from a fifth, so a light squeeze drives.
    constexpr float kStick = 0.5f;
    constexpr float kTrigger = 0.2f;
    // A wheel's pedals rest at +1 and go to -1 when pressed down: held from half way down (past 0), so an
    // unplugged wheel (every axis at 0) holds nothing.
    constexpr float kPedal = 0.0f;
    // A wheel turned a tenth of its lock steers.
    constexpr float kWheel = 0.1f;
    // Direction -1 with a threshold of 0 matches a pedal that falls from +1 towards -1: at +0.4 it
    // is still let go, at -0.1 it is held.
    bindings.SetDefault(A::kGas, {InputSource::Of(Key::Up), InputSource::Of(Key::W),
                                  InputSource::Of(GamepadAxis::RightTrigger, 1, kTrigger),
                                  InputSource::JoystickAxis(2, -1, kPedal)});
    bindings.SetDefault(A::kBrake, {InputSource::Of(Key::Down), InputSource::Of(Key::S),
                                    InputSource::Of(GamepadAxis::LeftTrigger, 1, kTrigger),
                                    InputSource::JoystickAxis(3, -1, kPedal)});
    bindings.SetDefault(A::kLeft,
                        {InputSource::Of(Key::Left), InputSource::Of(Key::A),
                         InputSource::Of(GamepadAxis::LeftX, -1, kStick),
                         InputSource::Of(GamepadButton::DPadLeft), InputSource::JoystickAxis(0, -1, kWheel)});
    // Left and right share the stick's LeftX and the wheel's axis 0 and differ only in direction,
    // so a change of threshold has to be made in both.
    bindings.SetDefault(A::kRight,
                        {InputSource::Of(Key::Right), InputSource::Of(Key::D),
                         InputSource::Of(GamepadAxis::LeftX, 1, kStick),
                         InputSource::Of(GamepadButton::DPadRight), InputSource::JoystickAxis(0, 1, kWheel)});
    bindings.SetDefault(A::kHandbrake, {InputSource::Of(Key::Space), InputSource::Of(GamepadButton::X)});
    bindings.SetDefault(A::kHorn, {InputSource::Of(Key::H), InputSource::Of(GamepadButton::Y)});
    // The controller's A button also stands for Confirm below; the two actions are told apart by
    // which one a screen asks for.
    bindings.SetDefault(A::kDoors, {InputSource::Of(Key::E), InputSource::Of(GamepadButton::A)});
    bindings.SetDefault(A::kCamera, {InputSource::Of(Key::C), InputSource::Of(GamepadButton::RightShoulder)});
    // No key is listed, since Escape belongs to Back.
    bindings.SetDefault(A::kPause, {InputSource::Of(GamepadButton::Start)});
    bindings.SetDefault(A::kBack, {InputSource::Of(Key::Escape), InputSource::Of(Key::Back),
                                   InputSource::Of(GamepadButton::B)});
    bindings.SetDefault(A::kConfirm, {InputSource::Of(Key::Enter), InputSource::Of(GamepadButton::A)});
    // Up is the positive side of LeftY and down the negative one.
    bindings.SetDefault(A::kMenuUp, {InputSource::Of(Key::Up), InputSource::Of(GamepadButton::DPadUp),
                                     InputSource::Of(GamepadAxis::LeftY, 1, kStick)});
    bindings.SetDefault(A::kMenuDown, {InputSource::Of(Key::Down), InputSource::Of(GamepadButton::DPadDown),
                                       InputSource::Of(GamepadAxis::LeftY, -1, kStick)});
    bindings.SetDefault(A::kMenuLeft, {InputSource::Of(Key::Left), InputSource::Of(GamepadButton::DPadLeft),
                                       InputSource::Of(GamepadAxis::LeftX, -1, kStick)});
    bindings.SetDefault(A::kMenuRight,
                        {InputSource::Of(Key::Right), InputSource::Of(GamepadButton::DPadRight),
                         InputSource::Of(GamepadAxis::LeftX, 1, kStick)});
    // Must come after the defaults: SetDefault replaces what an action had, so loading first would
    // lose the player's own bindings. Without a store the defaults simply stay.
    if (store != nullptr) {
        bindings.Load(*store);
    }
}

} // namespace kestrova
