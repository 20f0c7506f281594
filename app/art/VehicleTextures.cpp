/** @file VehicleTextures.cpp */
#include "app/art/VehicleTextures.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/art/SignPainter.h"
#include "engine/math/Mathf.h"
#include "engine/media/Texture.h"

namespace kestrova::art {

namespace {

using engine::Color;

// Paints the vehicles' small images in code. Each function fills a SignPainter canvas from back to
// front, later shapes covering earlier ones, and turns it into a texture at the end. The dial and
// the destination sign are painted anew on each call, while the taxi sign is painted once and
// shared.
constexpr Color kDialFace{0.04f, 0.045f, 0.05f, 1.0f};
constexpr Color kDialInk{0.96f, 0.96f, 0.94f, 1.0f};
constexpr Color kDialBezel{0.55f, 0.56f, 0.58f, 1.0f};
constexpr Color kAmber{1.0f, 0.62f, 0.08f, 1.0f};

} // namespace

std::shared_ptr<engine::Texture> GaugeDial(float topKmh) {
    constexpr int kSize = 256;
    const float centre = kSize * 0.5f;
    SignPainter dial(kSize, kSize, {0.0f, 0.0f, 0.0f, 1.0f});
    dial.Disc(centre, centre, centre - 1.0f, kDialBezel);
    dial.Disc(centre, centre, centre - 9.0f, kDialFace);
    // A top speed of zero or less would break the division below, so the scale covers at least 10.
    const float top = std::max(topKmh, 10.0f);
    // The small addition keeps a rounding error from losing the last tick. A top of 95 gives 9
    // steps, so the ticks stop at 90, short of the sweep's end.
    const int steps = static_cast<int>(std::floor(top / 10.0f + 0.001f));
    for (int step = 0; step <= steps; ++step) {
        // With a top of 120, 30 km/h lands at -120 + 240 * 30 / 120 = -60 degrees, left of
        // straight up.
        const float kmh = static_cast<float>(step) * 10.0f;
        // Clockwise from straight up, in the image's own coordinates (y down).
        const float degrees = -kGaugeSweepDegrees + 2.0f * kGaugeSweepDegrees * kmh / top;
        const float radians = degrees * engine::Mathf::Deg2Rad;
        const float sx = std::sin(radians);
        const float sy = -std::cos(radians);
        const bool major = step % 2 == 0;
        const float outer = centre - 16.0f;
        // Ticks end at radius 112 and start at 90 or 100; the numbers sit further in, at 68.
        const float inner = outer - (major ? 22.0f : 12.0f);
        dial.Line(centre + sx * inner, centre + sy * inner, centre + sx * outer, centre + sy * outer,
                  major ? 6.0f : 3.5f, kDialInk);
        if (major) {
            const float at = inner - 22.0f;
            dial.Text(std::to_string(static_cast<int>(kmh)), centre + sx * at, centre + sy * at, 3.0f,
                      kDialInk);
        }
    }
    dial.Text("KM/H", centre, centre + 58.0f, 2.4f, {0.75f, 0.75f, 0.72f, 1.0f});
    dial.Disc(centre, centre, 13.0f, {0.25f, 0.25f, 0.27f, 1.0f});
    return dial.ToTexture("Speed Gauge Dial");
}

std::shared_ptr<engine::Texture> DestinationSign(const std::string& text) {
    constexpr int kWidth = 512;
    constexpr int kHeight = 64;
    SignPainter sign(kWidth, kHeight, {0.02f, 0.02f, 0.02f, 1.0f});
    // Leaves 12 pixels free at each end. A text 100 wide at scale 1 gets 4.88, while one 50 wide
    // would get 9.76 and is held to 7. The inner limit avoids dividing by zero for an empty text.
    const float fit = (kWidth - 24.0f) / std::max(SignPainter::TextWidth(text, 1.0f), 1.0f);
    // As large as fits, up to the sign's height.
    const float scale = std::min(fit, 7.0f);
    sign.DotText(text, kWidth * 0.5f, kHeight * 0.5f, scale, kAmber);
    return sign.ToTexture("Destination Sign " + text);
}

std::shared_ptr<engine::Texture> TaxiSign() {
    // Made on the first call and kept until the program ends, so callers share one texture and a
    // change to it would show on every taxi.
    static const std::shared_ptr<engine::Texture> made = [] {
        SignPainter sign(128, 48, {1.0f, 0.86f, 0.25f, 1.0f});
        sign.Rect(0.0f, 0.0f, 128.0f, 3.0f, {0.1f, 0.1f, 0.1f, 1.0f});
        sign.Rect(0.0f, 45.0f, 128.0f, 48.0f, {0.1f, 0.1f, 0.1f, 1.0f});
        sign.Text("TAXI", 64.0f, 24.0f, 4.5f, {0.08f, 0.08f, 0.08f, 1.0f});
        return sign.ToTexture("Taxi Sign");
    }();
    return made;
}

} // namespace kestrova::art
