/** @file PlatformTestKit.h A hidden game window, the event pump on it and helpers that push SDL events, for
 * the front-end tests. */
#pragma once

#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/platform/SdlEventPump.h"
#include "engine/platform/SdlWindow.h"
#include "tests/support/EngineTest.h"

namespace kestrova::test {

// Pushes events into SDL's own queue (SDL_PushEvent), as the desktop would; the pump takes them on its next
// Pump. Window coordinates are points from the top left; fingers are normalised from the top left.
class SdlEvents {
public:
    explicit SdlEvents(const engine::SdlWindow& window) : window_(window) {}

    static void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
    void MouseButton(bool down, int x, int y) const {
        SDL_Event event{};
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.windowID = window_.Id();
        event.button.which = 0;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        event.button.x = x;
        event.button.y = y;
        Push(event);
    }
    // A click at a point in drawable pixels from the bottom left (where the engine says something is).
    void ClickAtPixels(engine::Vector2 pixels) const {
        const engine::Vector2 points = window_.WindowSize();
        const engine::Vector2 drawable = window_.DrawableSize();
        const int x = static_cast<int>(pixels.x * points.x / drawable.x);
        const int y = static_cast<int>((drawable.y - pixels.y) * points.y / drawable.y);
        MouseButton(true, x, y);
        MouseButton(false, x, y);
    }
    static void Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
        SDL_Event event{};
        event.type = type;
        event.tfinger.touchId = 7;
        event.tfinger.fingerId = finger;
        event.tfinger.x = x;
        event.tfinger.y = y;
        event.tfinger.pressure = 1.0f;
        Push(event);
    }
    void Key(bool down, SDL_Scancode scancode) const {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.windowID = window_.Id();
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = scancode;
        event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
        Push(event);
    }
    void Window(SDL_WindowEventID id, int data1 = 0, int data2 = 0) const {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = window_.Id();
        event.window.event = static_cast<Uint8>(id);
        event.window.data1 = data1;
        event.window.data2 = data2;
        Push(event);
    }

private:
    const engine::SdlWindow& window_;
};

// Mesa's libraries stay loaded once loaded: SDL unloads them when its video stops, and a leak report at the
// end of the process then cannot name the library it came from, so lsan.supp could not match it.
inline void KeepGlDriversLoaded() {
    static const bool pinned = [] {
        for (const char* library : {"libEGL_mesa.so.0", "libGLX_mesa.so.0", "libEGL.so.1", "libGL.so.1",
                                    "libudev.so.1", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
                                    "/usr/lib/aarch64-linux-gnu/dri/swrast_dri.so"}) {
            dlopen(library, RTLD_LAZY | RTLD_NODELETE);
        }
        return true;
    }();
    (void)pinned;
}

// SDL's offscreen driver needs no display (set unless a display is given), Mesa's llvmpipe draws. False,
// with the reason in the window's Error(), where no window can be made.
inline bool OpenTestWindow(engine::SdlWindow& window, int width, int height) {
    KeepGlDriversLoaded();
    if (SDL_getenv("DISPLAY") == nullptr && SDL_getenv("WAYLAND_DISPLAY") == nullptr) {
        SDL_setenv("SDL_VIDEODRIVER", "offscreen", 0);
    }
    engine::SdlWindow::Options options;
    options.width = width;
    options.height = height;
    options.title = "test";
    options.hidden = true;
    return window.Open(options);
}

// A hidden game window over a fresh engine, and the pump on it. Each Frame() pumps SDL's queue into the
// engine's input before the engine's frame, as the game's loop does.
class PlatformTest : public testing_support::EngineTest {
protected:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;

    void SetUp() override {
        if (!OpenTestWindow(window, kWidth, kHeight)) {
            GTEST_SKIP() << "no window here: " << window.Error();
        }
        pump = std::make_unique<engine::SdlEventPump>(&window);
        // Whatever the opening queued (shown, exposed, focus) is drained now, so a test starts clean.
        Frame();
    }
    void TearDown() override { pump.reset(); }

    engine::SdlEventPump::Result Frame() {
        const engine::SdlEventPump::Result result = pump->Pump(Input());
        RunFrames(1);
        return result;
    }

    static void Push(SDL_Event event) { SdlEvents::Push(event); }
    void PushMouseButton(bool down, int x, int y) const { SdlEvents(window).MouseButton(down, x, y); }
    static void PushFinger(Uint32 type, SDL_FingerID finger, float x, float y) {
        SdlEvents::Finger(type, finger, x, y);
    }
    void PushKey(bool down, SDL_Scancode scancode) const { SdlEvents(window).Key(down, scancode); }
    void PushWindowEvent(SDL_WindowEventID id, int data1 = 0, int data2 = 0) const {
        SdlEvents(window).Window(id, data1, data2);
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
