/** @file CityTextures.cpp The bands are painted pixel by pixel from a hash of the pixel's place, so the
 * images are the same on every run and every machine. */
#include "app/art/CityTextures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Mathf.h"
#include "engine/media/Texture.h"

namespace kestrova::art {

using engine::Color;

namespace {

// Paints the city's atlas and its grass tile in memory and tells callers where each band lies.
// Paint walks the atlas pixel by pixel and asks PainterFor for a colour, which hands over to one
// function per kind; those build their patterns from integer tests on x and y plus the noise of
// Hash, Random01 and Noise. The y they get counts from the foot of the band, not of the atlas.
// Paint and BandOf both place a band by its enumerator's number, so the two agree only while that
// rule is the same in both. Shared keeps one painted set for the whole program.
std::uint32_t Hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
    std::uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    // The shifts bring high bits down, which matters because Random01 keeps only the low 16.
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

// Both ends are reachable: 0 gives 0.0 and 0xffff gives 1.0.
float Random01(int x, int y, std::uint32_t seed) {
    return static_cast<float>(Hash(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), seed) &
                              0xffffu) /
           65535.0f;
}

// Smooth noise on a lattice of `cell` pixels that wraps every `wrapX` pixels across, so a band tiles along u.
float Noise(int x, int y, int cell, int wrapX, std::uint32_t seed) {
    // With 256 pixels and cells of 32 there are 8 columns, and column 8 reads column 0 again,
    // which closes the seam. The floor of 1 keeps the modulo from dividing by zero when a cell is
    // wider than the image. Rows do not wrap.
    const int cellsX = std::max(1, wrapX / cell);
    const int ix = x / cell;
    const int iy = y / cell;
    const float fx = static_cast<float>(x % cell) / static_cast<float>(cell);
    const float fy = static_cast<float>(y % cell) / static_cast<float>(cell);
    const auto at = [&](int cx, int cy) { return Random01(cx % cellsX, cy, seed); };
    // Smoothstep weights flatten at the lattice points, so cell edges do not show as creases: 0.25
    // becomes about 0.156, and 0.5 stays 0.5.
    const float sx = fx * fx * (3.0f - 2.0f * fx);
    const float sy = fy * fy * (3.0f - 2.0f * fy);
    const float bottom = engine::Mathf::Lerp(at(ix, iy), at(ix + 1, iy), sx);
    const float top = engine::Mathf::Lerp(at(ix, iy + 1), at(ix + 1, iy + 1), sx);
    return engine::Mathf::Lerp(bottom, top, sy);
}

Color Grey(float value) {
    return {value, value, value, 1.0f};
}

// The clamp means painters may pass a sum slightly outside 0..1 without leaving the range between
// the two colours.
Color Mix(const Color& a, const Color& b, float t) {
    return a + (b - a) * engine::Mathf::Clamp01(t);
}

// Window glass: darker below, catching the sky above.
Color GlassAt(float height01, float tint) {
    const Color low{0.16f, 0.21f, 0.28f, 1.0f};
    const Color high{0.42f, 0.52f, 0.62f, 1.0f};
    return Mix(low, high, height01 * 0.8f + tint * 0.2f);
}

using Painter = std::function<Color(int x, int y)>;

Color AsphaltAt(int x, int y) {
    // Grain differs per pixel while patches spread over 32 pixels; together the grey runs from
    // 0.24 to 0.35 before the faint blue tint.
    const float grain = Random01(x, y, 11) * 0.06f;
    const float patches = Noise(x, y, 32, CityTextures::kWidth, 12) * 0.05f;
    return Grey(0.24f + grain + patches) * Color{0.97f, 0.98f, 1.0f, 1.0f};
}

Color PavingAt(int x, int y) {
    // Slabs of half a turn along and a quarter of the width across.
    const bool joint = x % 128 < 2 || y % 16 == 0;
    // Dividing by the slab's size gives all its pixels the same random shade, so slabs differ from
    // each other as wholes.
    const float slab = Random01(x / 128, y / 16, 21) * 0.06f;
    return joint ? Grey(0.58f) : Grey(0.76f + slab + Random01(x, y, 22) * 0.03f);
}

Color ConcreteAt(int x, int y) {
    return Grey(0.80f + Random01(x, y, 31) * 0.05f + Noise(x, y, 16, CityTextures::kWidth, 32) * 0.04f);
}

Color BallastAt(int x, int y) {
    // Halving both coordinates makes each stone a block of 2 by 2 pixels.
    const float stones = Random01(x / 2, y / 2, 41);
    Color bed = Mix(Color{0.42f, 0.40f, 0.37f, 1.0f}, Color{0.62f, 0.59f, 0.55f, 1.0f}, stones);
    // Four sleepers a turn, each under the middle of the bed.
    const bool sleeper = x % 64 < 24 && y >= 10 && y < 54;
    // Sleepers replace the stones under them; each is 24 pixels wide with 40 of ballast before the
    // next.
    if (sleeper) {
        bed = Color{0.30f, 0.23f, 0.17f, 1.0f} * (0.9f + Random01(x, y, 42) * 0.2f);
    }
    return bed;
}

Color GravelAt(int x, int y) {
    return Grey(0.50f + Random01(x, y, 51) * 0.10f + Noise(x, y, 16, CityTextures::kWidth, 52) * 0.06f);
}

Color WallAt(int x, int y, std::uint32_t seed) {
    return Grey(0.90f + Random01(x, y, seed) * 0.04f);
}

// A floor of homes: the foot of the band is the floor, two bays of 128 pixels a turn.
Color FlatsAt(int x, int y) {
    const int bx = x % 128;
    // The tests run from special to general: floor line, sill, window, then bare wall for what is
    // left.
    if (y < 2) {
        return Grey(0.80f);
    }
    // The sill is 56 pixels wide under a window of 48, so it stands out 4 on each side.
    if (bx >= 36 && bx < 92 && y >= 14 && y < 18) {
        return Grey(0.84f);
    }
    if (bx >= 40 && bx < 88 && y >= 18 && y < 52) {
        // A border of 3 pixels, plus an upright at 63 and 64 and a crossbar at 38 and 39, which
        // split the window into four panes.
        const bool frame =
            bx < 43 || bx >= 85 || y < 21 || y >= 49 || (bx >= 63 && bx < 65) || (y >= 38 && y < 40);
        if (frame) {
            return Grey(0.96f);
        }
        // The window is 34 pixels high, so the first factor runs from 0 to just under 1. The tint
        // depends on the bay alone, so a window's panes match.
        return GlassAt(static_cast<float>(y - 18) / 34.0f, Random01(x / 128, 0, 61));
    }
    return WallAt(x, y, 62);
}

Color OfficesAt(int x, int y) {
    // Each 64-pixel column is a pier of 4 pixels, then glass, with an upright at 32.
    const int column = x % 64;
    if (y >= 16 && y < 58 && column >= 4) {
        if (column == 32 || column == 33) {
            return Grey(0.70f);
        }
        // The pane number x / 32 changes exactly at the pier and at the upright, so a change of
        // tint never falls in open glass.
        return GlassAt(static_cast<float>(y - 16) / 42.0f, Random01(x / 32, 1, 71)) * 0.95f;
    }
    return Grey(0.88f + Random01(x, y, 72) * 0.04f);
}

Color BrickAt(int x, int y) {
    const int row = y / 6;
    // Odd rows shift by half a brick, so joints do not line up: row 0 has them at x = 0 and 16,
    // row 1 at 8 and 24.
    const int shifted = x + (row % 2) * 8;
    const bool mortar = y % 6 == 0 || shifted % 16 == 0;
    if (mortar) {
        return Grey(0.97f);
    }
    return Grey(0.78f + Random01(shifted / 16, row, 81) * 0.12f);
}

Color OldWindowsAt(int x, int y) {
    const int bx = x % 128;
    // The middle lies between pixels 63 and 64, which gives them -0.5 and 0.5 and keeps the window
    // symmetric.
    const float dx = static_cast<float>(bx) - 63.5f;
    // Straight sides up to y = 40, then a half circle of radius 18 around that height. The frame
    // below is the same shape with radius 21.
    const bool inside =
        std::fabs(dx) < 18.0f && y >= 10 && (y < 40 || dx * dx + (y - 40.0f) * (y - 40.0f) < 18.0f * 18.0f);
    const bool frame =
        std::fabs(dx) < 21.0f && y >= 8 && (y < 40 || dx * dx + (y - 40.0f) * (y - 40.0f) < 21.0f * 21.0f);
    // The frame's shape also covers the glass, so the inside has to be tested first.
    if (inside) {
        return (std::fabs(dx) < 1.0f || y == 30) ? Grey(0.9f)
                                                 : GlassAt(static_cast<float>(y - 10) / 48.0f, 0.3f);
    }
    if (frame) {
        return Grey(0.98f);
    }
    return BrickAt(x, y);
}

// Two shops a turn: a door and a window under an awning, one red and one green.
Color ShopsAt(int x, int y) {
    const int sx = x % 128;
    // The first half of the turn is the red shop and the second the green one; sx places door and
    // window alike in both.
    const bool red = x < 128;
    if (y >= 48 && y < 58) {
        // Stripes are 12 pixels wide: sx 0 to 11 is coloured, 12 to 23 near white.
        const bool stripe = (sx / 12) % 2 == 0;
        const Color awning = red ? Color{0.80f, 0.16f, 0.14f, 1.0f} : Color{0.15f, 0.50f, 0.28f, 1.0f};
        // The awning's lower edge in shade.
        return (stripe ? awning : Grey(0.95f)) * (y < 50 ? 0.8f : 1.0f);
    }
    if (y >= 58) {
        return Grey(0.92f);
    }
    if (sx >= 8 && sx < 30 && y < 44) {
        const bool frame = sx < 10 || sx >= 28 || y >= 42;
        return frame ? Grey(0.3f) : Color{0.35f, 0.25f, 0.18f, 1.0f};
    }
    if (sx >= 36 && sx < 124 && y >= 6 && y < 44) {
        // Two pixels of frame all round and a single upright at 80, the middle of the window.
        const bool frame = sx < 38 || sx >= 122 || y < 8 || y >= 42 || sx == 80;
        if (frame) {
            return Grey(0.25f);
        }
        // Goods behind the glass: a lit interior with shapes in it.
        const float goods = Noise(x, y, 8, CityTextures::kWidth, 91);
        // Above y = 24 the noise counts for only 0.4, so the warm shapes gather in the lower part
        // and the rest stays cooler.
        return Mix(Color{0.55f, 0.60f, 0.62f, 1.0f}, Color{0.85f, 0.78f, 0.55f, 1.0f},
                   goods * (y < 24 ? 1.0f : 0.4f));
    }
    return Grey(0.88f);
}

Color GlassWallAt(int x, int y) {
    if (x % 32 < 2 || y % 32 < 2) {
        return Grey(0.78f);
    }
    // Height within the pane gives 0.6 of the mix and a random value per pane 0.4, so neighbouring
    // panes differ.
    return Mix(Color{0.30f, 0.42f, 0.52f, 1.0f}, Color{0.55f, 0.68f, 0.78f, 1.0f},
               static_cast<float>(y % 32) / 32.0f * 0.6f + Random01(x / 32, y / 32, 101) * 0.4f);
}

Color TilesAt(int x, int y) {
    const int row = y / 8;
    const int shifted = x + (row % 2) * 8;
    if (y % 8 == 0) {
        return Grey(0.55f);
    }
    // Each course brightens upwards from its dark joint, from about 0.77 to 0.88, before the
    // tile's own variation; that makes the rows look overlapped.
    const float shade = 0.75f + static_cast<float>(y % 8) / 8.0f * 0.15f;
    return Grey(shade + Random01(shifted / 16, row, 111) * 0.10f);
}

// wrap must be the width of the image being painted, 256 for the band and 128 for the lawn tile,
// or the clumps break at the seam.
Color GrassAt(int x, int y, int wrap) {
    const float blades = Random01(x, y, 121);
    const float clumps = Noise(x, y, 16, wrap, 122);
    return Mix(Color{0.26f, 0.45f, 0.20f, 1.0f}, Color{0.42f, 0.62f, 0.28f, 1.0f},
               blades * 0.5f + clumps * 0.5f);
}

Color WaterAt(int x, int y) {
    // Tripling y squeezes the noise to about a third of its height, which leaves ripples longer
    // than they are tall.
    const float ripple = Noise(x, y * 3, 16, CityTextures::kWidth, 131);
    return Mix(Color{0.12f, 0.28f, 0.42f, 1.0f}, Color{0.30f, 0.50f, 0.62f, 1.0f}, ripple);
}

Color StripesAt(int x, int /*y*/) {
    // Four stripes of 64 pixels make two red and white pairs a turn.
    return (x / 64) % 2 == 0 ? Color{0.85f, 0.10f, 0.10f, 1.0f} : Grey(0.96f);
}

Color PainterFor(CityTextures::Kind kind, int x, int y) {
    using K = CityTextures::Kind;
    switch (kind) {
    case K::Plain:
        return Color::White;
    case K::Asphalt:
        return AsphaltAt(x, y);
    case K::Paving:
        return PavingAt(x, y);
    case K::Concrete:
        return ConcreteAt(x, y);
    case K::Ballast:
        return BallastAt(x, y);
    case K::Gravel:
        return GravelAt(x, y);
    case K::Flats:
        return FlatsAt(x, y);
    case K::Offices:
        return OfficesAt(x, y);
    case K::OldWindows:
        return OldWindowsAt(x, y);
    case K::Shops:
        return ShopsAt(x, y);
    case K::Glass:
        return GlassWallAt(x, y);
    case K::Tiles:
        return TilesAt(x, y);
    case K::Grass:
        return GrassAt(x, y, CityTextures::kWidth);
    case K::Water:
        return WaterAt(x, y);
    case K::Stripes:
        return StripesAt(x, y);
    case K::Brick:
        return BrickAt(x, y);
    // Count is no band; it is listed so that the switch names all enumerators, and it ends in
    // white like Plain.
    case K::Count:
        break;
    }
    return Color::White;
}

// Clamped before the cast, since 1.02 would come to 260 and wrap to 4 in a byte.
std::uint8_t Byte(float channel) {
    return static_cast<std::uint8_t>(std::lround(engine::Mathf::Clamp01(channel) * 255.0f));
}

void Put(std::vector<std::uint8_t>& pixels, std::size_t at, const Color& color) {
    pixels[at] = Byte(color.r);
    pixels[at + 1] = Byte(color.g);
    pixels[at + 2] = Byte(color.b);
    pixels[at + 3] = 255;
}

} // namespace

Band CityTextures::BandOf(Kind kind) {
    // The metres a turn covers where the band has a natural size; the callers give their own elsewhere.
    float period = 4.0f;
    switch (kind) {
    case Kind::Flats:
    case Kind::OldWindows:
        // The facade bands hold two bays, so a turn is 7 metres; changing kBayWidth keeps windows
        // in step with it.
        period = 2.0f * kBayWidth;
        break;
    case Kind::Offices:
    case Kind::Glass:
        period = 6.0f;
        break;
    case Kind::Shops:
        period = 10.0f;
        break;
    case Kind::Paving:
        period = 3.0f;
        break;
    case Kind::Ballast:
        period = 2.6f;
        break;
    case Kind::Stripes:
        period = 1.2f;
        break;
    default:
        break;
    }
    return BandOf(kind, period);
}

Band CityTextures::BandOf(Kind kind, float period) {
    // Two pixels in from each edge, so that filtering stays inside the band.
    const float row = static_cast<float>(static_cast<int>(kind) * kBandHeight);
    // For Paving, number 2 of 16, the band starts at row 128 of 1024, so v runs from 130/1024 to
    // 190/1024.
    return {(row + 2.0f) / static_cast<float>(kHeight),
            (row + kBandHeight - 2.0f) / static_cast<float>(kHeight), period};
}

CityTextures CityTextures::Paint() {
    CityTextures made;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kWidth) * kHeight * 4);
    for (int band = 0; band < static_cast<int>(Kind::Count); ++band) {
        for (int y = 0; y < kBandHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                // Four bytes a pixel, rows one after another; the band's number times 64 gives its
                // first row, the same row BandOf computes.
                const auto at = (static_cast<std::size_t>(band * kBandHeight + y) * kWidth + x) * 4;
                Put(pixels, at, PainterFor(static_cast<Kind>(band), x, y));
            }
        }
    }
    made.atlas = engine::Texture::Create("City atlas", kWidth, kHeight);
    (void)made.atlas->SetPixels(kWidth, kHeight, std::move(pixels));

    std::vector<std::uint8_t> lawn(static_cast<std::size_t>(kGrassSize) * kGrassSize * 4);
    // The noise does not wrap in y, so two stretches of it are blended. Row 0 is purely noise row
    // 128000, and row 127 is almost purely row 127999, the one just before it, so the tile's top
    // edge runs on into its foot.
    for (int y = 0; y < kGrassSize; ++y) {
        for (int x = 0; x < kGrassSize; ++x) {
            // Wrapping both ways: the lattice noise wraps across, and rows are painted from a wrapped copy.
            Put(lawn, (static_cast<std::size_t>(y) * kGrassSize + x) * 4,
                Mix(GrassAt(x, y + 1000 * kGrassSize, kGrassSize),
                    GrassAt(x, y + 999 * kGrassSize, kGrassSize), static_cast<float>(y) / kGrassSize));
        }
    }
    made.grass = engine::Texture::Create("City grass", kGrassSize, kGrassSize);
    (void)made.grass->SetPixels(kGrassSize, kGrassSize, std::move(lawn));
    return made;
}

const CityTextures& CityTextures::Shared() {
    // A local static is painted once, on the first call, even if several threads arrive together.
    static const CityTextures shared = Paint();
    return shared;
}

} // namespace kestrova::art
