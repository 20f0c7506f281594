/** @file PressControlTest.cpp A press control is held by its keys, by pointers on its rectangle, or by a
 * front-end. */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/physics/PressControl.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "tests/support/EngineTest.h"

namespace {

using engine::Key;
using engine::PressControl;
using engine::Vector2;

// Holds a control by key, pointer, front-end call or bound action, then runs a frame and reads
// Pressed(). The fixture builds a pedal with a fixed rectangle and two keys, and LaidOutPedal
// below builds one whose rectangle comes from a canvas. Input and RunFrames are made public
// because the table's lambdas reach them through a PressControls reference, which protected access
// would not allow from a test's derived class. Input has to be set before the frame that is to
// notice it.
class PressControls : public testing_support::EngineTest {
public:
    using EngineTest::Input;
    using EngineTest::RunFrames;

    // A pedal in the bottom right corner of the screen, also held by W and the up arrow.
    PressControl& Pedal() {
        PressControl* pedal = engine::GameObject::Create("gas")->AddComponent<PressControl>();
        // The corners are the minimum and the maximum, with y = 0 at the bottom of the screen: the
        // pedal covers x 800 to 1000 and y 0 to 200.
        pedal->SetScreenRect({800.0f, 0.0f}, {1000.0f, 200.0f});
        pedal->SetKeys({Key::W, Key::Up});
        return *pedal;
    }
};

TEST_F(PressControls, PressedWhileSomethingHoldsIt) {
    struct Row {
        const char* name;
        // Takes the fixture and the control as arguments because the table is built before any
        // pedal exists.
        std::function<void(PressControls&, PressControl&)> act;
        bool pressed;
    };
    const std::vector<Row> rows = {
        {"nothing", [](PressControls&, PressControl&) {}, false},
        {"its key", [](PressControls& t, PressControl&) { t.Input().PressKey(Key::Up); }, true},
        {"another key", [](PressControls& t, PressControl&) { t.Input().PressKey(Key::S); }, false},
        {"its key, released",
         [](PressControls& t, PressControl&) {
             t.Input().PressKey(Key::W);
             // Lets the control see W down first, so the row tests letting go and not a press and
             // release within one frame.
             t.RunFrames(1);
             t.Input().ReleaseKey(Key::W);
         },
         false},
        {"a finger on it",
         [](PressControls& t, PressControl&) {
             t.Input().PressPointer(1, {900.0f, 100.0f});
         },
         true},
        {"a finger beside it",
         [](PressControls& t, PressControl&) {
             t.Input().PressPointer(1, {700.0f, 100.0f});
         },
         false},
        {"a finger slid off it",
         [](PressControls& t, PressControl&) {
             t.Input().PressPointer(1, {900.0f, 100.0f});
             t.RunFrames(1);
             // At y = 400 the finger is above the top edge at 200. It was on the pedal for a
             // frame, so this shows that a hold ends when the finger leaves, though it is still
             // down.
             t.Input().MovePointer(1, {900.0f, 400.0f});
         },
         false},
        {"a finger slid onto it",
         [](PressControls& t, PressControl&) {
             // The press starts at x = 600, left of the edge at 800, and counts once the finger
             // reaches (850, 50): where it first landed does not matter.
             t.Input().PressPointer(2, {600.0f, 100.0f});
             t.RunFrames(1);
             t.Input().MovePointer(2, {850.0f, 50.0f});
         },
         true},
        {"a front-end", [](PressControls&, PressControl& c) { c.SetHeld(true); }, true},
        {"a front-end, then disabled",
         [](PressControls&, PressControl& c) {
             c.SetHeld(true);
             // The front-end never lets go, so only the disabling can make this row read false.
             c.SetEnabled(false);
         },
         false},
        {"its key on an inactive object",
         [](PressControls& t, PressControl& c) {
             t.Input().PressKey(Key::W);
             c.GetGameObject().SetActive(false);
         },
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PressControl& pedal = Pedal();
        row.act(*this, pedal);
        RunFrames(1);
        EXPECT_EQ(pedal.Pressed(), row.pressed);
        // Input belongs to the fixture and outlives the pedal. Without this, the Up key of "its
        // key" would still be down and would hold the next row's pedal, which expects false.
        Input().ReleaseEverything();
        RunFrames(1);
        // Takes the whole object away at once, so the next row's pedal is the only one. The
        // reference must not be used after this.
        engine::DestroyImmediate(&pedal.GetGameObject());
    }
}

TEST_F(PressControls, AnEmptyRectangleTakesNoPointer) {
    PressControl* arrow = engine::GameObject::Create("left")->AddComponent<PressControl>();
    // No rectangle or key was set. The origin is the one point that a zero-sized rectangle there
    // would contain if its edges counted.
    Input().PressPointer(1, {0.0f, 0.0f});
    RunFrames(1);
    EXPECT_FALSE(arrow->Pressed());
}

} // namespace

namespace {

// A pedal laid out on a canvas made for 800 × 600, in its bottom right corner (100 × 200 units).
class LaidOutPedal : public PressControls {
protected:
    void SetUp() override {
        // With the screen equal to the canvas's reference size, one unit is one pixel. A failed
        // assertion here keeps the test body from running.
        ASSERT_TRUE(engine::Screen::SetSize({800.0f, 600.0f}));
        engine::GameObject* root = engine::GameObject::Create("Canvas");
        root->AddComponent<engine::Canvas>()->SetReferenceResolution({800.0f, 600.0f});
        engine::GameObject* object = engine::GameObject::Create("Gas", &root->GetTransform());
        auto* rect = object->AddComponent<engine::RectTransform>();
        // Both anchors sit on the bottom right corner, and the pivot puts the pedal's own bottom
        // right corner there. As the anchors coincide, the size delta is the full size: x 700 to
        // 800, y 0 to 200.
        rect->SetAnchors({1.0f, 0.0f}, {1.0f, 0.0f});
        rect->SetPivot({1.0f, 0.0f});
        rect->SetSizeDelta({100.0f, 200.0f});
        pedal = object->AddComponent<PressControl>();
        // A stale rectangle, as if worked out once for another screen: the layout wins.
        pedal->SetScreenRect({0.0f, 0.0f}, {10.0f, 10.0f});
    }
    bool HeldByAFingerAt(Vector2 at) {
        Input().PressPointer(1, at);
        RunFrames(1);
        // Read before the release, which would end the hold. The frames after it leave the pedal
        // free for the next call, which uses the same pointer number.
        const bool pressed = pedal->Pressed();
        Input().ReleasePointer(1, at);
        RunFrames(2);
        return pressed;
    }
    PressControl* pedal = nullptr;
};

TEST_F(LaidOutPedal, ItsRectangleFollowsTheScreenSize) {
    EXPECT_TRUE(HeldByAFingerAt({750.0f, 100.0f}));
    EXPECT_FALSE(HeldByAFingerAt({5.0f, 5.0f})) << "the rectangle set by hand is not used";
    // Twice as wide and as high: the canvas scales by two, the pedal is 200 × 400 pixels at the bottom right.
    ASSERT_TRUE(engine::Screen::SetSize({1600.0f, 1200.0f}));
    EXPECT_FALSE(HeldByAFingerAt({750.0f, 100.0f}));
    // This point lies outside the old rectangle in both directions, so it can only hit the scaled
    // one.
    EXPECT_TRUE(HeldByAFingerAt({1450.0f, 350.0f}));
    Vector2 min;
    Vector2 max;
    pedal->CurrentScreenRect(min, max);
    // 1600 less a width of 2 × 100 gives 1400, and 2 × 200 gives the top at 400. Scaling by two is
    // exact in floats, so plain equality works.
    EXPECT_EQ(min, (Vector2{1400.0f, 0.0f}));
    EXPECT_EQ(max, (Vector2{1600.0f, 400.0f}));
}

TEST_F(PressControls, ItsBoundActionHoldsItBesideItsKeys) {
    GetEngine().Bindings().SetDefault(
        "Gas", {engine::InputSource::Of(engine::GamepadAxis::RightTrigger, 1, 0.2f)});
    PressControl& pedal = Pedal();
    pedal.SetAction("Gas");
    Input().SetGamepadAxis(engine::GamepadAxis::RightTrigger, 0.6f);
    RunFrames(1);
    EXPECT_TRUE(pedal.Pressed());
    // A trigger let go to 0.1, not fully to zero, is below the 0.2 given to the binding and no
    // longer holds the pedal; 0.6 was above it.
    Input().SetGamepadAxis(engine::GamepadAxis::RightTrigger, 0.1f);
    RunFrames(1);
    EXPECT_FALSE(pedal.Pressed());
    Input().PressKey(Key::W);
    RunFrames(1);
    EXPECT_TRUE(pedal.Pressed()) << "its keys still hold it";
}

} // namespace
