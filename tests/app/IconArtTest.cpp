/** @file IconArtTest.cpp The generated icons: the same pixels every time, each one its own shape, clear round
 * its edges, and the mirrored pairs mirrored. */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/IconArt.h"
#include "engine/media/Sprite.h"
#include "engine/media/Texture.h"
#include "tests/support/EngineTest.h"

namespace {

using kestrova::IconArt;
using Icon = IconArt::Icon;

constexpr int kSize = IconArt::kSize;

std::uint8_t AlphaAt(const std::vector<std::uint8_t>& rgba, int x, int y) {
    return rgba[static_cast<std::size_t>((y * kSize + x) * 4 + 3)];
}

std::vector<Icon> AllIcons() {
    std::vector<Icon> icons;
    for (int i = 0; i < IconArt::kIconCount; ++i) {
        icons.push_back(static_cast<Icon>(i));
    }
    return icons;
}

class IconArtTest : public testing_support::EngineTest {};

TEST_F(IconArtTest, EveryIconIsInkOfItsOwnShapeClearAtItsEdgesAndTheSameInEveryTextureMadeOfIt) {
    const std::vector<Icon> icons = AllIcons();
    for (const Icon icon : icons) {
        const std::string name(IconArt::Name(icon));
        SCOPED_TRACE(name);
        const std::vector<std::uint8_t>& pixels = IconArt::Pixels(icon);
        ASSERT_EQ(pixels.size(), static_cast<std::size_t>(kSize * kSize * 4));
        int inked = 0;
        int partly = 0;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                const std::uint8_t alpha = AlphaAt(pixels, x, y);
                inked += alpha > 128 ? 1 : 0;
                partly += alpha > 0 && alpha < 255 ? 1 : 0;
                const std::size_t at = static_cast<std::size_t>((y * kSize + x) * 4);
                EXPECT_TRUE(pixels[at] == 255 && pixels[at + 1] == 255 && pixels[at + 2] == 255)
                    << "white ink, so an image's colour tints it";
            }
            // A drawn shape never touches the texture's edge, where sampling would smear it.
            EXPECT_EQ(AlphaAt(pixels, 0, y), 0);
            EXPECT_EQ(AlphaAt(pixels, kSize - 1, y), 0);
            EXPECT_EQ(AlphaAt(pixels, y, 0), 0);
            EXPECT_EQ(AlphaAt(pixels, y, kSize - 1), 0);
        }
        const float share = static_cast<float>(inked) / static_cast<float>(kSize * kSize);
        EXPECT_GT(share, 0.08f) << "enough ink to read at a thumb's size";
        EXPECT_LT(share, 0.75f) << "a shape, not a filled square";
        EXPECT_GT(partly, kSize) << "smoothed edges";

        EXPECT_EQ(IconArt::Draw(icon), pixels) << "drawn again, the same pixels";
        // A texture made of it holds exactly these pixels.
        const auto sprite = IconArt::MakeSprite(icon);
        ASSERT_NE(sprite, nullptr);
        ASSERT_NE(sprite->GetTexture(), nullptr);
        EXPECT_EQ(sprite->GetTexture()->Width(), kSize);
        EXPECT_EQ(sprite->GetTexture()->Pixels(), pixels);
    }
    // No two icons alike: each differs from every other in a good share of its pixels.
    for (std::size_t a = 0; a < icons.size(); ++a) {
        for (std::size_t b = a + 1; b < icons.size(); ++b) {
            const auto& p = IconArt::Pixels(icons[a]);
            const auto& q = IconArt::Pixels(icons[b]);
            int differing = 0;
            for (int i = 3; i < kSize * kSize * 4; i += 4) {
                differing +=
                    (p[static_cast<std::size_t>(i)] > 128) != (q[static_cast<std::size_t>(i)] > 128) ? 1 : 0;
            }
            EXPECT_GT(differing, kSize * kSize / 20)
                << IconArt::Name(icons[a]) << " and " << IconArt::Name(icons[b]);
        }
    }
}

TEST_F(IconArtTest, TheSteeringArrowsAreEachOthersMirrorAndThePauseBarsAreSymmetric) {
    const auto& left = IconArt::Pixels(Icon::SteerLeft);
    const auto& right = IconArt::Pixels(Icon::SteerRight);
    const auto& pause = IconArt::Pixels(Icon::Pause);
    int leftInkOnTheLeft = 0;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            EXPECT_NEAR(AlphaAt(left, x, y), AlphaAt(right, kSize - 1 - x, y), 1) << x << ", " << y;
            EXPECT_NEAR(AlphaAt(pause, x, y), AlphaAt(pause, kSize - 1 - x, y), 1) << x << ", " << y;
            // The left arrow's point is on the left: its tip column has ink only there.
            if (x < kSize / 8 && AlphaAt(left, x, y) > 128) {
                ++leftInkOnTheLeft;
            }
        }
    }
    EXPECT_GT(leftInkOnTheLeft, 0) << "the left arrow points left";
}

} // namespace
