/** @file AssistTagTest.cpp The sign of one-thumb driving on the driving screen: shown while the assist is on,
 * gold while it works the pedals, grey while the player's own brake has them, gone when it is off; and
 * clear of every control on a phone and on a desktop window. */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/AccessSettings.h"
#include "app/AssistTag.h"
#include "app/Autoplay.h"
#include "app/DrivingAssist.h"
#include "app/GameSession.h"
#include "app/UiKit.h"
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
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "level/LevelHandler.h"
#include "tests/app/ShippedContent.h"
#include "ui/Theme.h"

namespace {

using kestrova::AssistTag;
using kestrova::DrivingAssist;

// The first level in the real game, the bot steering; the assist on the pedals when asked for.
class AssistTagTest : public testing::Test {
protected:
    // The log sink is attached before a test starts anything and is removed last. The destructor
    // resets the session first, so that what it logs on the way out is still captured, and so that
    // it ends while the store, services, sound and report it works with still exist. The report is
    // declared after the session, so leaving this to member destruction would end the report
    // first.
    AssistTagTest() { engine::Log::AddSink(&log); }
    ~AssistTagTest() override {
        session.reset();
        engine::Log::RemoveSink(&log);
    }

    // Content is loaded before the session starts, and the bot is added last because its plan is
    // set up against that loaded content. Pack 0, level 0 is the first level.
    void Start(bool assist) {
        ASSERT_TRUE(session->LoadContent(app_testing::ContentDirectory().string()));
        ASSERT_TRUE(session->Start(1, store, services, sound));
        engine::GameObject* object = engine::GameObject::Create("Autoplay");
        // The bot has to carry the game from its start into the level, so its object is marked
        // persistent.
        engine::World::Current().MarkPersistent(*object);
        bot = object->AddComponent<kestrova::Autoplay>();
        kestrova::AutoplayPlan plan;
        plan.pack = 0;
        plan.level = 0;
        plan.assist = assist;
        bot->Configure(session->Content(), plan, report);
    }
    // Steps the game and the sound together at 60 frames a second. The condition is tested before
    // each frame and once more after the last, so one met on the final frame still counts. A
    // condition that is always false simply lets time pass: 0.05 s gives 3 frames, 0.1 s gives 6.
    template <class Done> bool RunUntil(Done done, float seconds) {
        for (int frame = 0; frame < static_cast<int>(seconds * 60.0f); ++frame) {
            if (done()) {
                return true;
            }
            session->RunFrame(1.0f / 60.0f);
            sound.Advance(1.0 / 60.0);
        }
        return done();
    }
    static AssistTag* Tag() { return engine::World::Current().FindObjectOfType<AssistTag>(); }
    // Null until the level's handler exists and has its bus, so the waits below poll it while the
    // level loads.
    static engine::CarController* Bus() {
        const LevelHandler* handler = engine::World::Current().FindObjectOfType<LevelHandler>();
        return handler != nullptr ? handler->theCarController.Get() : nullptr;
    }
    // Compares red, green and blue and leaves alpha out, so a change in opacity alone does not
    // matter. The tolerance lets a channel be 2/255 (about 0.008) off, but not 3/255 (about
    // 0.012).
    static bool Near(const engine::Color& a, const engine::Color& b) {
        return std::abs(a.r - b.r) < 0.01f && std::abs(a.g - b.g) < 0.01f && std::abs(a.b - b.b) < 0.01f;
    }

    engine::CaptureLogSink log;
    engine::MemoryPreferencesStore store;
    engine::PlatformServices services = engine::PlatformServices::Fakes();
    engine::HeadlessAudioDevice sound{8000};
    std::unique_ptr<kestrova::GameSession> session = std::make_unique<kestrova::GameSession>();
    std::ostringstream report;
    kestrova::Autoplay* bot = nullptr;
};

TEST_F(AssistTagTest, ShowsGoldWhileTheAssistWorksThePedalsGreyWhileThePlayerBrakesAndGoesWhenItIsOff) {
    Start(true);
    // Waits for a bus that is really moving, so that the brake pressed later acts on a drive in
    // progress. The limit of 120 s is 7200 frames, and the bot's report is printed if it runs out.
    ASSERT_TRUE(RunUntil(
        [] {
            const DrivingAssist* assist = DrivingAssist::Find();
            const engine::CarController* bus = Bus();
            return assist != nullptr && assist->Acting() && bus != nullptr && bus->ForwardSpeedKmh() > 10.0f;
        },
        120.0f))
        << report.str();
    // A few more frames let the tag take up the state just found. The result is ignored, since the
    // condition cannot come true.
    RunUntil([] { return false; }, 0.05f);
    AssistTag* tag = Tag();
    ASSERT_NE(tag, nullptr);
    EXPECT_TRUE(tag->Shown());
    EXPECT_TRUE(Near(tag->face->GetColor(), Bus_UI::Theme::Colors().accent));

    engine::PressControl* brake = Bus()->brakePedalUI.Get();
    ASSERT_NE(brake, nullptr);
    ASSERT_FALSE(brake->Keys().empty());
    // Pressed as a key bound to the pedal, so the brake arrives through the input as a player's
    // would. The assist must then yield the pedals while remaining switched on, which is why the
    // tag turns grey instead of hiding.
    engine::Input::State().PressKey(brake->Keys().front());
    RunUntil([] { return false; }, 0.1f);
    EXPECT_FALSE(DrivingAssist::Find()->Acting());
    EXPECT_TRUE(tag->Shown()) << "still on: it takes the pedals back when the player lets go";
    EXPECT_TRUE(Near(tag->face->GetColor(), Bus_UI::Theme::Colors().off));
    engine::Input::State().ReleaseKey(brake->Keys().front());

    // Forces the assist off. The brake key is released first, so the tag's going is down to the
    // override and not to the player's braking.
    DrivingAssist::Find()->Override(false);
    RunUntil([] { return false; }, 0.05f);
    EXPECT_FALSE(tag->Shown());
}

TEST_F(AssistTagTest, HiddenWhileOneThumbDrivingIsOffAndShownOnceThePlayerTurnsItOn) {
    Start(false);
    ASSERT_TRUE(RunUntil([] { return Tag() != nullptr && Bus() != nullptr; }, 30.0f));
    // Half a second, 30 frames, gives the tag time to appear wrongly before it is checked to be
    // hidden.
    RunUntil([] { return false; }, 0.5f);
    EXPECT_FALSE(Tag()->Shown());
    DrivingAssist* assist = DrivingAssist::Find();
    ASSERT_NE(assist, nullptr);
    // Clears the forced value, so that the accessibility setting switched on next decides whether
    // the assist is on.
    assist->Override(std::nullopt);
    kestrova::AccessSettings::Instance().SetOneThumb(true);
    RunUntil([] { return false; }, 0.05f);
    EXPECT_TRUE(Tag()->Shown());
    kestrova::AccessSettings::Instance().SetOneThumb(false);
}

// The tag sits among the controls: on a phone held sideways, a desktop window and a large one it lies on the
// screen and covers none of them.
TEST_F(AssistTagTest, CoversNoControlOnAPhoneOrADesktopWindow) {
    Start(true);
    ASSERT_TRUE(RunUntil([] { return Tag() != nullptr && Tag()->Shown(); }, 30.0f));
    const engine::GameObject& tag = *Tag()->tag;
    for (const engine::Vector2 screen :
         {engine::Vector2{800.0f, 360.0f}, engine::Vector2{1024.0f, 768.0f}, engine::Vector2{1280.0f, 720.0f},
          engine::Vector2{1920.0f, 1080.0f}}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(screen.x)) + " x " +
                     std::to_string(static_cast<int>(screen.y)));
        // The frames after the resize let the layout follow the new size before any rectangle is
        // measured. The same tag object is measured at each size.
        ASSERT_TRUE(engine::Screen::SetSize(screen));
        RunUntil([] { return false; }, 0.05f);
        auto rectOf = [&screen](const engine::GameObject& object) {
            // Corners 0 and 2 lie diagonally opposite, as the lowest and highest x and y, so they
            // are enough to make the rectangle.
            const auto corners = engine::RectTransform::ScreenFrameOf(object, screen).Corners();
            return engine::Rect::FromMinMax(corners[0], corners[2]);
        };
        const engine::Rect shown = rectOf(tag);
        EXPECT_GE(shown.x, 0.0f);
        EXPECT_LE(shown.x + shown.width, screen.x);
        EXPECT_GE(shown.y, 0.0f);
        EXPECT_LE(shown.y + shown.height, screen.y);
        for (const char* name :
             {"Gas", "Brake", "Handbrake", "Horn", "Left", "Right", "Change View", "Pause"}) {
            const engine::GameObject* control = engine::World::Current().Find(name);
            // Asserted, so a renamed or missing control fails the test instead of dropping out of
            // the check.
            ASSERT_NE(control, nullptr) << name;
            const engine::Rect q = rectOf(*control);
            // Two rectangles are apart when a gap separates them on at least one axis. Touching
            // edges count as apart: a tag spanning x 100 to 200 does not cover a control that
            // begins at 200.
            const bool apart = shown.x + shown.width <= q.x || q.x + q.width <= shown.x ||
                               shown.y + shown.height <= q.y || q.y + q.height <= shown.y;
            EXPECT_TRUE(apart) << "covers " << name;
        }
    }
}

} // namespace
