/** @file WindowFixture.cpp */
#include "tests/window/WindowFixture.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/render/Screenshot.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "flow/SaveScore.h"
#include "tests/app/ShippedContent.h"

namespace window_testing {

// Coordinates outside the picture read the nearest edge pixel. The picture must hold at least one
// pixel, since std::clamp needs its lower bound not to exceed the upper. At 1280 by 720, (0, 0) is
// in stored row 719 and starts at byte 719 * 1280 * 3 = 2760960.
engine::Color Picture::At(int x, int y) const {
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    // Rows are stored top first; the engine counts from the bottom.
    const std::size_t at = (static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width) +
                            static_cast<std::size_t>(x)) *
                           3;
    return {rgb[at] / 255.0f, rgb[at + 1] / 255.0f, rgb[at + 2] / 255.0f, 1.0f};
}

// The bounds are cut to whole numbers and the upper one is left out: x from 10.7 to 13.2 covers
// columns 10, 11 and 12. Where the area leaves the picture, At repeats edge pixels and they count
// too.
engine::Color Picture::Mean(const Area& area) const {
    engine::Color sum{0.0f, 0.0f, 0.0f, 0.0f};
    int count = 0;
    for (int y = static_cast<int>(area.min.y); y < static_cast<int>(area.max.y); ++y) {
        for (int x = static_cast<int>(area.min.x); x < static_cast<int>(area.max.x); ++x) {
            sum += At(x, y);
            ++count;
        }
    }
    // An empty area avoids the division by zero and gives black with alpha 0, whereas a real mean
    // has alpha 1.
    return count > 0 ? sum / static_cast<float>(count) : sum;
}

int Picture::CountNear(const Area& area, const engine::Color& color, float tolerance) const {
    int count = 0;
    for (int y = static_cast<int>(area.min.y); y < static_cast<int>(area.max.y); ++y) {
        for (int x = static_cast<int>(area.min.x); x < static_cast<int>(area.max.x); ++x) {
            const engine::Color c = At(x, y);
            // All three channels must be within the tolerance, so one channel that is too far off
            // rules the pixel out. Alpha is not compared.
            if (std::abs(c.r - color.r) <= tolerance && std::abs(c.g - color.g) <= tolerance &&
                std::abs(c.b - color.b) <= tolerance) {
                ++count;
            }
        }
    }
    return count;
}

// Samples each eighth pixel both ways, 160 * 90 = 14400 samples at 1280 by 720, so small details
// can be missed. It reads the stored rows directly, as their order does not matter to a set.
int Picture::DistinctColours() const {
    std::set<std::uint32_t> colours;
    for (int y = 0; y < height; y += 8) {
        for (int x = 0; x < width; x += 8) {
            const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                    static_cast<std::size_t>(x)) *
                                   3;
            // Packs the three bytes into one number so that equal colours collapse in the set:
            // 255, 128, 0 becomes 0xFF8000.
            colours.insert((std::uint32_t{rgb[at]} << 16) | (std::uint32_t{rgb[at + 1]} << 8) | rgb[at + 2]);
        }
    }
    return static_cast<int>(colours.size());
}

int Picture::CountChanged(const Picture& other, const Area& area, float threshold) const {
    int count = 0;
    for (int y = static_cast<int>(area.min.y); y < static_cast<int>(area.max.y); ++y) {
        for (int x = static_cast<int>(area.min.x); x < static_cast<int>(area.max.x); ++x) {
            const engine::Color a = At(x, y);
            const engine::Color b = other.At(x, y);
            // The differences are summed before the comparison: 0.1 in each channel makes about
            // 0.3 and passes a threshold of 0.25, though no single channel would.
            if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > threshold) {
                ++count;
            }
        }
    }
    return count;
}

bool Picture::WritePng(const std::string& path) const {
    return engine::Screenshot::WritePng(path, width, height, rgb);
}

WindowGame::WindowGame() {
    // Without a display, SDL is pointed at its offscreen driver, which must happen before video
    // starts. The last argument 0 keeps a driver already chosen in the environment.
    if (SDL_getenv("DISPLAY") == nullptr) {
        SDL_setenv("SDL_VIDEODRIVER", "offscreen", 0);
    }
    engine::Log::AddSink(&log);
}

WindowGame::~WindowGame() {
    // The session goes first because its engine holds a pointer to the window's renderer. Left to
    // themselves, the members would go in reverse order of declaration, window before session. The
    // log sink is removed last, so it still catches messages from both.
    session.reset();
    window.reset();
    engine::Log::RemoveSink(&log);
}

// Call this before Start, which hands the store to the session, so that the game starts from these
// values.
void WindowGame::SeedSave(int gold) {
    store.SetInt(SaveScore::kAmountOfLogins, 1);
    store.SetInt(SaveScore::kSoundVolume, 1);
    store.SetInt(SaveScore::kMusicVolume, 1);
    store.SetInt(SaveScore::kQualityIndex, 1);
    store.SetInt(SaveScore::kMoney, gold);
    store.SetInt(SaveScore::kAskForRating, 0);
    // The tutorial level won, the next one open.
    store.SetString(
        SaveScore::kLevelSaveData,
        "0#0#0:1|0=1_1_900|1=1_0_0|2=0_0_0|3=0_0_0|4=0_0_0#1:1|0=1_0_0|1=0_0_0|2=0_0_0|3=0_0_0|4=0_0_0");
}

bool WindowGame::Start() {
    window = std::make_unique<kestrova::GameWindow>();
    kestrova::GameWindow::Options options;
    options.width = kWidth;
    options.height = kHeight;
    options.hidden = true;
    // On failure the window object is kept so the caller can put its Error() into the skip
    // message. The session is still null then, so GetEngine() must not be called.
    if (!window->Open(options, app_testing::ContentDirectory().string())) {
        return false;
    }
    session = std::make_unique<kestrova::GameSession>();
    // Content or session trouble is recorded as a test failure, unlike a missing window, which the
    // caller can turn into a skip.
    EXPECT_TRUE(session->LoadContent(app_testing::ContentDirectory().string()));
    EXPECT_TRUE(session->Start(7, store, services, sound));
    window->Attach(session->GetEngine());
    return true;
}

void WindowGame::Frames(int count) {
    for (int i = 0; i < count; ++i) {
        // Only the last frame is drawn: the software renderer is slow, and the frames before only settle.
        GetEngine().SetDrawer(i + 1 == count ? &window->GetRenderer() : nullptr);
        window->BeginFrame(GetEngine());
        session->RunFrame(1.0f / 60.0f);
        // The headless device is advanced by hand, by the same sixtieth of a second as the game,
        // so sound keeps pace with the frames.
        sound.Advance(1.0 / 60.0);
        if (i + 1 == count) {
            // The size is taken in drawable pixels, which is what the framebuffer holds; the
            // window size can differ on high-density displays.
            const engine::Vector2 size = window->Window().DrawableSize();
            picture = {static_cast<int>(size.x), static_cast<int>(size.y), window->ReadFrame()};
        }
        (void)window->EndFrame();
    }
}

bool WindowGame::RunUntil(const std::function<bool()>& done, float seconds) {
    GetEngine().SetDrawer(nullptr);
    // Asked before the first frame, so a condition that already holds costs no frames.
    bool reached = done();
    // The limit is in game time, not real time: 30 seconds are 1800 frames, run as fast as they
    // go.
    for (int frame = 0; !reached && frame < static_cast<int>(seconds * 60.0f); ++frame) {
        window->BeginFrame(GetEngine());
        session->RunFrame(1.0f / 60.0f);
        sound.Advance(1.0 / 60.0);
        reached = done();
    }
    // Puts the renderer back for later frames. `picture` is still the one from before, so call
    // Draw to see the state reached.
    GetEngine().SetDrawer(&window->GetRenderer());
    return reached;
}

Picture WindowGame::Draw() {
    Frames(1);
    // Returned as a copy, so a test can hold it against a later one with CountChanged.
    return picture;
}

Area WindowGame::AreaOf(const std::string& name) const {
    const engine::GameObject* object = engine::World::Current().Find(name);
    // EXPECT, because ASSERT cannot be used in a function that returns a value. The early return
    // then gives an area of zero size, in which the counting methods find nothing.
    EXPECT_NE(object, nullptr) << name << " is not on screen";
    if (object == nullptr) {
        return {};
    }
    const auto corners = engine::RectTransform::ScreenFrameOf(*object, engine::Screen::Size()).Corners();
    // Starts from a real corner; starting from zero would stretch the box to the screen's origin.
    // The loop then gives the upright box around the corners, even if the frame is turned.
    Area area{corners[0], corners[0]};
    for (const engine::Vector2& corner : corners) {
        area.min = {std::min(area.min.x, corner.x), std::min(area.min.y, corner.y)};
        area.max = {std::max(area.max.x, corner.x), std::max(area.max.y, corner.y)};
    }
    return area;
}

bool WindowGame::Shown(const std::string& name) const {
    return engine::World::Current().Find(name) != nullptr;
}

void WindowGame::Click(const engine::Vector2& at) {
    // SDL's mouse counts from the top left.
    const engine::Vector2 size = window->Window().WindowSize();
    const engine::Vector2 drawable = window->Window().DrawableSize();
    // Scales drawable pixels to window units and flips y. With a drawable of 2560 by 1440 in a
    // window of 1280 by 720, (200, 1340) becomes x = 100 and y = 50.
    const int x = static_cast<int>(at.x * size.x / drawable.x);
    const int y = static_cast<int>((drawable.y - at.y) * size.y / drawable.y);
    const Uint32 id = SDL_GetWindowID(window->Window().Handle());
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = id;
    event.motion.x = x;
    event.motion.y = y;
    // The motion goes in first, so the pointer is already in place when the press arrives. These
    // events only wait in the queue; run frames afterwards for the game to take them.
    SDL_PushEvent(&event);
    for (const Uint32 type : {Uint32{SDL_MOUSEBUTTONDOWN}, Uint32{SDL_MOUSEBUTTONUP}}) {
        // SDL_Event is a union, so it is cleared to keep the motion's fields from showing through
        // as button data.
        event = SDL_Event{};
        event.type = type;
        event.button.windowID = id;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        event.button.x = x;
        event.button.y = y;
        SDL_PushEvent(&event);
    }
}

void WindowGame::LetTheBotPlay(int pack, int level) {
    engine::GameObject* object = engine::GameObject::Create("Autoplay");
    // The bot has to outlive the scene changes on its way from the menus to the level.
    engine::World::Current().MarkPersistent(*object);
    bot = object->AddComponent<kestrova::Autoplay>();
    kestrova::AutoplayPlan plan;
    plan.pack = pack;
    plan.level = level;
    // Needs a started session for its content. The report stream can be printed when a wait for
    // the bot fails.
    bot->Configure(session->Content(), plan, report);
}

} // namespace window_testing
