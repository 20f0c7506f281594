/** @file SignPainter.h Paints small generated images for the vehicles: dials, lit signs, plates; shapes with
 * soft edges and block letters of our own. */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"

namespace engine {
class Texture;
} // namespace engine

namespace kestrova::art {

// An RGBA image in memory, painted in pixel units with y down from the top row, as an image editor counts.
// Shapes blend over what is there with a half-pixel soft edge, so a dial's ticks stay clean when the
// renderer shrinks the image. ToTexture turns the rows to the engine's bottom-up order.
class SignPainter {
public:
    // Columns and rows of one letter cell, before scaling; a letter is 5 x 7 inside it.
    static constexpr int kCellWidth = 6;
    static constexpr int kCellHeight = 7;

    SignPainter(int width, int height, const engine::Color& background);

    int Width() const { return width_; }
    int Height() const { return height_; }

    void Rect(float x0, float y0, float x1, float y1, const engine::Color& color);
    void Disc(float cx, float cy, float radius, const engine::Color& color);
    // A ring between two radii.
    void Ring(float cx, float cy, float inner, float outer, const engine::Color& color);
    void Line(float x0, float y0, float x1, float y1, float thickness, const engine::Color& color);
    // Block letters, `scale` pixels to a letter's dot, centred on (cx, cy). Lower case shows as capitals and
    // a character the font lacks as a space. Returns the width drawn.
    float Text(std::string_view text, float cx, float cy, float scale, const engine::Color& color);
    // Each dot of the letters a round lamp, as a lit destination sign shows them.
    float DotText(std::string_view text, float cx, float cy, float scale, const engine::Color& color);
    static float TextWidth(std::string_view text, float scale);

    engine::Color Pixel(int x, int y) const;
    std::shared_ptr<engine::Texture> ToTexture(std::string name) const;

private:
    // Calls `coverage(px, py)` (0..1) for every pixel centre in the box and blends.
    template <typename Coverage>
    void Shade(float x0, float y0, float x1, float y1, const engine::Color& color, Coverage coverage);
    float Letters(std::string_view text, float cx, float cy, float scale, const engine::Color& color,
                  bool dots);

    int width_;
    int height_;
    std::vector<float> pixels_; // RGBA, 0..1, top row first
};

} // namespace kestrova::art
