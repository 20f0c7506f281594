/** @file SdlEventPumpTest.cpp SDL's events, pushed through its own queue, as the engine's input: the mouse
 * clicks a button where it lies on screen, fingers are pointers of their own, keys hold controls, focus and
 * closing the window reach the game. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/PressControl.h"
#include "engine/runtime/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiPointerInput.h"
#include "tests/platform/PlatformTestKit.h"

namespace {

using engine::Input;
using engine::Key;
using engine::Screen;
using engine::Vector2;
using kestrova::test::PlatformTest;

using SdlEvents = PlatformTest;

TEST_F(SdlEvents, TheScreenIsTheWindowsDrawableSize) {
    EXPECT_EQ(window.DrawableSize(), (Vector2{kWidth, kHeight}));
    EXPECT_EQ(Screen::Size(), window.DrawableSize());
}

TEST_F(SdlEvents, AMouseClickIsPointerZeroFromTheBottomLeftAndClicksTheButtonThere) {
    // A button of 100 × 50 pixels whose bottom left corner is 200 pixels right and 300 up.
    engine::GameObject* root = engine::GameObject::Create("Canvas");
    root->AddComponent<engine::Canvas>()->SetScaleMode(engine::Canvas::ScaleMode::ConstantPixelSize);
    engine::GameObject* object = engine::GameObject::Create("Button", &root->GetTransform());
    auto* rect = object->AddComponent<engine::RectTransform>();
    rect->SetAnchors({0, 0}, {0, 0});
    rect->SetPivot({0, 0});
    rect->SetAnchoredPosition({200, 300});
    rect->SetSizeDelta({100, 50});
    object->AddComponent<engine::Image>();
    int clicks = 0;
    object->AddComponent<engine::Button>()->AddClickListener([&clicks] { ++clicks; });
    engine::GameObject::Create("Input")->AddComponent<engine::UiPointerInput>();

    // 320 pixels up is 480 - 320 = 160 down from the top.
    PushMouseButton(true, 250, 160);
    Frame();
    const engine::Pointer* mouse = Input::State().FindPointer(0);
    ASSERT_NE(mouse, nullptr);
    EXPECT_TRUE(mouse->held);
    EXPECT_TRUE(mouse->pressedThisFrame);
    EXPECT_EQ(mouse->position, (Vector2{250, 320}));
    EXPECT_EQ(clicks, 0) << "a press alone clicks nothing";
    PushMouseButton(false, 255, 162);
    Frame();
    mouse = Input::State().FindPointer(0);
    ASSERT_NE(mouse, nullptr);
    EXPECT_TRUE(mouse->releasedThisFrame);
    EXPECT_EQ(mouse->position, (Vector2{255, 318}));
    EXPECT_EQ(clicks, 1);

    // The same click in the top left corner, where the button is not.
    PushMouseButton(true, 250, 320);
    PushMouseButton(false, 250, 320);
    Frame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(SdlEvents, TwoFingersHeldAtOnceAreTwoPointers) {
    // One on the left third of the screen, one on the right, a quarter up from the bottom.
    PushFinger(SDL_FINGERDOWN, 501, 0.25f, 0.75f);
    PushFinger(SDL_FINGERDOWN, 502, 0.75f, 0.75f);
    Frame();
    ASSERT_EQ(Input::Pointers().size(), 2u);
    const engine::Pointer* first = Input::State().FindPointer(1);
    const engine::Pointer* second = Input::State().FindPointer(2);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(first->held && second->held);
    EXPECT_EQ(first->position, (Vector2{160, 120}));
    EXPECT_EQ(second->position, (Vector2{480, 120}));

    // The first lifts; the second slides and stays down; a new finger takes the free number.
    PushFinger(SDL_FINGERUP, 501, 0.25f, 0.75f);
    PushFinger(SDL_FINGERMOTION, 502, 0.5f, 0.5f);
    Frame();
    EXPECT_TRUE(Input::State().FindPointer(1)->releasedThisFrame);
    EXPECT_TRUE(Input::State().FindPointer(2)->held);
    EXPECT_EQ(Input::State().FindPointer(2)->position, (Vector2{320, 240}));
    PushFinger(SDL_FINGERDOWN, 503, 0.1f, 0.1f);
    Frame();
    ASSERT_NE(Input::State().FindPointer(1), nullptr);
    EXPECT_TRUE(Input::State().FindPointer(1)->pressedThisFrame);
    EXPECT_TRUE(Input::State().FindPointer(2)->held);
}

TEST_F(SdlEvents, HeldKeysHoldAPressControlAndEscapeIsTheBackKey) {
    auto* gas = engine::GameObject::Create("Gas")->AddComponent<engine::PressControl>();
    gas->SetKeys({Key::Up, Key::W});
    PushKey(true, SDL_SCANCODE_W);
    Frame();
    EXPECT_TRUE(gas->Pressed());
    Frame();
    EXPECT_TRUE(gas->Pressed()) << "held across frames without new events";
    PushKey(false, SDL_SCANCODE_W);
    Frame();
    EXPECT_FALSE(gas->Pressed());

    PushKey(true, SDL_SCANCODE_ESCAPE);
    Frame();
    EXPECT_TRUE(Input::KeyPressed(Key::Escape));
    EXPECT_TRUE(Input::KeyPressed(Key::Back));
    PushKey(false, SDL_SCANCODE_ESCAPE);
    Frame();
    EXPECT_FALSE(Input::KeyHeld(Key::Back));
}

TEST_F(SdlEvents, LosingFocusReleasesEverythingAndRaisesTheFlag) {
    auto* gas = engine::GameObject::Create("Gas")->AddComponent<engine::PressControl>();
    gas->SetKeys({Key::Up});
    gas->SetScreenRect({0, 0}, {100, 100});
    PushKey(true, SDL_SCANCODE_UP);
    PushFinger(SDL_FINGERDOWN, 9, 0.05f, 0.95f);
    PushMouseButton(true, 50, 430);
    Frame();
    ASSERT_TRUE(gas->Pressed());
    ASSERT_EQ(Input::Pointers().size(), 2u);

    // The key's release and the finger's lift go to whichever window has the focus now.
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    Frame();
    EXPECT_TRUE(Input::FocusLostThisFrame());
    EXPECT_FALSE(gas->Pressed());
    EXPECT_FALSE(Input::KeyHeld(Key::Up));
    for (const engine::Pointer& pointer : Input::Pointers()) {
        EXPECT_FALSE(pointer.held) << "pointer " << pointer.id;
        EXPECT_TRUE(pointer.releasedThisFrame) << "pointer " << pointer.id;
    }
    Frame();
    EXPECT_FALSE(Input::FocusLostThisFrame()) << "the flag is up for one frame";
    EXPECT_FALSE(gas->Pressed());

    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    Frame();
    EXPECT_TRUE(Input::FocusGainedThisFrame());
    // A new finger after the focus came back is pointer 1 again, not a stale one.
    PushFinger(SDL_FINGERDOWN, 10, 0.05f, 0.95f);
    Frame();
    EXPECT_TRUE(gas->Pressed());
}

TEST_F(SdlEvents, ClosingTheWindowAsksToQuit) {
    EXPECT_FALSE(pump->QuitRequested());
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    EXPECT_TRUE(Frame().quit);
    EXPECT_TRUE(pump->QuitRequested());
    pump->ClearQuitRequest();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    EXPECT_TRUE(Frame().quit);
}

TEST_F(SdlEvents, AResizeSetsTheScreenToTheNewDrawableSize) {
    SDL_SetWindowSize(window.Handle(), 800, 500);
    // The offscreen driver resizes at once and queues the events; push one as a real desktop would.
    PushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 500);
    EXPECT_TRUE(Frame().resized);
    EXPECT_EQ(Screen::Size(), (Vector2{800, 500}));
    EXPECT_FALSE(Frame().resized);
}

} // namespace
