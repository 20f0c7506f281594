/** @file IconArtTest.cpp The generated icons: the same field every time, each one its own shape, clear of
 * its edges, smooth, and the mirrored pairs mirrored. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/IconArt.h"
#include "engine/media/DistanceShape.h"

namespace {

using kestrova::IconArt;
using Icon = IconArt::Icon;

constexpr int kSize = IconArt::kSize;
// Inside the outline: the field holds 128 on it.
constexpr int kOutline = 128;

int At(const std::vector<std::uint8_t>& field, int x, int y) {
    return field[static_cast<std::size_t>(y * kSize + x)];
}

std::vector<Icon> AllIcons() {
    std::vector<Icon> icons;
    for (int i = 0; i < IconArt::kIconCount; ++i) {
        icons.push_back(static_cast<Icon>(i));
    }
    return icons;
}

TEST(IconArt, EveryIconIsAShapeOfItsOwnClearOfItsEdgesWithASmoothFieldAndTheSameEveryTime) {
    const std::vector<Icon> icons = AllIcons();
    for (const Icon icon : icons) {
        SCOPED_TRACE(std::string(IconArt::Name(icon)));
        const std::vector<std::uint8_t>& field = IconArt::Field(icon);
        ASSERT_EQ(field.size(), static_cast<std::size_t>(kSize * kSize));
        EXPECT_EQ(IconArt::Draw(icon), field) << "drawn again, the same field";
        int inside = 0;
        int steepest = 0;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                inside += At(field, x, y) >= kOutline ? 1 : 0;
                if (x + 1 < kSize) {
                    steepest = std::max(steepest, std::abs(At(field, x + 1, y) - At(field, x, y)));
                }
            }
            // The outline never reaches the field's edge, where sampling would cut it.
            for (const int edge : {0, kSize - 1}) {
                EXPECT_LT(At(field, edge, y), kOutline);
                EXPECT_LT(At(field, y, edge), kOutline);
            }
        }
        const float share = static_cast<float>(inside) / static_cast<float>(kSize * kSize);
        EXPECT_GT(share, 0.08f) << "enough of a shape to read at a thumb's size";
        EXPECT_LT(share, 0.75f) << "a shape, not a filled square";
        // Across the outline the field falls by 128 over the spread, a little more where two parts meet: a
        // jump of more than twice that step is a broken field, which would draw a ragged edge.
        EXPECT_LE(steepest, static_cast<int>(2.0f * 128.0f / IconArt::kSpread) + 1);

        const auto shape = IconArt::Shape(icon);
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(shape->Size(), kSize);
        EXPECT_EQ(shape->Field(), field);
        EXPECT_EQ(IconArt::Shape(icon)->Id(), shape->Id()) << "one shape for the process";
    }
    // No two icons alike: each differs from every other in a good share of its texels.
    for (std::size_t a = 0; a < icons.size(); ++a) {
        for (std::size_t b = a + 1; b < icons.size(); ++b) {
            const auto& p = IconArt::Field(icons[a]);
            const auto& q = IconArt::Field(icons[b]);
            int differing = 0;
            for (std::size_t i = 0; i < p.size(); ++i) {
                differing += (p[i] >= kOutline) != (q[i] >= kOutline) ? 1 : 0;
            }
            EXPECT_GT(differing, kSize * kSize / 20)
                << IconArt::Name(icons[a]) << " and " << IconArt::Name(icons[b]);
        }
    }
}

TEST(IconArt, TheSteeringArrowsAreEachOthersMirrorAndThePauseBarsAreSymmetric) {
    const auto& left = IconArt::Field(Icon::SteerLeft);
    const auto& right = IconArt::Field(Icon::SteerRight);
    const auto& pause = IconArt::Field(Icon::Pause);
    // The head is the tall part: the column through its base holds far more of the shape than the shaft.
    std::vector<int> columnHeights(kSize, 0);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            EXPECT_NEAR(At(left, x, y), At(right, kSize - 1 - x, y), 1) << x << ", " << y;
            EXPECT_NEAR(At(pause, x, y), At(pause, kSize - 1 - x, y), 1) << x << ", " << y;
            columnHeights[static_cast<std::size_t>(x)] += At(left, x, y) >= kOutline ? 1 : 0;
        }
    }
    const auto tallest = std::max_element(columnHeights.begin(), columnHeights.end()) - columnHeights.begin();
    EXPECT_LT(tallest, kSize / 2) << "the left arrow's head is on the left";
    EXPECT_GT(columnHeights[static_cast<std::size_t>(tallest)], 2 * columnHeights[kSize * 3 / 4])
        << "a head much taller than the shaft";
}

} // namespace
