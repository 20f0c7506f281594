/** @file SdlEventPump.cpp */
#include "engine/platform/SdlEventPump.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/platform/SdlWindow.h"
#include "engine/runtime/Log.h"
#include "engine/ui/Screen.h"

namespace engine {

namespace {

// Turns SDL's events and controller state into the engine's input, once per call of Pump. Keys,
// mouse, fingers, focus and device changes arrive as events and go through Handle, while buttons
// and axes of open controllers are polled afterwards by FeedControllers. Positions are converted
// to pixels with Y up before they reach InputState. The focus flag is shared: events set it, and
// polling reports everything as released while it is false. The device lists are filled and
// emptied by SDL's added and removed events, and the pump owns the handles in them.
constexpr Uint32 kControllerSystems = SDL_INIT_GAMECONTROLLER | SDL_INIT_JOYSTICK;

struct PadButtonMap {
    SDL_GameControllerButton sdl;
    GamepadButton engine;
};

// FeedControllers goes through these rows one by one, so a button without a row is not passed on
// by this pump.
constexpr PadButtonMap kPadButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, GamepadButton::A},
    {SDL_CONTROLLER_BUTTON_B, GamepadButton::B},
    {SDL_CONTROLLER_BUTTON_X, GamepadButton::X},
    {SDL_CONTROLLER_BUTTON_Y, GamepadButton::Y},
    {SDL_CONTROLLER_BUTTON_BACK, GamepadButton::Back},
    {SDL_CONTROLLER_BUTTON_START, GamepadButton::Start},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, GamepadButton::LeftStick},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, GamepadButton::RightStick},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, GamepadButton::LeftShoulder},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, GamepadButton::RightShoulder},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, GamepadButton::DPadUp},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, GamepadButton::DPadDown},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, GamepadButton::DPadLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, GamepadButton::DPadRight},
};

} // namespace

SdlEventPump::SdlEventPump(SdlWindow* window) : window_(window) {
    // Room for ten fingers avoids reallocating during play; more than ten still work.
    fingers_.reserve(10);
    // SDL drops a controller's movements while none of the program's windows has the keyboard focus; the
    // pump decides that itself (nothing is held without focus), and a hidden window never gets the focus.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (window_ != nullptr && window_->IsOpen()) {
        const Uint32 flags = SDL_GetWindowFlags(window_->Handle());
        // A hidden window counts as focused, since it would otherwise silence the controllers for
        // good.
        focused_ = (flags & SDL_WINDOW_INPUT_FOCUS) != 0 || (flags & SDL_WINDOW_HIDDEN) != 0;
    }
    // Failure is only logged: keyboard, mouse and touch work without controllers. The flag makes
    // the destructor quit only what was started here.
    if (SDL_InitSubSystem(kControllerSystems) == 0) {
        controllersStarted_ = true;
    } else {
        Log::Warning(std::string("Input: controllers are not available: ") + SDL_GetError());
    }
}

SdlEventPump::~SdlEventPump() {
    // Devices are closed before their subsystem is quit, while the handles still mean something to
    // SDL.
    for (SDL_GameController* controller : controllers_) {
        SDL_GameControllerClose(controller);
    }
    for (SDL_Joystick* joystick : joysticks_) {
        SDL_JoystickClose(joystick);
    }
    if (controllersStarted_) {
        SDL_QuitSubSystem(kControllerSystems);
    }
}

// Maps a raw axis to -1..1 with the dead zone cut out and the rest stretched, so that movement
// starts from 0 at the zone's edge instead of jumping. With a zone of 0.2, a raw 16384 is about
// 0.5 and gives (0.5 - 0.2) / 0.8, about 0.375.
float SdlEventPump::Normalise(std::int16_t raw, float deadZone) {
    // The raw range is lopsided: -32768 would come out just below -1 without the limit.
    const float value = std::max(-1.0f, static_cast<float>(raw) / 32767.0f);
    // The cap of 0.95 keeps the divisor below from reaching zero.
    const float zone = std::clamp(deadZone, 0.0f, 0.95f);
    const float magnitude = std::fabs(value);
    if (magnitude <= zone) {
        return 0.0f;
    }
    return std::copysign((magnitude - zone) / (1.0f - zone), value);
}

// Returns false and leaves `key` alone for a scancode the engine has no key for. The ranges are
// mapped by offset, so the engine's letters, digits 1 to 9 and function keys must each stay
// consecutive and in SDL's order.
bool SdlEventPump::ToKey(int scancode, Key& key) {
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
        key = static_cast<Key>(static_cast<int>(Key::A) + (scancode - SDL_SCANCODE_A));
        return true;
    }
    // SDL numbers the top row 1..9 then 0.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) {
        key = static_cast<Key>(static_cast<int>(Key::Digit1) + (scancode - SDL_SCANCODE_1));
        return true;
    }
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) {
        key = static_cast<Key>(static_cast<int>(Key::F1) + (scancode - SDL_SCANCODE_F1));
        return true;
    }
    switch (scancode) {
    case SDL_SCANCODE_0:
        key = Key::Digit0;
        return true;
    case SDL_SCANCODE_ESCAPE:
        key = Key::Escape;
        return true;
    // Android's back button arrives as this scancode; Handle makes Escape press the same engine
    // key as well.
    case SDL_SCANCODE_AC_BACK:
        key = Key::Back;
        return true;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
        key = Key::Enter;
        return true;
    case SDL_SCANCODE_SPACE:
        key = Key::Space;
        return true;
    case SDL_SCANCODE_TAB:
        key = Key::Tab;
        return true;
    case SDL_SCANCODE_BACKSPACE:
        key = Key::Backspace;
        return true;
    case SDL_SCANCODE_UP:
        key = Key::Up;
        return true;
    case SDL_SCANCODE_DOWN:
        key = Key::Down;
        return true;
    case SDL_SCANCODE_LEFT:
        key = Key::Left;
        return true;
    case SDL_SCANCODE_RIGHT:
        key = Key::Right;
        return true;
    case SDL_SCANCODE_LSHIFT:
        key = Key::LeftShift;
        return true;
    case SDL_SCANCODE_RSHIFT:
        key = Key::RightShift;
        return true;
    case SDL_SCANCODE_LCTRL:
        key = Key::LeftControl;
        return true;
    case SDL_SCANCODE_RCTRL:
        key = Key::RightControl;
        return true;
    default:
        return false;
    }
}

Vector2 SdlEventPump::MouseToPixels(int x, int y) const {
    if (window_ != nullptr && window_->IsOpen()) {
        return window_->ToDrawable(static_cast<float>(x), static_cast<float>(y));
    }
    // Without an open window, coordinates are taken as pixels and only Y is turned: at a height of
    // 600, a Y of 100 becomes 500.
    return {static_cast<float>(x), Screen::Height() - static_cast<float>(y)};
}

// SDL gives finger positions as fractions of the window with Y down. On 1000 by 500 pixels, (0.25,
// 0.2) becomes (250, 400); the clamp holds a touch reported past the edge at the edge.
Vector2 SdlEventPump::FingerToPixels(float x, float y) const {
    const Vector2 size = window_ != nullptr && window_->IsOpen() ? window_->DrawableSize() : Screen::Size();
    return {std::clamp(x, 0.0f, 1.0f) * size.x, (1.0f - std::clamp(y, 0.0f, 1.0f)) * size.y};
}

// Gives each held finger a small pointer number from 1 up, as SDL's own ids can be any value. 0
// belongs to the mouse, which lets it also mean "unknown finger" when `create` is false.
int SdlEventPump::PointerOfFinger(std::int64_t sdlId, bool create) {
    for (const Finger& finger : fingers_) {
        if (finger.sdlId == sdlId) {
            return finger.pointer;
        }
    }
    if (!create) {
        return 0;
    }
    int pointer = 1;
    // Takes the lowest free number: with 1 and 3 held, the next finger becomes 2.
    while (std::any_of(fingers_.begin(), fingers_.end(),
                       [pointer](const Finger& f) { return f.pointer == pointer; })) {
        ++pointer;
    }
    fingers_.push_back({sdlId, pointer});
    return pointer;
}

void SdlEventPump::OpenDevice(int deviceIndex) {
    // A device index shifts as devices come and go, so the instance id, which stays with the
    // device while it is connected, is what gets compared.
    const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    auto alreadyOpen = [instance](SDL_Joystick* joystick) {
        return SDL_JoystickInstanceID(joystick) == instance;
    };
    // A device announced twice must not be opened twice, since CloseDevice drops only one entry
    // per removal.
    if (std::any_of(controllers_.begin(), controllers_.end(),
                    [&](SDL_GameController* c) { return alreadyOpen(SDL_GameControllerGetJoystick(c)); }) ||
        std::any_of(joysticks_.begin(), joysticks_.end(), alreadyOpen)) {
        return;
    }
    // Devices SDL has a button mapping for are opened as controllers; the rest become plain
    // joysticks with numbered axes and buttons. A failed open on either route falls through to the
    // warning.
    if (SDL_IsGameController(deviceIndex)) {
        if (SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex)) {
            controllers_.push_back(controller);
            const char* name = SDL_GameControllerName(controller);
            Log::Info(std::string("Input: controller connected: ") + (name != nullptr ? name : "unnamed"));
            return;
        }
    } else if (SDL_Joystick* joystick = SDL_JoystickOpen(deviceIndex)) {
        joysticks_.push_back(joystick);
        const char* name = SDL_JoystickName(joystick);
        Log::Info(std::string("Input: joystick connected: ") + (name != nullptr ? name : "unnamed"));
        return;
    }
    Log::Warning(std::string("Input: a controller could not be opened: ") + SDL_GetError());
}

// Looks through both lists, as the event does not tell which kind was removed. An id found in
// neither, such as a device that failed to open, is ignored.
void SdlEventPump::CloseDevice(std::int32_t instanceId) {
    for (auto it = controllers_.begin(); it != controllers_.end(); ++it) {
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == instanceId) {
            SDL_GameControllerClose(*it);
            // Erasing invalidates the iterator, so the loop must be left right after.
            controllers_.erase(it);
            Log::Info("Input: controller disconnected");
            return;
        }
    }
    for (auto it = joysticks_.begin(); it != joysticks_.end(); ++it) {
        if (SDL_JoystickInstanceID(*it) == instanceId) {
            SDL_JoystickClose(*it);
            joysticks_.erase(it);
            Log::Info("Input: joystick disconnected");
            return;
        }
    }
}

// Reports a resize only when the size differs and Screen accepts it. Repeated calls in one pump
// are harmless: once the sizes match, the later ones change nothing, and `resized` stays set.
void SdlEventPump::SetScreenFromWindow(Result& result) {
    if (window_ == nullptr || !window_->IsOpen()) {
        return;
    }
    const Vector2 pixels = window_->DrawableSize();
    if (pixels.x != Screen::Width() || pixels.y != Screen::Height()) {
        // A minimised window reports no area; the screen keeps its last size then.
        if (pixels.x > 0.0f && pixels.y > 0.0f && Screen::SetSize(pixels)) {
            result.resized = true;
        }
    }
}

void SdlEventPump::Handle(const SDL_Event& event, InputState& input, Result& result) {
    switch (event.type) {
    case SDL_QUIT:
        quitRequested_ = true;
        result.quit = true;
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        focused_ = false;
        // The lifting of these fingers may never be reported. Once forgotten, any late motion or
        // release from them finds no pointer and is dropped.
        fingers_.clear();
        input.LoseFocus();
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        focused_ = true;
        input.GainFocus();
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            // Moving to another display can change the pixel density, so it is handled like a
            // resize.
            SetScreenFromWindow(result);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            focused_ = false;
            // As when going to the background, held fingers are forgotten along with the rest of
            // the held input.
            fingers_.clear();
            input.LoseFocus();
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            focused_ = true;
            input.GainFocus();
            break;
        case SDL_WINDOWEVENT_CLOSE:
            quitRequested_ = true;
            result.quit = true;
            break;
        default:
            break;
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const bool down = event.type == SDL_KEYDOWN;
        // Holding a key makes the system repeat it; only the first press counts, which also stops
        // a held F11 from flipping the window back and forth.
        if (down && event.key.repeat != 0) {
            break;
        }
        // The press is not used up here: F11 is also an engine key and goes on to InputState
        // below.
        if (down && event.key.keysym.scancode == SDL_SCANCODE_F11 && window_ != nullptr) {
            if (window_->ToggleFullscreen()) {
                result.fullscreen = true;
            }
        }
        Key key{};
        if (!ToKey(event.key.keysym.scancode, key)) {
            break;
        }
        if (down) {
            input.PressKey(key);
        } else {
            input.ReleaseKey(key);
        }
        // Escape doubles as Back, so both its press and its release must be mirrored, or Back
        // would stay held.
        if (key == Key::Escape) {
            if (down) {
                input.PressKey(Key::Back);
            } else {
                input.ReleaseKey(Key::Back);
            }
        }
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Touch screens also send mouse events; the fingers are taken on their own.
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) {
            break;
        }
        if (event.type == SDL_MOUSEBUTTONDOWN) {
            input.PressPointer(0, MouseToPixels(event.button.x, event.button.y));
        } else {
            input.ReleasePointer(0, MouseToPixels(event.button.x, event.button.y));
        }
        break;
    case SDL_MOUSEMOTION:
        // Motion made up from a touch is skipped, or the same finger would move both pointer 0 and
        // its own pointer.
        if (event.motion.which != SDL_TOUCH_MOUSEID) {
            input.MovePointer(0, MouseToPixels(event.motion.x, event.motion.y));
        }
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // The reverse case: SDL can make touches out of the mouse, which already drives pointer 0.
        if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) {
            break;
        }
        const Vector2 at = FingerToPixels(event.tfinger.x, event.tfinger.y);
        if (event.type == SDL_FINGERDOWN) {
            // Only a finger going down may claim a number; motion and release look up an existing
            // one.
            input.PressPointer(PointerOfFinger(event.tfinger.fingerId, true), at);
        } else if (const int pointer = PointerOfFinger(event.tfinger.fingerId, false); pointer != 0) {
            if (event.type == SDL_FINGERMOTION) {
                input.MovePointer(pointer, at);
            } else {
                input.ReleasePointer(pointer, at);
                // The number is freed after the release is passed on, so the next finger down can
                // reuse it.
                std::erase_if(fingers_, [&](const Finger& f) { return f.sdlId == event.tfinger.fingerId; });
            }
        }
        break;
    }
    case SDL_JOYDEVICEADDED:
        // For an added device `which` is a device index, but for a removed one it is an instance
        // id; the two are not interchangeable.
        OpenDevice(event.jdevice.which);
        break;
    case SDL_JOYDEVICEREMOVED:
        CloseDevice(event.jdevice.which);
        break;
    default:
        break;
    }
}

// Writes each mapped button and each axis on every call, held or not, so that losing focus or
// unplugging a device brings its inputs back to rest without an event. Several devices act as one.
void SdlEventPump::FeedControllers(InputState& input) const {
    for (const PadButtonMap& map : kPadButtons) {
        bool held = false;
        for (SDL_GameController* controller : controllers_) {
            // A button counts as held if it is down on at least one controller.
            held = held || SDL_GameControllerGetButton(controller, map.sdl) != 0;
        }
        input.SetGamepadButton(map.engine, focused_ && held);
    }
    // The axis number is cast straight to SDL's enum, so GamepadAxis must list its axes in SDL's
    // order.
    for (int axis = 0; axis < static_cast<int>(GamepadAxis::Count); ++axis) {
        const bool trigger = axis == static_cast<int>(GamepadAxis::LeftTrigger) ||
                             axis == static_cast<int>(GamepadAxis::RightTrigger);
        // SDL counts the sticks' Y down; the engine's Y is up.
        const bool flip =
            axis == static_cast<int>(GamepadAxis::LeftY) || axis == static_cast<int>(GamepadAxis::RightY);
        float value = 0.0f;
        for (SDL_GameController* controller : controllers_) {
            const std::int16_t raw =
                SDL_GameControllerGetAxis(controller, static_cast<SDL_GameControllerAxis>(axis));
            // The sign is turned after normalising: a stick pushed fully up reads -32767 in SDL
            // and comes out as 1.
            const float read =
                Normalise(raw, trigger ? triggerDeadZone_ : stickDeadZone_) * (flip ? -1.0f : 1.0f);
            // The strongest deflection wins with its sign kept: -0.6 on one pad and 0.4 on another
            // give -0.6. A resting pad therefore cannot cancel one in use.
            if (std::fabs(read) > std::fabs(value)) {
                value = read;
            }
        }
        input.SetGamepadAxis(static_cast<GamepadAxis>(axis), focused_ ? value : 0.0f);
    }
    for (int axis = 0; axis < InputState::kJoystickAxes; ++axis) {
        float value = 0.0f;
        for (SDL_Joystick* joystick : joysticks_) {
            // Joysticks differ in how many axes they have; one without this axis is passed over,
            // and an axis no joystick has is written as 0.
            if (axis < SDL_JoystickNumAxes(joystick)) {
                const float read = Normalise(SDL_JoystickGetAxis(joystick, axis), stickDeadZone_);
                if (std::fabs(read) > std::fabs(value)) {
                    value = read;
                }
            }
        }
        input.SetJoystickAxis(axis, focused_ ? value : 0.0f);
    }
    for (int button = 0; button < InputState::kJoystickButtons; ++button) {
        bool held = false;
        for (SDL_Joystick* joystick : joysticks_) {
            // The count is checked first, so a joystick is not asked for a button it lacks.
            held = held || (button < SDL_JoystickNumButtons(joystick) &&
                            SDL_JoystickGetButton(joystick, button) != 0);
        }
        input.SetJoystickButton(button, focused_ && held);
    }
}

// The order matters: events come first, so a device opened or a focus lost in this batch already
// counts when the controllers are polled. The result describes this call alone, while a quit is
// also remembered in quitRequested_.
SdlEventPump::Result SdlEventPump::Pump(InputState& input) {
    Result result;
    SDL_Event event;
    // Empties the whole queue, so a press and release within one frame both reach InputState, in
    // order.
    while (SDL_PollEvent(&event) != 0) {
        Handle(event, input, result);
    }
    // Checked every frame, not only on resize events: a window moved to a screen of another density
    // changes its pixels without changing its size in points.
    SetScreenFromWindow(result);
    FeedControllers(input);
    return result;
}

} // namespace engine
