/** @file GameControlsTest.cpp The real game driven through SDL's event queue: clicks through the menus to
 * the first level, then held keys and a controller's trigger drive the bus. */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/GameSession.h"
#include "engine/physics/CarController.h"
#include "engine/runtime/CaptureLogSink.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/services/PlatformServices.h"
#include "engine/sound/HeadlessAudioDevice.h"
#include "engine/store/MemoryPreferencesStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiNavigation.h"
#include "engine/ui/UiPointerInput.h"
#include "flow/GameManager.h"
#include "flow/LoadingScreen.h"
#include "level/LevelHandler.h"
#include "tests/app/ShippedContent.h"
#include "tests/platform/PlatformTestKit.h"

namespace {

using kestrova::test::SdlEvents;

constexpr float kFrameSeconds = 1.0f / 60.0f;
// The first level done and the second open, as a player who has played the tutorial has it.
constexpr const char* kTutorialDone =
    "0#0#0:1|0=1_1_900|1=1_0_0|2=0_0_0|3=0_0_0|4=0_0_0#1:0|0=1_0_0|1=0_0_0|2=0_0_0|3=0_0_0|4=0_0_0";

class GameThroughSdl : public testing::Test {
protected:
    GameThroughSdl() { engine::Log::AddSink(&log); }
    ~GameThroughSdl() override {
        session.reset();
        pump.reset();
        engine::Log::RemoveSink(&log);
    }

    void SetUp() override {
        if (!kestrova::test::OpenTestWindow(window, 960, 540)) {
            GTEST_SKIP() << "no window here: " << window.Error();
        }
        store.SetInt("AmountOfLogins", 1);
        store.SetInt("AskForRating", 1);
        store.SetString("LevelSaveData", kTutorialDone);
        ASSERT_TRUE(session->LoadContent(app_testing::ContentDirectory().string()));
        ASSERT_TRUE(session->Start(1, store, services, sound));
        pump = std::make_unique<engine::SdlEventPump>(&window);
        // The session's own: taps become clicks, the arrows and the d-pad move a menu focus.
        navigation = engine::World::Current().FindObjectOfType<engine::UiNavigation>();
        ASSERT_NE(navigation, nullptr);
    }

    void Frame() {
        pump->Pump(session->GetEngine().GetInput());
        session->RunFrame(kFrameSeconds);
        sound.Advance(kFrameSeconds);
    }
    void RunFor(float seconds) {
        for (int frame = 0; frame < static_cast<int>(seconds / kFrameSeconds); ++frame) {
            Frame();
        }
    }
    // Runs frames until `done` holds, at most `seconds` of them.
    bool RunUntil(const std::function<bool()>& done, float seconds) {
        for (int frame = 0; frame < static_cast<int>(seconds / kFrameSeconds); ++frame) {
            if (done()) {
                return true;
            }
            Frame();
        }
        return done();
    }
    static engine::Button* Shown(const std::string& name) {
        engine::GameObject* object = engine::World::Current().Find(name);
        engine::Button* button = object != nullptr ? object->GetComponent<engine::Button>() : nullptr;
        return button != nullptr && button->IsClickable() ? button : nullptr;
    }
    // Waits for the button to show, then clicks the mouse on its middle through SDL.
    bool Click(const std::string& name) {
        if (!RunUntil([&name] { return Shown(name) != nullptr; }, 10.0f)) {
            ADD_FAILURE() << "\"" << name << "\" never showed";
            return false;
        }
        events.ClickAtPixels(engine::UiPointerInput::ScreenCentreOf(Shown(name)->GetGameObject()));
        Frame();
        return true;
    }
    static LevelHandler* Level() { return engine::World::Current().FindObjectOfType<LevelHandler>(); }
    static engine::Vector3 BusPosition() {
        return Level()->theCarController.Get()->GetGameObject().GetTransform().Position();
    }

    // To the first level and into it, past the loading screen.
    void Drive() {
        ASSERT_TRUE(Click("Play"));
        ASSERT_TRUE(Click("Level 1"));
        ASSERT_TRUE(RunUntil(
            [] {
                auto* screen = engine::World::Current().FindObjectOfType<LoadingScreen>();
                return screen != nullptr && screen->loaded;
            },
            20.0f))
            << "the loading screen never asked for a tap";
        ASSERT_TRUE(Click("Loading Screen Button"));
        ASSERT_TRUE(RunUntil(
            [] {
                LevelHandler* level = Level();
                return level != nullptr && level->CurrentLevelState() == LevelHandler::LevelState::InGame &&
                       level->theCarController.Get() != nullptr;
            },
            10.0f))
            << "the level never started";
        RunFor(1.0f); // the bus settles on its wheels
    }

    engine::CaptureLogSink log;
    engine::UiNavigation* navigation = nullptr;
    engine::SdlWindow window;
    SdlEvents events{window};
    std::unique_ptr<engine::SdlEventPump> pump;
    engine::MemoryPreferencesStore store;
    engine::PlatformServices services = engine::PlatformServices::Fakes();
    engine::HeadlessAudioDevice sound{8000};
    std::unique_ptr<kestrova::GameSession> session = std::make_unique<kestrova::GameSession>();
};

TEST_F(GameThroughSdl, HeldKeysAndThenAControllersTriggerDriveTheBus) {
    Drive();
    if (HasFatalFailure()) {
        return;
    }
    const engine::Vector3 start = BusPosition();
    events.Key(true, SDL_SCANCODE_W);
    RunFor(5.0f);
    events.Key(false, SDL_SCANCODE_W);
    events.Key(true, SDL_SCANCODE_S);
    RunFor(4.0f);
    events.Key(false, SDL_SCANCODE_S);
    const engine::Vector3 afterKeys = BusPosition();
    EXPECT_GE((afterKeys - start).Magnitude(), 10.0f) << "W held for five seconds";

    kestrova::test::VirtualPad pad(true);
    ASSERT_TRUE(pad.Ready()) << SDL_GetError();
    Frame();
    pad.SetAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    RunFor(5.0f);
    pad.SetAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
    Frame();
    EXPECT_GE((BusPosition() - afterKeys).Magnitude(), 10.0f) << "the right trigger held for five seconds";
}

} // namespace

namespace {

TEST_F(GameThroughSdl, AControllersStartPausesAndResumesAndBBacksOutOfThePausePanel) {
    Drive();
    if (HasFatalFailure()) {
        return;
    }
    kestrova::test::VirtualPad pad(true);
    ASSERT_TRUE(pad.Ready()) << SDL_GetError();
    Frame();
    auto press = [&](SDL_GameControllerButton button) {
        pad.SetButton(button, true);
        Frame();
        pad.SetButton(button, false);
        RunFor(0.2f);
    };
    ASSERT_FALSE(GameManager::Instance().Pause());
    press(SDL_CONTROLLER_BUTTON_START);
    EXPECT_TRUE(GameManager::Instance().Pause());
    EXPECT_NE(Shown("Resume"), nullptr) << "the pause panel shows";
    press(SDL_CONTROLLER_BUTTON_START);
    EXPECT_FALSE(GameManager::Instance().Pause()) << "Start again resumes";
    EXPECT_EQ(Shown("Resume"), nullptr);

    // The arrows steer while the pedals show, and move the focus on the pause panel.
    events.Key(true, SDL_SCANCODE_RIGHT);
    RunFor(0.3f);
    events.Key(false, SDL_SCANCODE_RIGHT);
    Frame();
    EXPECT_EQ(navigation->Focused(), nullptr) << "steering moves no focus";
    press(SDL_CONTROLLER_BUTTON_START);
    ASSERT_NE(Shown("Resume"), nullptr);
    events.Key(true, SDL_SCANCODE_DOWN);
    Frame();
    events.Key(false, SDL_SCANCODE_DOWN);
    Frame();
    ASSERT_NE(navigation->Focused(), nullptr) << "the pause panel's buttons take the focus";
    // Up to the top of the panel, then Enter: Resume.
    for (int i = 0; i < 4; ++i) {
        events.Key(true, SDL_SCANCODE_UP);
        Frame();
        events.Key(false, SDL_SCANCODE_UP);
        Frame();
    }
    EXPECT_EQ(navigation->Focused(), Shown("Resume"));
    events.Key(true, SDL_SCANCODE_RETURN);
    Frame();
    events.Key(false, SDL_SCANCODE_RETURN);
    RunFor(0.2f);
    EXPECT_FALSE(GameManager::Instance().Pause()) << "Resume, clicked by Enter";
    EXPECT_EQ(navigation->Focused(), nullptr) << "the focus goes with its panel";

    // B is the back key: it backs out of the pause panel as Escape does (which hides the panel and leaves
    // the pause as it is, the panel switcher's own rule).
    press(SDL_CONTROLLER_BUTTON_START);
    ASSERT_NE(Shown("Resume"), nullptr);
    press(SDL_CONTROLLER_BUTTON_B);
    EXPECT_EQ(Shown("Resume"), nullptr);
}

} // namespace
