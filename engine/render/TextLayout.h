/** @file TextLayout.h Places the glyphs of a UTF-8 string in a rectangle: lines, word wrap, alignment. */
#pragma once

#include <string_view>
#include <vector>

#include "engine/media/Rect.h"
#include "engine/media/TextAnchor.h"

namespace engine {

class FontAtlas;

// Works in whatever units the box is in (canvas units for interface text, world units for a 3D text), Y up;
// `size` is the font's height in those units. Lines break at "\n" and, when wrapping, before a word that
// would cross the box's right edge (a word longer than the whole width is broken where it crosses). The
// block is aligned inside the box by the anchor; text taller than the box overflows it evenly about the
// anchor's edge, as a label does. Invalid UTF-8 shows as U+FFFD.
//
// Keeps its buffers from one call to the next, so laying out the same texts every frame allocates nothing.
class TextLayout {
public:
    struct PlacedGlyph {
        Rect quad;
        Rect uv;
        // Where the glyph's outline lies (empty for a space).
        Rect ink;
    };

    void Lay(FontAtlas& font, std::string_view utf8, float size, const Rect& box, TextAnchor anchor,
             bool wrap);
    // Lays an interface text wrapped in its box at `scale` times its own size (1 to 2, the player's text
    // size), brought back step by step toward its own size wherever the larger text would break into more
    // lines than at its own size (a caption would break inside a word) or reach out of its box. At its own
    // size a text is laid as it is, whether it fits or not: the screen was laid out for that.
    void LayScaled(FontAtlas& font, std::string_view utf8, float ownSize, float scale, const Rect& box,
                   TextAnchor anchor);
    const std::vector<PlacedGlyph>& Glyphs() const { return glyphs_; }
    // The box around every glyph's outline; empty (zero size at the box's anchor) for text without ink.
    Rect InkBounds() const;
    int LineCount() const { return static_cast<int>(lines_.size()); }

private:
    struct Line {
        std::size_t begin = 0;
        std::size_t end = 0;
    };
    float Measure(FontAtlas& font, std::size_t begin, std::size_t end, float size) const;

    std::vector<char32_t> codepoints_;
    std::vector<Line> lines_;
    std::vector<PlacedGlyph> glyphs_;
};

} // namespace engine
