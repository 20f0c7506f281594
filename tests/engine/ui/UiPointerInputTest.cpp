/** @file UiPointerInputTest.cpp Pointer presses and releases that click buttons, at the screen's size. */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/runtime/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiPointerInput.h"
#include "tests/support/EngineTest.h"

namespace {

using engine::Button;
using engine::GameObject;
using engine::Screen;
using engine::UiPointerInput;
using engine::Vector2;

// A canvas made for 800 × 600 on a 1600 × 900 screen, matched to the height: 1.5 pixels per unit. Two
// buttons of 200 × 100 units, anchored at the bottom left: "Left" at 100..300 × 100..200 units (150..450 ×
// 150..300 pixels) and "Right" at 400..600 × 100..200 units (600..900 × 150..300 pixels).
class PointerClicks : public testing_support::EngineTest {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with pixel
        // positions meant for another screen size.
        ASSERT_TRUE(Screen::SetSize({1600, 900}));
        GameObject* root = GameObject::Create("Canvas");
        auto* canvas = root->AddComponent<engine::Canvas>();
        canvas->SetReferenceResolution({800, 600});
        // Matching the height gives 900 / 600 = 1.5, matching the width would give 1600 / 800 = 2.
        // The two differ, so a wrong match moves the buttons away from the points used below.
        canvas->SetMatchWidthOrHeight(1.0f);
        left = MakeButton(root, "Left", {100, 100});
        right = MakeButton(root, "Right", {400, 100});
        input = GameObject::Create("Input")->AddComponent<UiPointerInput>();
    }

    Button* MakeButton(GameObject* root, const std::string& name, Vector2 bottomLeft) {
        GameObject* object = GameObject::Create(name, &root->GetTransform());
        auto* rect = object->AddComponent<engine::RectTransform>();
        // With anchors and pivot all at the bottom left, the anchored position is the button's
        // lower left corner: {100, 100} with a size of 200 × 100 covers 100..300 × 100..200 units.
        rect->SetAnchors({0, 0}, {0, 0});
        rect->SetPivot({0, 0});
        rect->SetAnchoredPosition(bottomLeft);
        rect->SetSizeDelta({200, 100});
        // A press finds graphics first and then the button they belong to, so the button needs an
        // image to be reached at all.
        object->AddComponent<engine::Image>();
        auto* button = object->AddComponent<Button>();
        // The name is captured by value because the parameter is gone long before the click comes.
        button->AddClickListener([this, name] { clicks.push_back(name); });
        return button;
    }

    // Press, optionally move, release: fed between frames, each followed by a frame when `framesBetween`.
    void Tap(int pointer, Vector2 down, Vector2 up, bool framesBetween) {
        // Without frames between, press and release are both waiting when the single frame at the
        // end runs, so the input has to handle a whole tap in one frame.
        Input().PressPointer(pointer, down);
        if (framesBetween) {
            RunFrames(1);
            // This point lies off both buttons. A click is still expected afterwards, so only the
            // places of the press and the release count, not the way between them.
            Input().MovePointer(pointer, {5, 5});
            RunFrames(1);
        }
        Input().ReleasePointer(pointer, up);
        RunFrames(1);
    }

    Button* left = nullptr;
    Button* right = nullptr;
    UiPointerInput* input = nullptr;
    std::vector<std::string> clicks;
};

TEST_F(PointerClicks, ADownAndUpOnOneButtonClicksItWhereTheCanvasScaleDrawsIt) {
    struct Row {
        const char* name;
        Vector2 down;
        Vector2 up;
        const char* clicked;
    };
    // Dividing the pixels by 1.5 gives the units: 440 is 293.3, still inside Left, while 110 is
    // 73.3, short of its edge at 100. 500 is 333.3, in the gap between the buttons, and 950 is
    // 633.3, beyond Right's edge at 600.
    const std::vector<Row> rows = {
        {"the middle of Left", {300, 225}, {300, 225}, "Left"},
        {"inside Left only once scaled (beyond its 300-unit edge)", {440, 290}, {440, 290}, "Left"},
        {"Left's unscaled place, which on this screen is outside it", {110, 110}, {110, 110}, ""},
        {"the middle of Right", {750, 225}, {750, 225}, "Right"},
        {"down on Left, up on Right", {300, 225}, {750, 225}, ""},
        {"down beside the buttons, up on Right", {500, 225}, {750, 225}, ""},
        {"down on Right, up beside it", {750, 225}, {950, 225}, ""},
    };
    for (bool framesBetween : {false, true}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) +
                         (framesBetween ? ", held over frames" : ", within one frame"));
            clicks.clear();
            Tap(0, row.down, row.up, framesBetween);
            // An empty string stands for no click, as in the rows. Only the first click is
            // compared, so the size check below rules out a second one.
            const std::string clicked = clicks.empty() ? "" : clicks.front();
            EXPECT_EQ(clicked, row.clicked);
            EXPECT_LE(clicks.size(), 1u);
            RunFrames(2);
            EXPECT_LE(clicks.size(), 1u) << "a released pointer clicks nothing later";
        }
    }
}

TEST_F(PointerClicks, TheClickComesInTheReleaseFrameAndEachPointerCountsOnItsOwn) {
    Input().PressPointer(0, UiPointerInput::ScreenCentreOf(left->GetGameObject()));
    Input().PressPointer(1, UiPointerInput::ScreenCentreOf(right->GetGameObject()));
    RunFrames(3);
    EXPECT_TRUE(clicks.empty()) << "held, not released";
    // The pointer pressed last is released first. The order Right, Left then shows that clicks
    // follow the releases, and that pointer 0 keeps its press while pointer 1 finishes.
    Input().ReleasePointer(1, UiPointerInput::ScreenCentreOf(right->GetGameObject()));
    RunFrames(1);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Right"}));
    Input().ReleasePointer(0, UiPointerInput::ScreenCentreOf(left->GetGameObject()));
    RunFrames(1);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Right", "Left"}));
}

TEST_F(PointerClicks, AButtonThatCannotBeClickedOrIsGoneByTheReleaseIsNotClicked) {
    // Taken while the button exists, since the same point is needed for the release after it has
    // been destroyed.
    const Vector2 middle = UiPointerInput::ScreenCentreOf(left->GetGameObject());
    left->SetInteractable(false);
    Tap(0, middle, middle, false);
    EXPECT_TRUE(clicks.empty());
    // Clickable again, so that the missing click in the next part can only come from the button
    // being gone.
    left->SetInteractable(true);

    Input().PressPointer(0, middle);
    RunFrames(1);
    engine::DestroyImmediate(&left->GetGameObject());
    Input().ReleasePointer(0, middle);
    RunFrames(1);
    EXPECT_TRUE(clicks.empty());

    // A press made while the input was switched off is forgotten.
    const Vector2 other = UiPointerInput::ScreenCentreOf(right->GetGameObject());
    Input().PressPointer(0, other);
    RunFrames(1);
    // No frame runs between off and on, so switching off must itself drop the press. The release
    // then lands on a button that could be clicked, and still nothing happens.
    input->SetEnabled(false);
    input->SetEnabled(true);
    Input().ReleasePointer(0, other);
    RunFrames(1);
    EXPECT_TRUE(clicks.empty());
}

TEST_F(PointerClicks, TheScreenTakesOnlySizesWithAreaAndGoesBackToTheDefaultWithTheEngine) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Infinity is greater than zero and NaN fails every comparison, so a sign check alone does not
    // sort out all of these sizes.
    for (Vector2 refused : {Vector2{0, 600}, Vector2{800, -1}, Vector2{nan, 600},
                            Vector2{std::numeric_limits<float>::infinity(), 600}}) {
        EXPECT_FALSE(Screen::SetSize(refused));
    }
    // One warning for each refused size, and the size from SetUp stays in force.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Screen size refused"), 4);
    EXPECT_EQ(Screen::Size(), (Vector2{1600, 900}));
    {
        // The size is shared by the whole process. When this second engine ends at the closing
        // brace, it falls back to the default, not to the 1600 × 900 set before.
        engine::Engine later;
        ASSERT_TRUE(Screen::SetSize({320, 240}));
    }
    EXPECT_EQ(Screen::Size(), (Vector2{Screen::kDefaultWidth, Screen::kDefaultHeight}));
}

} // namespace
