/** @file ControllerTest.cpp SDL's virtual joysticks as the player's game controller and steering wheel:
 * plugged in, read with a dead zone, holding the game's actions, and pulled out again. */
#include <gtest/gtest.h>

#include "app/ControlBindings.h"
#include "engine/runtime/Input.h"
#include "tests/platform/PlatformTestKit.h"

namespace {

using engine::GamepadAxis;
using engine::GamepadButton;
using engine::Input;
using kestrova::ControlActions;
using kestrova::test::PlatformTest;
using kestrova::test::VirtualPad;

// Moves the axes and buttons of virtual SDL devices and checks which game actions are held or
// pressed after a frame. The fixture installs the control bindings, each test plugs in a pad or a
// wheel, and a change becomes visible only once Frame has run. The device lives as long as its
// VirtualPad object, so leaving the scope pulls it out.
class Controllers : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        // A skip in the base SetUp returns only from that function, so this one has to stop by
        // itself.
        if (IsSkipped()) {
            return;
        }
        kestrova::InstallControlBindings(GetEngine().Bindings(), nullptr);
    }
};

TEST_F(Controllers, AStickPastItsDeadZoneSteersAndATriggerDrives) {
    VirtualPad pad(true);
    ASSERT_TRUE(pad.Ready()) << SDL_GetError();
    // The added event is handled in this frame; before it the pump has no controller to count.
    Frame();
    ASSERT_EQ(pump->ControllerCount(), 1) << "opened as a game controller on its added event";

    // Inside the dead zone nothing moves; past it the value starts from zero again.
    pad.SetAxis(SDL_CONTROLLER_AXIS_LEFTX, -3000);
    Frame();
    EXPECT_EQ(Input::State().GamepadAxisValue(GamepadAxis::LeftX), 0.0f);
    EXPECT_FALSE(Input::ActionHeld(ControlActions::kLeft));
    // About -0.92 of the full range. Values past the dead zone are rescaled from zero, so the
    // result is a little smaller, hence the bound of 0.85.
    pad.SetAxis(SDL_CONTROLLER_AXIS_LEFTX, -30000);
    pad.SetAxis(SDL_CONTROLLER_AXIS_LEFTY, -30000); // pushed forward: SDL counts Y down, the engine up
    Frame();
    EXPECT_LT(Input::State().GamepadAxisValue(GamepadAxis::LeftX), -0.85f);
    EXPECT_GT(Input::State().GamepadAxisValue(GamepadAxis::LeftY), 0.85f);
    EXPECT_TRUE(Input::ActionHeld(ControlActions::kLeft));
    EXPECT_TRUE(Input::ActionPressed(ControlActions::kMenuLeft));
    EXPECT_FALSE(Input::ActionHeld(ControlActions::kRight));
    // The stick is also pushed forward here, and that alone must not drive.
    EXPECT_FALSE(Input::ActionHeld(ControlActions::kGas));

    pad.SetAxis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    pad.SetAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 20000);
    // The button stays down through the next frame, which separates a press from a hold.
    pad.SetButton(SDL_CONTROLLER_BUTTON_START, true);
    Frame();
    EXPECT_FALSE(Input::ActionHeld(ControlActions::kLeft));
    EXPECT_TRUE(Input::ActionHeld(ControlActions::kGas));
    EXPECT_GT(Input::State().GamepadAxisValue(GamepadAxis::RightTrigger), 0.5f);
    EXPECT_TRUE(Input::State().GamepadButtonPressed(GamepadButton::Start));
    EXPECT_TRUE(Input::ActionPressed(ControlActions::kPause));
    Frame();
    EXPECT_FALSE(Input::ActionPressed(ControlActions::kPause)) << "a press is one frame";
    EXPECT_TRUE(Input::ActionHeld(ControlActions::kGas));

    // Switching to another window lets go of the controller too.
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    Frame();
    EXPECT_FALSE(Input::ActionHeld(ControlActions::kGas));
    Frame();
    // The trigger is still at 20000, so the lost focus alone keeps the gas off.
    EXPECT_FALSE(Input::ActionHeld(ControlActions::kGas)) << "nothing is read while the window has no focus";
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    Frame();
    // No new axis event was sent: the unchanged trigger position counts again once the focus is
    // back.
    EXPECT_TRUE(Input::ActionHeld(ControlActions::kGas));
}

TEST_F(Controllers, AWheelsAxesSteerAndItsPedalDrives) {
    VirtualPad wheel(false);
    ASSERT_TRUE(wheel.Ready()) << SDL_GetError();
    // Pedals at rest, as a wheel reports them.
    wheel.SetAxis(2, 32767);
    // These pedals rest at the top of their range and fall when pushed, so axis 2 at -20000 is gas
    // while axis 3, left at 32767, is no brake.
    wheel.SetAxis(3, 32767);
    Frame();
    ASSERT_EQ(pump->JoystickCount(), 1) << "a wheel is a plain joystick";
    EXPECT_FALSE(Input::ActionHeld(ControlActions::kGas));
    EXPECT_FALSE(Input::ActionHeld(ControlActions::kBrake));
    wheel.SetAxis(0, 12000);
    wheel.SetAxis(2, -20000);
    Frame();
    EXPECT_TRUE(Input::ActionHeld(ControlActions::kRight));
    EXPECT_TRUE(Input::ActionHeld(ControlActions::kGas));
    EXPECT_FALSE(Input::ActionHeld(ControlActions::kBrake));
}

TEST_F(Controllers, APulledOutControllerHoldsNothing) {
    {
        VirtualPad pad(true);
        ASSERT_TRUE(pad.Ready()) << SDL_GetError();
        Frame();
        pad.SetAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
        Frame();
        // Without a brake that is really held, the final check would pass without proving a
        // release.
        ASSERT_TRUE(Input::ActionHeld(ControlActions::kBrake));
    }
    // The removal is noticed in this frame, which also has to drop the held trigger.
    Frame();
    EXPECT_EQ(pump->ControllerCount(), 0);
    EXPECT_FALSE(Input::ActionHeld(ControlActions::kBrake));
}

} // namespace
