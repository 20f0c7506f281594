/** @file AutoplayPlanTest.cpp An author's one level on a fresh save (the tutorial the menus need first, then
 * that level, opened though the save has it locked, and nothing else), and the restart of a try in which the
 * bus gets no closer to its stop, with what held it. */
#include <gtest/gtest.h>

#include <regex>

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
#include "tests/app/ShippedContent.h"

namespace {

TEST(AutoplayPlan, OneLockedLevelOfAnotherPackOnAFreshSaveIsPlayedAfterTheTutorial) {
    engine::CaptureLogSink log;
    engine::Log::AddSink(&log);
    engine::MemoryPreferencesStore store;
    engine::PlatformServices services = engine::PlatformServices::Fakes();
    engine::HeadlessAudioDevice sound{8000};
    auto session = std::make_unique<kestrova::GameSession>();
    ASSERT_TRUE(session->LoadContent(app_testing::ContentDirectory().string()));
    ASSERT_TRUE(session->Start(1, store, services, sound));
    engine::GameObject* object = engine::GameObject::Create("Autoplay");
    engine::World::Current().MarkPersistent(*object);
    auto* bot = object->AddComponent<kestrova::Autoplay>();
    std::ostringstream report;
    kestrova::AutoplayPlan plan;
    plan.pack = 1;
    plan.level = 2;
    plan.openLocked = true;
    bot->Configure(session->Content(), plan, report);
    for (int frame = 0; frame < 60 * 1200 && !bot->Finished(); ++frame) {
        session->RunFrame(1.0f / 60.0f);
        sound.Advance(1.0 / 60.0);
    }
    ASSERT_TRUE(bot->Finished()) << report.str();
    EXPECT_EQ(bot->ExitStatus(), 0) << report.str();
    EXPECT_NE(report.str().find("pack 2, level 3 is locked in this save; opened"), std::string::npos)
        << report.str();
    ASSERT_EQ(bot->Levels().size(), 2u) << report.str();
    EXPECT_EQ(bot->Levels()[0].pack, 0);
    EXPECT_EQ(bot->Levels()[0].level, 0);
    EXPECT_EQ(bot->Levels()[1].pack, 1);
    EXPECT_EQ(bot->Levels()[1].level, 2);
    session.reset();
    engine::Log::RemoveSink(&log);
}

TEST(AutoplayPlan, ABusThatComesNoCloserToItsStopIsRestartedSayingWhatHeldIt) {
    engine::CaptureLogSink log;
    engine::Log::AddSink(&log);
    engine::MemoryPreferencesStore store;
    engine::PlatformServices services = engine::PlatformServices::Fakes();
    engine::HeadlessAudioDevice sound{8000};
    auto session = std::make_unique<kestrova::GameSession>();
    ASSERT_TRUE(session->LoadContent(app_testing::ContentDirectory().string()));
    ASSERT_TRUE(session->Start(1, store, services, sound));
    engine::GameObject* object = engine::GameObject::Create("Autoplay");
    engine::World::Current().MarkPersistent(*object);
    auto* bot = object->AddComponent<kestrova::Autoplay>();
    std::ostringstream report;
    kestrova::AutoplayPlan plan;
    plan.pack = 0;
    plan.level = 1;
    plan.openLocked = true;
    // So short that one wait at a red light is enough: the bus meets several on this level's way.
    plan.stallSeconds = 8.0f;
    bot->Configure(session->Content(), plan, report);
    for (int frame = 0; frame < 60 * 900 && !bot->Finished() && bot->Restarts() == 0; ++frame) {
        session->RunFrame(1.0f / 60.0f);
        sound.Advance(1.0 / 60.0);
    }
    ASSERT_EQ(bot->Restarts(), 1) << report.str();
    // Which stop and what held the bus depend on the traffic; the line names both.
    EXPECT_TRUE(std::regex_search(
        report.str(),
        std::regex("restarted the level: the bus came no closer to [a-z_]+ for 8\\.0 s, "
                   "held by (a red light|a crossing light|a gate|traffic|the stop) for [0-9.]+ s "
                   "of them")))
        << report.str();
    session.reset();
    engine::Log::RemoveSink(&log);
}

} // namespace
