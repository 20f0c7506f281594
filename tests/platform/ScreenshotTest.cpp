/** @file ScreenshotTest.cpp The window's frame as a PNG: its pixels read back where they were drawn, and a
 * write that cannot finish reported without leaving a cut-off file. */
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/render/Screenshot.h"
#include "tests/platform/PlatformTestKit.h"
#include "tests/support/TempFolder.h"

namespace {

using engine::Screenshot;
using Screenshots = kestrova::test::PlatformTest;

// One byte per channel, so a pixel decoded from the PNG can be compared exactly, through the
// defaulted ==, with the colour that was drawn.
struct Rgb {
    std::uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};

// Fills a rectangle given in framebuffer pixels from the bottom left.
void Fill(int x, int y, int width, int height, Rgb colour) {
    // The scissor box confines glClear, which otherwise fills the whole framebuffer; it is
    // switched off again at the end so that later clears are not cut to this rectangle.
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, width, height);
    glClearColor(colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

TEST_F(Screenshots, APngHoldsThePixelsTopRowFirst) {
    const int width = kWidth;
    const int height = kHeight;
    const Rgb background{10, 20, 30};
    const Rgb bottomLeft{250, 0, 0};
    const Rgb topRight{0, 200, 100};
    // The background covers everything, so it has to be drawn before the two blocks.
    Fill(0, 0, width, height, background);
    Fill(0, 0, 40, 30, bottomLeft);
    Fill(width - 50, height - 20, 50, 20, topRight);
    glFinish();

    engine::test::TempFolder folder;
    const std::string path = folder.File("shot.png");
    ASSERT_TRUE(Screenshot::Capture(path, width, height));
    EXPECT_FALSE(std::filesystem::exists(path + ".partial"));

    int readWidth = 0;
    int readHeight = 0;
    int channels = 0;
    // The final 3 makes stb deliver three bytes a pixel whatever the file stores, which the index
    // in the lambda below relies on.
    stbi_uc* pixels = stbi_load(path.c_str(), &readWidth, &readHeight, &channels, 3);
    ASSERT_NE(pixels, nullptr) << stbi_failure_reason();
    ASSERT_EQ(readWidth, width);
    ASSERT_EQ(readHeight, height);
    // Image rows from the top: the framebuffer's bottom left is the image's last row.
    auto at = [&](int x, int rowFromTop) {
        // For x 39 in row 450 of a 640 wide image this is (450 * 640 + 39) * 3 = 864117.
        const std::size_t i = (static_cast<std::size_t>(rowFromTop) * static_cast<std::size_t>(width) +
                               static_cast<std::size_t>(x)) *
                              3;
        return Rgb{pixels[i], pixels[i + 1], pixels[i + 2]};
    };
    struct Row {
        const char* where;
        int x, rowFromTop;
        Rgb expected;
    };
    // Both blocks are sampled at their edges and one row beyond. The bottom left block is 30 high,
    // so it fills rows 450 to 479 and row 449 is background; the top right one fills rows 0 to 19
    // and row 20 is background. An image written upside down fails at the corners.
    const Row rows[] = {
        {"bottom left corner", 0, height - 1, bottomLeft},
        {"inside the bottom left block", 39, height - 30, bottomLeft},
        {"just above it", 0, height - 31, background},
        {"top right corner", width - 1, 0, topRight},
        {"inside the top right block", width - 50, 19, topRight},
        {"just below it", width - 1, 20, background},
        {"the middle", width / 2, height / 2, background},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(at(row.x, row.rowFromTop), row.expected) << row.where;
    }
    stbi_image_free(pixels);
}

TEST_F(Screenshots, AWriteThatCannotFinishIsReportedAndLeavesNothingBehind) {
    engine::test::TempFolder folder;
    // 64 * 64 * 3 = 12288 bytes fit a 64 by 64 picture exactly; the 64 by 65 one asked for below
    // needs 12480.
    const std::vector<std::uint8_t> pixels(static_cast<std::size_t>(64) * 64 * 3, 128);
    EXPECT_FALSE(Screenshot::WritePng(folder.File("no such folder/shot.png"), 64, 64, pixels));
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "no such folder"), 1);
    EXPECT_FALSE(Screenshot::WritePng(folder.File("short.png"), 64, 65, pixels)) << "too few bytes";
    EXPECT_FALSE(std::filesystem::exists(folder.File("short.png")));

    // A disk that fills up part way: the process may write no file past 100 bytes.
    const std::string full = folder.File("full.png");
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Writing past the limit raises SIGXFSZ, which ends the process by default. Ignored, it turns
    // into an ordinary write error that WritePng can report, so this comes before the limit is
    // lowered.
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Only the soft limit drops; the hard one stays, so the process may raise it again afterwards.
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::vector<std::uint8_t> noisy(pixels.size());
    for (std::size_t i = 0; i < noisy.size(); ++i) {
        // The product is shifted and then cut to its low byte: i = 1 gives 7919 >> 3 = 989, stored
        // as 221, and i = 2 gives 1979, stored as 187.
        noisy[i] = static_cast<std::uint8_t>(i * 7919u >> 3); // does not compress to under 100 bytes
    }
    const bool written = Screenshot::WritePng(full, 64, 64, noisy);
    // The limit holds for the whole process, so it is lifted before the checks and before the last
    // write, and only then does the signal get its old handler back.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(written);
    EXPECT_FALSE(std::filesystem::exists(full));
    EXPECT_FALSE(std::filesystem::exists(full + ".partial"));
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "full.png"), 1);

    // Success with the same path and pixels shows that the limit caused the failure above.
    EXPECT_TRUE(Screenshot::WritePng(full, 64, 64, noisy)) << "the same write with room";
}

} // namespace
