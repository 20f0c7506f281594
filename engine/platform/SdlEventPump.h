/** @file SdlEventPump.h Drains SDL's events once per frame into the engine's input: mouse, touch, keys,
 * controllers, and the window's resize, focus and close. */
#pragma once

#include <SDL2/SDL_events.h>

#include <cstdint>
#include <vector>

#include "engine/runtime/Input.h"

struct _SDL_GameController;
struct _SDL_Joystick;

namespace engine {

class SdlWindow;

// Called once per frame before the engine's frame, so what happened since the last one is that frame's
// input. Engine pointers count from the bottom left in drawable pixels: the mouse is pointer 0, fingers
// are pointers 1, 2, ... in the order they went down (the lowest free number), so a player can hold a pedal
// and steer at once. Escape feeds Key::Back as well as Key::Escape. Keys are read by their place on the
// keyboard (scancodes), so W A S D sit under the same fingers on every layout.
//
// Game controllers and plain joysticks (a wheel and pedals) are opened as they are plugged in and closed as
// they are pulled out; their state is read after the events, with a dead zone, and fed as
// InputState's gamepad and joystick state. While the window has no focus nothing is held.
//
// F11 toggles desktop full screen; a resize sets engine::Screen to the new drawable size; closing the window
// (or SDL_QUIT) raises QuitRequested(), which the caller routes to the game's own quit path. A phone's app
// going to the background counts as losing the focus.
//
// In the game's loop, once per frame:
//     if (pump.Pump(engine.GetInput()).quit) { services.quit->Quit(); }
//     session.RunFrame(seconds);   // the engine's input starts its frame with what was fed
//     window.Swap();
class SdlEventPump {
public:
    struct Result {
        bool quit = false;       // the window was closed, or the system asked the program to end
        bool resized = false;    // the drawable size changed; engine::Screen has it already
        bool fullscreen = false; // full screen was toggled
    };

    // The window is borrowed and may be null (pointer positions are then taken as drawable pixels with
    // the screen's height). Starts SDL's controller and joystick subsystems.
    explicit SdlEventPump(SdlWindow* window);
    ~SdlEventPump();
    SdlEventPump(const SdlEventPump&) = delete;
    SdlEventPump& operator=(const SdlEventPump&) = delete;

    // Drains SDL's queue into `input`.
    Result Pump(InputState& input);
    // One event, as Pump does with each; for a caller that reads SDL's queue itself.
    void Handle(const SDL_Event& event, InputState& input, Result& result);

    bool QuitRequested() const { return quitRequested_; }
    void ClearQuitRequest() { quitRequested_ = false; }
    bool Focused() const { return focused_; }

    // Fractions of the full travel below which a stick or trigger reads as zero; the rest is rescaled so
    // the output still starts at zero and ends at one.
    void SetDeadZones(float stick, float trigger) {
        stickDeadZone_ = stick;
        triggerDeadZone_ = trigger;
    }
    int ControllerCount() const { return static_cast<int>(controllers_.size()); }
    int JoystickCount() const { return static_cast<int>(joysticks_.size()); }

    // A raw SDL axis value (-32768..32767) as -1..1 outside a dead zone (a fraction of the travel).
    static float Normalise(std::int16_t raw, float deadZone);
    // SDL's scancode as an engine key; false for a key the engine does not name.
    static bool ToKey(int scancode, Key& key);

private:
    struct Finger {
        std::int64_t sdlId = 0;
        int pointer = 0;
    };

    Vector2 MouseToPixels(int x, int y) const;
    Vector2 FingerToPixels(float x, float y) const;
    int PointerOfFinger(std::int64_t sdlId, bool create);
    void OpenDevice(int deviceIndex);
    void CloseDevice(std::int32_t instanceId);
    void FeedControllers(InputState& input) const;
    void SetScreenFromWindow(Result& result);

    SdlWindow* window_;
    std::vector<_SDL_GameController*> controllers_;
    std::vector<_SDL_Joystick*> joysticks_;
    std::vector<Finger> fingers_;
    float stickDeadZone_ = 0.15f;
    float triggerDeadZone_ = 0.05f;
    bool quitRequested_ = false;
    bool focused_ = true;
    bool controllersStarted_ = false;
};

} // namespace engine
