/** @file GlTestWindow.h A hidden window with an OpenGL 3.3 core context, for the drawing tests, and its
 * pixels. */
#pragma once

#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/math/Color.h"

namespace kestrova::test {

// Made once per test: SDL's offscreen driver needs no display (the test sets SDL_VIDEODRIVER=offscreen
// unless a display is given), Mesa's llvmpipe draws. Skips the test, saying why, where no context can be
// made at all.
class GlTestWindow {
public:
    GlTestWindow(int width, int height) : width_(width), height_(height) {
        if (SDL_getenv("DISPLAY") == nullptr) {
            SDL_setenv("SDL_VIDEODRIVER", "offscreen", 0);
        }
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            reason_ = SDL_GetError();
            return;
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window_ = SDL_CreateWindow("test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                   SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window_ == nullptr) {
            reason_ = SDL_GetError();
            return;
        }
        context_ = SDL_GL_CreateContext(window_);
        if (context_ == nullptr) {
            reason_ = SDL_GetError();
        }
    }
    ~GlTestWindow() {
        if (context_ != nullptr) {
            SDL_GL_DeleteContext(context_);
        }
        if (window_ != nullptr) {
            SDL_DestroyWindow(window_);
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    GlTestWindow(const GlTestWindow&) = delete;
    GlTestWindow& operator=(const GlTestWindow&) = delete;

    bool Ready() const { return context_ != nullptr; }
    const char* Reason() const { return reason_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    SDL_Window* Window() const { return window_; }

    // The default framebuffer's pixels, RGBA, bottom row first (as screen points count from the bottom left).
    std::vector<std::uint8_t> ReadPixels() const {
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width_) *
                                         static_cast<std::size_t>(height_) * 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }
    static engine::Color PixelAt(const std::vector<std::uint8_t>& pixels, int width, int x, int y) {
        const std::size_t at =
            (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
        return {pixels[at] / 255.0f, pixels[at + 1] / 255.0f, pixels[at + 2] / 255.0f,
                pixels[at + 3] / 255.0f};
    }

private:
    int width_;
    int height_;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    const char* reason_ = "";
};

} // namespace kestrova::test

// Opens the window or skips the test.
#define KESTROVA_GL_WINDOW(name, width, height)                                                              \
    ::kestrova::test::GlTestWindow name(width, height);                                                      \
    if (!name.Ready()) {                                                                                     \
        GTEST_SKIP() << "no OpenGL 3.3 context here: " << name.Reason();                                     \
    }
