/** @file SdlWindowTest.cpp The game's window: its context and size, full screen on F11, and a clear error
 * where no window can be made. */
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/GameIcon.h"
#include "engine/runtime/CaptureLogSink.h"
#include "engine/runtime/Log.h"
#include "tests/platform/PlatformTestKit.h"

namespace {

using engine::Vector2;
using Window = kestrova::test::PlatformTest;

TEST_F(Window, OpensA33CoreContextWithADepthBufferAndNoMultisampling) {
    GLint major = 0;
    GLint minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    // Version 3.3 becomes 33 and 4.6 becomes 46, so a newer context than the one asked for passes
    // too.
    EXPECT_GE(major * 10 + minor, 33);
    int depth = 0;
    // Starting from -1 means that the 0 expected below has to come from the query.
    int samples = -1;
    SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth);
    SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &samples);
    EXPECT_GE(depth, 24);
    EXPECT_EQ(samples, 0);
    EXPECT_EQ(window.DrawableSize(), (Vector2{kWidth, kHeight}));
    // A point's position from the top left, in window points, is a pixel from the bottom left.
    EXPECT_EQ(window.ToDrawable(0.0f, 0.0f), (Vector2{0.0f, kHeight}));
    // Window and drawable are both 640 by 480 here, so only the direction of y changes: 80 down
    // from the top is 400 up from the bottom.
    EXPECT_EQ(window.ToDrawable(100.0f, 80.0f), (Vector2{100.0f, kHeight - 80.0f}));
}

TEST_F(Window, F11TogglesFullScreen) {
    ASSERT_FALSE(window.Fullscreen());
    PushKey(true, SDL_SCANCODE_F11);
    const engine::SdlEventPump::Result result = Frame();
    PushKey(false, SDL_SCANCODE_F11);
    Frame();
    // The pump's result tells whether the press switched the mode. A driver that cannot switch
    // skips the rest, after the key has been released.
    if (!result.fullscreen) {
        GTEST_SKIP() << "this video driver has no full screen";
    }
    EXPECT_TRUE(window.Fullscreen());
    EXPECT_TRUE(engine::Input::KeyPressed(engine::Key::F11) || engine::Input::KeyReleased(engine::Key::F11));
    PushKey(true, SDL_SCANCODE_F11);
    // The result reports a switch, not the state: it is true here as well, though the window has
    // just left full screen.
    EXPECT_TRUE(Frame().fullscreen);
    EXPECT_FALSE(window.Fullscreen());
}

TEST_F(Window, TakesTheGamesIconAndKeepsTheDefaultForAPictureOfTheWrongSize) {
    log.Clear(); // what the opening said
    EXPECT_TRUE(window.SetIcon(kestrova::DrawGameIcon(64), 64));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
    // A picture needs size * size * 4 bytes, 16384 for 64. The first two rows are one row of 64
    // pixels short and over. The last two have a matching byte count, as 0 * 0 * 4 = 0 and -2 * -2
    // * 4 = 16, so a comparison of lengths alone would let them through.
    const struct {
        const char* what;
        std::vector<unsigned char> pixels;
        int size;
    } wrong[] = {
        {"fewer bytes than the size says", std::vector<unsigned char>(63 * 64 * 4), 64},
        {"more bytes than the size says", std::vector<unsigned char>(65 * 64 * 4), 64},
        {"no pixels", {}, 0},
        {"a negative size", std::vector<unsigned char>(16), -2},
    };
    for (const auto& c : wrong) {
        EXPECT_FALSE(window.SetIcon(c.pixels, c.size)) << c.what;
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "the default is kept"), 4);
}

TEST(WindowWithoutVideo, FailsWithAClearErrorTheGameCanShow) {
    // There is no fixture in this test, so it attaches a log sink of its own. The sink is a local
    // and has to be removed before it goes out of scope.
    engine::CaptureLogSink log;
    engine::Log::AddSink(&log);
    const char* before = SDL_getenv("SDL_VIDEODRIVER");
    // Copied, because the pointer from SDL_getenv may not survive the change of the variable
    // below.
    const std::string saved = before != nullptr ? before : "";
    SDL_setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    engine::SdlWindow window;
    engine::SdlWindow::Options options;
    options.hidden = true;
    const bool opened = window.Open(options);
    // The driver name is put back before anything is checked, since later tests in the same
    // process open windows too. A variable that was not set is removed again.
    if (saved.empty()) {
        unsetenv("SDL_VIDEODRIVER");
    } else {
        SDL_setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    }
    engine::Log::RemoveSink(&log);
    EXPECT_FALSE(opened);
    EXPECT_FALSE(window.IsOpen());
    EXPECT_NE(window.Error().find("no video output"), std::string::npos) << window.Error();
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Window: no video output"), 1);
    // A window that never opened has a size of zero, not the size in its options.
    EXPECT_EQ(window.DrawableSize(), (Vector2{0.0f, 0.0f}));
    window.Swap(); // harmless on a window that is not open
}

} // namespace

namespace {

TEST(WindowPoints, AreScaledToDrawablePixelsFromTheBottomLeft) {
    struct Row {
        const char* name;
        Vector2 points, pixels, at, expected;
    };
    // The sizes are passed in, so other pixel densities are covered without a display. In the
    // fractional row the scale is 1500 / 1000 = 1.5: x 10 becomes 15, and y 10 becomes 750 - 15 =
    // 735. With no size there is nothing to divide by, and the point comes back unscaled and
    // unflipped.
    const Row rows[] = {
        {"one pixel a point, top left", {800, 600}, {800, 600}, {0, 0}, {0, 600}},
        {"one pixel a point, bottom right", {800, 600}, {800, 600}, {800, 600}, {800, 0}},
        {"a high-density screen, two pixels a point", {800, 600}, {1600, 1200}, {100, 50}, {200, 1100}},
        {"a fractional scale", {1000, 500}, {1500, 750}, {10, 10}, {15, 735}},
        {"no size yet: taken as it comes", {0, 0}, {0, 0}, {5, 6}, {5, 6}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(engine::SdlWindow::ToDrawable(row.at.x, row.at.y, row.points, row.pixels), row.expected)
            << row.name;
    }
}

} // namespace
