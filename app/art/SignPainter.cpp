/** @file SignPainter.cpp */
#include "app/art/SignPainter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "engine/media/Texture.h"

namespace kestrova::art {

namespace {

// Paints signs on the CPU into a canvas of float RGBA pixels and turns the result into a texture.
// Each shape hands Shade a bounding box and a function giving how much of a pixel it covers, and
// Shade blends the colour in, so later calls paint over earlier ones. Text is looked up in the
// glyph table and drawn dot by dot with those same shapes. Coordinates are in pixels with y
// growing downward; ToTexture turns the rows over as it copies them out and leaves the canvas as
// it was.
struct Glyph {
    char character;
    // Seven rows, top first; the five low bits of each are its dots, the highest bit the left one.
    std::array<std::uint8_t, 7> rows;
};

// Our own 5 x 7 letters: digits, capitals and the few signs a dial, a plate or a route needs.
constexpr Glyph kGlyphs[] = {
    {'0', {0b01110, 0b10001, 0b10011, 0b10101, 0b11001, 0b10001, 0b01110}},
    {'1', {0b00100, 0b01100, 0b00100, 0b00100, 0b00100, 0b00100, 0b01110}},
    {'2', {0b01110, 0b10001, 0b00001, 0b00010, 0b00100, 0b01000, 0b11111}},
    {'3', {0b11111, 0b00010, 0b00100, 0b00010, 0b00001, 0b10001, 0b01110}},
    {'4', {0b00010, 0b00110, 0b01010, 0b10010, 0b11111, 0b00010, 0b00010}},
    {'5', {0b11111, 0b10000, 0b11110, 0b00001, 0b00001, 0b10001, 0b01110}},
    {'6', {0b00110, 0b01000, 0b10000, 0b11110, 0b10001, 0b10001, 0b01110}},
    {'7', {0b11111, 0b00001, 0b00010, 0b00100, 0b01000, 0b01000, 0b01000}},
    {'8', {0b01110, 0b10001, 0b10001, 0b01110, 0b10001, 0b10001, 0b01110}},
    {'9', {0b01110, 0b10001, 0b10001, 0b01111, 0b00001, 0b00010, 0b01100}},
    {'A', {0b01110, 0b10001, 0b10001, 0b11111, 0b10001, 0b10001, 0b10001}},
    {'B', {0b11110, 0b10001, 0b10001, 0b11110, 0b10001, 0b10001, 0b11110}},
    {'C', {0b01110, 0b10001, 0b10000, 0b10000, 0b10000, 0b10001, 0b01110}},
    {'D', {0b11100, 0b10010, 0b10001, 0b10001, 0b10001, 0b10010, 0b11100}},
    {'E', {0b11111, 0b10000, 0b10000, 0b11110, 0b10000, 0b10000, 0b11111}},
    {'F', {0b11111, 0b10000, 0b10000, 0b11110, 0b10000, 0b10000, 0b10000}},
    {'G', {0b01110, 0b10001, 0b10000, 0b10111, 0b10001, 0b10001, 0b01111}},
    {'H', {0b10001, 0b10001, 0b10001, 0b11111, 0b10001, 0b10001, 0b10001}},
    {'I', {0b01110, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100, 0b01110}},
    {'J', {0b00111, 0b00010, 0b00010, 0b00010, 0b00010, 0b10010, 0b01100}},
    {'K', {0b10001, 0b10010, 0b10100, 0b11000, 0b10100, 0b10010, 0b10001}},
    {'L', {0b10000, 0b10000, 0b10000, 0b10000, 0b10000, 0b10000, 0b11111}},
    {'M', {0b10001, 0b11011, 0b10101, 0b10101, 0b10001, 0b10001, 0b10001}},
    {'N', {0b10001, 0b10001, 0b11001, 0b10101, 0b10011, 0b10001, 0b10001}},
    {'O', {0b01110, 0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b01110}},
    {'P', {0b11110, 0b10001, 0b10001, 0b11110, 0b10000, 0b10000, 0b10000}},
    {'Q', {0b01110, 0b10001, 0b10001, 0b10001, 0b10101, 0b10010, 0b01101}},
    {'R', {0b11110, 0b10001, 0b10001, 0b11110, 0b10100, 0b10010, 0b10001}},
    {'S', {0b01111, 0b10000, 0b10000, 0b01110, 0b00001, 0b00001, 0b11110}},
    {'T', {0b11111, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100}},
    {'U', {0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b01110}},
    {'V', {0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b01010, 0b00100}},
    {'W', {0b10001, 0b10001, 0b10001, 0b10101, 0b10101, 0b10101, 0b01010}},
    {'X', {0b10001, 0b10001, 0b01010, 0b00100, 0b01010, 0b10001, 0b10001}},
    {'Y', {0b10001, 0b10001, 0b10001, 0b01010, 0b00100, 0b00100, 0b00100}},
    {'Z', {0b11111, 0b00001, 0b00010, 0b00100, 0b01000, 0b10000, 0b11111}},
    {'/', {0b00001, 0b00010, 0b00010, 0b00100, 0b01000, 0b01000, 0b10000}},
    {'-', {0b00000, 0b00000, 0b00000, 0b11111, 0b00000, 0b00000, 0b00000}},
    {'.', {0b00000, 0b00000, 0b00000, 0b00000, 0b00000, 0b01100, 0b01100}},
    {':', {0b00000, 0b01100, 0b01100, 0b00000, 0b01100, 0b01100, 0b00000}},
    {'\'', {0b00100, 0b00100, 0b01000, 0b00000, 0b00000, 0b00000, 0b00000}},
};

// The table holds capitals only, so small letters are folded onto them first. A character with no
// glyph, the space included, gives null, which Letters takes as a blank cell.
const Glyph* Find(char c) {
    if (c >= 'a' && c <= 'z') {
        c = static_cast<char>(c - 'a' + 'A');
    }
    for (const Glyph& glyph : kGlyphs) {
        if (glyph.character == c) {
            return &glyph;
        }
    }
    return nullptr;
}

// Turns a signed distance from a shape's edge, negative inside, into a soft edge one pixel wide:
// half a pixel inside gives 1, on the edge 0.5, half a pixel outside 0.
float Coverage(float distanceOutside) {
    return std::clamp(0.5f - distanceOutside, 0.0f, 1.0f);
}

} // namespace

// Sizes below 1 are raised to 1, so the canvas has at least one pixel. The buffer is sized from
// the clamped members, not the parameters, so both must be declared before pixels_ in the class.
SignPainter::SignPainter(int width, int height, const engine::Color& background)
    : width_(std::max(width, 1)), height_(std::max(height, 1)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4) {
    for (std::size_t i = 0; i < pixels_.size(); i += 4) {
        pixels_[i] = background.r;
        pixels_[i + 1] = background.g;
        pixels_[i + 2] = background.b;
        pixels_[i + 3] = background.a;
    }
}

template <typename CoverageAt>
void SignPainter::Shade(float x0, float y0, float x1, float y1, const engine::Color& color,
                        CoverageAt coverage) {
    // The box is widened by a pixel for the soft edge, then cut to the canvas: x from 10.2 to 12.7
    // visits columns 9 to 14. A shape wholly off the canvas leaves an empty range, and the loops
    // do nothing.
    const int left = std::max(0, static_cast<int>(std::floor(std::min(x0, x1))) - 1);
    const int right = std::min(width_ - 1, static_cast<int>(std::ceil(std::max(x0, x1))) + 1);
    const int top = std::max(0, static_cast<int>(std::floor(std::min(y0, y1))) - 1);
    const int bottom = std::min(height_ - 1, static_cast<int>(std::ceil(std::max(y0, y1))) + 1);
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            // Coverage is sampled at the pixel's centre, hence the half. The colour's alpha scales
            // it, so it acts as the paint's opacity.
            const float amount =
                coverage(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f) * color.a;
            if (amount <= 0.0f) {
                continue;
            }
            float* p = &pixels_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                                 static_cast<std::size_t>(x)) *
                                4];
            // Moves each channel part of the way to the new colour: 0.2 painted with 1.0 at an
            // amount of 0.5 becomes 0.6.
            p[0] += (color.r - p[0]) * amount;
            p[1] += (color.g - p[1]) * amount;
            p[2] += (color.b - p[2]) * amount;
            // Alpha heads for 1, not for color.a, which is already in the amount. Half-opaque
            // paint on a clear background thus gives 0.5, and a second coat 0.75.
            p[3] += (1.0f - p[3]) * amount;
        }
    }
}

// The corners may come in either order; they are sorted first, since the coverage below needs the
// low side first.
void SignPainter::Rect(float x0, float y0, float x1, float y1, const engine::Color& color) {
    const float lx = std::min(x0, x1);
    const float hx = std::max(x0, x1);
    const float ly = std::min(y0, y1);
    const float hy = std::max(y0, y1);
    Shade(lx, ly, hx, hy, color, [&](float px, float py) {
        // Distance to the nearer side plus a half: with the left side at 10.25, the pixel centred
        // on 10.5 gets 0.75, the share it really covers. Sides on whole pixels come out sharp,
        // with nothing spilling into the neighbours.
        const float cx = std::clamp(std::min(px - lx, hx - px) + 0.5f, 0.0f, 1.0f);
        const float cy = std::clamp(std::min(py - ly, hy - py) + 0.5f, 0.0f, 1.0f);
        return cx * cy;
    });
}

void SignPainter::Disc(float cx, float cy, float radius, const engine::Color& color) {
    Shade(cx - radius, cy - radius, cx + radius, cy + radius, color,
          [&](float px, float py) { return Coverage(std::hypot(px - cx, py - cy) - radius); });
}

// A pixel counts as far as it lies both within the outer circle and beyond the inner one, so the
// smaller coverage wins and both edges are soft.
void SignPainter::Ring(float cx, float cy, float inner, float outer, const engine::Color& color) {
    Shade(cx - outer, cy - outer, cx + outer, cy + outer, color, [&](float px, float py) {
        const float d = std::hypot(px - cx, py - cy);
        return std::min(Coverage(d - outer), Coverage(inner - d));
    });
}

// The ends are round and reach half the thickness past the given points, which is why the box is
// widened by that much.
void SignPainter::Line(float x0, float y0, float x1, float y1, float thickness, const engine::Color& color) {
    const float dx = x1 - x0;
    const float dy = y1 - y0;
    // The floor keeps the division below from being by zero when both ends coincide; the line then
    // becomes a disc.
    const float lengthSquared = std::max(dx * dx + dy * dy, 1e-6f);
    const float half = thickness * 0.5f;
    Shade(std::min(x0, x1) - half, std::min(y0, y1) - half, std::max(x0, x1) + half, std::max(y0, y1) + half,
          color, [&](float px, float py) {
              // The nearest point on the segment, as a fraction of its length. For a line from (0,
              // 0) to (10, 0), the point (13, 4) gives 1.3, held to 1, and so lies 5 from the end.
              const float t = std::clamp(((px - x0) * dx + (py - y0) * dy) / lengthSquared, 0.0f, 1.0f);
              return Coverage(std::hypot(px - (x0 + dx * t), py - (y0 + dy * t)) - half);
          });
}

// Counts a cell for every char, drawn or not, as Letters does, less the one-dot gap after the
// last. Empty text is caught first, or the width would be negative.
float SignPainter::TextWidth(std::string_view text, float scale) {
    return text.empty() ? 0.0f : (static_cast<float>(text.size()) * kCellWidth - 1.0f) * scale;
}

float SignPainter::Letters(std::string_view text, float cx, float cy, float scale, const engine::Color& color,
                           bool dots) {
    const float width = TextWidth(text, scale);
    const float left = cx - width * 0.5f;
    const float top = cy - kCellHeight * scale * 0.5f;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const Glyph* glyph = Find(text[i]);
        // The position comes from the index, so a skipped character still keeps its cell's room.
        if (glyph == nullptr) {
            continue;
        }
        const float x = left + static_cast<float>(i) * kCellWidth * scale;
        for (int row = 0; row < kCellHeight; ++row) {
            for (int column = 0; column < 5; ++column) {
                // The mask starts at the highest of the five bits and moves right with the column,
                // so a row of 0b10000 lights only the leftmost dot.
                if ((glyph->rows[static_cast<std::size_t>(row)] & (0b10000 >> column)) == 0) {
                    continue;
                }
                const float dx = x + static_cast<float>(column) * scale;
                const float dy = top + static_cast<float>(row) * scale;
                if (dots) {
                    // The radius stays under half a dot, so lamps stand apart: at a scale of 10
                    // each is 8.4 pixels across.
                    Disc(dx + scale * 0.5f, dy + scale * 0.5f, scale * 0.42f, color);
                } else {
                    // Full squares share their sides, so neighbouring dots join into solid
                    // strokes.
                    Rect(dx, dy, dx + scale, dy + scale, color);
                }
            }
        }
    }
    return width;
}

float SignPainter::Text(std::string_view text, float cx, float cy, float scale, const engine::Color& color) {
    return Letters(text, cx, cy, scale, color, false);
}

float SignPainter::DotText(std::string_view text, float cx, float cy, float scale,
                           const engine::Color& color) {
    return Letters(text, cx, cy, scale, color, true);
}

// Rows count from the top as painted, not as they lie in the texture. Off the canvas the answer is
// black.
engine::Color SignPainter::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return engine::Color::Black;
    }
    const float* p = &pixels_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                               static_cast<std::size_t>(x)) *
                              4];
    return {p[0], p[1], p[2], p[3]};
}

std::shared_ptr<engine::Texture> SignPainter::ToTexture(std::string name) const {
    std::vector<std::uint8_t> rgba(pixels_.size());
    const std::size_t row = static_cast<std::size_t>(width_) * 4;
    for (int y = 0; y < height_; ++y) {
        const std::size_t from = static_cast<std::size_t>(y) * row;
        // The top row goes last: in a canvas 4 high, row 0 lands in row 3.
        const std::size_t to = static_cast<std::size_t>(height_ - 1 - y) * row;
        for (std::size_t i = 0; i < row; ++i) {
            // Clamping comes before the conversion, so a channel beyond 0 to 1 can't wrap round in
            // the byte; 0.5 rounds to 128.
            rgba[to + i] =
                static_cast<std::uint8_t>(std::lround(std::clamp(pixels_[from + i], 0.0f, 1.0f) * 255.0f));
        }
    }
    auto texture = engine::Texture::Create(std::move(name), width_, height_);
    (void)texture->SetPixels(width_, height_, std::move(rgba));
    return texture;
}

} // namespace kestrova::art
