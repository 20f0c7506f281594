/** @file UiHitTestTest.cpp Which element and which button a tap on the screen reaches. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiHitTest.h"
#include "tests/support/EngineTest.h"

namespace {

using engine::Button;
using engine::Canvas;
using engine::GameObject;
using engine::UiHitTest;
using engine::Vector2;

const Vector2 kScreen{800, 600};

// A canvas at its reference size (one pixel per unit) holding, in drawing order:
//   Background  the whole screen, an image with the "Menu" button
//   Panel       the left half, an image without a button
//     Play      200 × 100 in the panel's middle (100..300 × 250..350), an image with the "Play" button
//       Label   100 × 40 in Play's middle (150..250 × 280..320), a text
class HitTests : public testing_support::EngineTest {
protected:
    void SetUp() override {
        root = GameObject::Create("Canvas");
        canvas = root->AddComponent<Canvas>();
        canvas->SetReferenceResolution(kScreen);
        background = Element("Background", root, {0, 0}, {1, 1}, {0, 0});
        background->AddComponent<engine::Image>();
        menu = background->AddComponent<Button>();
        panel = Element("Panel", root, {0, 0}, {0.5f, 1}, {0, 0});
        panel->AddComponent<engine::Image>();
        play = Element("Play", panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100});
        play->AddComponent<engine::Image>();
        playButton = play->AddComponent<Button>();
        label = Element("Label", play, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 40});
        label->AddComponent<engine::Text>();
        menu->AddClickListener([this] { clicked.push_back("Menu"); });
        playButton->AddClickListener([this] { clicked.push_back("Play"); });
    }

    static GameObject* Element(const std::string& name, GameObject* parent, Vector2 anchorMin,
                               Vector2 anchorMax, Vector2 size) {
        GameObject* object = GameObject::Create(name, &parent->GetTransform());
        auto* rect = object->AddComponent<engine::RectTransform>();
        rect->SetAnchors(anchorMin, anchorMax);
        rect->SetSizeDelta(size);
        return object;
    }

    // "graphic's object / button's object", or "none".
    static std::string Describe(const UiHitTest::Hit& hit) {
        if (!hit) {
            return "none";
        }
        return hit.graphic->Name() + " / " +
               (hit.button != nullptr ? hit.button->Name() : std::string("none"));
    }

    GameObject* root = nullptr;
    Canvas* canvas = nullptr;
    GameObject* background = nullptr;
    GameObject* panel = nullptr;
    GameObject* play = nullptr;
    GameObject* label = nullptr;
    Button* menu = nullptr;
    Button* playButton = nullptr;
    std::vector<std::string> clicked;
};

TEST_F(HitTests, TheTopmostElementUnderThePointTakesItAndNamesItsButton) {
    struct Row {
        const char* name;
        Vector2 point;
        const char* expected;
    };
    const std::vector<Row> rows = {
        {"right half: only the background", {600, 300}, "Background / Background"},
        {"the panel blocks the background, and has no button", {50, 50}, "Panel / none"},
        {"the play image, over the panel", {110, 260}, "Play / Play"},
        {"the label belongs to the play button above it", {200, 300}, "Label / Play"},
        {"a minimum edge is inside", {100, 250}, "Play / Play"},
        {"a maximum edge is outside", {300, 300}, "Panel / none"},
        {"off the screen", {-5, 300}, "none"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Describe(UiHitTest::Find(*canvas, kScreen, row.point)), row.expected);
        EXPECT_EQ(Describe(UiHitTest::Find(kScreen, row.point)), row.expected);
    }
}

TEST_F(HitTests, ElementsThatDoNotCatchTapsLetThemThrough) {
    label->GetComponent<engine::Text>()->SetRaycastTarget(false);
    EXPECT_EQ(Describe(UiHitTest::Find(kScreen, {200, 300})), "Play / Play");
    play->GetComponent<engine::Image>()->SetEnabled(false);
    EXPECT_EQ(Describe(UiHitTest::Find(kScreen, {200, 300})), "Panel / none");
    panel->GetComponent<engine::Image>()->SetRaycastTarget(false);
    EXPECT_EQ(Describe(UiHitTest::Find(kScreen, {200, 300})), "Background / Background");

    // An inactive subtree is not there at all, its children included.
    label->GetComponent<engine::Text>()->SetRaycastTarget(true);
    panel->SetActive(false);
    EXPECT_EQ(Describe(UiHitTest::Find(kScreen, {200, 300})), "Background / Background");
    canvas->SetEnabled(false);
    EXPECT_EQ(Describe(UiHitTest::Find(kScreen, {600, 300})), "none");
}

TEST_F(HitTests, ATapClicksTheButtonOfTheHitAndNothingBehindIt) {
    EXPECT_EQ(UiHitTest::Tap(kScreen, {200, 300}), playButton);
    EXPECT_EQ(UiHitTest::Tap(kScreen, {600, 300}), menu);
    EXPECT_EQ(UiHitTest::Tap(kScreen, {50, 50}), nullptr) << "the panel takes the tap";
    EXPECT_EQ(clicked, (std::vector<std::string>{"Play", "Menu"}));

    // A button that is not interactable still owns the tap: nothing behind it is clicked.
    clicked.clear();
    playButton->SetInteractable(false);
    EXPECT_EQ(Describe(UiHitTest::Find(kScreen, {200, 300})), "Label / Play");
    EXPECT_EQ(UiHitTest::Tap(kScreen, {200, 300}), nullptr);
    // A switched-off button does not own it; the search goes on up (and finds none here).
    playButton->SetInteractable(true);
    playButton->SetEnabled(false);
    EXPECT_EQ(Describe(UiHitTest::Find(kScreen, {200, 300})), "Label / none");
    EXPECT_EQ(UiHitTest::Tap(kScreen, {200, 300}), nullptr);
    EXPECT_TRUE(clicked.empty());
}

TEST_F(HitTests, TheCanvasScaleMapsScreenPixelsOntoTheLayout) {
    const Vector2 big{1600, 1200};
    EXPECT_EQ(Describe(UiHitTest::Find(big, {300, 600})), "Label / Play") << "150, 300 in canvas units";
    EXPECT_EQ(Describe(UiHitTest::Find(big, {210, 510})), "Play / Play");
    EXPECT_EQ(Describe(UiHitTest::Find(big, {1200, 600})), "Background / Background");
    // A scaled element is hit where it is drawn: the label doubled covers 100..300 × 260..340 units.
    label->GetTransform().SetLocalScale({2, 2, 1});
    EXPECT_EQ(Describe(UiHitTest::Find(kScreen, {110, 300})), "Label / Play");
}

TEST_F(HitTests, TheHitListFollowsEveryChangeMadeAfterAPress) {
    // Each step changes the tree after the previous press has built the canvas's hit list.
    EXPECT_EQ(Describe(UiHitTest::Find(kScreen, {200, 300})), "Label / Play");
    panel->GetTransform().SetSiblingIndex(0);
    EXPECT_EQ(Describe(UiHitTest::Find(kScreen, {50, 50})), "Background / Background")
        << "the panel now draws under the background";
    panel->GetTransform().SetSiblingIndex(1);
    GameObject* late = Element("Late", root, {0, 0}, {1, 1}, {0, 0});
    late->AddComponent<engine::Image>();
    EXPECT_EQ(Describe(UiHitTest::Find(kScreen, {200, 300})), "Late / none")
        << "made after the press, on top";
    engine::DestroyImmediate(late);
    EXPECT_EQ(Describe(UiHitTest::Find(kScreen, {200, 300})), "Label / Play");

    // Moved to another canvas on top, the button is found there, and no longer in the first canvas.
    GameObject* otherRoot = GameObject::Create("Other");
    auto* other = otherRoot->AddComponent<Canvas>();
    other->SetReferenceResolution(kScreen);
    other->SetSortingOrder(3);
    play->GetTransform().SetParent(&otherRoot->GetTransform(), false);
    EXPECT_EQ(Describe(UiHitTest::Find(*other, kScreen, {400, 300})), "Label / Play");
    EXPECT_EQ(Describe(UiHitTest::Find(*canvas, kScreen, {400, 300})), "Background / Background");
    EXPECT_EQ(Describe(UiHitTest::Find(kScreen, {400, 300})), "Label / Play");
}

TEST_F(HitTests, CanvasesStackBySortingOrderThenByOrderOfFinding) {
    GameObject* overlayRoot = GameObject::Create("Overlay");
    auto* overlay = overlayRoot->AddComponent<Canvas>();
    overlay->SetReferenceResolution(kScreen);
    GameObject* blocker = Element("Blocker", overlayRoot, {0, 0}, {1, 1}, {0, 0});
    blocker->AddComponent<engine::Image>();
    EXPECT_EQ(Describe(UiHitTest::Find(kScreen, {200, 300})), "Blocker / none")
        << "same order: found later is on top";
    overlay->SetSortingOrder(-1);
    EXPECT_EQ(Describe(UiHitTest::Find(kScreen, {200, 300})), "Label / Play");
    overlay->SetSortingOrder(5);
    EXPECT_EQ(Describe(UiHitTest::Find(kScreen, {200, 300})), "Blocker / none");
    overlay->SetEnabled(false);
    EXPECT_EQ(Describe(UiHitTest::Find(kScreen, {200, 300})), "Label / Play");
    EXPECT_EQ(Describe(UiHitTest::Find(*overlay, kScreen, {200, 300})), "none");

    // A switched-off canvas inside a tree hides its part of the tree.
    auto* nested = panel->AddComponent<Canvas>();
    EXPECT_EQ(Describe(UiHitTest::Find(kScreen, {200, 300})), "Label / Play");
    nested->SetEnabled(false);
    EXPECT_EQ(Describe(UiHitTest::Find(kScreen, {200, 300})), "Background / Background");
}

} // namespace
