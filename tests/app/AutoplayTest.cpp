/** @file AutoplayTest.cpp The bot plays the real game: menus, the first level's stops, the payment it
 * checks, and a level it may not play yet. */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>

#include "app/Autoplay.h"
#include "app/GameSession.h"
#include "engine/runtime/CaptureLogSink.h"
#include "engine/runtime/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/services/PlatformServices.h"
#include "engine/sound/HeadlessAudioDevice.h"
#include "engine/store/MemoryPreferencesStore.h"
#include "flow/SaveScore.h"
#include "tests/app/ShippedContent.h"

namespace {

// The game as `kestrova --headless --autoplay` runs it, over a memory store.
class AutoplayTest : public testing::Test {
protected:
    AutoplayTest() { engine::Log::AddSink(&log); }
    ~AutoplayTest() override {
        session.reset();
        engine::Log::RemoveSink(&log);
    }

    // Plays the plan to its end (or `seconds` of game time); the bot's exit status.
    int Play(kestrova::AutoplayPlan plan, float seconds = 600.0f) {
        EXPECT_TRUE(session->LoadContent(app_testing::ContentDirectory().string()));
        EXPECT_TRUE(session->Start(1, store, services, sound));
        engine::GameObject* object = engine::GameObject::Create("Autoplay");
        engine::World::Current().MarkPersistent(*object);
        bot = object->AddComponent<kestrova::Autoplay>();
        bot->Configure(session->Content(), plan, report);
        for (int frame = 0; frame < static_cast<int>(seconds * 60.0f) && !bot->Finished(); ++frame) {
            session->RunFrame(1.0f / 60.0f);
            sound.Advance(1.0 / 60.0);
        }
        return bot->Finished() ? bot->ExitStatus() : -1;
    }
    bool Reported(const std::string& words) const { return report.str().find(words) != std::string::npos; }

    engine::CaptureLogSink log;
    engine::MemoryPreferencesStore store;
    engine::PlatformServices services = engine::PlatformServices::Fakes();
    engine::HeadlessAudioDevice sound{8000};
    std::unique_ptr<kestrova::GameSession> session = std::make_unique<kestrova::GameSession>();
    std::ostringstream report;
    kestrova::Autoplay* bot = nullptr;
};

TEST_F(AutoplayTest, PlaysTheFirstLevelThroughTheMenusAndChecksWhatWasPaid) {
    kestrova::AutoplayPlan plan;
    plan.pack = 0;
    plan.level = 0;
    ASSERT_EQ(Play(plan), 0) << report.str();
    EXPECT_TRUE(Reported("stop 1/2 fish_market")) << report.str();
    EXPECT_TRUE(Reported("stop 2/2 old_mill")) << report.str();
    ASSERT_EQ(bot->Levels().size(), 1u);
    const kestrova::LevelRecord& level = bot->Levels().front();
    EXPECT_EQ(level.goldPaid, level.expectedGold);
    EXPECT_TRUE(
        Reported(std::to_string(level.expectedGold) + " gold; paid " + std::to_string(level.goldPaid)));
    // The tutorial level is the player's first win: the store holds its gold (and any mission's).
    EXPECT_EQ(store.GetInt(SaveScore::kMoney), level.goldPaid + level.missionGold);
    EXPECT_EQ(bot->Stops().size(), 2u);
    for (const kestrova::StopRecord& stop : bot->Stops()) {
        EXPECT_GT(stop.timeLeft, 0.0f) << stop.stop;
    }
}

TEST_F(AutoplayTest, ALevelNotYetUnlockedIsRefusedWithAReason) {
    kestrova::AutoplayPlan plan;
    plan.pack = 0;
    plan.level = 3;
    EXPECT_EQ(Play(plan, 30.0f), 1);
    EXPECT_TRUE(Reported("pack 1, level 4 is locked")) << report.str();
    EXPECT_EQ(store.GetInt(SaveScore::kMoney), 0);
}

TEST_F(AutoplayTest, ASecondRunOnTheSameSaveReplaysALevelAndChecksOnlyWhatItChanged) {
    kestrova::AutoplayPlan plan;
    plan.pack = 0;
    plan.level = 0;
    ASSERT_EQ(Play(plan), 0) << report.str();
    // The save a run through the whole pack leaves: its last level selected, which a replay of the first
    // one, not bettered, does not store again.
    std::string record = store.GetString(SaveScore::kLevelSaveData);
    ASSERT_EQ(record.rfind("0#0#", 0), 0u) << record;
    record.replace(0, 4, "0#4#");
    store.SetString(SaveScore::kLevelSaveData, record);
    const int money = store.GetInt(SaveScore::kMoney);

    session.reset();
    session = std::make_unique<kestrova::GameSession>();
    report.str("");
    ASSERT_EQ(Play(plan), 0) << report.str();
    // The replay keeps the level won; its score is stored only if it beat the first (the traffic decides).
    const auto afterFirstLevel = [](std::string_view progress) {
        return std::string(
            progress.substr(std::min(progress.size(), progress.find('|', progress.find('|') + 1))));
    };
    const std::string saved = store.GetString(SaveScore::kLevelSaveData);
    const std::string_view progress = kestrova::Autoplay::PackProgress(saved);
    EXPECT_EQ(progress.rfind("0:1|0=1_1_", 0), 0u) << progress;
    EXPECT_EQ(afterFirstLevel(progress), afterFirstLevel(kestrova::Autoplay::PackProgress(record)))
        << "the other levels are as they were";
    EXPECT_GT(store.GetInt(SaveScore::kMoney), money) << "the replay is paid all the same";
    EXPECT_EQ(kestrova::Autoplay::PackProgress("0#4#0:1|0=1_1_5"), "0:1|0=1_1_5");
    EXPECT_EQ(kestrova::Autoplay::PackProgress("damaged"), "");
}

} // namespace
