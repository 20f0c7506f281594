/** @file SmallCityTest.cpp A second city, written as an author would from the README: one-way roads, a dead
 * end and a bend. It validates, and the bot plays its level to the end. */
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "app/Autoplay.h"
#include "app/ContentLoader.h"
#include "app/GameSession.h"
#include "engine/runtime/CaptureLogSink.h"
#include "engine/runtime/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/services/PlatformServices.h"
#include "engine/sound/HeadlessAudioDevice.h"
#include "engine/store/MemoryPreferencesStore.h"
#include "tests/app/ContentTexts.h"

namespace {

// A square of four roads, two of them one-way (north up the east side, then west along the bent north
// side), a dead end going on east, and a level crossing on the west side. Stops stand 6 m right of their
// road, facing its way.
const char* const kCity = R"({
  "junctions": [
    {"id": "a", "at": [0, 0], "lights": [{"id": "ns", "cancels": ["ew"]}, {"id": "ew", "cancels": ["ns"]}]},
    {"id": "b", "at": [200, 0]},
    {"id": "c", "at": [200, 200]},
    {"id": "d", "at": [0, 200]},
    {"id": "e", "at": [400, 0]}
  ],
  "roads": [
    {"id": "south_street", "from": "a", "to": "b"},
    {"id": "dead_end", "from": "b", "to": "e"},
    {"id": "up_east", "from": "b", "to": "c", "oneWay": true},
    {"id": "bent_north", "from": "c", "to": "d", "oneWay": true, "bend": [[130, 240], [70, 240]]},
    {"id": "west_street", "from": "d", "to": "a"}
  ],
  "pavements": [{"points": [[-12, -12], [212, -12]]}],
  "railway": {"points": [[-80, 20], [80, 100]], "crossing": {"road": "west_street", "at": [0, 60]},
    "trains": {"maxTrains": 1, "secondsBetween": 60, "minCarts": 1, "maxCarts": 2}},
  "blocks": [{"at": [100, 100], "size": [60, 10, 60], "color": [0.7, 0.6, 0.5]}],
  "stops": [
    {"id": "start", "road": "south_street", "at": [100, -6], "heading": 90,
     "front": {"center": [0, 1, 5], "size": [2, 2, 2]}, "rear": {"center": [0, 1, -5], "size": [2, 2, 2]},
     "standing": {"center": [6, 0.5, 0], "size": [4, 1, 4]}},
    {"id": "far_end", "road": "dead_end", "at": [300, -6], "heading": 90,
     "front": {"center": [0, 1, 5], "size": [2, 2, 2]}, "rear": {"center": [0, 1, -5], "size": [2, 2, 2]},
     "standing": {"center": [6, 0.5, 0], "size": [4, 1, 4]}},
    {"id": "east_side", "road": "up_east", "at": [206, 100], "heading": 0,
     "front": {"center": [0, 1, 5], "size": [2, 2, 2]}, "rear": {"center": [0, 1, -5], "size": [2, 2, 2]},
     "standing": {"center": [6, 0.5, 0], "size": [4, 1, 4]}},
    {"id": "on_the_bend", "road": "bent_north", "at": [100, 246], "heading": 270,
     "front": {"center": [0, 1, 5], "size": [2, 2, 2]}, "rear": {"center": [0, 1, -5], "size": [2, 2, 2]},
     "standing": {"center": [6, 0.5, 0], "size": [4, 1, 4]}},
    {"id": "west_side", "road": "west_street", "at": [-6, 130], "heading": 180,
     "front": {"center": [0, 1, 5], "size": [2, 2, 2]}, "rear": {"center": [0, 1, -5], "size": [2, 2, 2]},
     "standing": {"center": [6, 0.5, 0], "size": [4, 1, 4]}}
  ]
})";

// Round the town: out to the dead end, back and up the one-way side, along the bend, down past the
// crossing and home.
std::string Packs() {
    // Starts from the shipped file and replaces its "packs" entry alone, so the other top-level
    // settings stay as shipped.
    nlohmann::json packs = nlohmann::json::parse(app_testing::ShippedTexts()["packs.json"]);
    // The stop ids must be those of kCity, and their order must be drivable: up_east leads north
    // only and bent_north west only, so the round can't be run the other way. "start" stands at
    // both ends; its first entry has no passengers and no time.
    packs["packs"] = nlohmann::json::parse(R"([{
      "name": "Small town", "color": [0.5, 0.6, 0.7], "unlocked": true,
      "levels": [{"name": "Round the town", "difficulty": "relaxed", "unlocked": true, "tutorial": true,
        "stops": [{"stop": "start"}, {"stop": "far_end", "passengers": 1, "seconds": 200},
                  {"stop": "east_side", "passengers": 1, "seconds": 200},
                  {"stop": "on_the_bend", "passengers": 1, "seconds": 200},
                  {"stop": "west_side", "passengers": 1, "seconds": 200},
                  {"stop": "start", "passengers": 1, "seconds": 200}],
        "cars": {"count": 3, "interval": 6, "minDistance": 40, "maxDistance": 150},
        "pedestrians": {"count": 2, "interval": 4, "minDistance": 20, "maxDistance": 80}}]
    }])");
    return packs.dump(2);
}

// Lays out a complete content folder for the small city in the temporary directory and holds what
// a session is started with. The folder, the log sink and the session live as long as one test.
class SmallCityTest : public testing::Test {
protected:
    SmallCityTest() {
        // The log gets the address of a member, so the sink has to be removed before the fixture
        // goes.
        engine::Log::AddSink(&log);
        // The process id keeps test processes running side by side out of each other's folder.
        folder =
            std::filesystem::temp_directory_path() / ("kestrova-small-city-" + std::to_string(::getpid()));
        // Clears what an earlier process with the same id may have left; a missing folder is no
        // error here.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // Without the recursive option this copies the files directly inside "audio" but not its
        // subfolders.
        std::filesystem::copy(app_testing::ContentDirectory() / "audio", folder / "audio");
        for (const auto& [name, text] : app_testing::ShippedTexts()) {
            // Each shipped text is written under its own name, with only the city and the packs
            // swapped. The stream is a temporary, so the file is flushed and closed at the end of
            // the statement, before a test loads the folder.
            std::ofstream(folder / name) << (name == "city.json"    ? std::string(kCity)
                                             : name == "packs.json" ? Packs()
                                                                    : text);
        }
    }
    ~SmallCityTest() override {
        // The session goes first, while the sink still listens and the store, services and sound
        // it was started with still exist.
        session.reset();
        engine::Log::RemoveSink(&log);
        std::error_code failed;
        // The overload with an error code doesn't throw on a failed removal; an exception leaving
        // a destructor would end the whole test run.
        std::filesystem::remove_all(folder, failed);
    }

    engine::CaptureLogSink log;
    std::filesystem::path folder;
    engine::MemoryPreferencesStore store;
    engine::PlatformServices services = engine::PlatformServices::Fakes();
    engine::HeadlessAudioDevice sound{8000};
    // Declared last, so even without the reset in the destructor it would be destroyed before the
    // members it was started with.
    std::unique_ptr<kestrova::GameSession> session = std::make_unique<kestrova::GameSession>();
};

TEST_F(SmallCityTest, ValidatesAndTheBotPlaysItsLevelToTheEnd) {
    ContentLoader loader;
    // The lambda after the assertion runs only when validation fails, and lists each problem on a
    // line of its own.
    ASSERT_TRUE(loader.LoadAndValidate(folder)) << [&] {
        std::string text;
        for (const ContentError& problem : loader.Problems()) {
            text += problem.ToString() + "\n";
        }
        return text;
    }();

    // The session loads the folder for itself; the loader above serves only to check it and name
    // its problems.
    ASSERT_TRUE(session->LoadContent(folder.string()));
    ASSERT_TRUE(session->Start(1, store, services, sound));
    engine::GameObject* object = engine::GameObject::Create("Autoplay");
    // The bot is still asked for its results after the last frame, so its object has to last
    // through the whole run.
    engine::World::Current().MarkPersistent(*object);
    auto* bot = object->AddComponent<kestrova::Autoplay>();
    std::ostringstream report;
    kestrova::AutoplayPlan plan;
    // Packs() holds one pack with one level, so both indices are zero.
    plan.pack = 0;
    plan.level = 0;
    // The report is written to a stream of this test, which must live while the bot runs; it is
    // shown when a check fails.
    bot->Configure(session->Content(), plan, report);
    // The limit keeps a stuck bot from running for ever: 60000 frames of 1/60 s are 1000 s of
    // play, as much as the five legs of 200 s together.
    for (int frame = 0; frame < 60 * 1000 && !bot->Finished(); ++frame) {
        session->RunFrame(1.0f / 60.0f);
        // The sound device is moved on by hand, by the same step as the game, so that the two keep
        // pace.
        sound.Advance(1.0 / 60.0);
    }
    ASSERT_TRUE(bot->Finished()) << report.str();
    EXPECT_EQ(bot->ExitStatus(), 0) << report.str();
    // The level lists six entries but five results are expected, one for each entry with
    // passengers and a time; the last is the return to "start".
    ASSERT_EQ(bot->Stops().size(), 5u) << report.str();
    EXPECT_EQ(bot->Stops().back().stop, "start");
}

} // namespace
