/** @file InputAndChanceTest.cpp Input edges across frames, and the seeded generator. */
#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "engine/runtime/Input.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/Time.h"
#include "tests/support/EngineTest.h"

namespace {

using engine::Key;

using InputEdges = testing_support::EngineTest;

// Feeds keys, pointers, gamepad and joystick input into the engine and checks what a game reads
// after the next frame. The fixture's Input() is the feeding side, while the static calls on
// engine::Input are the reading side, and RunFrames carries events from one to the other. Held
// states last until they change, while pressed and released flags show for a single frame. The
// seeded random generator and the scaled clock are checked here as well.
TEST_F(InputEdges, PressHoldAndReleaseShowOnTheFramesAfterTheyWereFed) {
    struct Step {
        const char* feed; // "press", "release", "tap" (press and release before one frame) or ""
        bool held, pressed, released;
    };
    // The steps share one key and build on each other, so their order matters. A tap reports
    // pressed and released together without ever being held, and the last release, with no press
    // before it, reports nothing.
    const Step steps[] = {
        {"press", true, true, false},  {"", true, false, false},      {"release", false, false, true},
        {"", false, false, false},     {"tap", false, true, true},    {"", false, false, false},
        {"release", false, false, false},
    };
    for (const Step& step : steps) {
        std::string feed = step.feed;
        if (feed == "press" || feed == "tap") {
            Input().PressKey(Key::Back);
        }
        if (feed == "release" || feed == "tap") {
            Input().ReleaseKey(Key::Back);
        }
        RunFrames(1);
        EXPECT_EQ(engine::Input::KeyHeld(Key::Back), step.held) << feed;
        EXPECT_EQ(engine::Input::KeyPressed(Key::Back), step.pressed) << feed;
        EXPECT_EQ(engine::Input::KeyReleased(Key::Back), step.released) << feed;
    }
}

TEST_F(InputEdges, PointersFollowPressMoveAndRelease) {
    Input().PressPointer(3, {10.0f, 20.0f});
    RunFrames(1);
    ASSERT_EQ(engine::Input::Pointers().size(), 1u);
    EXPECT_TRUE(engine::Input::Pointers()[0].pressedThisFrame);
    EXPECT_TRUE(engine::Input::AnyPointerPressed());
    Input().MovePointer(3, {15.0f, 25.0f});
    RunFrames(1);
    EXPECT_FALSE(engine::Input::Pointers()[0].pressedThisFrame);
    EXPECT_FLOAT_EQ(engine::Input::Pointers()[0].position.x, 15.0f);
    // The press position stays where the pointer went down while the position follows the move, so
    // a drag distance can be taken from the two.
    EXPECT_FLOAT_EQ(engine::Input::Pointers()[0].pressPosition.x, 10.0f);
    Input().ReleasePointer(3, {16.0f, 25.0f});
    RunFrames(1);
    ASSERT_EQ(engine::Input::Pointers().size(), 1u) << "a released pointer is seen for one frame";
    EXPECT_TRUE(engine::Input::Pointers()[0].releasedThisFrame);
    RunFrames(1);
    EXPECT_TRUE(engine::Input::Pointers().empty());
}

TEST(RandomGenerator, SameSeedSameRunAndDrawsStayInRange) {
    engine::RandomGenerator a(42);
    engine::RandomGenerator b(42);
    engine::RandomGenerator c(43);
    bool differs = false;
    for (int i = 0; i < 1000; ++i) {
        float x = a.Range(-2.0f, 3.0f);
        EXPECT_EQ(x, b.Range(-2.0f, 3.0f));
        // The compound assignment evaluates its right side even when differs is already true, so c
        // draws once per turn, like a and b.
        differs |= x != c.Range(-2.0f, 3.0f);
        EXPECT_GE(x, -2.0f);
        EXPECT_LE(x, 3.0f);
    }
    EXPECT_TRUE(differs);

    std::set<int> seen;
    // The generator goes on from its 1000 earlier draws. With seven possible values, 2000 draws
    // leave practically no chance of missing one.
    for (int i = 0; i < 2000; ++i) {
        // Integer ranges leave out the upper bound, unlike the float checks above, which accept
        // it. Here the values are -3 to 3.
        int value = a.Range(-3, 4);
        EXPECT_GE(value, -3);
        EXPECT_LT(value, 4) << "the top of an integer range is never drawn";
        seen.insert(value);
        float unit = a.Value();
        EXPECT_GE(unit, 0.0f);
        EXPECT_LE(unit, 1.0f);
        engine::Vector3 point = a.InsideUnitSphere();
        EXPECT_LE(point.SqrMagnitude(), 1.0f);
    }
    EXPECT_EQ(seen.size(), 7u) << "every value of [-3, 4) comes up";
    // An empty or reversed integer range gives back its first argument.
    EXPECT_EQ(a.Range(5, 5), 5);
    EXPECT_EQ(a.Range(5, 2), 5);
}

TEST_F(InputEdges, EngineGeneratorIsSeededFromTheSettings) {
    // This has to be the first draw from the engine's generator in the test, since it is compared
    // with the first draw of a fresh one. Code that draws a number during startup would break the
    // match.
    float first = engine::Random::Value();
    engine::RandomGenerator same(kSeed);
    EXPECT_EQ(first, same.Value());
}

TEST_F(InputEdges, TimeScaleScalesFrameTimeButNotUnscaledTime) {
    engine::Time::SetScale(0.5f);
    // Ten frames of 0.1 s make 1.0 s unscaled and, at half scale, 0.5 s of game time with a delta
    // of 0.05.
    RunFrames(10, 0.1f);
    EXPECT_NEAR(engine::Time::SinceStart(), 0.5f, 1e-4f);
    EXPECT_NEAR(engine::Time::UnscaledSinceStart(), 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(engine::Time::Delta(), 0.05f);
    EXPECT_EQ(engine::Time::FrameCount(), 10);
    // A hitch counts as at most a third of a second.
    RunFrames(1, 5.0f);
    EXPECT_NEAR(engine::Time::UnscaledDelta(), 1.0f / 3.0f, 1e-5f);
}

} // namespace

namespace {

using engine::GamepadAxis;
using engine::GamepadButton;

TEST_F(InputEdges, LosingFocusReleasesWhatIsHeldAndDropsPressesNotYetSeen) {
    Input().PressKey(Key::W);
    Input().PressPointer(0, {10.0f, 10.0f});
    Input().SetGamepadButton(GamepadButton::A, true);
    Input().SetGamepadAxis(GamepadAxis::RightTrigger, 0.8f);
    // This frame lets the game see the presses, which makes them held. What is fed after it and
    // before the focus loss is still unseen.
    RunFrames(1);
    ASSERT_TRUE(engine::Input::KeyHeld(Key::W));
    ASSERT_TRUE(Input().GamepadButtonHeld(GamepadButton::A));
    // A finger goes down and the pointer moves just before the window loses the focus.
    Input().PressPointer(1, {50.0f, 50.0f});
    // The move arrives in the same frame as the focus loss and still counts: pointer 0 is released
    // at (12, 14), not at (10, 10).
    Input().MovePointer(0, {12.0f, 14.0f});
    Input().LoseFocus();
    RunFrames(1);
    EXPECT_TRUE(engine::Input::FocusLostThisFrame());
    EXPECT_FALSE(engine::Input::KeyHeld(Key::W));
    EXPECT_TRUE(engine::Input::KeyReleased(Key::W));
    EXPECT_FALSE(Input().GamepadButtonHeld(GamepadButton::A));
    EXPECT_EQ(Input().GamepadAxisValue(GamepadAxis::RightTrigger), 0.0f);
    EXPECT_EQ(Input().FindPointer(1), nullptr) << "a press the game never saw is not pressed and released";
    const engine::Pointer* mouse = Input().FindPointer(0);
    ASSERT_NE(mouse, nullptr);
    EXPECT_FALSE(mouse->held);
    EXPECT_TRUE(mouse->releasedThisFrame);
    EXPECT_EQ(mouse->position, (engine::Vector2{12.0f, 14.0f})) << "released where it was last seen";
    // The lost flag, like the gained one below, belongs to the one frame that follows the event.
    RunFrames(1);
    EXPECT_FALSE(engine::Input::FocusLostThisFrame());
    Input().GainFocus();
    RunFrames(1);
    EXPECT_TRUE(engine::Input::FocusGainedThisFrame());
}

TEST_F(InputEdges, ControllerLevelsBecomeHeldAndPressedAndAxesStayInRange) {
    struct Row {
        const char* name;
        GamepadAxis axis;
        float fed;
        float read;
    };
    // Sticks are limited to -1 to 1 and triggers to 0 to 1, and a value that is not a number reads
    // as 0. Limiting gives exact bounds, so the values can be compared without a tolerance.
    const Row rows[] = {
        {"a stick in range", GamepadAxis::LeftX, -0.5f, -0.5f},
        {"a stick past its end", GamepadAxis::LeftX, -3.0f, -1.0f},
        {"a trigger below rest", GamepadAxis::RightTrigger, -0.5f, 0.0f},
        {"a trigger past its end", GamepadAxis::LeftTrigger, 2.0f, 1.0f},
        {"not a number", GamepadAxis::RightY, std::numeric_limits<float>::quiet_NaN(), 0.0f},
    };
    for (const Row& row : rows) {
        Input().SetGamepadAxis(row.axis, row.fed);
        RunFrames(1);
        EXPECT_EQ(Input().GamepadAxisValue(row.axis), row.read) << row.name;
    }
    Input().SetGamepadButton(GamepadButton::Start, true);
    Input().SetJoystickButton(3, true);
    RunFrames(1);
    EXPECT_TRUE(Input().GamepadButtonPressed(GamepadButton::Start));
    EXPECT_TRUE(Input().JoystickButtonPressed(3));
    RunFrames(1);
    EXPECT_TRUE(Input().GamepadButtonHeld(GamepadButton::Start)) << "a level stays until it changes";
    EXPECT_FALSE(Input().GamepadButtonPressed(GamepadButton::Start));
    // Numbers outside the joystick's range read as not held and as zero, so callers need no check
    // of their own.
    EXPECT_FALSE(Input().JoystickButtonHeld(99));
    EXPECT_EQ(Input().JoystickAxisValue(-1), 0.0f);
}

} // namespace
