/** @file TextLayout.cpp */
#include "engine/render/TextLayout.h"

#include <algorithm>
#include <limits>

#include "engine/render/FontAtlas.h"

namespace engine {

namespace {

// Turns a UTF-8 string into placed glyph rectangles in three stages, each kept in a member buffer:
// code points, line ranges that index them, then glyphs. Lay runs all three, and uses Measure both
// to carry a word over to a new line and to align finished lines. LayScaled calls Lay again and
// again with shrinking sizes and judges each try by LineCount and InkBounds. Each Lay replaces the
// result before it, so those queries describe the latest text alone.
constexpr char32_t kReplacement = 0xFFFD;

// Decodes into `out` (cleared first); overlong forms, surrogates and cut sequences become U+FFFD.
void Decode(std::string_view text, std::vector<char32_t>& out) {
    out.clear();
    std::size_t i = 0;
    while (i < text.size()) {
        // Where char is signed, a byte such as 0xC3 would be negative and pass the ASCII test
        // below.
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t value = 0;
        // The smallest code point that needs this many bytes. C0 80 decodes to 0, under the 0x80
        // of a two-byte form, and is refused as overlong.
        char32_t minimum = 0;
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            value = lead & 0x1Fu;
            minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            value = lead & 0x0Fu;
            minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            value = lead & 0x07u;
            minimum = 0x10000;
        } else {
            // A stray continuation byte, or one from 0xF8 up, costs one byte and one replacement.
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        std::size_t next = i + 1;
        bool good = true;
        for (int k = 0; k < extra; ++k, ++next) {
            if (next >= text.size() || (static_cast<unsigned char>(text[next]) & 0xC0) != 0x80) {
                good = false;
                break;
            }
            // Each continuation byte adds six bits: C3 A9 gives 3, then 3 * 64 + 0x29 = 0xE9.
            value = (value << 6) | (static_cast<unsigned char>(text[next]) & 0x3Fu);
        }
        if (!good || value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
            out.push_back(kReplacement);
            // A complete but forbidden sequence is skipped whole. A cut one resumes at the byte
            // that broke it, so E2 82 41 gives one U+FFFD and then the letter A.
            i = good ? next : std::max(next, i + 1);
            continue;
        }
        out.push_back(value);
        i = next;
    }
}

// Only these two offer a place to wrap and are trimmed when measuring; a no-break space counts as
// part of its word.
bool IsSpace(char32_t c) {
    return c == ' ' || c == '\t';
}

} // namespace

float TextLayout::Measure(FontAtlas& font, std::size_t begin, std::size_t end, float size) const {
    // Trailing spaces do not push an aligned line off centre.
    while (end > begin && IsSpace(codepoints_[end - 1])) {
        --end;
    }
    float width = 0.0f;
    int previous = 0;
    for (std::size_t i = begin; i < end; ++i) {
        const FontAtlas::Glyph& glyph = font.Find(codepoints_[i]);
        width += (glyph.advance + font.Kerning(previous, glyph.index)) * size;
        previous = glyph.index;
    }
    return width;
}

// Finds all the lines before placing any glyph, because the first baseline depends on how many
// there are. Empty text, an unloaded font or a size that is not above zero (NaN too) leaves no
// lines and no glyphs.
void TextLayout::Lay(FontAtlas& font, std::string_view utf8, float size, const Rect& box, TextAnchor anchor,
                     bool wrap) {
    glyphs_.clear();
    lines_.clear();
    Decode(utf8, codepoints_);
    if (codepoints_.empty() || !font.Loaded() || !(size > 0.0f)) {
        return;
    }
    const float maxWidth = wrap && box.width > 0.0f ? box.width : std::numeric_limits<float>::infinity();

    std::size_t lineStart = 0;
    // The largest value stands for no space yet on this line, since 0 is a real position.
    std::size_t lastSpace = std::numeric_limits<std::size_t>::max();
    float width = 0.0f;
    int previous = 0;
    for (std::size_t i = 0; i < codepoints_.size(); ++i) {
        const char32_t c = codepoints_[i];
        if (c == '\n') {
            // The break itself belongs to neither line. A text ending in one gets an empty last
            // line: "a\n" gives the ranges 0..1 and 2..2.
            lines_.push_back({lineStart, i});
            lineStart = i + 1;
            lastSpace = std::numeric_limits<std::size_t>::max();
            width = 0.0f;
            previous = 0;
            continue;
        }
        const FontAtlas::Glyph& glyph = font.Find(c);
        float advance = (glyph.advance + font.Kerning(previous, glyph.index)) * size;
        // A space may hang over the edge without causing a break. Needing i past lineStart leaves
        // at least one character on each wrapped line, however narrow the box.
        if (!IsSpace(c) && i > lineStart && width + advance > maxWidth) {
            // The space broken at is dropped: when the d of "ab cd" (i = 4) crosses the edge, the
            // lines become 0..2 and 3 onwards. Without a usable space the break comes right before
            // i.
            if (lastSpace != std::numeric_limits<std::size_t>::max() && lastSpace > lineStart) {
                lines_.push_back({lineStart, lastSpace});
                lineStart = lastSpace + 1;
            } else {
                lines_.push_back({lineStart, i});
                lineStart = i;
            }
            lastSpace = std::numeric_limits<std::size_t>::max();
            // The part of the carried word before i is already on the new line, here the c. The
            // kerning is then taken again, as the character may have lost its left neighbour.
            width = Measure(font, lineStart, i, size);
            previous = i > lineStart ? font.Find(codepoints_[i - 1]).index : 0;
            advance = (glyph.advance + font.Kerning(previous, glyph.index)) * size;
        }
        if (IsSpace(c)) {
            lastSpace = i;
        }
        width += advance;
        previous = glyph.index;
    }
    lines_.push_back({lineStart, codepoints_.size()});

    const float ascent = font.Ascent() * size;
    const float descent = font.Descent() * size;
    const float lineHeight = font.LineHeight() * size;
    // With ascent 15, descent -5, line height 24 and three lines the block is 20 + 48 = 68 high.
    const float blockHeight = ascent - descent + lineHeight * static_cast<float>(lines_.size() - 1);
    // Reads the anchor as row * 3 + column, rows from the top and columns from the left, so 4 is
    // the middle. The order of TextAnchor's values must keep to this.
    const int column = static_cast<int>(anchor) % 3;
    const int row = static_cast<int>(anchor) / 3;
    // Centred, a block of 68 in a box of 100 starts 84 above the box's bottom, which leaves 16
    // above and below.
    const float top = row == 0   ? box.y + box.height
                      : row == 1 ? box.y + (box.height + blockHeight) * 0.5f
                                 : box.y + blockHeight;
    float baseline = top - ascent;
    for (const Line& line : lines_) {
        const float lineWidth = Measure(font, line.begin, line.end, size);
        float pen = column == 0   ? box.x
                    : column == 1 ? box.x + (box.width - lineWidth) * 0.5f
                                  : box.x + box.width - lineWidth;
        previous = 0;
        for (std::size_t i = line.begin; i < line.end; ++i) {
            const FontAtlas::Glyph& glyph = font.Find(codepoints_[i]);
            pen += font.Kerning(previous, glyph.index) * size;
            previous = glyph.index;
            // A glyph without a quad adds nothing to draw, but its advance still moves the pen.
            if (glyph.quad.width > 0.0f) {
                PlacedGlyph placed;
                placed.quad = Rect(pen + glyph.quad.x * size, baseline + glyph.quad.y * size,
                                   glyph.quad.width * size, glyph.quad.height * size);
                placed.uv = glyph.uv;
                if (glyph.ink.width > 0.0f) {
                    placed.ink = Rect(pen + glyph.ink.x * size, baseline + glyph.ink.y * size,
                                      glyph.ink.width * size, glyph.ink.height * size);
                }
                glyphs_.push_back(placed);
            }
            pen += glyph.advance * size;
        }
        baseline -= lineHeight;
    }
}

// The first pass, at the text's own size, sets the limits for the larger tries and is itself the
// result when the scale is not above 1.
void TextLayout::LayScaled(FontAtlas& font, std::string_view utf8, float ownSize, float scale,
                           const Rect& box, TextAnchor anchor) {
    Lay(font, utf8, ownSize, box, anchor, true);
    if (!(scale > 1.0f)) {
        return;
    }
    const int lines = LineCount();
    const float ownHeight = InkBounds().height;
    // With an own size of 20 and a scale of 1.5 the tries are 30, 27.6, 25.4, 23.4, 21.5 and 20,
    // ending at the first that fits.
    float size = ownSize * std::min(scale, 2.0f);
    constexpr float kStep = 0.92f;
    for (;;) {
        Lay(font, utf8, size, box, anchor, true);
        const Rect ink = InkBounds();
        // Half a unit of slack absorbs rounding. A text already taller than its box at its own
        // size may stay that tall, but grow no taller.
        const bool fits = LineCount() <= lines && ink.width <= box.width + 0.5f &&
                          ink.height <= std::max(box.height, ownHeight) + 0.5f;
        if (fits || size <= ownSize) {
            return;
        }
        // Stopping exactly at ownSize is what ends the loop for a text that fits at no size.
        size = std::max(ownSize, size * kStep);
    }
}

Rect TextLayout::InkBounds() const {
    bool any = false;
    Vector2 lo;
    Vector2 hi;
    for (const PlacedGlyph& glyph : glyphs_) {
        if (glyph.ink.width <= 0.0f) {
            continue;
        }
        // The first glyph with ink sets both corners, so the starting values of lo and hi cannot
        // stretch the box.
        if (!any) {
            lo = glyph.ink.Min();
            hi = glyph.ink.Max();
            any = true;
        } else {
            lo = {std::min(lo.x, glyph.ink.x), std::min(lo.y, glyph.ink.y)};
            hi = {std::max(hi.x, glyph.ink.Max().x), std::max(hi.y, glyph.ink.Max().y)};
        }
    }
    return any ? Rect::FromMinMax(lo, hi) : Rect();
}

} // namespace engine
