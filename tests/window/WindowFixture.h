/** @file WindowFixture.h The whole game in a hidden window: frames drawn, pixels read, SDL events pushed. */
#pragma once

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "app/GameSession.h"
#include "app/window/GameWindow.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/platform/SdlWindow.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/CaptureLogSink.h"
#include "engine/services/PlatformServices.h"
#include "engine/sound/HeadlessAudioDevice.h"
#include "engine/store/MemoryPreferencesStore.h"

namespace window_testing {

// An area of the screen in pixels, origin at the bottom left, as the engine counts.
struct Area {
    engine::Vector2 min;
    engine::Vector2 max;
    engine::Vector2 Centre() const { return (min + max) * 0.5f; }
};

// What a frame looks like: its pixels and how to read them.
struct Picture {
    int width = 0;
    int height = 0;
    // RGB, top row first, as the framebuffer is read.
    std::vector<std::uint8_t> rgb;

    engine::Color At(int x, int y) const;
    // The mean colour over an area.
    engine::Color Mean(const Area& area) const;
    // Pixels of the area within `tolerance` (per channel) of a colour.
    int CountNear(const Area& area, const engine::Color& color, float tolerance) const;
    // Distinct colours over the whole picture, counted on a coarse grid: a blank frame has one.
    int DistinctColours() const;
    // Pixels of the area whose colour differs from the same pixel of `other` by more than `threshold` (the
    // sum over the channels).
    int CountChanged(const Picture& other, const Area& area, float threshold) const;
    bool WritePng(const std::string& path) const;
};

class WindowGame : public testing::Test {
protected:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 720;

    WindowGame();
    ~WindowGame() override;

    // A save past the tutorial, with gold to spend and the highest quality.
    void SeedSave(int gold = 5000);
    // Opens the window and starts the game over the memory store; skips the test where no OpenGL 3.3 exists.
    bool Start();
    engine::Engine& GetEngine() { return session->GetEngine(); }

    // Frames of the game in the window, the last one drawn and its pixels kept in `picture`.
    void Frames(int count);
    // Frames without drawing (for long stretches: a level driven by the bot), until `done` or `seconds`.
    bool RunUntil(const std::function<bool()>& done, float seconds);
    // Draws one frame and reads it.
    Picture Draw();

    // The screen rectangle of a named interface object, laid out on the window's present size.
    Area AreaOf(const std::string& name) const;
    bool Shown(const std::string& name) const;
    // A click of the mouse pushed through SDL's event queue at a point (engine pixels, bottom left).
    void Click(const engine::Vector2& at);
    void LetTheBotPlay(int pack, int level);

    engine::CaptureLogSink log;
    engine::MemoryPreferencesStore store;
    engine::PlatformServices services = engine::PlatformServices::Fakes();
    engine::HeadlessAudioDevice sound{8000};
    std::unique_ptr<kestrova::GameSession> session;
    std::unique_ptr<kestrova::GameWindow> window;
    std::ostringstream report;
    kestrova::Autoplay* bot = nullptr;
    Picture picture;
};

} // namespace window_testing
