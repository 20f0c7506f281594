/** @file UiNavigationTest.cpp Menus without a pointer: the arrow keys (through SDL's queue) move a focus
 * between the shown buttons and Enter clicks the focused one. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ControlBindings.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiNavigation.h"
#include "engine/ui/UiPointerInput.h"
#include "tests/platform/PlatformTestKit.h"

namespace {

using engine::Button;
using engine::GameObject;
using engine::Vector2;

// Three buttons of 100 × 60 pixels on a 640 × 480 window: "Left" and "Right" side by side across the
// middle, "Top" above "Right", a little to its right.
class Navigation : public kestrova::test::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        // GTEST_SKIP in the base only returns from the base's own SetUp, so without this check the
        // scene would still be built where no window could be made.
        if (IsSkipped()) {
            return;
        }
        kestrova::InstallControlBindings(GetEngine().Bindings(), nullptr);
        GameObject* root = GameObject::Create("Canvas");
        root->AddComponent<engine::Canvas>()->SetScaleMode(engine::Canvas::ScaleMode::ConstantPixelSize);
        canvas = root;
        // The centres are (170, 240) for "Left", (470, 240) for "Right" and (490, 390) for "Top".
        // The first two are each 150 pixels from the middle of the window and "Top" is about 227
        // away. The tests rely on this layout, so moving a button can change what they expect.
        left = MakeButton(root, "Left", {120, 210});
        right = MakeButton(root, "Right", {420, 210});
        top = MakeButton(root, "Top", {440, 360});
        GameObject* object = GameObject::Create("Navigation");
        navigation = object->AddComponent<engine::UiNavigation>();
        object->AddComponent<engine::UiPointerInput>();
    }
    Button* MakeButton(GameObject* parent, const std::string& name, Vector2 bottomLeft) {
        GameObject* object = GameObject::Create(name, &parent->GetTransform());
        auto* rect = object->AddComponent<engine::RectTransform>();
        // Anchors and pivot in the bottom left corner make the anchored position that corner's
        // place in pixels, given the canvas's constant pixel size.
        rect->SetAnchors({0, 0}, {0, 0});
        rect->SetPivot({0, 0});
        rect->SetAnchoredPosition(bottomLeft);
        rect->SetSizeDelta({100, 60});
        object->AddComponent<engine::Image>();
        auto* button = object->AddComponent<Button>();
        // The name is captured by value: the parameter may refer to a temporary that is gone once
        // this method returns.
        button->AddClickListener([this, name] { clicks.push_back(name); });
        return button;
    }
    // Press and release each get a frame of their own, so one tap is one step of the focus and no
    // key is still down when the next tap begins.
    void Tap(SDL_Scancode key) {
        PushKey(true, key);
        Frame();
        PushKey(false, key);
        Frame();
    }
    // No focus gives an empty name, so a test can compare names without checking for null first.
    std::string FocusedName() const {
        const Button* focused = navigation->Focused();
        return focused != nullptr ? focused->GetGameObject().Name() : "";
    }

    GameObject* canvas = nullptr;
    Button* left = nullptr;
    Button* right = nullptr;
    Button* top = nullptr;
    engine::UiNavigation* navigation = nullptr;
    // The names in the order clicked. Tests compare the whole list, so a surplus click fails as
    // well as a wrong one.
    std::vector<std::string> clicks;
};

TEST_F(Navigation, ArrowsMoveTheFocusAndEnterClicksIt) {
    Frame();
    EXPECT_EQ(FocusedName(), "") << "nothing is focused before a direction is pressed";
    Tap(SDL_SCANCODE_RETURN);
    EXPECT_TRUE(clicks.empty()) << "Enter with no focus clicks nothing";

    // The first press focuses the button nearest the middle: "Left" and "Right" are as near as each other.
    Tap(SDL_SCANCODE_RIGHT);
    const std::string first = FocusedName();
    ASSERT_FALSE(first.empty());
    // Either of the two may have won the tie, so the test heads for the other one instead of
    // fixing which comes first.
    Tap(first == "Left" ? SDL_SCANCODE_RIGHT : SDL_SCANCODE_LEFT);
    const std::string second = FocusedName();
    EXPECT_NE(second, first);
    EXPECT_TRUE(second == "Left" || second == "Right") << second;

    // From "Left" this moves to "Right", and from "Right" it stays, so the steps below start from
    // the same button either way.
    Tap(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(FocusedName(), "Right");
    Tap(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(FocusedName(), "Right") << "nothing further right: the focus stays";
    Tap(SDL_SCANCODE_UP);
    EXPECT_EQ(FocusedName(), "Top");
    // The centre of "Right" is also left of that of "Top", by 20 pixels, but the two overlap
    // across. "Left" ends at x = 220, well clear of the left edge of "Top" at 440.
    Tap(SDL_SCANCODE_LEFT);
    EXPECT_EQ(FocusedName(), "Left") << "the only button to the left, though it lies lower";
    Tap(SDL_SCANCODE_RETURN);
    EXPECT_EQ(clicks, std::vector<std::string>{"Left"});
}

TEST_F(Navigation, AControllersDPadAndAButtonNavigateToo) {
    kestrova::test::VirtualPad pad(true);
    ASSERT_TRUE(pad.Ready()) << SDL_GetError();
    // The pump has to take the device's added event and open it before its buttons can count.
    Frame();
    Tap(SDL_SCANCODE_LEFT);
    ASSERT_EQ(FocusedName(), "Left");
    // SDL reads a virtual pad's state when it is pumped, so the press needs a frame before the
    // release; set and cleared within one frame it would go unseen.
    pad.SetButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    Frame();
    pad.SetButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
    Frame();
    EXPECT_EQ(FocusedName(), "Right");
    pad.SetButton(SDL_CONTROLLER_BUTTON_A, true);
    Frame();
    pad.SetButton(SDL_CONTROLLER_BUTTON_A, false);
    Frame();
    EXPECT_EQ(clicks, std::vector<std::string>{"Right"});
}

TEST_F(Navigation, TheFocusDropsWhenItsButtonCannotBeClickedOrAPointerGoesDown) {
    Tap(SDL_SCANCODE_LEFT);
    ASSERT_FALSE(FocusedName().empty());
    // Kept in a local because Focused() turns null once the button is disabled, and the same
    // button is enabled again below.
    Button* focused = navigation->Focused();
    focused->SetInteractable(false);
    Frame();
    EXPECT_EQ(navigation->Focused(), nullptr);
    focused->SetInteractable(true);
    Frame();
    EXPECT_EQ(navigation->Focused(), nullptr) << "it does not come back by itself";
    Tap(SDL_SCANCODE_LEFT);
    ASSERT_NE(navigation->Focused(), nullptr);
    // This point, 5 pixels from the top left corner, lies on no button, so the press alone takes
    // the focus away, without a click.
    PushMouseButton(true, 5, 5);
    Frame();
    EXPECT_EQ(navigation->Focused(), nullptr) << "a mouse player sees no focus";
    PushMouseButton(false, 5, 5);
    Frame();

    // A button covered by a shade on a canvas above takes no focus.
    GameObject* shadeRoot = GameObject::Create("Shade Canvas");
    auto* shadeCanvas = shadeRoot->AddComponent<engine::Canvas>();
    shadeCanvas->SetScaleMode(engine::Canvas::ScaleMode::ConstantPixelSize);
    // The higher order puts the shade above the canvas with the buttons.
    shadeCanvas->SetSortingOrder(10);
    GameObject* shade = GameObject::Create("Shade", &shadeRoot->GetTransform());
    auto* rect = shade->AddComponent<engine::RectTransform>();
    // With a size delta of zero the shade fills its anchors exactly: x from 0 to 320 over the full
    // height. That covers "Left", at 120 to 220, and leaves "Right" and "Top" free.
    rect->SetAnchors({0, 0}, {0.5f, 1});
    rect->SetSizeDelta({0, 0});
    shade->AddComponent<engine::Image>();
    Tap(SDL_SCANCODE_LEFT);
    EXPECT_EQ(FocusedName(), "Right") << "the left half is covered";
    // The only button further left is the covered one, so the focus stays where it is.
    Tap(SDL_SCANCODE_LEFT);
    EXPECT_EQ(FocusedName(), "Right");

    // Where the arrows steer, they move no focus.
    bool driving = true;
    // The condition reads the flag by reference, so clearing it later resumes the navigation
    // without setting a new condition. Suspending also drops the focus held at that moment.
    navigation->SetSuspendedWhen([&driving] { return driving; });
    Frame();
    EXPECT_EQ(navigation->Focused(), nullptr);
    Tap(SDL_SCANCODE_RIGHT);
    Tap(SDL_SCANCODE_RETURN);
    EXPECT_EQ(navigation->Focused(), nullptr);
    // This covers the whole test so far: neither the mouse press on the empty corner nor Enter
    // while suspended clicked a button.
    EXPECT_TRUE(clicks.empty());
    driving = false;
    Tap(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(FocusedName(), "Right");
}

} // namespace

namespace {

TEST_F(Navigation, AHeldDirectionRepeatsAfterAPause) {
    // A third button in the row, at x from 0 to 100, gives the repeat somewhere to go after
    // "Left".
    MakeButton(canvas, "Far Left", {0, 210});
    // The first tap may focus "Left" or "Right"; after the second it is "Right" in both cases.
    Tap(SDL_SCANCODE_RIGHT);
    Tap(SDL_SCANCODE_RIGHT);
    ASSERT_EQ(FocusedName(), "Right");
    // One press with no release: the key counts as held in the frames that follow, without further
    // events.
    PushKey(true, SDL_SCANCODE_LEFT);
    Frame();
    EXPECT_EQ(FocusedName(), "Left");
    // Not yet repeated just before the delay is over (the press's own frame counts as its start).
    const int framesBeforeRepeat = static_cast<int>(engine::UiNavigation::kRepeatDelay / kFrameTime) - 2;
    for (int i = 0; i < framesBeforeRepeat; ++i) {
        Frame();
    }
    EXPECT_EQ(FocusedName(), "Left");
    // Together with the frames above this runs two more than the whole delay, enough for the
    // repeat to fire. "Far Left" is the end of the row, so a further repeat would not change the
    // result.
    for (int i = 0; i < 4; ++i) {
        Frame();
    }
    EXPECT_EQ(FocusedName(), "Far Left");
    PushKey(false, SDL_SCANCODE_LEFT);
    Frame();
}

} // namespace
