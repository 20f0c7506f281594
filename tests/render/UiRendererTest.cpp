/** @file UiRendererTest.cpp The interface as drawn: buttons where the canvas puts them with their captions
 * inside, their states, fills, raw images, text alignment, canvas order, a damaged font refused. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/media/DistanceShape.h"
#include "engine/media/Sprite.h"
#include "engine/media/Texture.h"
#include "engine/render/FontAtlas.h"
#include "engine/render/UiRenderer.h"
#include "engine/runtime/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiHitTest.h"
#include "tests/render/GlTestWindow.h"
#include "tests/support/EngineTest.h"
#include "tests/support/TempFolder.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Rect;
using engine::Vector2;

// Three parent steps climb from the source file through its folder and the one above to the root
// that holds "content". The path comes from __FILE__, so the test needs the source tree when it
// runs, and moving this file to another depth breaks the lookup.
std::string FontFolder() {
    return (std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "content" / "fonts")
        .string();
}

// Pixels read back with the helpers the tests need: counting where a colour shows.
struct Picture {
    // The whole framebuffer as read back. Width must be that of the window it was read from, not
    // of a smaller viewport, because PixelAt finds a row by it.
    std::vector<std::uint8_t> pixels;
    int width = 0;
    int height = 0;

    Color At(int x, int y) const { return kestrova::test::GlTestWindow::PixelAt(pixels, width, x, y); }
    // Truncates to the pixel that holds the point, so 240.7 reads column 240; this holds for
    // points at or right of zero and at or above it.
    Color At(const Vector2& p) const { return At(static_cast<int>(p.x), static_cast<int>(p.y)); }
    // Pixels brighter than `level` in every channel (the white captions) inside / outside a rectangle.
    template <class Test> int Count(Test test) const {
        // Hands the test each pixel's column, row and colour, so one walk over the picture serves
        // both position and colour conditions. Every call reads the full picture, not just the
        // area of interest.
        int count = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if (test(x, y, At(x, y))) {
                    ++count;
                }
            }
        }
        return count;
    }
};

// Compares red, green and blue one by one and leaves alpha out. The default tolerance of 0.02 is
// about five steps of an 8-bit channel, enough for rounding in the framebuffer.
bool Near(const Color& a, const Color& b, float tolerance = 0.02f) {
    return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance &&
           std::fabs(a.b - b.b) <= tolerance;
}

// All three channels must pass 0.8, so the solid part of a white glyph counts while a pixel half
// white over black, at 0.5, does not. Red, yellow and the button's face each fail on at least one
// channel.
bool IsWhite(const Color& c) {
    return c.r > 0.8f && c.g > 0.8f && c.b > 0.8f;
}

// Tests the pixel's centre, so pixel 10 is judged at 10.5. A pixel cut by the rectangle's edge
// therefore belongs to the side that holds its centre.
bool Inside(const Rect& rect, int x, int y) {
    return rect.Contains({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
}

// Takes two opposite corners as the minimum and maximum, which holds only for an upright
// rectangle. After a quarter turn these corners are no longer the lowest and highest, so turned
// elements need another measure.
Rect Bounds(const engine::RectTransform& rect, const Vector2& screen) {
    const auto corners = rect.WorldCorners(screen);
    return Rect::FromMinMax(corners[0], corners[2]);
}

// Builds small canvases in code, draws them into a real GL window and reads the pixels back.
// Expected positions come from the same layout the renderer uses, or from canvas units times the
// screen's height over 1080.
class UiRendering : public testing_support::EngineTest {
protected:
    // No channel comes near the 0.8 that IsWhite asks for, so the face is not counted as caption,
    // and its blue of 0.62 stands well clear of the black background.
    static constexpr Color kFace{0.16f, 0.36f, 0.62f, 1.0f};

    // A canvas laid out for 1920 × 1080 keeping its height, as the game's screens are.
    GameObject* MakeCanvas(int order = 0) {
        GameObject* object = GameObject::Create("Canvas");
        object->AddComponent<engine::RectTransform>();
        auto* canvas = object->AddComponent<engine::Canvas>();
        canvas->SetReferenceResolution({1920.0f, 1080.0f});
        // Matching height alone makes a canvas unit the screen's height over 1080, whatever the
        // width: a third of a pixel on a 360-pixel window, two thirds on a 720-pixel one.
        canvas->SetMatchWidthOrHeight(1.0f);
        canvas->SetSortingOrder(order);
        return object;
    }
    // Position and size are in canvas units. The position is the offset of the node's centre from
    // the anchor point, by default the middle of the parent, with y growing upwards.
    GameObject* MakeNode(GameObject* parent, const Vector2& at, const Vector2& size,
                         const Vector2& anchor = {0.5f, 0.5f}) {
        GameObject* object = GameObject::Create("Node", &parent->GetTransform());
        auto* rect = object->AddComponent<engine::RectTransform>();
        // Both anchors sit on one point, so the size delta set below is the node's whole size and
        // does not depend on the parent's.
        rect->SetAnchors(anchor, anchor);
        rect->SetAnchoredPosition(at);
        rect->SetSizeDelta(size);
        return object;
    }
    // As the game builds one: a picture that takes taps, the button, and a caption stretched over it.
    GameObject* MakeButton(GameObject* parent, const Vector2& at, const Vector2& size,
                           const std::string& caption) {
        GameObject* object = MakeNode(parent, at, size);
        object->AddComponent<engine::Image>()->SetColor(kFace);
        object->AddComponent<engine::Button>();
        // The caption is the button's only child, and a test reaches it as child 0; a child added
        // before it would break that lookup.
        GameObject* label = GameObject::Create("Caption", &object->GetTransform());
        auto* rect = label->AddComponent<engine::RectTransform>();
        // Anchors at the parent's opposite corners with a size delta of zero give the caption
        // exactly the face's rectangle, and it follows when the face changes size.
        rect->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
        rect->SetSizeDelta({0.0f, 0.0f});
        auto* text = label->AddComponent<engine::Text>();
        text->SetText(caption);
        text->SetFontSize(32);
        text->SetAlignment(engine::TextAnchor::MiddleCenter);
        // The caption covers the whole face, so it must not take the pointer itself; hits are
        // meant to land on the picture beneath, which belongs to the button.
        text->SetRaycastTarget(false);
        return object;
    }

    // Clears to opaque black first, so Color::Black in a test means that nothing was drawn there.
    // Tests call it straight after changing a component, without a frame in between, and expect
    // the change to show.
    Picture Draw(kestrova::test::GlTestWindow& window, engine::UiRenderer& renderer) {
        glViewport(0, 0, window.Width(), window.Height());
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        renderer.Render(window.Width(), window.Height());
        return {window.ReadPixels(), window.Width(), window.Height()};
    }
};

TEST_F(UiRendering, AButtonShowsInsideItsFrameWithItsCaptionAndFollowsAResize) {
    KESTROVA_GL_WINDOW(window, 1280, 720);
    // Declared after the window, so it is destroyed before it, while the window still exists; the
    // order of these two lines matters in every test here.
    engine::UiRenderer renderer;
    ASSERT_TRUE(renderer.Initialize(FontFolder()));
    // Layout and hit testing go by the engine's own screen size, which is set apart from the
    // window's and has to agree with it for pixel positions to match.
    ASSERT_TRUE(engine::Screen::SetSize({1280.0f, 720.0f}));
    GameObject* canvas = MakeCanvas();
    GameObject* button = MakeButton(canvas, {-300.0f, 150.0f}, {400.0f, 120.0f}, "Play");
    RunFrames(1);

    // The two sizes differ in height and in aspect ratio, and the button is not rebuilt between
    // them, so the second pass shows that its position is worked out anew. Both fit in the 1280 by
    // 720 window.
    for (const Vector2 screen : {Vector2{1280.0f, 720.0f}, Vector2{1000.0f, 640.0f}}) {
        SCOPED_TRACE(screen.x);
        ASSERT_TRUE(engine::Screen::SetSize(screen));
        kestrova::test::GlTestWindow& target = window;
        glViewport(0, 0, static_cast<int>(screen.x), static_cast<int>(screen.y));
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        // Clearing is not limited by the viewport, so the larger first picture is wiped before the
        // smaller second one is drawn into the lower left part.
        glClear(GL_COLOR_BUFFER_BIT);
        renderer.Render(static_cast<int>(screen.x), static_cast<int>(screen.y));
        // Read back only the part of the (fixed-size) test framebuffer drawn into.
        const Picture full{target.ReadPixels(), target.Width(), target.Height()};
        const Rect frame = Bounds(*button->GetComponent<engine::RectTransform>(), screen);
        // At 1280 by 720 the scale is 0.667: the frame is 266.7 pixels wide and centred on 640 -
        // 200 = 440. At 1000 by 640 it is 0.593, which gives 237 pixels and a centre near 322.
        const float scale = screen.y / 1080.0f;
        EXPECT_NEAR(frame.width, 400.0f * scale, 0.5f);
        EXPECT_NEAR(frame.Center().x, screen.x * 0.5f - 300.0f * scale, 0.5f);

        // Two pixels in from each side, because the frame's edges fall between pixels at these
        // scales and an edge pixel may be only partly covered.
        const Rect inner(frame.x + 2, frame.y + 2, frame.width - 4, frame.height - 4);
        EXPECT_TRUE(Near(full.At(inner.Min() + Vector2{1, 1}), kFace)) << "the face fills its frame";
        EXPECT_TRUE(Near(full.At(inner.Max() - Vector2{1, 1}), kFace));
        const Rect drawn(0, 0, screen.x, screen.y);
        // One channel above 0.02 is enough to count, so even a faint fringe around the button
        // fails. The search stops at the drawn screen, as the rest of the framebuffer is not part
        // of it.
        const int outside = full.Count([&](int x, int y, const Color& c) {
            return Inside(drawn, x, y) && !Inside(frame, x, y) && (c.r > 0.02f || c.g > 0.02f || c.b > 0.02f);
        });
        EXPECT_EQ(outside, 0) << "nothing is drawn outside the button";
        const int caption =
            full.Count([&](int x, int y, const Color& c) { return Inside(frame, x, y) && IsWhite(c); });
        EXPECT_GT(caption, 40) << "the caption shows in white inside the button";

        const Rect ink = renderer.TextScreenBounds(
            *button->GetTransform().GetChild(0)->GetGameObject().GetComponent<engine::Text>(), screen);
        EXPECT_GT(ink.width, 0.0f);
        EXPECT_TRUE(frame.Contains(ink.Min()) && frame.Contains(ink.Max())) << "the glyphs land inside";
        EXPECT_NEAR(ink.Center().x, frame.Center().x, 3.0f * scale + 1.0f) << "and centred";
        // The box is widened by a pixel on each side to allow for rounding, and the whole
        // framebuffer is searched, so a letter drawn far from its measured place is caught too.
        const int whiteOutsideInk = full.Count([&](int x, int y, const Color& c) {
            return IsWhite(c) && !Inside(Rect(ink.x - 1, ink.y - 1, ink.width + 2, ink.height + 2), x, y);
        });
        EXPECT_EQ(whiteOutsideInk, 0) << "the measured box holds every text pixel";
    }
    // Two pictures have been rendered by now, so a limit of one also requires the count to start
    // afresh with each Render.
    EXPECT_LE(renderer.Stats().drawCalls, 1u) << "a face and its caption share the font's atlas";
}

TEST_F(UiRendering, TheFourStatesOfAButtonShowFourDifferentColours) {
    KESTROVA_GL_WINDOW(window, 640, 360);
    engine::UiRenderer renderer;
    ASSERT_TRUE(renderer.Initialize(FontFolder()));
    ASSERT_TRUE(engine::Screen::SetSize({640.0f, 360.0f}));
    GameObject* canvas = MakeCanvas();
    // The empty caption keeps white glyphs out of the samples. The face is 200 by 100 pixels, from
    // (220, 130) to (420, 230).
    GameObject* button = MakeButton(canvas, {0.0f, 0.0f}, {600.0f, 300.0f}, "");
    RunFrames(1);
    const Vector2 centre{320.0f, 180.0f};
    const Vector2 corner{320.0f - 80.0f, 180.0f - 40.0f}; // on the face, off the caption
    // Makes sure the sampled point, (240, 140), really belongs to this button before its colour is
    // taken as the button's state.
    ASSERT_EQ(engine::UiHitTest::Find(engine::Screen::Size(), corner).button,
              button->GetComponent<engine::Button>());

    // Filled in the order normal, hovered, pressed, disabled. The failure messages below print
    // these indices, and the focus check reads the hovered colour as seen[1], so the order must
    // stay.
    std::vector<Color> seen;
    seen.push_back(Draw(window, renderer).At(corner));
    EXPECT_TRUE(Near(seen.back(), kFace)) << "normal: the face's own colour";

    Input().MovePointer(0, centre);
    // The pointer is only queued input until a frame runs; drawing before that would still show
    // the former state.
    RunFrames(1);
    seen.push_back(Draw(window, renderer).At(corner));

    Input().PressPointer(0, centre);
    RunFrames(1);
    seen.push_back(Draw(window, renderer).At(corner));

    // Pressed, then dragged off: no longer pressed (nor hovered, since the mouse is held).
    Input().MovePointer(0, {5.0f, 5.0f});
    RunFrames(1);
    // Sampled while the button is still held down, so the face must return to its normal colour on
    // leaving, without waiting for the release.
    EXPECT_TRUE(Near(Draw(window, renderer).At(corner), kFace));
    Input().ReleasePointer(0, {5.0f, 5.0f});
    RunFrames(2);

    button->GetComponent<engine::Button>()->SetInteractable(false);
    const Color disabled = Draw(window, renderer).At(corner);
    seen.push_back(disabled);
    // Grey means the three channels agree within 0.02; how light the grey is stays open.
    EXPECT_NEAR(disabled.r, disabled.g, 0.02f) << "disabled is greyed";
    EXPECT_NEAR(disabled.g, disabled.b, 0.02f);

    // Compares each of the six pairs once. Some channel must differ by more than 0.05, a stricter
    // demand than the 0.02 used for equality, so that two states cannot pass as different through
    // rounding.
    for (std::size_t a = 0; a < seen.size(); ++a) {
        for (std::size_t b = a + 1; b < seen.size(); ++b) {
            EXPECT_FALSE(Near(seen[a], seen[b], 0.05f)) << "states " << a << " and " << b << " look alike";
        }
    }

    // Focused: lit like hovered, with an outline just outside the face.
    button->GetComponent<engine::Button>()->SetInteractable(true);
    // Focus is held by the renderer, not by the button, and lasts over later draws until it is set
    // again. That is why the disabled button below is still outlined without a second call.
    renderer.SetFocusedButton(button->GetComponent<engine::Button>());
    const Picture focused = Draw(window, renderer);
    EXPECT_TRUE(Near(focused.At(corner), seen[1]));
    const Rect frame = Bounds(*button->GetComponent<engine::RectTransform>(), engine::Screen::Size());
    // The frame starts at column 220, so this reads column 219 at mid height: the first pixel
    // outside the face, black unless an outline is drawn.
    const Color outline = focused.At(static_cast<int>(frame.x) - 1, static_cast<int>(frame.Center().y));
    EXPECT_GT(outline.r, 0.8f) << "an outline around the focused button";
    // Focus on a button that takes no taps still shows where the navigation is, over its grey.
    button->GetComponent<engine::Button>()->SetInteractable(false);
    const Picture focusedDisabled = Draw(window, renderer);
    EXPECT_TRUE(Near(focusedDisabled.At(corner), disabled));
    EXPECT_GT(focusedDisabled.At(static_cast<int>(frame.x) - 1, static_cast<int>(frame.Center().y)).r, 0.8f);
    button->GetComponent<engine::Button>()->SetInteractable(true);
    // Passing null takes the focus away, and the pixel that held the outline must be background
    // again.
    renderer.SetFocusedButton(nullptr);
    EXPECT_TRUE(
        Near(Draw(window, renderer).At(static_cast<int>(frame.x) - 1, static_cast<int>(frame.Center().y)),
             Color::Black));
}

TEST_F(UiRendering, RoundedCornersLeaveTheCornerClearAndARaisedButtonSinksOntoItsLipWhilePressed) {
    KESTROVA_GL_WINDOW(window, 640, 360);
    engine::UiRenderer renderer;
    ASSERT_TRUE(renderer.Initialize(FontFolder()));
    ASSERT_TRUE(engine::Screen::SetSize({640.0f, 360.0f}));
    GameObject* canvas = MakeCanvas();
    // 1080 canvas units on 360 pixels: 3 units a pixel. A face of 300 × 150 pixels, corners of 30, a lip
    // of 6.
    GameObject* button = MakeButton(canvas, {0.0f, 0.0f}, {900.0f, 450.0f}, "Go");
    auto* face = button->GetComponent<engine::Image>();
    face->SetCornerRadius(90.0f);
    face->SetDepth(18.0f);
    // 40 pixels square, spanning columns 30 to 70, well left of the button, which starts at column
    // 170. Its colour is the face's, so only the corner shape tells them apart.
    GameObject* plain = MakeNode(canvas, {-810.0f, 0.0f}, {120.0f, 120.0f});
    plain->AddComponent<engine::Image>()->SetColor(kFace);
    RunFrames(1);
    const Rect frame = Bounds(*button->GetComponent<engine::RectTransform>(), engine::Screen::Size());
    ASSERT_NEAR(frame.width, 300.0f, 1.0f);
    // These four are the first and last pixels inside the frame, hence the minus one on the far
    // sides. Rows count upwards, so y1 is the top row and y0 the bottom one.
    const auto x0 = static_cast<int>(frame.x);
    const auto y0 = static_cast<int>(frame.y);
    const auto x1 = static_cast<int>(frame.x + frame.width) - 1;
    const auto y1 = static_cast<int>(frame.y + frame.height) - 1;

    const Picture normal = Draw(window, renderer);
    // Each corner pixel of the rectangle lies outside its arc; a few pixels in along the diagonal, a pixel
    // just inside the arc is the face's (the bottom two stand on the lip, darker than the face).
    struct Corner {
        const char* name;
        int x, y, inwardX, inwardY;
    };
    // The inward steps point from each corner towards the middle, so a single set of offsets
    // serves all four corners: top left goes right and down, bottom right goes left and up.
    for (const Corner& c : {Corner{"top left", x0, y1, 1, -1}, Corner{"top right", x1, y1, -1, -1},
                            Corner{"bottom left", x0, y0, 1, 1}, Corner{"bottom right", x1, y0, -1, 1}}) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(Near(normal.At(c.x, c.y), Color::Black)) << "the corner itself stays clear";
        // Three pixels in on both axes is still short of the arc, so a radius that came out far
        // too small would show colour here.
        EXPECT_TRUE(Near(normal.At(c.x + 3 * c.inwardX, c.y + 3 * c.inwardY), Color::Black));
        // 30 pixels of radius: the arc crosses the diagonal about 8.8 pixels in.
        EXPECT_FALSE(Near(normal.At(c.x + 12 * c.inwardX, c.y + 12 * c.inwardY), Color::Black));
        // The straight edges beside the corner are whole.
        EXPECT_FALSE(Near(normal.At(c.x + 40 * c.inwardX, c.y), Color::Black));
    }
    // Column 190 at about mid height: on the face, yet far left of the caption, which is centred
    // on column 320.
    EXPECT_TRUE(Near(normal.At(x0 + 20, y1 - 75), kFace)) << "the face's own colour away from the caption";
    // A plain image keeps square corners.
    const Rect square = Bounds(*plain->GetComponent<engine::RectTransform>(), engine::Screen::Size());
    EXPECT_TRUE(Near(normal.At(static_cast<int>(square.x), static_cast<int>(square.y)), kFace));
    // The lip shows below the face, darker, and only there.
    const int middle = static_cast<int>(frame.Center().x) - 60;
    // Three pixels below the frame is halfway into the lip's 6 pixels, away from both of its
    // edges.
    const Color lip = normal.At(middle, y0 - 3);
    EXPECT_LT(lip.b, kFace.b - 0.15f) << "a darker lip under the face";
    // Together with the line before, this brackets the lip's blue between 0.05 and 0.47: darker
    // than the face, but not the bare background.
    EXPECT_GT(lip.b, 0.05f);
    EXPECT_TRUE(Near(normal.At(middle, y1 + 3), Color::Black)) << "no lip above";

    // Pressed: the face and its caption move down by the lip's depth, onto it.
    const Vector2 centre = frame.Center();
    Input().PressPointer(0, centre);
    RunFrames(1);
    const Picture pressed = Draw(window, renderer);
    // The face moves down 6 pixels, so a row 2 pixels below its former top edge is left empty.
    EXPECT_TRUE(Near(pressed.At(middle, y1 - 2), Color::Black)) << "the face's top edge has sunk";
    EXPECT_FALSE(Near(pressed.At(middle, y0 - 3), Color::Black)) << "the face now covers the lip";
    // The pressed face may have a shade of its own, so it is compared with the lip rather than
    // with kFace.
    EXPECT_GT(pressed.At(middle, y0 - 3).b, lip.b + 0.03f) << "its face's colour, not the lip's";
    // Scans rows from the top down and returns the first with a white pixel, which is the top of
    // the caption, or -1 if none is found. The outer 40 columns and the topmost rows are left out.
    const auto captionTop = [&frame](const Picture& picture) {
        for (int y = static_cast<int>(frame.y + frame.height) - 4; y > static_cast<int>(frame.y); --y) {
            for (int x = static_cast<int>(frame.x) + 40; x < static_cast<int>(frame.x + frame.width) - 40;
                 ++x) {
                if (IsWhite(picture.At(x, y))) {
                    return y;
                }
            }
        }
        return -1;
    };
    const int up = captionTop(normal);
    const int down = captionTop(pressed);
    // Rules out -1 for the resting caption. If only the pressed one were not found, the difference
    // below would be far from 6 and fail as well.
    ASSERT_GT(up, 0);
    // 18 canvas units at 3 to a pixel make 6 pixels; one pixel of slack covers rounding of the
    // glyph edges.
    EXPECT_NEAR(up - down, 6, 1) << "the caption sinks with its button";
    Input().ReleasePointer(0, centre);
    // The pointer leaves after the release, so the last comparison is made with the button at rest
    // rather than hovered.
    Input().MovePointer(0, {5.0f, 5.0f});
    RunFrames(2);
    EXPECT_EQ(captionTop(Draw(window, renderer)), up) << "and rises again when let go";
}

TEST_F(UiRendering, AShapeShowsInItsImagesColourInsideItsOutlineOnlyAndBatchesWithTheText) {
    KESTROVA_GL_WINDOW(window, 640, 360);
    engine::UiRenderer renderer;
    ASSERT_TRUE(renderer.Initialize(FontFolder()));
    ASSERT_TRUE(engine::Screen::SetSize({640.0f, 360.0f}));
    // A disc of radius 12 texels in a 32-texel field, falling by 128 over 4 texels.
    constexpr int kField = 32;
    // One byte per texel, row after row; the buffer is moved into the shape afterwards and must
    // not be used again here.
    std::vector<std::uint8_t> field(kField * kField);
    for (int y = 0; y < kField; ++y) {
        for (int x = 0; x < kField; ++x) {
            // Distance from the texel's centre to the middle of the field at (16, 16), in texels;
            // the halves keep the disc symmetric.
            const float d =
                std::hypot(static_cast<float>(x) + 0.5f - 16.0f, static_cast<float>(y) + 0.5f - 16.0f);
            // The outline is at 128 and values rise inwards: a distance of 12 gives 128, 14 gives
            // 64, 16 gives 0, and 8 would give 256, which is why the clamp must come before the
            // cast to a byte.
            field[static_cast<std::size_t>(y * kField + x)] =
                static_cast<std::uint8_t>(std::clamp(128.0f - (d - 12.0f) * 32.0f, 0.0f, 255.0f));
        }
    }
    const auto disc = std::make_shared<const engine::DistanceShape>("Disc", kField, std::move(field));
    GameObject* canvas = MakeCanvas();
    // 300 canvas units: 100 pixels, so the disc is 75 pixels across.
    GameObject* node = MakeNode(canvas, {0.0f, 0.0f}, {300.0f, 300.0f});
    auto* image = node->AddComponent<engine::Image>();
    const Color tint{0.9f, 0.3f, 0.1f, 1.0f};
    image->SetColor(tint);
    image->SetShape(disc);
    // Spans rows 15 to 65, clear of the disc's image, which starts at row 130, so the two are
    // tested in one picture without covering each other.
    MakeButton(canvas, {0.0f, -420.0f}, {600.0f, 150.0f}, "Next");
    RunFrames(1);
    const Picture picture = Draw(window, renderer);
    EXPECT_TRUE(Near(picture.At(320, 180), tint)) << "the middle of the disc, in the image's colour";
    // The disc's radius is 12 of 32 texels over 100 pixels, or 37.5 pixels. 30 lies inside it,
    // while 45 lies beyond it but within the image's half width of 50.
    EXPECT_TRUE(Near(picture.At(320 + 30, 180), tint)) << "inside the outline";
    EXPECT_TRUE(Near(picture.At(320 + 45, 180), Color::Black)) << "beyond the outline, though in the image";
    // 34 pixels on both axes is about 48 from the middle: outside the disc, inside the image's
    // square.
    EXPECT_TRUE(Near(picture.At(320 + 34, 180 + 34), Color::Black)) << "the image's corner stays clear";
    EXPECT_EQ(renderer.Stats().drawCalls, 1) << "shape, button face and caption in one batch";

    // An empty shape draws nothing and breaks nothing.
    image->SetShape(std::make_shared<const engine::DistanceShape>("Broken", 8, std::vector<std::uint8_t>(3)));
    // A field of size 8 needs 64 bytes and this one was given 3, so its data cannot be read as a
    // full square. The pixel that showed the disc before must now be black.
    EXPECT_TRUE(Near(Draw(window, renderer).At(320, 180), Color::Black));
}

TEST_F(UiRendering, FillsCoverTheirShareAndRawImagesShowTheirTexture) {
    KESTROVA_GL_WINDOW(window, 640, 360);
    engine::UiRenderer renderer;
    ASSERT_TRUE(renderer.Initialize(FontFolder()));
    ASSERT_TRUE(engine::Screen::SetSize({640.0f, 360.0f}));
    GameObject* canvas = MakeCanvas();
    // Canvas units are 3 px per unit here (1080 / 360).
    auto* gauge = MakeNode(canvas, {-480.0f, 0.0f}, {600.0f, 600.0f})->AddComponent<engine::Image>();
    // The gauge covers columns 60 to 260, the icon 295 to 345 and the banner 380 to 580, so the
    // three can be checked in one picture without overlap.
    gauge->SetColor(Color::Red);
    gauge->SetDrawMode(engine::Image::Mode::Filled);
    gauge->SetFillMethod(engine::Image::Fill::Horizontal);
    gauge->SetFillAmount(0.5f);
    auto* banner = MakeNode(canvas, {480.0f, 0.0f}, {600.0f, 600.0f})->AddComponent<engine::RawImage>();
    auto texture = engine::Texture::Create("Halves", 8, 1);
    texture->Fill(Color::Blue);
    for (int x = 0; x < 4; ++x) {
        ASSERT_TRUE(texture->SetPixel(x, 0, Color::Green));
    }
    banner->SetTexture(texture);
    // Texels 0 to 3 are green and 4 to 7 blue. The rectangle is in fractions of the texture, so
    // starting at 0.5 with a width of 0.5 picks out texels 4 to 7.
    banner->SetUvRect({0.5f, 0.0f, 0.5f, 1.0f}); // the blue half only
    // A sprite shows only its own pixels of a texture it shares: here the top right quarter, yellow.
    auto sheet = engine::Texture::Create("Sheet", 8, 8);
    sheet->Fill(Color::Green);
    for (int y = 4; y < 8; ++y) {
        for (int x = 4; x < 8; ++x) {
            ASSERT_TRUE(sheet->SetPixel(x, y, Color::Yellow));
        }
    }
    auto* icon = MakeNode(canvas, {0.0f, 0.0f}, {150.0f, 150.0f})->AddComponent<engine::Image>();
    // The sprite's rectangle is in texels from the bottom left, matching the loop above: x and y
    // from 4 to 7 are the yellow ones.
    icon->SetSprite(engine::Sprite::Create(sheet, Rect(4.0f, 4.0f, 4.0f, 4.0f)));
    RunFrames(1);

    const Vector2 screen = engine::Screen::Size();
    const Rect iconFrame = Bounds(*icon->GetRectTransform(), screen);
    const Rect gaugeFrame = Bounds(*gauge->GetRectTransform(), screen);
    Picture picture = Draw(window, renderer);
    // The row through the gauge's middle is also the banner's middle, since both sit at the same
    // height, so it serves both checks.
    const int y = static_cast<int>(gaugeFrame.Center().y);
    EXPECT_TRUE(Near(picture.At(static_cast<int>(gaugeFrame.x) + 3, y), Color::Red));
    EXPECT_TRUE(Near(picture.At(static_cast<int>(gaugeFrame.Center().x) - 3, y), Color::Red));
    // The half fill ends at column 160. The samples on either side of it, 157 and 163, would
    // notice an edge that is off by more than about 3 pixels.
    EXPECT_TRUE(Near(picture.At(static_cast<int>(gaugeFrame.Center().x) + 3, y), Color::Black))
        << "half filled from the left covers the left half only";
    EXPECT_TRUE(Near(picture.At(static_cast<int>(gaugeFrame.Max().x) - 3, y), Color::Black));
    const Rect bannerFrame = Bounds(*banner->GetRectTransform(), screen);
    // Filtering blends the sprite's edge texels with their neighbours over its border pixel; inside that, the
    // sprite's own colour and nothing of the rest of the sheet.
    const Rect iconInside(iconFrame.x + 2, iconFrame.y + 2, iconFrame.width - 4, iconFrame.height - 4);
    const int yellow = picture.Count([&](int x, int yy, const Color& c) {
        return Inside(iconInside, x, yy) && Near(c, Color::Yellow, 0.05f);
    });
    // The inner area is 46 by 46 pixels, 2116 in all, of which at least 95 percent must be yellow.
    EXPECT_GT(yellow, static_cast<int>(iconInside.width * iconInside.height * 0.95f));
    // Counts green over the whole screen. The yellow icon and red gauge are ruled out by their red
    // and the blue banner by its lack of green, so what is left could only come from a texture's
    // unwanted part.
    EXPECT_EQ(picture.Count([&](int x, int yy, const Color& c) {
        return !Inside(iconFrame, x, yy) && c.g > 0.5f && c.r < 0.5f && c.b < 0.5f;
    }),
              0)
        << "none of the texture outside the sprite's rectangle shows";
    // At 0.3 the whole texture would show green, so this point proves that the UV rectangle is
    // applied. The points keep off the left edge, where filtering may mix in the neighbouring
    // green.
    for (const float across : {0.3f, 0.6f, 0.95f}) {
        EXPECT_TRUE(
            Near(picture.At(static_cast<int>(bannerFrame.x + across * bannerFrame.width), y), Color::Blue))
            << across;
    }

    // The other fills, by the share of the rectangle they cover and one point each must hold.
    struct Case {
        const char* name;
        engine::Image::Fill fill;
        // What the number means depends on the fill method: in these cases 1 is the top for the
        // vertical fill, and 0 is the bottom for the full circle but the bottom left corner for
        // the quarter circle.
        int origin;
        bool clockwise;
        float amount;
        Vector2 filled;   // a point of the unit square that shows
        Vector2 unfilled; // and one that does not
    };
    // A clockwise sweep that starts at the bottom goes left first, so a quarter of the circle
    // covers the lower left, where (0.2, 0.3) lies. Anticlockwise covers the lower right, so the
    // two points change places.
    const Case cases[] = {
        {"vertical from the top", engine::Image::Fill::Vertical, 1, true, 0.25f, {0.5f, 0.9f}, {0.5f, 0.6f}},
        {"radial 360 from the bottom, clockwise, a quarter",
         engine::Image::Fill::Radial360,
         0,
         true,
         0.25f,
         {0.2f, 0.3f},
         {0.8f, 0.3f}},
        {"radial 360 from the bottom, anticlockwise, a quarter",
         engine::Image::Fill::Radial360,
         0,
         false,
         0.25f,
         {0.8f, 0.3f},
         {0.2f, 0.3f}},
        {"radial 180 from the bottom, clockwise, half",
         engine::Image::Fill::Radial180,
         0,
         true,
         0.5f,
         {0.2f, 0.5f},
         {0.8f, 0.5f}},
        {"radial 90 from the bottom left, clockwise, half",
         engine::Image::Fill::Radial90,
         0,
         true,
         0.5f,
         {0.2f, 0.8f},
         {0.8f, 0.2f}},
        {"radial 360 full", engine::Image::Fill::Radial360, 2, true, 1.0f, {0.05f, 0.05f}, {-1.0f, -1.0f}},
    };
    banner->SetEnabled(false);
    // The icon's yellow also has a high red channel and would be counted with the gauge's red
    // below, spoiling the measured share.
    icon->SetEnabled(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All four settings are written every round, because the same gauge is used again and
        // keeps whatever the last case left in it.
        gauge->SetFillMethod(c.fill);
        gauge->SetFillOrigin(c.origin);
        gauge->SetFillClockwise(c.clockwise);
        gauge->SetFillAmount(c.amount);
        picture = Draw(window, renderer);
        // Maps the unit square onto the gauge's frame with (0, 0) at the bottom left: (0.2, 0.3)
        // becomes pixel (100, 140).
        auto at = [&](const Vector2& unit) {
            return picture.At(static_cast<int>(gaugeFrame.x + unit.x * gaugeFrame.width),
                              static_cast<int>(gaugeFrame.y + unit.y * gaugeFrame.height));
        };
        EXPECT_TRUE(Near(at(c.filled), Color::Red));
        // A negative coordinate marks a case with no empty point; the full circle leaves nothing
        // uncovered.
        if (c.unfilled.x >= 0.0f) {
            EXPECT_TRUE(Near(at(c.unfilled), Color::Black));
        }
        const int red = picture.Count([](int, int, const Color& p) { return p.r > 0.5f; });
        // The two points only show the direction of the fill; the count shows its amount. A
        // quarter of the 200 by 200 pixel gauge is 10000 pixels, and 0.03 allows 1200 either way
        // for slanted edges.
        EXPECT_NEAR(static_cast<float>(red) / (gaugeFrame.width * gaugeFrame.height), c.amount, 0.03f);
    }
}

TEST_F(UiRendering, NineAlignmentsPutTheTextInTheirCornerEdgeOrCentre) {
    KESTROVA_GL_WINDOW(window, 640, 360);
    engine::UiRenderer renderer;
    ASSERT_TRUE(renderer.Initialize(FontFolder()));
    ASSERT_TRUE(engine::Screen::SetSize({640.0f, 360.0f}));
    GameObject* canvas = MakeCanvas();
    auto* text = MakeNode(canvas, {0.0f, 0.0f}, {1500.0f, 900.0f})->AddComponent<engine::Text>();
    text->SetText("Kestrova");
    text->SetFontSize(90);
    RunFrames(1);
    const Rect box = Bounds(*text->GetRectTransform(), engine::Screen::Size());
    // Relies on the alignment values running row by row from the upper left, three to a row, as
    // the arithmetic below takes them apart again.
    for (int anchor = 0; anchor < 9; ++anchor) {
        SCOPED_TRACE(anchor);
        text->SetAlignment(static_cast<engine::TextAnchor>(anchor));
        const Picture picture = Draw(window, renderer);
        const Rect ink = renderer.TextScreenBounds(*text, engine::Screen::Size());
        ASSERT_GT(ink.width, 0.0f);
        // Where the ink sits in the box, as a fraction: 0 at the left/bottom, 1 at the right/top.
        const float across = (ink.Center().x - box.x - ink.width * 0.5f) / (box.width - ink.width);
        // Centre minus half the size is the ink's lower edge; dividing by the room left over makes
        // the result independent of how large the text is.
        const float up = (ink.Center().y - box.y - ink.height * 0.5f) / (box.height - ink.height);
        const float wantAcross = static_cast<float>(anchor % 3) * 0.5f;
        // Rows are numbered from the top but the fraction grows upwards, hence the subtraction.
        // Anchor 5 gives 5 % 3 = 2, so 1.0 across, and 5 / 3 = 1, so 0.5 up: the middle of the
        // right edge.
        const float wantUp = 1.0f - static_cast<float>(anchor / 3) * 0.5f;
        EXPECT_NEAR(across, wantAcross, 0.05f);
        // Looser than the horizontal check: nothing in this word hangs below the baseline, so its
        // ink need not fill the height of a line.
        EXPECT_NEAR(up, wantUp, 0.12f);
        const int lit = picture.Count([&](int x, int y, const Color& c) {
            return IsWhite(c) && Inside(Rect(ink.x - 1, ink.y - 1, ink.width + 2, ink.height + 2), x, y);
        });
        const int all = picture.Count([](int, int, const Color& c) { return IsWhite(c); });
        // Without this lower limit the comparison that follows would also hold for an empty
        // picture, with zero on both sides.
        EXPECT_GT(lit, 200);
        EXPECT_EQ(lit, all);
    }
}

TEST_F(UiRendering, LongTextWrapsInsideItsRectangleAndAccentsShow) {
    KESTROVA_GL_WINDOW(window, 640, 360);
    engine::UiRenderer renderer;
    ASSERT_TRUE(renderer.Initialize(FontFolder()));
    ASSERT_TRUE(engine::Screen::SetSize({640.0f, 360.0f}));
    GameObject* canvas = MakeCanvas();
    auto* text = MakeNode(canvas, {0.0f, 0.0f}, {600.0f, 600.0f})->AddComponent<engine::Text>();
    // One long sentence in a box 200 pixels wide at a font size of 16 pixels. The accented letters
    // take two bytes each in UTF-8, so breaking lines must not split them.
    text->SetText("Évitez les arrêts brusques: les passagers âgés tombent");
    text->SetFontSize(48);
    text->SetAlignment(engine::TextAnchor::UpperLeft);
    RunFrames(1);
    const Rect box = Bounds(*text->GetRectTransform(), engine::Screen::Size());
    const Picture picture = Draw(window, renderer);
    const Rect ink = renderer.TextScreenBounds(*text, engine::Screen::Size());
    EXPECT_LE(ink.Max().x, box.Max().x + 0.5f) << "wrapped at the rectangle's width";
    // 48 units are 16 pixels here, so the ink has to be taller than 24 pixels, more than one line
    // of this size can reach.
    EXPECT_GT(ink.height, 1.5f * 48.0f / 3.0f) << "on more than one line";
    const int outside =
        picture.Count([&](int x, int y, const Color& c) { return IsWhite(c) && !Inside(box, x, y); });
    EXPECT_EQ(outside, 0);
    // Printable ASCII has 95 characters, so the count can pass 95 only with glyphs beyond one for
    // each of those.
    EXPECT_GT(renderer.Font().GlyphCount(), 95) << "the accented letters were baked";
}

TEST_F(UiRendering, TurnedAndScaledElementsDrawWhereTheirFrameIsAsATweenLeavesThem) {
    KESTROVA_GL_WINDOW(window, 640, 360);
    engine::UiRenderer renderer;
    ASSERT_TRUE(renderer.Initialize(FontFolder()));
    ASSERT_TRUE(engine::Screen::SetSize({640.0f, 360.0f}));
    GameObject* canvas = MakeCanvas();
    // A long bar, 3 units per pixel: 400 × 40 px unturned, which a quarter turn stands on end.
    GameObject* bar = MakeNode(canvas, {0.0f, 0.0f}, {1200.0f, 120.0f});
    bar->AddComponent<engine::Image>()->SetColor(Color::Red);
    // A child of the bar, so it takes on the turn and the scale that are later set on the bar
    // alone.
    GameObject* caption = MakeNode(bar, {0.0f, 0.0f}, {1200.0f, 120.0f});
    auto* text = caption->AddComponent<engine::Text>();
    text->SetText("Gas");
    text->SetFontSize(100);
    text->SetAlignment(engine::TextAnchor::MiddleCenter);
    RunFrames(1);
    const Vector2 screen = engine::Screen::Size();
    // Measured before the bar is changed, as the size that the turned caption is compared with.
    const Rect flat = renderer.TextScreenBounds(*text, screen);

    bar->GetTransform().SetLocalEulerAngles({0.0f, 0.0f, 90.0f});
    bar->GetTransform().SetLocalScale({0.5f, 0.5f, 1.0f});
    const Picture picture = Draw(window, renderer);
    // Turned a quarter and halved: 20 px wide, 200 px tall, about the middle of the screen.
    EXPECT_TRUE(Near(picture.At(320, 180 + 90), Color::Red));
    // The turned bar reaches 100 pixels above and below the middle, and these samples at 90 lie
    // just within its ends; the flat bar reached only 20.
    EXPECT_TRUE(Near(picture.At(320, 180 - 90), Color::Red));
    EXPECT_TRUE(Near(picture.At(320 + 100, 180), Color::Black)) << "the unturned bar's end is empty";
    // The turned bar is 10 pixels wide to each side, so 20 is outside it. A bar that was turned
    // but not halved would reach right up to this point.
    EXPECT_TRUE(Near(picture.At(320 + 20, 180), Color::Black));
    // Red, or the white caption over it.
    const int covered = picture.Count([](int, int, const Color& c) { return c.r > 0.5f; });
    // Expects 4000 pixels, give or take 400. Counting by the red channel takes in the white
    // letters too, so the caption leaves no holes in the area.
    EXPECT_NEAR(covered, 20 * 200, 20 * 200 / 10);
    const Rect turned = renderer.TextScreenBounds(*text, screen);
    // After a quarter turn the text's former width runs upwards, so width and height change
    // places, each halved by the scale.
    EXPECT_NEAR(turned.height, flat.width * 0.5f, 1.5f) << "the caption turns and shrinks with its button";
    EXPECT_NEAR(turned.width, flat.height * 0.5f, 1.5f);
    const int white = picture.Count([](int, int, const Color& c) { return IsWhite(c); });
    const int whiteInside = picture.Count([&](int x, int y, const Color& c) {
        return IsWhite(c) &&
               Inside(Rect(turned.x - 1, turned.y - 1, turned.width + 2, turned.height + 2), x, y);
    });
    // Keeps the equality below from passing with no white at all.
    EXPECT_GT(white, 20);
    EXPECT_EQ(white, whiteInside);
}

TEST_F(UiRendering, AHigherSortingOrderDrawsOverALowerOneAsItIsHit) {
    KESTROVA_GL_WINDOW(window, 320, 180);
    engine::UiRenderer renderer;
    ASSERT_TRUE(renderer.Initialize(FontFolder()));
    ASSERT_TRUE(engine::Screen::SetSize({320.0f, 180.0f}));
    GameObject* top = MakeCanvas(5);
    GameObject* bottom = MakeCanvas(1); // made later, yet below
    // At a sixth of a pixel to the unit this square is about 67 pixels wide and the red one about
    // 133. Both cover the centre, while (160, 30) lies only in the red one.
    MakeNode(top, {0.0f, 0.0f}, {400.0f, 400.0f})->AddComponent<engine::Image>()->SetColor(Color::Green);
    MakeNode(bottom, {0.0f, 0.0f}, {800.0f, 800.0f})->AddComponent<engine::Image>()->SetColor(Color::Red);
    RunFrames(1);
    const Vector2 centre{160.0f, 90.0f};
    Picture picture = Draw(window, renderer);
    EXPECT_TRUE(Near(picture.At(centre), Color::Green));
    EXPECT_TRUE(Near(picture.At(160, 30), Color::Red));
    // The graphic is recognised by its colour: full green can only be the upper canvas's image, as
    // the red one has none. Drawing and hit testing must agree on what is on top.
    EXPECT_EQ(engine::UiHitTest::Find(engine::Screen::Size(), centre).graphic->GetColor().g, 1.0f);

    // Now 0 against the other canvas's 1, so the order is reversed without a frame being run; both
    // the picture and the hit test have to follow at once.
    top->GetComponent<engine::Canvas>()->SetSortingOrder(0);
    picture = Draw(window, renderer);
    EXPECT_TRUE(Near(picture.At(centre), Color::Red));
    EXPECT_EQ(engine::UiHitTest::Find(engine::Screen::Size(), centre).graphic->GetColor().r, 1.0f);
}

TEST_F(UiRendering, AMissingOrDamagedFontIsRefusedWithOneLogLine) {
    KESTROVA_GL_WINDOW(window, 64, 64);
    engine::test::TempFolder folder;
    {
        // The streams live in a scope of their own so that the cut file is closed, and its buffer
        // written out, before a renderer tries to load it.
        std::ifstream real(FontFolder() + "/DejaVuSans.ttf", std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(real)), std::istreambuf_iterator<char>());
        // Keeps the first third, so the file still begins like a real font and the damage shows
        // only when the reader needs what lies further in.
        bytes.resize(bytes.size() / 3); // cut short, as a broken download leaves it
        std::ofstream cut(folder.Path() + "/DejaVuSans.ttf", std::ios::binary);
        cut.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    struct Case {
        const char* name;
        std::string folder;
    };
    // The first folder is not created, so nothing can be opened there; the second holds a file
    // with the right name but cut content.
    const Case cases[] = {{"missing", folder.Path() + "/nowhere"}, {"cut short", folder.Path()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so the count of one below belongs to this attempt alone and not
        // to the case before it.
        log.Clear();
        engine::UiRenderer renderer;
        EXPECT_FALSE(renderer.Initialize(c.folder));
        EXPECT_EQ(log.Count(engine::LogLevel::Error, "DejaVuSans.ttf"), 1);
        // Rendering after a failed Initialize has to be a harmless call, since a caller may go on
        // drawing frames without checking.
        renderer.Render(64, 64); // draws nothing, and does not fail
        EXPECT_EQ(renderer.Stats().drawCalls, 0u);
    }
    // Garbage of every kind a reader meets: not a font at all, a directory pointing everywhere.
    std::vector<std::uint8_t> garbage(4096, 0xFF);
    // Only the first four bytes differ from the 0xFF fill, so any unsigned count or offset read
    // after them comes out at the top of its range and points far beyond the 4096 bytes.
    garbage[0] = 0;
    garbage[1] = 1;
    garbage[2] = 0;
    garbage[3] = 0;
    engine::FontAtlas atlas;
    log.Clear();
    EXPECT_FALSE(atlas.LoadFromMemory(garbage, "garbage"));
    // Four bytes of plain text, tried on the same atlas right after a failed load, so one refusal
    // must not keep the next from being judged and logged.
    EXPECT_FALSE(atlas.LoadFromMemory({'t', 'e', 'x', 't'}, "text"));
    // One line for each refused buffer; the log was cleared just before, so errors from the cases
    // above do not add to the two.
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "is damaged"), 2);
}

} // namespace
