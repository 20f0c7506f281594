/** @file PlatformTestKit.h A hidden game window, the event pump on it and helpers that push SDL events, for
 * the front-end tests. */
#pragma once

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/platform/SdlEventPump.h"
#include "engine/platform/SdlWindow.h"
#include "tests/support/EngineTest.h"

namespace kestrova::test {

// SDL's offscreen driver needs no display (set unless a display is given), Mesa's llvmpipe draws. Events
// go through SDL's own queue (SDL_PushEvent), and each Frame() pumps them into the engine's input before
// the engine's frame, as the game's loop does.
class PlatformTest : public testing_support::EngineTest {
protected:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;

    void SetUp() override {
        if (SDL_getenv("DISPLAY") == nullptr && SDL_getenv("WAYLAND_DISPLAY") == nullptr) {
            SDL_setenv("SDL_VIDEODRIVER", "offscreen", 0);
        }
        engine::SdlWindow::Options options;
        options.width = kWidth;
        options.height = kHeight;
        options.title = "test";
        options.hidden = true;
        if (!window.Open(options)) {
            GTEST_SKIP() << "no window here: " << window.Error();
        }
        pump = std::make_unique<engine::SdlEventPump>(&window);
        // Whatever the opening queued (shown, exposed, focus) is drained now, so a test starts clean.
        Frame();
    }
    void TearDown() override { pump.reset(); }

    // Pumps SDL's queue into the input, then runs one engine frame.
    engine::SdlEventPump::Result Frame() {
        const engine::SdlEventPump::Result result = pump->Pump(Input());
        RunFrames(1);
        return result;
    }

    static void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
    // Window coordinates: points from the top left.
    void PushMouseButton(bool down, int x, int y) const {
        SDL_Event event{};
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.windowID = window.Id();
        event.button.which = 0;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        event.button.x = x;
        event.button.y = y;
        Push(event);
    }
    // Normalised window coordinates, from the top left.
    static void PushFinger(Uint32 type, SDL_FingerID finger, float x, float y) {
        SDL_Event event{};
        event.type = type;
        event.tfinger.touchId = 7;
        event.tfinger.fingerId = finger;
        event.tfinger.x = x;
        event.tfinger.y = y;
        event.tfinger.pressure = 1.0f;
        Push(event);
    }
    void PushKey(bool down, SDL_Scancode scancode) const {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.windowID = window.Id();
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = scancode;
        event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
        Push(event);
    }
    void PushWindowEvent(SDL_WindowEventID id, int data1 = 0, int data2 = 0) const {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = window.Id();
        event.window.event = static_cast<Uint8>(id);
        event.window.data1 = data1;
        event.window.data2 = data2;
        Push(event);
    }

    engine::SdlWindow window;
    std::unique_ptr<engine::SdlEventPump> pump;
};

} // namespace kestrova::test

namespace kestrova::test {

// An SDL virtual joystick standing in for a plugged-in device: a game controller in the common layout
// (six axes, fifteen buttons, which SDL maps as a controller of its own), or a plain joystick such as a
// wheel. Detached when it goes.
class VirtualPad {
public:
    explicit VirtualPad(bool gameController) {
        index_ = SDL_JoystickAttachVirtual(
            gameController ? SDL_JOYSTICK_TYPE_GAMECONTROLLER : SDL_JOYSTICK_TYPE_WHEEL,
            gameController ? SDL_CONTROLLER_AXIS_MAX : 4, gameController ? SDL_CONTROLLER_BUTTON_MAX : 8, 0);
        if (index_ >= 0) {
            // The pump opens the device on its added event; this handle only sets its values.
            joystick_ = SDL_JoystickOpen(index_);
        }
    }
    ~VirtualPad() {
        if (joystick_ != nullptr) {
            SDL_JoystickClose(joystick_);
        }
        if (index_ >= 0) {
            SDL_JoystickDetachVirtual(index_);
        }
    }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    bool Ready() const { return joystick_ != nullptr; }
    void SetAxis(int axis, Sint16 value) const { SDL_JoystickSetVirtualAxis(joystick_, axis, value); }
    void SetButton(int button, bool down) const {
        SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
    }

private:
    int index_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

} // namespace kestrova::test
