/** @file GameManagerTest.cpp Selecting packs and levels, scene requests, and the level-progress record. */
#include <gtest/gtest.h>

#include "core/SelectLevelEvent.h"
#include "core/SelectLevelPackEvent.h"
#include "tests/flow/FlowFixture.h"

namespace {

using flow_testing::FlowTest;
using Tarnwick::Events::EventSystem;

using GameManagerSelection = FlowTest;

// Each row makes two selections: the first puts the index at a known start, the second is the call
// under test. The pack must be chosen before either, because without a pack no level can be
// current.
TEST_F(GameManagerSelection, LevelsAreClampedOrWrappedIntoThePack) {
    MakePacks(1, 4);
    GameManager& manager = GameManager::Instance();
    manager.SetLevelPack(0);
    struct Row {
        int startAt;
        int id;
        bool add, stop;
        int expected;
    };
    // The pack holds 4 levels, so valid indices run from 0 to 3. With `add` the id is an offset: 3
    // + 1 = 4 stays at 3 when clamped and becomes 0 when wrapped, and 1 - 6 = -5 wraps to 3 (-5 +
    // 8). Without `add` the id is the index itself: 5 wraps to 1, -1 wraps to 3 or clamps to 0,
    // and 9 clamps to 3.
    const Row rows[] = {
        {2, 1, true, true, 3},  {3, 1, true, true, 3},   {3, 1, true, false, 0}, {0, 5, false, false, 1},
        {0, -1, false, false, 3}, {2, -1, false, true, 0}, {1, -6, true, false, 3}, {1, 9, false, true, 3},
    };
    for (const Row& row : rows) {
        manager.SelectLevel(row.startAt);
        manager.SelectLevel(row.id, row.add, row.stop);
        EXPECT_EQ(manager.CurrentLevelIndex(), row.expected)
            << "from " << row.startAt << " by " << row.id << (row.add ? " added" : "") << (row.stop ? " clamped" : "");
        // The level object is compared as well as the index, so the two cannot drift apart
        // unnoticed.
        EXPECT_EQ(manager.CurrentLevel(), LevelAt(0, row.expected));
    }
}

// The recorder turns each announcement into a string, so one list checks both which packs were
// announced and in what order. Five announcements come from six calls, since repeating pack 1
// changes nothing.
TEST_F(GameManagerSelection, PacksAnnounceEveryChangeAndOnlyChanges) {
    MakePacks(3, 2);
    auto* recorder = Recorder();
    GameManager& manager = GameManager::Instance();
    SelectLevelPackEvent none(true, 0, false, false);
    EventSystem::Instance().Raise(none);
    EXPECT_TRUE(recorder->seen.empty()) << "no pack was selected, so deselecting changes nothing";

    manager.SetLevelPack(1, false, false);
    manager.SetLevelPack(1, false, false);
    manager.SetLevelPack(1, true, false); // 2
    manager.SetLevelPack(1, true, false); // wraps to 0
    manager.SetLevelPack(7, false, true); // clamps to 2
    // Here the index is neither wrapped nor clamped: 9 among 3 packs drops the selection, and that
    // counts as a change, announced as "pack none".
    manager.SetLevelPack(9);             // out of range: none
    EXPECT_EQ(recorder->seen, (std::vector<std::string>{"pack p1", "pack p2", "pack p0", "pack p2", "pack none"}));
    EXPECT_EQ(manager.CurrentLevelPackIndex(), GameManager::kNone);
    EXPECT_EQ(manager.CurrentLevelIndex(), GameManager::kNone);
    EXPECT_EQ(manager.CurrentLevel(), nullptr);
    // Index 0 would be valid in any of these packs, so the null level can come from nothing but
    // the missing pack.
    manager.SelectLevel(0, false, false);
    EXPECT_EQ(manager.CurrentLevel(), nullptr) << "no level is selected without a pack";
}

// Selection and navigation are separate steps: the event moves the current level to 2 even though
// that level is locked, and the lock holds back just the scene request.
TEST_F(GameManagerSelection, ALockedLevelBecomesCurrentButGoesNowhere) {
    MakePacks(1, 3);
    auto* recorder = Recorder();
    GameManager& manager = GameManager::Instance();
    manager.SetLevelPack(0);
    // Choosing the pack was itself announced; without this the empty list below could not be
    // expected.
    recorder->seen.clear();
    SelectLevelEvent locked(2, false, false, TypeOfScene::GAME, TypeOfPanel::NONE);
    EventSystem::Instance().Raise(locked);
    EXPECT_EQ(manager.CurrentLevel(), LevelAt(0, 2));
    EXPECT_TRUE(recorder->seen.empty());

    // Level 0 is unlocked, so this request passes. With NONE as the scene, the panel is the sole
    // destination, recorded by its enum number.
    SelectLevelEvent toPanel(0, false, false, TypeOfScene::NONE, TypeOfPanel::LEVEL_SELECT);
    EventSystem::Instance().Raise(toPanel);
    EXPECT_EQ(recorder->seen,
              (std::vector<std::string>{"panel " + std::to_string(static_cast<int>(TypeOfPanel::LEVEL_SELECT))}));
}

// The argument of GetNextLevel is an offset from the current level. At the end of a pack the
// answer is null, neither wrapped to the start nor carried on into the second pack.
TEST_F(GameManagerSelection, NextLevelLastLevelAndTutorial) {
    GameManager& manager = GameManager::Instance();
    EXPECT_TRUE(manager.HasFinishedTutorial()) << "no packs, no tutorial";
    MakePacks(2, 2);
    manager.SetLevelPack(0);
    manager.SelectLevel(0);
    EXPECT_FALSE(manager.HasFinishedTutorial());
    EXPECT_EQ(manager.GetNextLevel(1), LevelAt(0, 1));
    EXPECT_FALSE(manager.LevelIsLastLevel(LevelAt(0, 0)));
    manager.SelectLevel(1);
    EXPECT_EQ(manager.GetNextLevel(1), nullptr);
    EXPECT_TRUE(manager.LevelIsLastLevel(LevelAt(0, 1)));
    // Completing the first level of the first pack is enough to finish the tutorial; the other
    // levels are still open here.
    LevelAt(0, 0)->Completed = true;
    EXPECT_TRUE(manager.HasFinishedTutorial());
}

TEST_F(GameManagerSelection, InitializeWrapsTheSavedIndicesIntoRange) {
    MakePacks(2, 3);
    GameManager& manager = GameManager::Instance();
    // Pack 5 among 2 packs wraps to 1, and level -1 among 3 levels wraps to 2. The record has to
    // be read before Initialize, which settles the indices.
    manager.SetLevelPackSaveData("5#-1");
    manager.Initialize();
    EXPECT_EQ(manager.CurrentLevelPackIndex(), 1);
    EXPECT_EQ(manager.CurrentLevelIndex(), 2);
}

using LevelProgressRecord = FlowTest;

TEST_F(LevelProgressRecord, RoundTripsByteForByte) {
    MakePacks(2, 2);
    GameManager& manager = GameManager::Instance();
    manager.SetLevelPack(0);
    // The text is the pack index, the level index, then one part per pack, all split by '#'. In
    // "0:1|0=1_0_0" pack 0 is unlocked, and its level 0 is unlocked, not completed, with score 0.
    EXPECT_EQ(manager.GetLevelPackSaveData(), "0#0#0:1|0=1_0_0|1=0_0_0#1:1|0=1_0_0|1=0_0_0");

    const std::string example = "0#1#0:1|0=1_1_350|1=1_0_0#1:1|0=1_0_0|1=0_0_0";
    manager.SetLevelPackSaveData(example);
    EXPECT_EQ(manager.GetLevelPackSaveData(), example);
    EXPECT_TRUE(LevelAt(0, 0)->Completed);
    EXPECT_EQ(LevelAt(0, 0)->Score, 350);
    EXPECT_TRUE(LevelAt(0, 1)->Unlocked);
}

// Indices and packs are read independently, so a bad pack part costs neither the indices nor the
// packs after it. In the fourth row there is no pack 7, yet the part for pack 0 behind it still
// completes its level.
TEST_F(LevelProgressRecord, ReadsWhatItCanAndLeavesTheRest) {
    MakePacks(3, 1);
    GameManager& manager = GameManager::Instance();
    struct Row {
        const char* input;
        int packIndex, levelIndex;
        bool level0OfPack0Completed;
        int errors;
    };
    const Row rows[] = {
        {"", 4, 4, false, 0},
        {"no separators", 4, 4, false, 1},
        {"x#y", 0, 0, false, 0},
        {"2#0#7:1|0=1_1_1#0:1|0=1_1_1", 2, 0, true, 0},
        {"1#0#0-1|0=1_1_1", 1, 0, false, 0},
        {"1#0#0:1:2", 1, 0, false, 0},
    };
    for (const Row& row : rows) {
        // No row's record holds a 4, so finding it afterwards proves the index was left untouched,
        // while "x#y" shows up as a real write of 0.
        manager.currentLevelPackIndex = 4;
        manager.currentLevelIndex = 4;
        LevelAt(0, 0)->Completed = false;
        log.Clear();
        manager.SetLevelPackSaveData(row.input);
        EXPECT_EQ(manager.currentLevelPackIndex, row.packIndex) << row.input;
        EXPECT_EQ(manager.currentLevelIndex, row.levelIndex) << row.input;
        EXPECT_EQ(LevelAt(0, 0)->Completed, row.level0OfPack0Completed) << row.input;
        EXPECT_EQ(log.Count(engine::LogLevel::Error), row.errors) << row.input;
    }
}

TEST_F(LevelProgressRecord, ADamagedRecordNeverLocksTheFirstPackOrItsFirstLevel) {
    MakePacks(2, 2);
    GameManager& manager = GameManager::Instance();
    struct Row {
        const char* input;
        int warnings;
        bool secondPackFirstLevel; // another pack's lock is the record's to keep
    };
    const Row rows[] = {
        {"0#0#0:1|0=a_b_c", 1, true},                      // a level that does not parse reads as locked
        {"0#0#0:0|0=0_0_0|1=1_0_0#1:1|0=0_1_9", 2, false}, // the first pack and its first level locked
        {"0#0#0:1|0=1_0_0|1=0_0_0", 0, true},              // the game's own record: nothing to mend
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.input);
        // A row may leave a lock behind: the second one locks the first level of pack 1, about
        // which the third says nothing. Without this reset the third row would fail on the earlier
        // row's state.
        for (int pack = 0; pack < 2; ++pack) {
            LevelAt(pack, 0)->Unlocked = true;
            manager.AllLevelPacks()[static_cast<std::size_t>(pack)]->Unlocked = true;
        }
        log.Clear();
        manager.SetLevelPackSaveData(row.input);
        EXPECT_TRUE(LevelAt(0, 0)->Unlocked);
        EXPECT_TRUE(manager.AllLevelPacks()[0]->Unlocked);
        EXPECT_EQ(LevelAt(1, 0)->Unlocked, row.secondPackFirstLevel);
        // One warning is counted per lock that had to be undone: the level alone in the first row,
        // the pack and its level in the second.
        EXPECT_EQ(log.Count(engine::LogLevel::Warning, "The level progress record locked the first"),
                  row.warnings);
    }
    // What the record says of the other levels still holds.
    EXPECT_FALSE(LevelAt(0, 1)->Unlocked);
}

} // namespace
