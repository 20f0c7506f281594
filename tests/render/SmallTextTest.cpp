/** @file SmallTextTest.cpp Text at the smallest size a screen uses (12 pixels tall on a 360-pixel window):
 * every stroke shows, wherever between two pixels it falls. */
#include <gtest/gtest.h>

#include <algorithm>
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

using engine::GameObject;
using engine::Rect;
using engine::Vector2;

std::string FontFolder() {
    return (std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "content" / "fonts")
        .string();
}

class SmallText : public testing_support::EngineTest {
protected:
    // A 1080-unit-tall canvas on a 360-pixel window: a canvas unit is a third of a pixel, so a label moved by
    // one unit lands a third of a pixel further.
    engine::Text* Label(const std::string& words, int fontSize) {
        GameObject* canvasObject = GameObject::Create("Canvas");
        canvasObject->AddComponent<engine::RectTransform>();
        auto* canvas = canvasObject->AddComponent<engine::Canvas>();
        canvas->SetReferenceResolution({1920.0f, 1080.0f});
        canvas->SetMatchWidthOrHeight(1.0f);
        GameObject* object = GameObject::Create("Label", &canvasObject->GetTransform());
        auto* rect = object->AddComponent<engine::RectTransform>();
        rect->SetSizeDelta({600.0f, 100.0f});
        auto* text = object->AddComponent<engine::Text>();
        text->SetText(words);
        text->SetFontSize(fontSize);
        text->SetAlignment(engine::TextAnchor::MiddleCenter);
        RunFrames(1);
        return text;
    }
};

// A stroke about one pixel wide that falls across two pixels' centres is half in each; the edge's smoothing
// must not shrink to nothing there (the field's slope between two pixels that straddle a stroke is flat),
// or the stroke fades out and an "n" reads as an "r".
TEST_F(SmallText, AThinStemShowsWhollyAtEverySubPixelPlace) {
    KESTROVA_GL_WINDOW(window, 640, 360);
    engine::UiRenderer renderer;
    ASSERT_TRUE(renderer.Initialize(FontFolder()));
    ASSERT_TRUE(engine::Screen::SetSize({640.0f, 360.0f}));
    engine::Text* text = Label("l", 36);
    text->SetColor({1.0f, 1.0f, 1.0f, 1.0f});
    float least = 1e9f;
    float most = 0.0f;
    // Eight places a third of a pixel apart span more than two whole pixels.
    for (int step = 0; step < 8; ++step) {
        SCOPED_TRACE("moved by " + std::to_string(step) + " canvas units");
        text->GetRectTransform()->SetAnchoredPosition({static_cast<float>(step), 0.0f});
        const Rect ink = renderer.TextScreenBounds(*text, engine::Screen::Size());
        ASSERT_GT(ink.height, 6.0f);
        glViewport(0, 0, window.Width(), window.Height());
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        renderer.Render(window.Width(), window.Height());
        const std::vector<std::uint8_t> pixels = window.ReadPixels();
        // Across the stem's middle: how much white there is in all, and in its brightest pixel.
        const int y = static_cast<int>(ink.y + ink.height * 0.5f);
        float total = 0.0f;
        float brightest = 0.0f;
        for (int x = static_cast<int>(ink.x) - 3; x <= static_cast<int>(ink.x + ink.width) + 3; ++x) {
            const float value = kestrova::test::GlTestWindow::PixelAt(pixels, window.Width(), x, y).r;
            total += value;
            brightest = std::max(brightest, value);
        }
        EXPECT_GE(brightest, 0.45f);
        EXPECT_GE(total, 0.75f) << "the stem is about a pixel wide";
        least = std::min(least, total);
        most = std::max(most, total);
    }
    EXPECT_LE(most - least, 0.5f) << "as strong wherever it falls";
}

} // namespace
