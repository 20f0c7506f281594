/** @file LayoutTest.cpp Canvas scaling against the screen, and rectangles placed by anchors, pivot and size.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/EngineTest.h"

namespace {

using engine::Canvas;
using engine::GameObject;
using engine::Rect;
using engine::RectTransform;
using engine::Vector2;

// The expected factor is (width ratio)^(1 - match) × (height ratio)^match. For 1920 × 1080 against
// 800 × 600 the ratios are 2.4 and 1.8, so a match of 0 gives 2.4, 1 gives 1.8 and 0.5 gives
// √4.32, about 2.08. A screen without area has no usable ratio and counts as 1.
TEST(CanvasScale, FollowsTheReferenceResolutionOnALogScale) {
    struct Row {
        const char* name;
        Vector2 screen;
        Vector2 reference;
        float match;
        float expected;
    };
    const std::vector<Row> rows = {
        {"the reference screen itself", {1024, 768}, {1024, 768}, 0.5f, 1.0f},
        {"by width", {1920, 1080}, {800, 600}, 0.0f, 2.4f},
        {"by height", {1920, 1080}, {800, 600}, 1.0f, 1.8f},
        {"halfway: the geometric mean", {1920, 1080}, {800, 600}, 0.5f, std::sqrt(2.4f * 1.8f)},
        {"a quarter of the way",
         {1920, 1080},
         {800, 600},
         0.25f,
         std::pow(2.4f, 0.75f) * std::pow(1.8f, 0.25f)},
        {"portrait against landscape, halfway: twice one way, half the other cancel",
         {512, 1536},
         {1024, 768},
         0.5f,
         1.0f},
        {"a smaller screen shrinks", {400, 300}, {800, 600}, 0.0f, 0.5f},
        {"match beyond 1 counts as 1", {1920, 1080}, {800, 600}, 3.0f, 1.8f},
        {"a screen without area", {0, 0}, {800, 600}, 0.5f, 1.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new canvas for each row, so no setting carries over; it needs no object to work out a
        // scale.
        Canvas canvas;
        canvas.SetReferenceResolution(row.reference);
        canvas.SetMatchWidthOrHeight(row.match);
        EXPECT_NEAR(canvas.ScaleFactor(row.screen.x, row.screen.y), row.expected, 1e-4f);
    }

    Canvas constant;
    constant.SetScaleMode(Canvas::ScaleMode::ConstantPixelSize);
    constant.SetConstantScale(1.5f);
    // A scale that is not positive is ignored, and the 1.5 set before it stays.
    constant.SetConstantScale(-2.0f);
    EXPECT_FLOAT_EQ(constant.ScaleFactor(1920, 1080), 1.5f);
    // The canvas is the screen measured in units: 1920 / 1.5 = 1280 and 1080 / 1.5 = 720.
    EXPECT_EQ(constant.CanvasSize({1920, 1080}), Vector2(1280, 720));
}

// The size is the span between the anchors plus sizeDelta. The pivot lies at its own fraction of
// that span, moved by anchoredPosition, and the corner is found by going back pivot × size. For
// "centred point, moved" that is 200 + 10 - 50 = 160 across and 150 - 20 - 25 = 105 up. Y grows
// upwards, so a bar at the top starts at 270.
TEST(RectLayout, AnchorsPivotPositionAndSizePlaceTheRectangle) {
    struct Row {
        const char* name;
        Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        Rect expected;
    };
    const Rect parent(0, 0, 400, 300);
    const std::vector<Row> rows = {
        {"centred point, centred pivot",
         {.5f, .5f},
         {.5f, .5f},
         {.5f, .5f},
         {0, 0},
         {100, 50},
         {150, 125, 100, 50}},
        {"centred point, moved",
         {.5f, .5f},
         {.5f, .5f},
         {.5f, .5f},
         {10, -20},
         {100, 50},
         {160, 105, 100, 50}},
        {"bottom-left corner, pivot at its own corner",
         {0, 0},
         {0, 0},
         {0, 0},
         {5, 5},
         {20, 10},
         {5, 5, 20, 10}},
        {"top-right corner, pivot at its own top right, moved inwards",
         {1, 1},
         {1, 1},
         {1, 1},
         {-10, -10},
         {50, 40},
         {340, 250, 50, 40}},
        {"stretched over the parent", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, {0, 0, 400, 300}},
        {"stretched with a 10-unit margin all round",
         {0, 0},
         {1, 1},
         {.5f, .5f},
         {0, 0},
         {-20, -20},
         {10, 10, 380, 280}},
        {"a bar across the top, 30 high, pivot at its top",
         {0, 1},
         {1, 1},
         {.5f, 1},
         {0, 0},
         {0, 30},
         {0, 270, 400, 30}},
        {"a column over the left half, pivot at the left",
         {0, 0},
         {.5f, 1},
         {0, .5f},
         {8, 0},
         {0, 0},
         {8, 0, 200, 300}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RectTransform rect;
        rect.SetAnchors(row.anchorMin, row.anchorMax);
        rect.SetPivot(row.pivot);
        rect.SetAnchoredPosition(row.anchoredPosition);
        rect.SetSizeDelta(row.sizeDelta);
        EXPECT_TRUE(Rect::Approximately(rect.LayoutIn(parent), row.expected))
            << rect.LayoutIn(parent).x << ", " << rect.LayoutIn(parent).y << ", "
            << rect.LayoutIn(parent).width << ", " << rect.LayoutIn(parent).height;
        // The parent's origin carries over.
        const Rect moved = rect.LayoutIn(Rect(100, 50, 400, 300));
        EXPECT_TRUE(Rect::Approximately(
            moved, Rect(row.expected.x + 100, row.expected.y + 50, row.expected.width, row.expected.height)));
    }
}

// A root canvas with a reference of 800 × 600 and one panel below it. The panel keeps its default
// anchors and pivot, which centre it, so on the reference screen it covers 350..450 × 275..325.
class ScreenFrames : public testing_support::EngineTest {
protected:
    void SetUp() override {
        GameObject* root = GameObject::Create("Canvas");
        canvas = root->AddComponent<Canvas>();
        // The match setting keeps its default, which follows the width alone; the expected corners
        // on the wider screen depend on that.
        canvas->SetReferenceResolution({800, 600});
        panelObject = GameObject::Create("Panel", &root->GetTransform());
        panel = panelObject->AddComponent<RectTransform>();
        panel->SetSizeDelta({100, 50});
    }
    // Corners come in a fixed order: bottom left, top left, top right, bottom right. They are
    // compared one by one, so a failure names the corner that is off.
    static void ExpectCorners(const std::array<Vector2, 4>& corners, const std::array<Vector2, 4>& expected) {
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_TRUE(Vector2::Approximately(corners[i], expected[i], 1e-3f))
                << "corner " << i << ": " << corners[i].x << ", " << corners[i].y;
        }
    }
    Canvas* canvas = nullptr;
    GameObject* panelObject = nullptr;
    RectTransform* panel = nullptr;
};

TEST_F(ScreenFrames, CornersAreInScreenPixelsThroughTheCanvasScale) {
    // Twice the reference: the centred 100 × 50 panel covers 200 × 100 pixels in the middle.
    ExpectCorners(panel->WorldCorners({1600, 1200}), {{{700, 550}, {700, 650}, {900, 650}, {900, 550}}});
    // A wider screen matched by width: 1.25 pixels per unit, the canvas 800 × 480 units, the panel in its
    // middle at 350..450 × 215..265 units.
    ExpectCorners(panel->WorldCorners({1000, 600}),
                  {{{437.5f, 268.75f}, {437.5f, 331.25f}, {562.5f, 331.25f}, {562.5f, 268.75f}}});
}

// One icon goes through each change in turn. Its anchors and pivot are all at the bottom left, so
// its first corner is the pivot and shows at once whether a change moved it.
TEST_F(ScreenFrames, TheTransformOffsetsTurnsAndScalesAboutThePivot) {
    GameObject* iconObject = GameObject::Create("Icon", &panelObject->GetTransform());
    auto* icon = iconObject->AddComponent<RectTransform>();
    icon->SetAnchors({0, 0}, {0, 0});
    icon->SetPivot({0, 0});
    icon->SetSizeDelta({10, 20});
    // At the panel's bottom left (350, 275) on the reference screen.
    ExpectCorners(icon->WorldCorners({800, 600}), {{{350, 275}, {350, 295}, {360, 295}, {360, 275}}});

    iconObject->GetTransform().SetLocalPosition({5, 0, 0});
    // With the pivot in the corner the icon grows only up and to the right: 10 × 20 becomes 20 ×
    // 40, from (355, 275) to (375, 315).
    iconObject->GetTransform().SetLocalScale({2, 2, 1});
    ExpectCorners(icon->WorldCorners({800, 600}), {{{355, 275}, {355, 315}, {375, 315}, {375, 275}}});

    // A quarter turn about Z turns the rectangle about its pivot: its bottom edge follows the rotation.
    iconObject->GetTransform().SetLocalScale({1, 1, 1});
    iconObject->GetTransform().SetLocalPosition({0, 0, 0});
    iconObject->GetTransform().SetLocalRotation(engine::Quaternion::Euler(0, 0, 90));
    const auto turned = icon->WorldCorners({800, 600});
    // The expected corner is worked out with the engine's own rotation, so the test asks that
    // layout and Quaternion agree and does not fix a direction of its own.
    const engine::Vector3 right = engine::Quaternion::Euler(0, 0, 90) * engine::Vector3{10, 0, 0};
    EXPECT_TRUE(Vector2::Approximately(turned[0], {350, 275}, 1e-3f)) << "the pivot stays put";
    // The bottom right corner lay 10 units to the right of the pivot before the turn.
    EXPECT_TRUE(Vector2::Approximately(turned[3], {350 + right.x, 275 + right.y}, 1e-3f));

    // Without a canvas above, the screen is the parent at one pixel per unit.
    iconObject->GetTransform().SetParent(nullptr);
    iconObject->GetTransform().SetLocalRotation(engine::Quaternion::Identity);
    ExpectCorners(icon->WorldCorners({800, 600}), {{{0, 0}, {0, 20}, {10, 20}, {10, 0}}});
}

// The corners match those of the panel without a canvas of its own. If the nested canvas applied
// its scale again, the panel would be 400 pixels wide and not 200.
TEST_F(ScreenFrames, ANestedCanvasIsAnOrdinaryElement) {
    panelObject->AddComponent<Canvas>();
    EXPECT_FALSE(panelObject->GetComponent<Canvas>()->IsRootCanvas());
    EXPECT_TRUE(canvas->IsRootCanvas());
    ExpectCorners(panel->WorldCorners({1600, 1200}), {{{700, 550}, {700, 650}, {900, 650}, {900, 550}}});
}

} // namespace
