/** @file GameWindow.cpp */
#include "app/window/GameWindow.h"

#include <filesystem>
#include <system_error>

#include "app/AccessSettings.h"
#include "app/DisplaySettings.h"
#include "app/GameIcon.h"
#include "app/ScreenshotDirector.h"
#include "engine/platform/SdlEventPump.h"
#include "engine/platform/SdlWindow.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/services/PlatformServices.h"
#include "engine/services/QuitService.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiNavigation.h"
#include "flow/SaveScore.h"

namespace kestrova {

// Joins the game session to a desktop window: it opens the window, event pump and renderer, hands
// the renderer to the engine, and then works on both sides of each engine frame. Open has to
// succeed before anything else, because the other methods use the three objects it makes without
// checking them. BeginFrame turns events into input, quit requests and setting changes; EndFrame
// saves a due screenshot and shows the picture. The window's drawable size is the one measure used
// for the framebuffer, the screen and the screenshots.
GameWindow::GameWindow() = default;
// Defined here, where the engine types are complete, since the header only forward-declares what
// the unique_ptr members delete. Members go in reverse order of declaration: renderer and event
// pump first, then the window they depend on.
GameWindow::~GameWindow() = default;

bool GameWindow::Open(const Options& options, const std::string& contentFolder) {
    options_ = options;
    window_ = std::make_unique<engine::SdlWindow>();
    engine::SdlWindow::Options opening;
    opening.width = options.width;
    opening.height = options.height;
    opening.hidden = options.hidden;
    opening.title = options.title;
    if (!window_->Open(opening)) {
        error_ = "Kestrova cannot open its window here (" + window_->Error() + ")";
        return false;
    }
    // The desktop's icon files may not be installed (a build folder): the window draws its own. A refusal is
    // logged by the window and costs nothing else.
    constexpr int kIconSize = 64;
    (void)window_->SetIcon(DrawGameIcon(kIconSize), kIconSize);
    // The pump keeps working with this window through a plain pointer, so the window has to exist
    // first and outlive it.
    events_ = std::make_unique<engine::SdlEventPump>(window_.get());
    renderer_ = std::make_unique<engine::Renderer>();
    const std::string fonts = (std::filesystem::path(contentFolder) / "fonts").string();
    if (!renderer_->Initialize(fonts)) {
        error_ = "Kestrova cannot draw its picture: this system's OpenGL or the font in " + fonts +
                 " is not usable (the log says which)";
        return false;
    }
    // The drawable size is asked for instead of reusing the options: on a high-density display the
    // framebuffer can have more pixels than the window's nominal width and height.
    const engine::Vector2 size = window_->DrawableSize();
    renderer_->SetFramebufferSize(static_cast<int>(size.x), static_cast<int>(size.y));
    return true;
}

void GameWindow::Attach(engine::Engine& engine) {
    // The engine gets a plain pointer while ownership stays here, so this object must outlive the
    // engine's last drawn frame.
    engine.SetDrawer(renderer_.get());
    navigation_ = engine.GetWorld().FindObjectOfType<engine::UiNavigation>();
    (void)engine::Screen::SetSize(window_->DrawableSize());
    if (!options_.screenshotFolder.empty()) {
        // With an error code the call does not throw, and a folder that already exists is no
        // error. A failure is only logged; the game goes on.
        std::error_code failed;
        std::filesystem::create_directories(options_.screenshotFolder, failed);
        if (failed) {
            engine::Log::Error("Cannot make the screenshot folder " + options_.screenshotFolder + ": " +
                               failed.message());
        }
        engine::GameObject* object = engine::GameObject::Create("Screenshots");
        // EndFrame uses director_ as a plain pointer on every frame, so its object has to survive
        // scene changes.
        engine::World::Current().MarkPersistent(*object);
        director_ = object->AddComponent<ScreenshotDirector>();
        director_->Configure(options_.screenshotFolder, options_.screenshotEverySeconds);
    }
}

void GameWindow::BeginFrame(engine::Engine& engine, bool feedInput) {
    // Without feedInput the events are still pumped, but into an input object the game does not
    // read. Resizing, quitting and the fullscreen key therefore keep working.
    const engine::SdlEventPump::Result result = events_->Pump(feedInput ? engine.GetInput() : ignoredInput_);
    if (result.resized) {
        const engine::Vector2 size = window_->DrawableSize();
        renderer_->SetFramebufferSize(static_cast<int>(size.x), static_cast<int>(size.y));
    }
    if (result.quit || events_->QuitRequested()) {
        events_->ClearQuitRequest();
        // The game's own way out, as its leave button takes: the frame loop ends and the store is closed.
        if (engine.HasServices() && engine.Services().quit != nullptr) {
            engine.Services().quit->Quit();
        }
    }
    DisplaySettings& display = DisplaySettings::Instance();
    if (result.fullscreen) {
        // F11 is the setting's shortcut: the choice is kept like one made on the settings screen.
        display.SetFullscreen(window_->Fullscreen());
        // Taking over the version here keeps ApplySettings from treating this as a new change; the
        // window is already in the chosen mode.
        displayVersion_ = display.Version();
    }
    ApplySettings();
    engine::UiNavigation* navigation = navigation_.Get();
    renderer_->SetFocusedButton(navigation != nullptr ? navigation->Focused() : nullptr);
}

void GameWindow::ApplySettings() {
    DisplaySettings& display = DisplaySettings::Instance();
    // displayVersion_ starts at the largest unsigned value, so the first call normally counts as a
    // change and brings the window to the saved mode.
    if (display.Version() != displayVersion_) {
        displayVersion_ = display.Version();
        if (display.Fullscreen() != window_->Fullscreen()) {
            (void)window_->SetFullscreen(display.Fullscreen());
        }
    }
    // The quality the player chose switches live: the settings button only changes the saved value.
    const int quality = SaveScore::Exists() ? SaveScore::Instance().QualityIndex() : 1;
    // The settings are built afresh from the quality preset on each call, so every override below
    // has to be applied again each time. A render scale of 75 percent becomes 0.75.
    engine::RenderSettings settings = engine::RenderSettings::ForQuality(quality);
    settings.renderScale = static_cast<float>(display.RenderScalePercent()) / 100.0f;
    if (AccessSettings::Exists()) {
        const AccessSettings& access = AccessSettings::Instance();
        settings.textScale = static_cast<float>(access.TextScalePercent()) / 100.0f;
        settings.highContrast = access.HighContrast();
    }
    renderer_->SetSettings(settings);
}

std::vector<std::uint8_t> GameWindow::ReadFrame() const {
    const engine::Vector2 size = window_->DrawableSize();
    return engine::Screenshot::ReadFramebuffer(static_cast<int>(size.x), static_cast<int>(size.y));
}

// The capture comes before Swap because OpenGL leaves the back buffer's content undefined
// afterwards. A frame with no request returns true, and a failed capture still lets the frame be
// shown.
bool GameWindow::EndFrame() {
    bool written = true;
    if (director_ != nullptr) {
        if (const std::string path = director_->TakeRequest(); !path.empty()) {
            const engine::Vector2 size = window_->DrawableSize();
            written = engine::Screenshot::Capture(path, static_cast<int>(size.x), static_cast<int>(size.y));
            if (written) {
                ++screenshotsWritten_;
                engine::Log::Info("Screenshot " + path);
            }
        }
    }
    window_->Swap();
    return written;
}

} // namespace kestrova
