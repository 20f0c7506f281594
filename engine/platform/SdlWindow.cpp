/** @file SdlWindow.cpp */
#include "engine/platform/SdlWindow.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include "engine/runtime/Log.h"

namespace engine {

// Opens one SDL window with an OpenGL context, measures it and takes both down again. Open starts
// SDL's video, then the window, then the context, and Close undoes them in reverse. A failed step
// goes through Fail, which records the reason and calls Close, so a half-opened window leaves
// nothing behind. A null window_ marks the closed state, which methods such as Swap and SetIcon
// test before they touch SDL. Mouse positions become drawable pixels in ToDrawable, from the sizes
// WindowSize and DrawableSize report.
SdlWindow::~SdlWindow() {
    Close();
}

// The message is built before Close runs, because the SDL calls in Close may replace SDL's own
// error text. Close leaves error_ alone, so the reason outlives the cleanup. Returning false lets
// Open end with a plain return Fail(...).
bool SdlWindow::Fail(const std::string& what) {
    const char* why = SDL_GetError();
    error_ = why != nullptr && why[0] != '\0' ? what + ": " + why : what;
    Log::Error("Window: " + error_);
    Close();
    return false;
}

bool SdlWindow::Open(const Options& options) {
    // Opening again replaces the earlier window, so a second Open leaks nothing.
    Close();
    error_.clear();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return Fail("no video output could be started");
    }
    // Set before the next step that can fail, so that Close, reached through Fail, also stops the
    // video subsystem.
    videoStarted_ = true;
    // SDL falls back to its offscreen driver where no display answers: a window nobody could see. Only a
    // caller that asks for it by name (a test, a benchmark) gets one.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (driver != nullptr && SDL_strcmp(driver, "offscreen") == 0 &&
        (asked == nullptr || SDL_strcmp(asked, "offscreen") != 0)) {
        // Having no display is not an SDL failure here, so an older error text would mislead:
        // cleared, Fail logs the sentence alone.
        SDL_ClearError();
        return Fail("there is no display to show it on");
    }
    // SDL picks the window's pixel format when it creates the window, so these attributes must be
    // set before SDL_CreateWindow; set later they would not reach this window.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (options.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    const int width = options.width > 0 ? options.width : 1280;
    const int height = options.height > 0 ? options.height : 720;
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                               height, flags);
    if (window_ == nullptr) {
        return Fail("the window could not be opened");
    }
    context_ = SDL_GL_CreateContext(window_);
    if (context_ == nullptr) {
        return Fail("no OpenGL 3.3 context could be made");
    }
    // The swap interval and the glGetString calls below act on the current context, so this has to
    // come before them.
    if (SDL_GL_MakeCurrent(window_, context_) != 0) {
        return Fail("the OpenGL context could not be made current");
    }
    fullscreen_ = options.fullscreen;
    // Adaptive sync tears a late frame instead of halving the rate; plain sync where it is not offered.
    vsync_ = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
    if (!vsync_) {
        Log::Warning(std::string("Window: vertical sync is not available, frames may tear: ") +
                     SDL_GetError());
    }
    const Vector2 pixels = DrawableSize();
    Log::Info("Window: " + std::to_string(static_cast<int>(pixels.x)) + " x " +
              std::to_string(static_cast<int>(pixels.y)) + " pixels, OpenGL " +
              reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return true;
}

// Can be called at any time and more than once: each handle is tested and then reset. The context
// goes before the window it draws to, and the video subsystem last.
void SdlWindow::Close() {
    if (context_ != nullptr) {
        SDL_GL_DeleteContext(context_);
        context_ = nullptr;
    }
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    // SDL counts the starts of a subsystem, so the stop must match this object's own start; an
    // extra one could end video that other code still uses.
    if (videoStarted_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        videoStarted_ = false;
    }
    fullscreen_ = false;
    vsync_ = false;
}

bool SdlWindow::SetIcon(const std::vector<unsigned char>& rgba, int size) {
    if (window_ == nullptr) {
        return false;
    }
    // A size of zero or less is refused before the casts, which would turn a negative into a huge
    // number. Multiplying as size_t keeps a large size from overflowing int. A 64 pixel icon needs
    // 64 x 64 x 4 = 16384 bytes.
    if (size <= 0 || rgba.size() != static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4) {
        Log::Warning("Window: an icon of " + std::to_string(rgba.size()) + " bytes is not " +
                     std::to_string(size) + " x " + std::to_string(size) +
                     " RGBA pixels; the default is kept");
        return false;
    }
    // SDL copies the pixels into the window's icon: the surface only borrows them for the call.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(rgba.data()), size,
                                                              size, 32, size * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) {
        Log::Warning(std::string("Window: the icon could not be set, the default is kept: ") +
                     SDL_GetError());
        return false;
    }
    SDL_SetWindowIcon(window_, surface);
    SDL_FreeSurface(surface);
    return true;
}

void SdlWindow::Swap() {
    if (window_ != nullptr) {
        SDL_GL_SwapWindow(window_);
    }
}

Vector2 SdlWindow::DrawableSize() const {
    if (window_ == nullptr) {
        return {0.0f, 0.0f};
    }
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(window_, &width, &height);
    return {static_cast<float>(width), static_cast<float>(height)};
}

Vector2 SdlWindow::WindowSize() const {
    if (window_ == nullptr) {
        return {0.0f, 0.0f};
    }
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    return {static_cast<float>(width), static_cast<float>(height)};
}

Vector2 SdlWindow::ToDrawable(float windowX, float windowY) const {
    return ToDrawable(windowX, windowY, WindowSize(), DrawableSize());
}

// Scales each axis by pixels per point, then flips y. In a window of 1280 x 720 points drawn at
// 2560 x 1440 pixels, the point (100, 50) becomes (200, 1440 - 100) = (200, 1340). If either point
// size is zero, negative or NaN, as with a closed window, the input comes back unscaled and
// unflipped, which avoids a division by zero.
Vector2 SdlWindow::ToDrawable(float windowX, float windowY, const Vector2& points, const Vector2& pixels) {
    if (!(points.x > 0.0f && points.y > 0.0f)) {
        return {windowX, windowY};
    }
    const float scaleX = pixels.x / points.x;
    const float scaleY = pixels.y / points.y;
    return {windowX * scaleX, pixels.y - windowY * scaleY};
}

bool SdlWindow::SetFullscreen(bool fullscreen) {
    if (window_ == nullptr) {
        return false;
    }
    if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning(std::string("Window: full screen could not be ") + (fullscreen ? "entered" : "left") +
                     ": " + SDL_GetError());
        return false;
    }
    // Changed only once SDL has agreed, so after a refusal ToggleFullscreen still starts from the
    // mode the window is really in.
    fullscreen_ = fullscreen;
    return true;
}

void SdlWindow::SetTitle(const std::string& title) {
    if (window_ != nullptr) {
        SDL_SetWindowTitle(window_, title.c_str());
    }
}

// SDL numbers its windows from 1, so 0 matches no open window.
unsigned SdlWindow::Id() const {
    return window_ != nullptr ? SDL_GetWindowID(window_) : 0;
}

} // namespace engine
