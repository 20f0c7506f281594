/** @file VehicleTexturesTest.cpp The generated images: letters that read the right way up and unmirrored,
 * a dial whose numbers stand where the needle points for them, a route sign that fits its text. */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "app/art/SignPainter.h"
#include "app/art/VehicleTextures.h"
#include "engine/math/Mathf.h"
#include "engine/media/Texture.h"

namespace {

using kestrova::art::SignPainter;

bool Inked(const engine::Color& pixel) {
    return pixel.r + pixel.g + pixel.b > 1.5f;
}

// An "L" at four pixels to the dot over black: its stem on the left from top to bottom, its foot along the
// bottom, nothing in the top right; and the texture holds the image's top row as its last row.
TEST(SignPainter, LettersReadUprightAndUnmirroredInTheImageAndInTheTexture) {
    SignPainter painter(40, 40, {0.0f, 0.0f, 0.0f, 1.0f});
    const float width = painter.Text("L", 20.0f, 20.0f, 4.0f, engine::Color::White);
    EXPECT_FLOAT_EQ(width, SignPainter::TextWidth("L", 4.0f));
    // The letter's box: 20 wide, 28 tall, centred, so its top-left dot covers (10..14, 6..10).
    struct Case {
        const char* what;
        int x;
        int y;
        bool inked;
    };
    const Case cases[] = {
        {"stem, top", 12, 8, true},
        {"stem, bottom", 12, 32, true},
        {"foot, right end", 28, 32, true},
        {"top right is empty", 28, 8, false},
        {"middle right is empty", 28, 20, false},
        {"outside the letter", 3, 3, false},
    };
    const std::shared_ptr<engine::Texture> texture = painter.ToTexture("L");
    for (const Case& c : cases) {
        EXPECT_EQ(Inked(painter.Pixel(c.x, c.y)), c.inked) << c.what;
        EXPECT_EQ(Inked(texture->GetPixel(c.x, 39 - c.y)), c.inked) << c.what << ", in the texture";
    }
    // Lower case shows as capitals; a character the font lacks leaves its cell empty.
    SignPainter lower(40, 40, {0.0f, 0.0f, 0.0f, 1.0f});
    lower.Text("l", 20.0f, 20.0f, 4.0f, engine::Color::White);
    SignPainter unknown(40, 40, {0.0f, 0.0f, 0.0f, 1.0f});
    unknown.Text("#", 20.0f, 20.0f, 4.0f, engine::Color::White);
    for (const Case& c : cases) {
        EXPECT_EQ(Inked(lower.Pixel(c.x, c.y)), c.inked) << c.what << ", lower case";
        EXPECT_FALSE(Inked(unknown.Pixel(c.x, c.y))) << c.what << ", unknown character";
    }
}

// The needle points straight up at half the top speed and sweeps kGaugeSweepDegrees either way: the dial's
// ticks must stand on that sweep and nowhere in the gap at the bottom.
TEST(VehicleTextures, TheDialsTicksStandWhereTheNeedlePointsForTheirSpeeds) {
    const float top = 100.0f;
    const std::shared_ptr<engine::Texture> dial = kestrova::art::GaugeDial(top);
    ASSERT_TRUE(dial->HasPixels());
    const int size = dial->Width();
    const auto inkAt = [&](float degreesFromUp, float radiusFraction) {
        const float radians = degreesFromUp * engine::Mathf::Deg2Rad;
        const float r = radiusFraction * static_cast<float>(size) * 0.5f;
        // Texture rows go bottom up: up on the dial is +y here.
        const int x = static_cast<int>(std::lround(size * 0.5f + std::sin(radians) * r));
        const int y = static_cast<int>(std::lround(size * 0.5f + std::cos(radians) * r));
        return Inked(dial->GetPixel(x, y));
    };
    for (const float kmh : {0.0f, 20.0f, 50.0f, 80.0f, 100.0f}) {
        const float degrees =
            -kestrova::art::kGaugeSweepDegrees + 2.0f * kestrova::art::kGaugeSweepDegrees * kmh / top;
        EXPECT_TRUE(inkAt(degrees, 0.8f)) << kmh << " km/h has its tick";
    }
    EXPECT_FALSE(inkAt(180.0f, 0.8f)) << "no tick in the gap under the hub";
    EXPECT_FALSE(inkAt(-kestrova::art::kGaugeSweepDegrees - 12.0f, 0.8f)) << "none before 0 km/h";
}

TEST(VehicleTextures, ARouteSignFitsLongAndShortTextsInsideItself) {
    for (const std::string text : {"12", "CITY 12", "LONG HAUL 18 TO THE STATION AND BACK"}) {
        const std::shared_ptr<engine::Texture> sign = kestrova::art::DestinationSign(text);
        int lit = 0;
        bool edgeLit = false;
        for (int y = 0; y < sign->Height(); ++y) {
            for (int x = 0; x < sign->Width(); ++x) {
                const engine::Color pixel = sign->GetPixel(x, y);
                if (pixel.r > 0.5f) {
                    ++lit;
                    edgeLit = edgeLit || x < 4 || x >= sign->Width() - 4;
                }
            }
        }
        EXPECT_GT(lit, 50) << text;
        EXPECT_FALSE(edgeLit) << text << ": the letters stay off the sign's edges";
    }
}

} // namespace
