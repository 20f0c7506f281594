/** @file InputBindingsTest.cpp Named actions held by keys, buttons and axes past a threshold, and their
 * stored records read back, damaged ones falling back to the default. */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/runtime/Input.h"
#include "engine/runtime/InputBindings.h"
#include "tests/support/EngineTest.h"

namespace {

using engine::GamepadAxis;
using engine::GamepadButton;
using engine::InputBindings;
using engine::InputSource;
using engine::Key;

// Binds named actions to keys, buttons and axes, then checks how they are held, how they are
// stored as text and how a new source is captured. SetUp registers defaults for three actions, and
// the tests feed input and run a frame before asking for an action's state. Records pass through
// Format and Parse, while Load and Save move them between the bindings and the preferences. An
// action needs its default registered before Load, because that is what it falls back to.
class Bindings : public testing_support::EngineTest {
protected:
    // An axis source takes a direction of 1 or -1 and a threshold measured along that direction.
    // Left is held once LeftX goes below -0.5, and Gas once the right trigger passes 0.2.
    void SetUp() override {
        engine::InputBindings& bindings = GetEngine().Bindings();
        bindings.SetDefault("Gas", {InputSource::Of(Key::Up), InputSource::Of(Key::W),
                                    InputSource::Of(GamepadAxis::RightTrigger, 1, 0.2f),
                                    InputSource::JoystickAxis(2, -1, 0.5f)});
        bindings.SetDefault("Left",
                            {InputSource::Of(Key::Left), InputSource::Of(GamepadAxis::LeftX, -1, 0.5f),
                             InputSource::Of(GamepadButton::DPadLeft)});
        bindings.SetDefault("Horn", {InputSource::Of(Key::H), InputSource::JoystickButton(4)});
    }
};

TEST_F(Bindings, AnActionIsHeldByAnyOfItsSourcesAndPressedWhenItGoesDown) {
    Input().SetGamepadAxis(GamepadAxis::LeftX, -0.3f);
    RunFrames(1);
    EXPECT_FALSE(engine::Input::ActionHeld("Left")) << "a stick inside its threshold";
    // Counted in the source's direction, -0.7 is 0.7 and passes 0.5, while the earlier -0.3 gave
    // only 0.3.
    Input().SetGamepadAxis(GamepadAxis::LeftX, -0.7f);
    RunFrames(1);
    EXPECT_TRUE(engine::Input::ActionHeld("Left"));
    EXPECT_TRUE(engine::Input::ActionPressed("Left")) << "the stick crossed its threshold this frame";
    Input().SetGamepadAxis(GamepadAxis::LeftX, -0.9f);
    // The key is a new press, but the action was already down because of the stick. Pressed
    // describes the action as a whole and not its separate sources.
    Input().PressKey(Key::Left);
    RunFrames(1);
    EXPECT_TRUE(engine::Input::ActionHeld("Left"));
    EXPECT_FALSE(engine::Input::ActionPressed("Left")) << "a second source on an action already held";
    EXPECT_FALSE(engine::Input::ActionHeld("Gas"));

    // In the direction of Left this is -0.9, so with the key released as well no source is left to
    // hold the action.
    Input().SetGamepadAxis(GamepadAxis::LeftX, 0.9f); // the other way
    Input().ReleaseKey(Key::Left);
    Input().SetGamepadAxis(GamepadAxis::RightTrigger, 0.25f);
    Input().SetJoystickButton(4, true);
    RunFrames(1);
    EXPECT_FALSE(engine::Input::ActionHeld("Left"));
    EXPECT_TRUE(engine::Input::ActionHeld("Gas"));
    EXPECT_TRUE(engine::Input::ActionPressed("Horn"));
    // A pedal on a plain joystick that rests at +1 and goes to -1 as it is pushed.
    Input().SetJoystickAxis(2, -0.8f);
    RunFrames(1);
    EXPECT_TRUE(engine::Input::ActionHeld("Gas"));
    // An action that was never registered reads as not held and not pressed, and raises no error.
    EXPECT_FALSE(engine::Input::ActionHeld("Unknown"));
    EXPECT_FALSE(engine::Input::ActionPressed("Unknown"));

    // A tap fed between two frames is a press, held or not.
    Input().SetJoystickButton(4, false);
    // Lets the joystick button's release through first, so that the action is up and the tap
    // counts as a new press.
    RunFrames(1);
    Input().PressKey(Key::H);
    Input().ReleaseKey(Key::H);
    RunFrames(1);
    EXPECT_TRUE(engine::Input::ActionPressed("Horn"));
}

TEST_F(Bindings, RecordsRoundTripEverySourceKind) {
    // The thresholds fit in two decimals because that is all a record keeps. A value such as 0.333
    // would be read back as 0.33 and the comparison below would fail.
    const std::vector<InputSource> sources = {
        InputSource::Of(Key::Space),
        InputSource::Of(Key::Digit7),
        InputSource::Of(Key::F11),
        InputSource::Of(GamepadButton::RightShoulder),
        InputSource::Of(GamepadAxis::LeftTrigger, 1, 0.25f),
        InputSource::Of(GamepadAxis::LeftY, -1, 0.5f),
        InputSource::JoystickButton(31),
        InputSource::JoystickAxis(0, -1, 0.0f),
    };
    const std::string record = InputBindings::Format(sources);
    // The sign after an axis name is its direction and the number is the threshold, so LeftY with
    // -1 and 0.5 becomes LeftY-0.50. The sign is written even for a threshold of zero, or the
    // direction would be lost.
    EXPECT_EQ(record,
              "key:Space, key:7, key:F11, pad:RightShoulder, padaxis:LeftTrigger+0.25, padaxis:LeftY-0.50, "
              "joy:31, joyaxis:0-0.00");
    const auto read = InputBindings::Parse(record);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, sources);
    EXPECT_EQ(InputBindings::Parse("")->size(), 0u) << "an empty record leaves the action unbound";
    EXPECT_EQ(InputBindings::Parse(" key:W ,key:Up")->size(), 2u) << "spaces around a part";
    // Goes through the whole key enumeration, so a key added without a name that can be written
    // and read back fails here with its number.
    for (int key = 0; key < static_cast<int>(Key::Count); ++key) {
        const auto one = InputBindings::Parse(InputBindings::Format(InputSource::Of(static_cast<Key>(key))));
        ASSERT_TRUE(one.has_value()) << key;
        EXPECT_EQ(one->front().code, key);
    }
}

TEST_F(Bindings, ADamagedRecordLogsOneLineAndThatActionKeepsItsDefault) {
    // The records cover unknown names and prefixes, missing parts, stray commas, numbers with
    // trailing letters, indexes out of range and unusable thresholds. Joystick button 31 is read
    // back in the test above, so 32 is the first one refused.
    const std::vector<const char*> damaged = {
        "key:Banana",
        "key:",
        "pad:Z",
        "joy:32",
        "joy:-1",
        "joy:1x",
        "padaxis:LeftX",
        "padaxis:LeftX+2",
        "padaxis:LeftX+nan",
        "joyaxis:8+0.5",
        "joyaxis:+0.5",
        "key:W,",
        "key:W,,key:S",
        "W",
        "mouse:1",
        "padaxis:Nope-0.5",
    };
    for (const char* record : damaged) {
        EXPECT_FALSE(InputBindings::Parse(record).has_value()) << record;
    }
    // One character over the length limit.
    EXPECT_FALSE(InputBindings::Parse(std::string(InputBindings::kMaxRecordLength + 1, ' ')).has_value());
    std::string tooMany;
    // The loop runs up to and including the limit, which makes one source too many.
    for (std::size_t i = 0; i <= InputBindings::kMaxSources; ++i) {
        tooMany += (i == 0 ? "" : ",") + std::string("key:A");
    }
    EXPECT_FALSE(InputBindings::Parse(tooMany).has_value());

    // Stored: Gas damaged, Left re-bound to D alone, Horn cleared by the player.
    Preferences().SetString(InputBindings::PreferenceKey("Gas"), "key:W, pad:Nothing");
    Preferences().SetString(InputBindings::PreferenceKey("Left"), "key:D");
    Preferences().SetString(InputBindings::PreferenceKey("Horn"), "");
    engine::InputBindings& bindings = GetEngine().Bindings();
    bindings.Load(Preferences());
    EXPECT_EQ(*bindings.Find("Gas"), *bindings.DefaultOf("Gas"));
    EXPECT_EQ(*bindings.Find("Left"), std::vector<InputSource>{InputSource::Of(Key::D)});
    EXPECT_TRUE(bindings.Find("Horn")->empty());
    // One warning in total, and it names Gas: the other two stored records load without a message.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "binding of Gas"), 1);

    // A re-binding saved and read by a fresh set of bindings.
    bindings.Set("Gas", {InputSource::Of(GamepadButton::A)});
    bindings.Save(Preferences(), "Gas");
    // A separate set with a different default, so finding button A after Load can only come from
    // the saved record.
    engine::InputBindings fresh;
    fresh.SetDefault("Gas", {InputSource::Of(Key::Up)});
    fresh.Load(Preferences());
    EXPECT_EQ(*fresh.Find("Gas"), std::vector<InputSource>{InputSource::Of(GamepadButton::A)});
    // The default registered on this set comes back, untouched by the binding that was loaded over
    // it.
    fresh.ResetToDefault("Gas");
    EXPECT_EQ(*fresh.Find("Gas"), std::vector<InputSource>{InputSource::Of(Key::Up)});
}

} // namespace

namespace {

using RebindingCapture = testing_support::EngineTest;

TEST_F(RebindingCapture, TheFirstThingPressedThisFrameIsTheNewSource) {
    struct Row {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*feed)(engine::InputState&);
        std::optional<InputSource> expected;
        const char* shown;
    };
    // A captured axis gets a threshold of 0.5 and the direction it was pushed in, not the value it
    // had: the trigger at 0.9 and the wheel at -0.7 are both stored with 0.5. A stick at -0.3 is
    // not taken for a choice.
    const Row rows[] = {
        {"nothing", [](engine::InputState&) {}, std::nullopt, ""},
        {"a key", [](engine::InputState& in) { in.PressKey(Key::J); }, InputSource::Of(Key::J), "J"},
        {"a pad button", [](engine::InputState& in) { in.SetGamepadButton(GamepadButton::Y, true); },
         InputSource::Of(GamepadButton::Y), "Pad Y"},
        {"a trigger past half",
         [](engine::InputState& in) { in.SetGamepadAxis(GamepadAxis::LeftTrigger, 0.9f); },
         InputSource::Of(GamepadAxis::LeftTrigger, 1, 0.5f), "Pad LeftTrigger"},
        {"a stick pushed a little",
         [](engine::InputState& in) { in.SetGamepadAxis(GamepadAxis::LeftX, -0.3f); }, std::nullopt, ""},
        {"a wheel turned left", [](engine::InputState& in) { in.SetJoystickAxis(0, -0.7f); },
         InputSource::JoystickAxis(0, -1, 0.5f), "Wheel axis 0 -"},
    };
    for (const Row& row : rows) {
        row.feed(Input());
        RunFrames(1);
        const std::optional<InputSource> got = InputBindings::FirstPressed(Input());
        EXPECT_EQ(got, row.expected) << row.name;
        if (got) {
            EXPECT_EQ(InputBindings::Describe(*got), row.shown) << row.name;
        }
        // Let go of everything before the next row, and let a frame see it.
        Input().ReleaseEverything();
        // The first frame shows the releases and the second clears those one-frame flags, so
        // nothing from this row reaches the next capture.
        RunFrames(2);
    }
}

} // namespace
