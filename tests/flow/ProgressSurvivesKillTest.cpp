/** @file ProgressSurvivesKillTest.cpp A game killed at a random moment keeps every change whose write returned. */
#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "core/EventSystem.h"
#include "core/SettingsEvent.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Random.h"
#include "engine/store/MemoryPreferencesStore.h"
#include "engine/store/SqlitePreferencesStore.h"
#include "flow/GameManager.h"
#include "flow/SaveScore.h"
#include "level/Level.h"
#include "level/LevelPack.h"
#include "services/MainManager.h"
#include "tests/support/EngineTest.h"
#include "tests/support/TempFolder.h"

namespace {

// The keys a snapshot compares. A change under a key that is not listed here would go unnoticed by
// the test.
const char* const kKeys[] = {"AmountOfLogins", "Money",        "SoundVolume",          "MusicVolume",    "QualityIndex",
                             "AskForRating",   "LikedOnFaceBook", "LevelSaveData", "CustomizationSaveData",
                             "MissionSaveData"};

using Snapshot = std::map<std::string, std::string>;

// Absent keys are left out instead of read as 0 or empty text, so a lost key makes two snapshots
// differ.
Snapshot Take(const engine::PreferencesStore& store) {
    Snapshot snapshot;
    for (const char* key : kKeys) {
        if (store.HasKey(key)) {
            // The default "\x01" coming back means that the key holds no text, so it is read as a
            // number. The prefix keeps the kinds apart: a stored 750 becomes "int 750", a stored
            // text "750" becomes "text 750".
            snapshot[key] = store.GetString(key, "\x01") == "\x01" ? "int " + std::to_string(store.GetInt(key))
                                                                     : "text " + store.GetString(key);
        }
    }
    return snapshot;
}

// Needs a live engine, as the levels are created in the current world, and must run before
// InitializeManagers, which reads the saved record into these packs.
void MakePacks() {
    GameManager& manager = GameManager::Instance();
    for (int p = 0; p < 2; ++p) {
        auto pack = std::make_shared<LevelPack>();
        for (int l = 0; l < 4; ++l) {
            Level* level = engine::World::Current().CreateTemplate("Level")->AddComponent<Level>();
            level->Unlocked = l == 0;
            pack->levelsOfThisPack.emplace_back(level);
        }
        manager.allLevelPacks.push_back(pack);
    }
}

// One run of the game over `store`: start-up, then `steps` changes a player makes, each ending in exactly one
// write. `afterStep` hears of each change once its write has returned.
template <class AfterStep>
void PlaySession(engine::PreferencesStore& store, std::uint64_t seed, int steps, AfterStep afterStep) {
    engine::Engine engine;
    // Set before the managers start, because they read the save and write to it during start-up.
    engine.SetPreferences(&store);
    MakePacks();
    MainManager::InitializeManagers();
    afterStep(0);
    // Every choice below is drawn from this one generator, so the same seed replays the same
    // session. The comparison after the kill rests on that; a draw from elsewhere would break it.
    engine::RandomGenerator chance(seed);
    SaveScore& save = SaveScore::Instance();
    GameManager& manager = GameManager::Instance();
    for (int step = 1; step <= steps; ++step) {
        switch (chance.Range(0, 4)) {
        case 0:
            save.SetMoney(save.Money() + chance.Range(-50, 500));
            break;
        case 1: {
            auto which = static_cast<TypeOfSettings>(chance.Range(1, 4));
            Bus_UI::SettingsEvent e(SetToActivity::Toggle, which);
            Tarnwick::Events::EventSystem::Instance().Raise(e);
            break;
        }
        case 2: {
            // The upper end of Range is left out, so the draws give packs 0 to 1 and levels 0 to
            // 3. Both stay in range, which is why the level can be used without a null check.
            manager.SetLevelPack(chance.Range(0, 2), false, false);
            manager.SelectLevel(chance.Range(0, 4), false, false);
            Level* level = manager.CurrentLevel();
            level->Unlocked = true;
            level->Completed = true;
            // The best score stays: with 3000 kept, a draw of 1200 changes nothing.
            level->Score = std::max(level->Score, chance.Range(0, 5000));
            save.SaveLevelData();
            break;
        }
        default:
            save.SetLikedOnFaceBook(chance.Range(0, 2) == 1);
            break;
        }
        afterStep(step);
    }
}

class ProgressSurvivesKill : public testing_support::EngineTest {};

TEST_F(ProgressSurvivesKill, EveryReturnedWriteIsThereAndTheRecordsParse) {
    // Far more steps than the kill point, at most about 120, so the child is still playing when
    // the signal comes. A child that finished by itself would fail the WIFSIGNALED check.
    constexpr int kSteps = 100000;
    engine::RandomGenerator timing(7);
    for (int round = 0; round < 4; ++round) {
        engine::test::TempFolder folder;
        const std::string path = folder.File("preferences.db");
        const std::uint64_t seed = 1000 + static_cast<std::uint64_t>(round);
        const int killAfter = timing.Range(1, 120);

        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeEnds[0]);
            auto store = engine::SqlitePreferencesStore::Open(path);
            PlaySession(*store, seed, kSteps, [&](int step) {
                // The number is sent after the store's write has returned, so each number the
                // parent reads stands for a change that must be on disk.
                if (write(pipeEnds[1], &step, sizeof step) != sizeof step) {
                    _exit(3);
                }
            });
            // Leaves without unwinding into the test framework that the child inherited from the
            // fork.
            _exit(0);
        }
        // The parent gives up its own write end; otherwise its reads would never see the end of
        // the pipe, and the drain below would block once the child is dead.
        close(pipeEnds[1]);
        int lastReported = -1;
        int step = 0;
        while (read(pipeEnds[0], &step, sizeof step) == sizeof step) {
            lastReported = step;
            if (step >= killAfter) {
                // SIGKILL cannot be caught, so no destructor or closing step of the child gets to
                // tidy up the store.
                kill(child, SIGKILL);
                break;
            }
        }
        // Drain what the child wrote before the signal arrived.
        while (read(pipeEnds[0], &step, sizeof step) == sizeof step) {
            lastReported = step;
        }
        close(pipeEnds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round;
        ASSERT_GE(lastReported, 0);

        // The same session, replayed in memory, gives the state after each step.
        engine::MemoryPreferencesStore replay;
        Snapshot reported;
        Snapshot inFlight;
        // The child may die after a store write but before reporting it, so one more step is
        // played. If 40 was the last report, the state after 40 and the state after 41 are both
        // accepted.
        PlaySession(replay, seed, lastReported + 1, [&](int at) {
            if (at == lastReported) {
                reported = Take(replay);
            } else if (at == lastReported + 1) {
                inFlight = Take(replay);
            }
        });
        auto reopened = engine::SqlitePreferencesStore::Open(path);
        ASSERT_TRUE(reopened->IsPersistent());
        Snapshot found = Take(*reopened);
        // Whole snapshots are compared, so a mixture of two steps fails as well.
        EXPECT_TRUE(found == reported || found == inFlight)
            << "round " << round << ": killed after step " << lastReported << "; the store lost a returned write";

        // The next start reads the records back without an error and counts one more login.
        engine::Engine next;
        next.SetPreferences(reopened.get());
        MakePacks();
        log.Clear();
        MainManager::InitializeManagers();
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << "round " << round;
        EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Save Exist"));
        // `found` dates from before this start. Its first 5 characters are the "text " prefix
        // added by Take, which the game's own record does not have.
        EXPECT_EQ(GameManager::Instance().GetLevelPackSaveData(), found["LevelSaveData"].substr(5));
    }
}

} // namespace
