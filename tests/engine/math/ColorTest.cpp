/** @file ColorTest.cpp Colour blending: Lerp clamping and channel-wise tinting. */
#include <gtest/gtest.h>

#include "tests/engine/math/MathTestSupport.h"

namespace engine {
namespace {

// The factor is held to 0..1, so 2 gives the end colour and -1 the start.
TEST(ColorTest, LerpClampsEveryChannelIncludingAlpha) {
    EXPECT_EQ(Color::Lerp(Color::Black, Color::White, 0.5f), (Color{0.5f, 0.5f, 0.5f, 1.0f}));
    EXPECT_EQ(Color::Lerp(Color::Clear, Color::Red, 0.25f), (Color{0.25f, 0, 0, 0.25f}));
    EXPECT_EQ(Color::Lerp(Color::Red, Color::Blue, 2.0f), Color::Blue);
    EXPECT_EQ(Color::Lerp(Color::Red, Color::Blue, -1.0f), Color::Red);
    // Without the clamp the step from black to gray is taken twice: 0 + 2 * 0.5 = 1, with alpha 1
    // at both ends.
    EXPECT_EQ(Color::LerpUnclamped(Color::Black, Color::Gray, 2.0f), Color::White);
}

TEST(ColorTest, ArithmeticIsChannelWiseAndAlphaDefaultsToOpaque) {
    EXPECT_EQ(Color(0.2f, 0.4f, 0.6f).a, 1.0f);
    EXPECT_EQ(Color::Yellow * Color(0.5f, 0.25f, 1.0f, 0.5f), (Color{0.5f, 0.25f, 0.0f, 0.5f}));
    // Sums are not clamped: two opaque colours add up to an alpha of 2.
    EXPECT_EQ(Color::Red + Color::Green, (Color{1, 1, 0, 2}));
    EXPECT_EQ(Color::White * 0.5f, (Color{0.5f, 0.5f, 0.5f, 0.5f}));
}

} // namespace
} // namespace engine
