/** @file UiTextStyleTest.cpp The interface's text size and contrast choices as drawn: larger text where
 * there is room, never out of its box, and high contrast in plain white or black over a shadow. */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/UiRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "tests/render/GlTestWindow.h"
#include "tests/support/EngineTest.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Rect;
using engine::Vector2;

// Builds a single interface label on a canvas, has UiRenderer measure or draw it in a chosen text
// style, and compares the result with the same label in the plain style. Label creates the objects
// and runs a frame; SetTextStyle then sets the scale and the contrast switch, which stay in force
// until the next call. Sizes are judged from screen bounds and contrast from counts of coloured
// pixels. The tests set up the window, the renderer with its fonts and the Screen size before they
// call Label.
std::string FontFolder() {
    return (std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "content" / "fonts")
        .string();
}

class UiTextStyle : public testing_support::EngineTest {
protected:
    // A 640 by 360 screen is a third of the 1920 by 1080 reference in both directions, so sizes
    // given here come out at a third: a box 1200 wide covers 400 pixels. The pointer returned
    // belongs to the new object, not to the caller.
    engine::Text* Label(const Vector2& size, const std::string& words, int fontSize) {
        GameObject* canvasObject = GameObject::Create("Canvas");
        canvasObject->AddComponent<engine::RectTransform>();
        auto* canvas = canvasObject->AddComponent<engine::Canvas>();
        canvas->SetReferenceResolution({1920.0f, 1080.0f});
        canvas->SetMatchWidthOrHeight(1.0f);
        GameObject* object = GameObject::Create("Label", &canvasObject->GetTransform());
        auto* rect = object->AddComponent<engine::RectTransform>();
        rect->SetSizeDelta(size);
        auto* text = object->AddComponent<engine::Text>();
        text->SetText(words);
        text->SetFontSize(fontSize);
        RunFrames(1);
        return text;
    }
    // Corners 0 and 2 are diagonally opposite, which is enough for these unrotated labels; a
    // turned one would need all four.
    static Rect Box(const engine::Text& text) {
        const auto corners = text.GetRectTransform()->WorldCorners(engine::Screen::Size());
        return Rect::FromMinMax(corners[0], corners[2]);
    }
};

TEST_F(UiTextStyle, LargerTextGrowsWhereThereIsRoomAndShrinksBackToFitItsBox) {
    KESTROVA_GL_WINDOW(window, 640, 360);
    engine::UiRenderer renderer;
    ASSERT_TRUE(renderer.Initialize(FontFolder()));
    ASSERT_TRUE(engine::Screen::SetSize({640.0f, 360.0f}));
    struct Row {
        const char* name;
        Vector2 box;
        const char* words;
        float scale;
        float minGrowth; // of the ink's height against the text at its own size
        float maxGrowth;
    };
    // The growth limits tell full scaling from fitted scaling. At a scale of 1.5 a label with room
    // must land between 1.4 and 1.6, while 1.45 as the upper limit proves that a tight box held
    // the text back, and 1.0 as the lower that it did not shrink below its own size.
    const std::vector<Row> rows = {
        {"a label with room", {1200.0f, 300.0f}, "Stops to go", 1.5f, 1.4f, 1.6f},
        {"a caption with little room grows only as far as it fits",
         {330.0f, 60.0f},
         "Full Screen: Off",
         1.5f,
         1.0f,
         1.45f},
        {"a word in a narrow box never breaks in two", {260.0f, 150.0f}, "Handbrake", 1.5f, 1.0f, 1.45f},
        {"as made at 100 %", {1200.0f, 300.0f}, "Stops to go", 1.0f, 0.99f, 1.01f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        engine::Text* text = Label(row.box, row.words, 40);
        // The previous row leaves its scale in the renderer, so the plain style is set again
        // before the reference size is measured.
        renderer.SetTextStyle(1.0f, false);
        const Rect own = renderer.TextScreenBounds(*text, engine::Screen::Size());
        renderer.SetTextStyle(row.scale, false);
        const Rect larger = renderer.TextScreenBounds(*text, engine::Screen::Size());
        // Guards the division below: a text without ink would have no height to compare.
        ASSERT_GT(own.height, 0.0f);
        const float growth = larger.height / own.height;
        EXPECT_GE(growth, row.minGrowth);
        EXPECT_LE(growth, row.maxGrowth);
        const Rect box = Box(*text);
        EXPECT_GE(larger.x, box.x - 1.0f);
        EXPECT_LE(larger.x + larger.width, box.x + box.width + 1.0f) << "never out of its box sideways";
        // A text already taller than its box at its own size may stay that tall, hence the larger
        // of the two heights, with a pixel of slack.
        EXPECT_LE(larger.height, std::max(own.height, box.height) + 1.0f);
    }
}

TEST_F(UiTextStyle, HighContrastDrawsLightTextWhiteOverADarkShadow) {
    KESTROVA_GL_WINDOW(window, 640, 360);
    engine::UiRenderer renderer;
    ASSERT_TRUE(renderer.Initialize(FontFolder()));
    ASSERT_TRUE(engine::Screen::SetSize({640.0f, 360.0f}));
    engine::Text* text = Label({1500.0f, 600.0f}, "Gold", 200);
    text->SetColor({1.0f, 0.85f, 0.0f, 1.0f}); // the gold counter's yellow
    // Counts only clear cases: the 0.5 grey background and the blended pixels along the letters'
    // edges mostly fall between the thresholds. The label's yellow has no blue, so it cannot count
    // as white.
    auto draw = [&](bool contrast) {
        renderer.SetTextStyle(1.0f, contrast);
        glViewport(0, 0, window.Width(), window.Height());
        // A mid-grey picture behind, as a street is.
        glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        renderer.Render(window.Width(), window.Height());
        const std::vector<std::uint8_t> pixels = window.ReadPixels();
        int white = 0;
        int yellow = 0;
        int dark = 0;
        for (int y = 0; y < window.Height(); ++y) {
            for (int x = 0; x < window.Width(); ++x) {
                const Color c = kestrova::test::GlTestWindow::PixelAt(pixels, window.Width(), x, y);
                white += c.r > 0.95f && c.g > 0.95f && c.b > 0.95f ? 1 : 0;
                yellow += c.r > 0.9f && c.g > 0.75f && c.b < 0.2f ? 1 : 0;
                dark += c.r < 0.15f && c.g < 0.15f && c.b < 0.15f ? 1 : 0;
            }
        }
        return std::vector<int>{white, yellow, dark};
    };
    const std::vector<int> normal = draw(false);
    EXPECT_GT(normal[1], 200) << "yellow as made";
    EXPECT_EQ(normal[2], 0);
    // No yellow may remain, so the label's own colour has to be replaced throughout, not merely
    // outlined.
    const std::vector<int> high = draw(true);
    EXPECT_GT(high[0], 200) << "white";
    EXPECT_EQ(high[1], 0);
    EXPECT_GT(high[2], 100) << "over a dark shadow";
}

} // namespace
