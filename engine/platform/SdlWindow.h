/** @file SdlWindow.h The game's window: an SDL window with an OpenGL 3.3 core context, sized in pixels. */
#pragma once

#include <string>
#include <vector>

#include "engine/math/Vector2.h"

struct SDL_Window;

namespace engine {

// Opening makes the window and its context current on the calling thread; destroying closes both. On a
// high-density screen the window is sized in points and drawn in pixels: DrawableSize() is what the
// renderer and engine::Screen get, and ToDrawable() maps the points SDL's mouse events use onto it.
//
// The framebuffer has a 24-bit depth buffer and no multisampling of its own (the scene renderer resolves
// its own). Vertical sync is asked for (adaptive where offered); a driver that refuses it is logged, not
// fatal.
class SdlWindow {
public:
    struct Options {
        int width = 1280; // in screen points
        int height = 720;
        std::string title = "Kestrova";
        bool fullscreen = false; // the desktop's own resolution, not a mode change
        bool hidden = false;     // for tests: never shown, still drawable
    };

    SdlWindow() = default;
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // False, with the reason logged and kept in Error(), when SDL's video, the window or an OpenGL 3.3 core
    // context cannot be made (no display, no driver): the game can then run headless and say why. Without
    // a display (no DISPLAY or WAYLAND_DISPLAY) SDL's own choice of driver fails; a caller that wants a
    // window anyway (a test) sets SDL_VIDEODRIVER=offscreen first.
    [[nodiscard]] bool Open(const Options& options);
    void Close();
    bool IsOpen() const { return context_ != nullptr; }
    const std::string& Error() const { return error_; }

    // Shows the frame just drawn (waits for the vertical blank when sync is on).
    void Swap();
    // The default framebuffer's size in pixels.
    Vector2 DrawableSize() const;
    // The window's size in screen points (mouse coordinates).
    Vector2 WindowSize() const;
    // A point in window coordinates (origin top left, points) to drawable pixels (origin bottom left),
    // as engine pointers are.
    Vector2 ToDrawable(float windowX, float windowY) const;
    // The same for a window of `points` drawn at `pixels` (on a high-density screen pixels are a multiple
    // of points).
    static Vector2 ToDrawable(float windowX, float windowY, const Vector2& points, const Vector2& pixels);

    bool Fullscreen() const { return fullscreen_; }
    // Desktop full screen on or off; false, logged, when the system refuses.
    bool SetFullscreen(bool fullscreen);
    bool ToggleFullscreen() { return SetFullscreen(!fullscreen_); }
    void SetTitle(const std::string& title);
    // The picture the desktop shows for the window (task bar, switcher): `rgba` holds size x size pixels,
    // 8 bits a channel, top row first. False, logged, for a picture of the wrong size or one SDL refuses;
    // the window goes on with the desktop's default icon.
    bool SetIcon(const std::vector<unsigned char>& rgba, int size);
    bool VsyncOn() const { return vsync_; }

    SDL_Window* Handle() const { return window_; }
    // The id SDL's window events carry.
    unsigned Id() const;

private:
    bool Fail(const std::string& what);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::string error_;
    bool fullscreen_ = false;
    bool vsync_ = false;
    bool videoStarted_ = false;
};

} // namespace engine
