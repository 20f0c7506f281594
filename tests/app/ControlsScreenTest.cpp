/** @file ControlsScreenTest.cpp Re-binding a control: what replaces what, what is stored, what cancels. */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/ControlBindings.h"
#include "app/ControlsScreen.h"
#include "engine/runtime/InputBindings.h"
#include "engine/ui/Text.h"
#include "tests/support/EngineTest.h"

namespace {

using engine::InputSource;
using kestrova::ControlsScreen;

// Drives the controls screen with simulated keys and axes and checks the live bindings, the stored
// preferences and the text shown for them. A change begins with StartChange for an action, and the
// next input seen while frames run becomes its binding, or Escape ends it. The fixture installs
// the bindings with the test's preference store before it builds and opens the screen, so all
// three tests start from the installed bindings.
class ControlsScreenTest : public testing_support::EngineTest {
protected:
    ControlsScreenTest() {
        kestrova::InstallControlBindings(GetEngine().Bindings(), &Preferences());
        screen = ControlsScreen::Build();
        screen->Open();
        RunFrames(1);
    }
    // The result of Find is used without a check, so the action must be one that
    // InstallControlBindings knows. The reference is to the engine's own entry, so a test that
    // compares before and after takes a copy first.
    const std::vector<InputSource>& Sources(const char* action) {
        return *GetEngine().Bindings().Find(action);
    }
    ControlsScreen* screen = nullptr;
};

TEST_F(ControlsScreenTest, ANewKeyReplacesTheKeysOnlyIsStoredAndShown) {
    ASSERT_TRUE(screen->StartChange("Horn"));
    RunFrames(1);
    Input().PressKey(engine::Key::J);
    RunFrames(1);
    EXPECT_TRUE(screen->Changing().empty());
    const auto& horn = Sources("Horn");
    EXPECT_EQ(horn.front(), InputSource::Of(engine::Key::J));
    EXPECT_EQ(std::count(horn.begin(), horn.end(), InputSource::Of(engine::Key::H)), 0);
    EXPECT_NE(std::find(horn.begin(), horn.end(), InputSource::Of(engine::GamepadButton::Y)), horn.end())
        << "the controller's button stays";
    EXPECT_EQ(Preferences().GetString(engine::InputBindings::PreferenceKey("Horn")),
              engine::InputBindings::Format(horn));
    const auto row =
        std::find_if(ControlsScreen::Rows().begin(), ControlsScreen::Rows().end(),
                     [](const ControlsScreen::Row& r) { return std::string(r.action) == "Horn"; });
    // The position of the row is also the index into bindingTexts, so the two lists must keep the
    // same order.
    const auto index = static_cast<std::size_t>(row - ControlsScreen::Rows().begin());
    // A result of 0 from rfind means the text starts with "J, ". The comma shows that another
    // source, the controller's, follows the new key.
    EXPECT_EQ(screen->bindingTexts[index].Get()->GetText().rfind("J, ", 0), 0u);

    // The next start reads the player's choice.
    engine::InputBindings fresh;
    kestrova::InstallControlBindings(fresh, &Preferences());
    EXPECT_EQ(*fresh.Find("Horn"), horn);
}

TEST_F(ControlsScreenTest, EscapeCancelsAndIsNeverBound) {
    const std::vector<InputSource> before = Sources("Gas");
    ASSERT_TRUE(screen->StartChange("Gas"));
    Input().PressKey(engine::Key::Escape);
    RunFrames(1);
    EXPECT_TRUE(screen->Changing().empty());
    EXPECT_EQ(Sources("Gas"), before);
    // Cancelling writes nothing, not even the old binding, so the action has no stored choice
    // afterwards.
    EXPECT_FALSE(Preferences().HasKey(engine::InputBindings::PreferenceKey("Gas")));
}

TEST_F(ControlsScreenTest, AWheelsPedalRestingAtOneEndIsHeldOncePressedPastHalfway) {
    // The resting value has to be in place before the change starts, so that the later move to
    // -0.9 can be told from a pedal that simply rests at one end.
    Input().SetJoystickAxis(2, 1.0f); // a pedal let go reads +1 on many wheels
    RunFrames(1);
    ASSERT_TRUE(screen->StartChange("Brake"));
    Input().SetJoystickAxis(2, -0.9f);
    RunFrames(1);
    const InputSource bound = Sources("Brake").front();
    EXPECT_EQ(bound.kind, InputSource::Kind::JoystickAxis);
    EXPECT_EQ(bound.code, 2);
    EXPECT_EQ(bound.direction, -1);
    Input().SetJoystickAxis(2, 1.0f);
    RunFrames(1);
    EXPECT_FALSE(engine::Input::ActionHeld("Brake"));
    // The pedal travels from +1 to -1, a way of 2. At -0.2 it has gone 1.2 of that, or 60 %, and
    // counts as held although it is barely past the axis's middle.
    Input().SetJoystickAxis(2, -0.2f);
    RunFrames(1);
    EXPECT_TRUE(engine::Input::ActionHeld("Brake"));

    screen->ResetAll();
    EXPECT_EQ(Sources("Brake"), *GetEngine().Bindings().DefaultOf("Brake"));
}

} // namespace
