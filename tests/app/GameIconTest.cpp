/** @file GameIconTest.cpp The game's icon as a player sees it on a desktop: a yellow bus with its windows and
 * wheels on a blue tile with round corners, at every size the desktops ask for. */
#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "app/GameIcon.h"

namespace {

struct Pixel {
    int r, g, b, a;
};

// The pixel under a point of the unit square (y down), as the icon's own drawing places its parts.
Pixel At(const std::vector<unsigned char>& icon, int size, float x, float y) {
    const int px = static_cast<int>(x * static_cast<float>(size));
    const int py = static_cast<int>(y * static_cast<float>(size));
    const unsigned char* p = &icon[(static_cast<std::size_t>(py) * static_cast<std::size_t>(size) + px) * 4];
    return {p[0], p[1], p[2], p[3]};
}

TEST(GameIcon, ShowsAYellowBusWithWindowsAndWheelsOnABlueTileWithRoundCornersAtEverySize) {
    for (const int size : {16, 22, 48, 64, 256}) {
        SCOPED_TRACE(size);
        const std::vector<unsigned char> icon = kestrova::DrawGameIcon(size);
        ASSERT_EQ(icon.size(), static_cast<std::size_t>(size * size * 4));
        const bool detailed = size >= 32;
        const struct {
            const char* part;
            float x, y;
            bool (*looks)(const Pixel&);
        } parts[] = {
            {"the corner, outside the rounded tile", 0.005f, 0.005f, [](const Pixel& p) { return p.a == 0; }},
            {"the tile above the bus, blue", 0.5f, 0.14f,
             [](const Pixel& p) { return p.a == 255 && p.b > p.r + 60 && p.b > p.g; }},
            {"the body below the red band, yellow", 0.5f, 0.68f,
             [](const Pixel& p) { return p.a == 255 && p.r > 200 && p.g > 150 && p.b < 90; }},
            {"a window, pale blue", 0.32f, 0.44f,
             [](const Pixel& p) { return p.a == 255 && p.b > 200 && p.g > 180 && p.r < p.b; }},
            // A hub cap only where it is more than a pixel or two across.
            {detailed ? "a wheel's hub, grey" : "a wheel, dark", 0.26f, 0.75f,
             detailed ? [](const Pixel& p) { return p.a == 255 && p.r > 150 && p.b > 150; }
                      : [](const Pixel& p) { return p.a == 255 && p.r < 50 && p.g < 50 && p.b < 50; }},
        };
        for (const auto& part : parts) {
            const Pixel p = At(icon, size, part.x, part.y);
            EXPECT_TRUE(part.looks(p)) << part.part << ": " << p.r << " " << p.g << " " << p.b << " " << p.a;
        }
        // The tile's rounded edge is smoothed: some pixels there are neither clear nor opaque.
        int between = 0;
        for (int i = 0; i < size * size; ++i) {
            const unsigned char alpha = icon[static_cast<std::size_t>(i) * 4 + 3];
            between += alpha > 0 && alpha < 255 ? 1 : 0;
        }
        EXPECT_GT(between, 0);
    }
    EXPECT_TRUE(kestrova::DrawGameIcon(0).empty());
    EXPECT_TRUE(kestrova::DrawGameIcon(-3).empty());
}

} // namespace
