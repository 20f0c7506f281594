/** @file GameWindow.h The game in a window: the frame's events in, the picture out, the window's settings. */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/scene/Handle.h"

namespace engine {
class Engine;
class UiNavigation;
class Renderer;
class SdlEventPump;
class SdlWindow;
} // namespace engine

namespace kestrova {

class ScreenshotDirector;

// Opened before the game session starts (the renderer needs the window's OpenGL context), attached to the
// session's engine once it exists, and then driven around each engine frame:
//
//     window.BeginFrame(engine);   // SDL's events into the engine's input; settings applied
//     session.RunFrame(seconds);   // the game, then the engine's drawer: the renderer
//     window.EndFrame();           // the frame shown, a screenshot written when one is due
//
// The game's code knows none of this: it reads input and builds scenes; the renderer reads the scenes.
class GameWindow {
public:
    struct Options {
        int width = 1280;
        int height = 720;
        bool hidden = false;
        std::string title = "Kestrova";
        // Pictures of each settled screen go into this folder when it is set.
        std::string screenshotFolder;
        double screenshotEverySeconds = 0.0;
    };

    GameWindow();
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // False, with Error() saying why in words a player can read, when no window, no OpenGL 3.3 or no font
    // can be had. `contentFolder` holds the fonts (fonts/).
    [[nodiscard]] bool Open(const Options& options, const std::string& contentFolder);
    const std::string& Error() const { return error_; }

    // Makes the renderer the engine's drawer and sets the screen's size; puts the screenshot director on a
    // persistent object when pictures were asked for.
    void Attach(engine::Engine& engine);
    // The frame's events into the engine's input. A closed window asks the game to quit by its own path.
    void BeginFrame(engine::Engine& engine);
    // Shows the frame; writes the picture the director asked for. False when a picture could not be written.
    bool EndFrame();

    // The frame just drawn, before EndFrame shows it: RGB, top row first, DrawableSize() large.
    std::vector<std::uint8_t> ReadFrame() const;

    engine::Renderer& GetRenderer() { return *renderer_; }
    engine::SdlWindow& Window() { return *window_; }
    engine::SdlEventPump& Events() { return *events_; }
    int ScreenshotsWritten() const { return screenshotsWritten_; }

private:
    void ApplySettings();

    Options options_;
    std::unique_ptr<engine::SdlWindow> window_;
    std::unique_ptr<engine::SdlEventPump> events_;
    std::unique_ptr<engine::Renderer> renderer_;
    ScreenshotDirector* director_ = nullptr;
    engine::Handle<engine::UiNavigation> navigation_;
    std::string error_;
    unsigned displayVersion_ = ~0u;
    int screenshotsWritten_ = 0;
};

} // namespace kestrova
