/** @file LevelSaveDataTest.cpp The save strings of levels and level packs. */
#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "level/Level.h"
#include "level/LevelPack.h"
#include "tests/support/EngineTest.h"

namespace {

// Checks the text a level saves, which is its unlocked flag, completed flag and score joined by
// underscores, and the pack string that puts numbered level entries behind the pack's own flag.
// Templates with known values are fed a string through the setters and then read back, field by
// field or through GetSaveData. The last test covers the index range of the part lookup.
class LevelSaveData : public testing_support::EngineTest {
protected:
    Level* MakeLevel(bool unlocked, bool completed, int score) {
        engine::GameObject* root = GetWorld().CreateTemplate("Level");
        Level* level = root->AddComponent<Level>();
        level->Unlocked = unlocked;
        level->Completed = completed;
        level->Score = score;
        return level;
    }
    LevelPack MakePack(int levels) {
        LevelPack pack;
        for (int i = 0; i < levels; ++i) {
            pack.levelsOfThisPack.emplace_back(MakeLevel(false, false, 0));
        }
        return pack;
    }
};

TEST_F(LevelSaveData, LevelStringsReadAsTheyWereWrittenAndBadOnesChangeNothing) {
    struct Row {
        const char* text;
        bool unlocked, completed;
        int score;
    };
    // An unreadable flag counts as false and an unreadable score as 0, while any of the three
    // still leaves the string accepted. A flag of 2 is true as 1 is, and 99999999999, too large
    // for a 32-bit int, gives 0.
    const Row rows[] = {
        {"1_1_2350", true, true, 2350}, {"x_1_y", false, true, 0},  {"2_0_-40", true, false, -40},
        {"0_0_0", false, false, 0},     {"1_0_", true, false, 0},   {" 1_1_ 7", true, true, 7},
        {"1_1_99999999999", true, true, 0},
    };
    for (const Row& row : rows) {
        // No row expects 123, so a score of 0 shows that SetData wrote it and did not merely leave
        // it.
        Level* level = MakeLevel(false, false, 123);
        level->SetData(row.text);
        EXPECT_EQ(level->Unlocked, row.unlocked) << row.text;
        EXPECT_EQ(level->Completed, row.completed) << row.text;
        EXPECT_EQ(level->Score, row.score) << row.text;
    }
    // Two fields, four fields, an empty string and one without separators: anything but three
    // fields leaves all three values alone.
    for (const char* bad : {"1_0", "1_0_5_7", "", "110"}) {
        Level* level = MakeLevel(true, false, 5);
        level->SetData(bad);
        EXPECT_EQ(level->GetSaveData(), "1_0_5") << bad;
    }
    EXPECT_EQ(MakeLevel(true, true, 2350)->GetSaveData(), "1_1_2350");
}

TEST_F(LevelSaveData, PackStringRoundTripsAndSkipsWhatItCannotUse) {
    LevelPack pack = MakePack(3);
    pack.SetSaveData("1|0=1_1_2350|1=1_0_0|2=0_0_0");
    EXPECT_EQ(pack.GetSaveData(), "1|0=1_1_2350|1=1_0_0|2=0_0_0");

    struct Row {
        const char* input;
        const char* expected;
    };
    const Row rows[] = {
        {"0", "0|0=1_1_2350|1=1_0_0|2=0_0_0"},                  // locks the pack, levels untouched
        {"abc|0=0_0_5", "1|0=0_0_5|1=1_0_0|2=0_0_0"},           // unreadable flag keeps the pack's
        {"1|3=1_1_1|-1=1_1_1|x=1_1_1|0|||1=", "1|0=1_1_2350|1=1_0_0|2=0_0_0"}, // all skipped
        {"1|1=1_1_10|1=1_1_20", "1|0=1_1_2350|1=1_1_20|2=0_0_0"}, // the later entry wins
        {"1|0=1_1_1|1=1_1_1|2=1_1_1|3=1_1_1|4=1_1_1", "1|0=1_1_1|1=1_1_1|2=1_1_1"}, // a longer pack's string
        {"", "1|0=1_1_2350|1=1_0_0|2=0_0_0"},
    };
    for (const Row& row : rows) {
        // The rows share one pack, so each starts from the same string. Without this the lock set
        // by "0" would still hold in the "abc" row, which expects 1.
        pack.SetSaveData("1|0=1_1_2350|1=1_0_0|2=0_0_0");
        pack.SetSaveData(row.input);
        EXPECT_EQ(pack.GetSaveData(), row.expected) << row.input;
    }
}

TEST_F(LevelSaveData, GetLevelPartIsBoundsChecked) {
    Level* level = MakeLevel(true, false, 0);
    level->theLevelParts.resize(2);
    EXPECT_NE(level->GetLevelPart(1), nullptr);
    EXPECT_EQ(level->GetLevelPart(2), nullptr);
    EXPECT_EQ(level->GetLevelPart(-1), nullptr);
}

} // namespace
