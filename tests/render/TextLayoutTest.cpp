/** @file TextLayoutTest.cpp Laying out text without a screen: kerning, line breaks, word wrap, UTF-8. */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/render/FontAtlas.h"
#include "engine/render/TextLayout.h"

namespace {

using engine::Rect;
using engine::TextAnchor;

class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto path = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() /
                          "content" / "fonts" / "DejaVuSans.ttf";
        ASSERT_TRUE(font.Load(path.string()));
    }
    // The width of one line of text at 100 units, from its first outline to its last.
    float Width(const std::string& text) {
        layout.Lay(font, text, 100.0f, Rect(0, 0, 0, 0), TextAnchor::UpperLeft, false);
        return layout.InkBounds().width;
    }
    engine::FontAtlas font;
    engine::TextLayout layout;
};

TEST_F(TextLayoutTest, PairsKernAndLinesBreakWhereTheyShould) {
    // "AV" closes up: the pair is narrower than its letters' outlines laid out without kerning would be.
    const float a = font.Find('A').advance;
    EXPECT_LT(font.Kerning(font.Find('A').index, font.Find('V').index), 0.0f);
    EXPECT_LT(Width("AV"), (a + font.Find('V').ink.Max().x) * 100.0f - 1.0f);

    struct Case {
        const char* name;
        std::string text;
        float width; // of the box, in units; 0 leaves wrapping off
        int lines;
    };
    const Case cases[] = {
        {"one line fits", "Next stop", 1000.0f, 1},
        {"a line break", "Next\nstop", 1000.0f, 2},
        {"wraps between words", "Next stop: Market Square", 500.0f, 3},
        {"a word wider than the box breaks inside it", "Kestrovaaaaaaaaa", 300.0f, 3},
        {"no wrapping without a width", "Next stop: Market Square", 0.0f, 1},
        {"spaces at a break do not make an empty line", "Next      stop", 260.0f, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        layout.Lay(font, c.text, 100.0f, Rect(0, 0, c.width, 100.0f), TextAnchor::UpperLeft, c.width > 0.0f);
        EXPECT_EQ(layout.LineCount(), c.lines);
        if (c.width > 0.0f) {
            EXPECT_LE(layout.InkBounds().Max().x, c.width + 0.5f);
        }
    }
}

TEST_F(TextLayoutTest, Utf8DecodesAccentsAndReplacesBrokenSequences) {
    // "é" in a Latin-1 name is one glyph with its accent above an "e"'s height.
    layout.Lay(font, "\xC3\xA9", 100.0f, Rect(), TextAnchor::LowerLeft, false);
    ASSERT_EQ(layout.Glyphs().size(), 1u);
    const float accented = layout.InkBounds().height;
    layout.Lay(font, "e", 100.0f, Rect(), TextAnchor::LowerLeft, false);
    EXPECT_GT(accented, layout.InkBounds().height * 1.2f);

    // A cut sequence, an overlong form and a lone continuation byte each show one replacement glyph, and the
    // text after them still shows.
    for (const std::string& broken : {std::string("\xC3"), std::string("\xC0\xAF"), std::string("\x80")}) {
        layout.Lay(font, broken + "A", 100.0f, Rect(), TextAnchor::LowerLeft, false);
        EXPECT_EQ(layout.Glyphs().size(), 2u);
    }
    // A character the font does not have shows as its box and is baked only once.
    const int before = font.GlyphCount();
    layout.Lay(font, "\xF0\x9F\x9A\x8C \xF0\x9F\x9A\x8C", 100.0f, Rect(), TextAnchor::LowerLeft, false);
    EXPECT_EQ(layout.Glyphs().size(), 2u);
    EXPECT_LE(font.GlyphCount(), before + 1);
}

} // namespace
