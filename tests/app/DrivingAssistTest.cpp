/** @file DrivingAssistTest.cpp One-thumb driving in the real game: the bot's steering with the assist's
 * pedals through the first level, and the player's own brake winning over the assist. */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "app/AccessSettings.h"
#include "app/Autoplay.h"
#include "app/DrivingAssist.h"
#include "app/GameSession.h"
#include "engine/physics/CarController.h"
#include "engine/physics/PressControl.h"
#include "engine/runtime/CaptureLogSink.h"
#include "engine/runtime/Input.h"
#include "engine/runtime/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/services/PlatformServices.h"
#include "engine/sound/HeadlessAudioDevice.h"
#include "engine/store/MemoryPreferencesStore.h"
#include "level/LevelHandler.h"
#include "tests/app/ShippedContent.h"

namespace {

using kestrova::DrivingAssist;

// Runs the real game session frame by frame without a window and lets the bot steer while the
// driving assist works the pedals. Start loads the shipped content, starts the session and adds
// the configured bot; RunUntil then moves the game and its sound forward until a condition holds
// or the time is up. The tests read the outcome from the bot's level records and its report, or
// from the bus and the assist found in the current world. Objects of the driving scene exist only
// once that scene is loaded, so they are looked up while the game runs.
class DrivingAssistTest : public testing::Test {
protected:
    DrivingAssistTest() { engine::Log::AddSink(&log); }
    // The session goes first, while the sink, the report and the fake services it was given still
    // exist. The sink is a member of this fixture, so the log has to let go of it before it is
    // destroyed.
    ~DrivingAssistTest() override {
        session.reset();
        engine::Log::RemoveSink(&log);
    }

    // The first level, the bot steering only and the assist on the pedals.
    void Start() {
        ASSERT_TRUE(session->LoadContent(app_testing::ContentDirectory().string()));
        ASSERT_TRUE(session->Start(1, store, services, sound));
        engine::GameObject* object = engine::GameObject::Create("Autoplay");
        // The bot is created before the game has moved on to the level, so it must survive the
        // scene changes on the way there.
        engine::World::Current().MarkPersistent(*object);
        bot = object->AddComponent<kestrova::Autoplay>();
        kestrova::AutoplayPlan plan;
        plan.pack = 0;
        plan.level = 0;
        plan.assist = true;
        bot->Configure(session->Content(), plan, report);
    }
    // Frames until `done` or `seconds` of game time; whether `done` came.
    template <class Done> bool RunUntil(Done done, float seconds) {
        // Time is counted in frames of a sixtieth of a second: 300 seconds are 18000 frames and
        // 0.1 seconds are 6. The condition is tested before each frame and once more after the
        // last, so a change in the final frame still counts.
        for (int frame = 0; frame < static_cast<int>(seconds * 60.0f); ++frame) {
            if (done()) {
                return true;
            }
            session->RunFrame(1.0f / 60.0f);
            sound.Advance(1.0 / 60.0);
        }
        return done();
    }
    // Gives null while no level handler is in the world, as before the driving scene is loaded, so
    // callers that wait must test for it.
    engine::CarController* Bus() const {
        const LevelHandler* handler = engine::World::Current().FindObjectOfType<LevelHandler>();
        return handler != nullptr ? handler->theCarController.Get() : nullptr;
    }

    engine::CaptureLogSink log;
    engine::MemoryPreferencesStore store;
    engine::PlatformServices services = engine::PlatformServices::Fakes();
    engine::HeadlessAudioDevice sound{8000};
    std::unique_ptr<kestrova::GameSession> session = std::make_unique<kestrova::GameSession>();
    std::ostringstream report;
    kestrova::Autoplay* bot = nullptr;
};

TEST_F(DrivingAssistTest, TheBotSteeringAndTheAssistOnThePedalsFinishTheFirstLevelWithoutARedLight) {
    Start();
    bool assisted = false;
    ASSERT_TRUE(RunUntil(
        [&] {
            // The result is gathered over the whole run, since the assist may be gone or idle by
            // the time the bot has finished.
            if (const DrivingAssist* assist = DrivingAssist::Find()) {
                assisted = assisted || assist->WasOn();
            }
            return bot->Finished();
        },
        300.0f));
    ASSERT_EQ(bot->ExitStatus(), 0) << report.str();
    EXPECT_TRUE(assisted) << "the assist drove";
    EXPECT_NE(report.str().find("The one-thumb driving assist was on."), std::string::npos)
        << "the receipt says so\n"
        << report.str();
    ASSERT_EQ(bot->Levels().size(), 1u);
    for (const std::string& booking : bot->Levels().front().bookings) {
        EXPECT_EQ(booking.find("Red Light"), std::string::npos) << booking;
    }
    EXPECT_EQ(bot->Levels().front().goldPaid, bot->Levels().front().expectedGold);
}

TEST_F(DrivingAssistTest, ThePlayersBrakeWinsAtOnceAndTheAssistTakesOverWhenItIsLetGo) {
    Start();
    // Under way on the assist's gas.
    ASSERT_TRUE(RunUntil(
        [&] {
            // Both are looked up again in each frame because they appear only with the driving
            // scene. The speed of more than 15 km/h leaves room for the drop of 3 km/h checked
            // later.
            const engine::CarController* bus = Bus();
            const DrivingAssist* assist = DrivingAssist::Find();
            return bus != nullptr && assist != nullptr && assist->Acting() && bus->ForwardSpeedKmh() > 15.0f;
        },
        120.0f))
        << report.str();
    engine::CarController* bus = Bus();
    engine::PressControl* brake = bus->brakePedalUI.Get();
    ASSERT_NE(brake, nullptr);
    ASSERT_FALSE(brake->Keys().empty());
    // The key comes from the pedal's own list, so the test presses what the player would, whatever
    // key the pedal has. It goes through the input state and not through SetHeld, which the assist
    // could be confused with.
    const engine::Key key = brake->Keys().front();

    engine::Input::State().PressKey(key);
    ASSERT_TRUE(RunUntil([&] { return !DrivingAssist::Find()->Acting(); }, 0.1f))
        << "let go in the next step";
    EXPECT_FALSE(bus->gasPedalUI.Get()->Pressed()) << "no gas against the player's brake";
    const float before = bus->ForwardSpeedKmh();
    // The condition is never met, so this simply runs 60 frames, one second, with the brake key
    // still down.
    RunUntil([] { return false; }, 1.0f);
    EXPECT_LT(bus->ForwardSpeedKmh(), before - 3.0f) << "the player's brake slows the bus";
    EXPECT_FALSE(DrivingAssist::Find()->Acting());

    engine::Input::State().ReleaseKey(key);
    EXPECT_TRUE(RunUntil([&] { return DrivingAssist::Find()->Acting(); }, 0.1f));
}

TEST_F(DrivingAssistTest, OffUnlessTheSettingOrTheBotAsksForIt) {
    Start();
    // The assist exists only after the driving scene has come up, which is given 30 seconds of
    // game time.
    ASSERT_TRUE(RunUntil([] { return DrivingAssist::Find() != nullptr; }, 30.0f));
    DrivingAssist* assist = DrivingAssist::Find();
    // Start asked for the assist through the bot's plan. Clearing the override hands the decision
    // back to the player's setting, and an override of false later beats that setting even while
    // it is on.
    assist->Override(std::nullopt);
    EXPECT_FALSE(assist->Wanted()) << "off by default";
    kestrova::AccessSettings::Instance().SetOneThumb(true);
    EXPECT_TRUE(assist->Wanted());
    assist->Override(false);
    EXPECT_FALSE(assist->Wanted()) << "a replay keeps it off whatever the setting";
}

} // namespace
