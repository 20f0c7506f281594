/** @file MissionManagerTest.cpp The missions in play: checks by moment, payment, the daily draw, the record.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/EventSystem.h"
#include "core/MissionCompletionEvent.h"
#include "engine/runtime/Random.h"
#include "engine/scene/GameObject.h"
#include "flow/SaveScore.h"
#include "missions/Mission.h"
#include "missions/MissionManager.h"
#include "services/MainManager.h"
#include "tests/support/EngineTest.h"

namespace {

using CheckTime = Mission::CheckTime;
using Completion = Mission::Completion;
using Duration = Mission::Duration;
using Goal = Mission::MissionGoal;
using GoalType = Mission::MissionGoal::TypeOfMissionGoal;
using Reward = Mission::MissionReward;
using RewardType = Mission::MissionReward::TypeOfReward;

// Runs the mission manager over assets made for each test and compares mission states, money and
// the stored record. Assets are templates; the manager puts copies of them in play when it reads a
// record or draws a daily mission, so they must be added before the start. A record has three
// fields: the last day handled, the missions in play with their level and pack counters, and the
// indices played. A completed copy is paid, moves from the second field to the third, and the
// record is stored.
class MissionManagerTest : public testing_support::EngineTest {
protected:
    // An asset named "m<index>"; it must be added before the game starts.
    std::shared_ptr<Mission> AddAsset(int index, CheckTime checkTime, Duration duration,
                                      std::vector<Goal> goals = {}, int gold = 0, bool daily = false) {
        auto asset = std::make_shared<Mission>(index);
        asset->NameOfMission = "m" + std::to_string(index);
        asset->CheckThisMissionAtThisTime = checkTime;
        asset->TheMissionGoalsShouldBeMatchedDuringThisDuration = duration;
        asset->AllMissionGoalsOfThisMission = std::move(goals);
        if (gold != 0) {
            asset->AllMissionRewardsOfThisMission = {Reward{RewardType::Gold, gold}};
        }
        asset->DailyMission = daily;
        // Kept in the fixture as well as in the manager, because RestartGame destroys the manager
        // and hands the same assets to the next one.
        assets.push_back(asset);
        Manager().allMissions.push_back(asset);
        return asset;
    }

    static MissionManager& Manager() { return MissionManager::Instance(); }

    // The start of the game as the start-up scene runs it, over the stored save (a save exists once the
    // store has a login count).
    void StartGame(const std::string& missionRecord = "") {
        // With no record given nothing is written to the store, so the game starts without a save.
        if (!missionRecord.empty()) {
            Preferences().SetInt(SaveScore::kAmountOfLogins, 1);
            Preferences().SetString(SaveScore::kMissionSaveData, missionRecord);
        }
        MainManager::InitializeManagers();
    }
    // Closing and opening the game again: a fresh manager with the same assets reads the stored record.
    void RestartGame() {
        // Destroyed at once, so that the Instance() calls in the loop below already reach the new
        // manager. The stored preferences stay as they are.
        engine::DestroyImmediate(&Manager().GetGameObject());
        for (const auto& asset : assets) {
            Manager().allMissions.push_back(asset);
        }
        MainManager::InitializeManagers();
    }
    std::string Stored() { return Preferences().GetString(SaveScore::kMissionSaveData); }

    static void EndOfLevel(bool lastOfPack = false) {
        MissionManager& manager = Manager();
        // The pack's missions are checked before the level's, in the order in which the level
        // handler checks them.
        if (lastOfPack) {
            manager.CheckMissionsDuringGameTime(true, true, 0, 0, 0, 0, 0, 0,
                                                CheckTime::CheckAtEndOfLevelPack);
        }
        // The pack flag is passed here too, so missions checked at the end of a level also count
        // the pack that ended with it.
        manager.CheckMissionsDuringGameTime(true, lastOfPack, 0, 0, 0, 0, 0, 0, CheckTime::CheckAtEndOfLevel);
        // Comes last: it makes failed missions checkable again, and done any earlier it would let
        // them pass the checks of the level they failed in.
        manager.ResetMissionsCompletion();
    }
    static void DuringPlay(int speed) {
        // A check that is not final, with every statistic but the speed at zero.
        Manager().CheckMissionsDuringGameTime(false, false, 0, 0, speed, 0, 0, 0,
                                              CheckTime::CheckDuringGameUpdate);
    }
    // "<index>" per copy in play, joined by ",".
    static std::string InPlay() {
        std::string text;
        for (const auto& mission : Manager().CurrentMissions()) {
            text += (text.empty() ? "" : ",") + std::to_string(mission->MissionIndex());
        }
        return text;
    }

    std::vector<std::shared_ptr<const Mission>> assets;
};

// Every copy in play with its check time and how the call left it, for the routing of the checks.
TEST_F(MissionManagerTest, EachMomentChecksItsOwnListsAsFinalOrNonFinalChecks) {
    // Always-missions without goals: a non-final check only raises the levels counter, a final one completes.
    const CheckTime times[] = {CheckTime::NeverCheck,
                               CheckTime::CheckAtStartOfGame,
                               CheckTime::CheckDuringGameUpdate,
                               CheckTime::CheckAtEndOfLevelPart,
                               CheckTime::CheckAtEndOfLevel,
                               CheckTime::CheckAtEndOfLevelPack,
                               static_cast<CheckTime>(8)};
    // The index of a mission is also its position in the result strings below.
    for (int i = 0; i < 7; ++i) {
        AddAsset(i, times[i], Duration::Always);
    }
    struct Row {
        CheckTime moment;
        const char*
            after; // per mission 0..6: "-" unchecked, "c" checked and still completable, "C" completed
    };
    // The row for the end of a level completes missions 2 and 4: missions checked during play get
    // their final check there, as play itself only counts them.
    const Row rows[] = {
        {CheckTime::NeverCheck, "-------"},
        {CheckTime::CheckAtStartOfGame, "-C-----"},
        {CheckTime::CheckDuringGameUpdate, "--c----"},
        {CheckTime::CheckAtEndOfLevelPart, "---C---"},
        {CheckTime::CheckAtEndOfLevel, "--C-C--"},
        {CheckTime::CheckAtEndOfLevelPack, "-----C-"},
        {static_cast<CheckTime>(8), "-------"},
        {static_cast<CheckTime>(-1), "-------"},
    };
    MissionManager& manager = Manager();
    for (const Row& row : rows) {
        // Each row starts from fresh copies, since the row before may have completed some. The
        // check lists are then rebuilt from these copies, and the copies made checkable, without
        // which no check would touch them.
        manager.currentMissions.clear();
        manager.SetMissionManagerSaveData("0|0=0_0>1=0_0>2=0_0>3=0_0>4=0_0>5=0_0>6=0_0|");
        manager.ResetCurrentMissionsInMissionsSeperated();
        manager.ResetMissionsCompletion();
        // A copy of the list, because a completed mission leaves the manager's own one.
        std::vector<std::shared_ptr<Mission>> copies = manager.CurrentMissions();
        manager.CheckMissionsDuringGameTime(true, false, 0, 0, 0, 0, 0, 0, row.moment);
        std::string after;
        for (const auto& copy : copies) {
            // Completed is asked first, so "c" is left for copies whose level counter went from 0
            // to 1 without completing them.
            after += copy->CompletedState == Completion::Completed ? 'C'
                     : copy->CurrentAmountOfLevelsCompleted() == 1 ? 'c'
                                                                   : '-';
        }
        EXPECT_EQ(after, row.after) << static_cast<int>(row.moment);
    }
    // A check time no moment names keeps its copy in play, and in the record.
    EXPECT_TRUE(manager.MissionsCheckedAt(static_cast<CheckTime>(8)).empty());
    EXPECT_NE(manager.GetMissionSaveData().find("6=0_0"), std::string::npos);
}

TEST_F(MissionManagerTest, ACompletedMissionIsPaidNotedSavedAndRetiredWhileTheCheckGoesOn) {
    AddAsset(1, CheckTime::CheckAtEndOfLevel, Duration::Once,
             {Goal{GoalType::More_Than_This_Levels_Completed, 0}}, 300);
    // Without goals there is nothing to miss, so the first final check completes it.
    auto twoRewards = AddAsset(2, CheckTime::CheckAtEndOfLevel, Duration::Once);
    std::const_pointer_cast<Mission>(twoRewards)->AllMissionRewardsOfThisMission = {
        {RewardType::Gold, 50}, {RewardType::Free_Car, 3}, {RewardType::Gold, 25}};
    // Needs more than one level: the first end of a level brings its counter to 1, the second to
    // 2.
    AddAsset(3, CheckTime::CheckAtEndOfLevel, Duration::Once,
             {Goal{GoalType::More_Than_This_Levels_Completed, 1}}, 1000);
    StartGame("10|1=0_0>2=0_0>3=0_0|7");
    // The 100 held beforehand plus 300 and 75 make the 475 expected below.
    SaveScore::Instance().SetMoney(100);
    std::vector<std::shared_ptr<Mission>> copies = Manager().CurrentMissions();

    EndOfLevel();
    EXPECT_EQ(SaveScore::Instance().Money(), 475) << "300 + 50 + 25; other rewards grant nothing";
    EXPECT_EQ(Preferences().GetInt(SaveScore::kMoney), 475);
    EXPECT_EQ(InPlay(), "3");
    EXPECT_EQ(Manager().PlayedMissions(), (std::vector<int>{7, 1, 2}));
    EXPECT_EQ(Stored(), "10|3=0_0|7>1>2") << "saved at each completion, before mission 3 was checked";
    EXPECT_EQ(Manager().GetMissionManagerSaveData(), "10|3=1_0|7>1>2")
        << "the check went on after two removals";
    // The retired copies stay in their list, decided, and later checks leave them alone.
    EXPECT_EQ(Manager().MissionsCheckedAt(CheckTime::CheckAtEndOfLevel).size(), 3u);
    EXPECT_EQ(copies[0]->CompletedState, Completion::Completed);

    EndOfLevel();
    EXPECT_EQ(SaveScore::Instance().Money(), 1475);
    // The second end of a level did not count for the retired copy: its counter stays at 1.
    EXPECT_EQ(copies[0]->CurrentAmountOfLevelsCompleted(), 1);
    EXPECT_EQ(Stored(), "10||7>1>2>3");

    // A decision about a mission that is not a copy in play pays nothing.
    Mission stranger(5);
    // A reward that would be seen at once in the money if the manager paid for any mission marked
    // as completed.
    stranger.AllMissionRewardsOfThisMission = {{RewardType::Gold, 999}};
    stranger.CompletedState = Completion::Completed;
    MissionCompletionEvent decided(&stranger);
    Tarnwick::Events::EventSystem::Instance().Raise(decided);
    // Nor does a second decision about a copy already paid.
    MissionCompletionEvent again(copies[0].get());
    Tarnwick::Events::EventSystem::Instance().Raise(again);
    EXPECT_EQ(SaveScore::Instance().Money(), 1475);
    EXPECT_EQ(Manager().PlayedMissions().size(), 4u);
}

TEST_F(MissionManagerTest, AFailedMissionStaysInPlayAndIsTriedAgainInTheNextLevel) {
    AddAsset(4, CheckTime::CheckDuringGameUpdate, Duration::Always,
             {Goal{GoalType::Less_Than_This_Speed, 50}}, 200);
    StartGame("3|4=0_0|");
    Mission* copy = Manager().CurrentMissions().front().get();
    DuringPlay(30);
    // 70 is not less than 50, so this check fails the mission at once, although the one before was
    // met.
    DuringPlay(70);
    EXPECT_EQ(copy->CompletedState, Completion::Failed_Mission);
    DuringPlay(30);
    EndOfLevel();
    EXPECT_EQ(SaveScore::Instance().Money(), 0) << "a failure is not undone within its level";
    EXPECT_EQ(copy->CompletedState, Completion::Completable);

    DuringPlay(30);
    // 49 is the highest whole speed that still meets the goal. The final check in EndOfLevel
    // passes a speed of 0, which meets it too.
    DuringPlay(49);
    EndOfLevel();
    EXPECT_EQ(SaveScore::Instance().Money(), 200);
    EXPECT_EQ(InPlay(), "");
}

TEST_F(MissionManagerTest, StartOfGameMissionsAreCheckedOnceAtStartUpWithEmptyStatistics) {
    // Zero mistakes are fewer than 1, so this one is met at start-up. Zero passengers are not more
    // than 0, so the next is not. The rewards double from one to the next, so the sum tells which
    // were paid.
    AddAsset(1, CheckTime::CheckAtStartOfGame, Duration::Once, {Goal{GoalType::Less_Than_This_Mistakes, 1}},
             40);
    AddAsset(2, CheckTime::CheckAtStartOfGame, Duration::Once, {Goal{GoalType::More_Than_This_Passengers, 0}},
             80);
    AddAsset(3, CheckTime::NeverCheck, Duration::Once, {}, 160);
    ASSERT_TRUE(Clock().Set(2025, 3, 10));
    StartGame("3|1=0_0>2=0_0>3=0_0|");
    EXPECT_EQ(SaveScore::Instance().Money(), 40);
    EXPECT_EQ(Stored(), "3|2=0_0>3=0_0|1") << "without daily missions no day is counted";
    // No moment of a level checks them, even when the statistics would match.
    Manager().CheckMissionsDuringGameTime(false, false, 0, 9, 0, 0, 0, 0, CheckTime::CheckDuringGameUpdate);
    Manager().CheckMissionsDuringGameTime(false, false, 0, 9, 0, 0, 0, 0, CheckTime::CheckAtEndOfLevelPart);
    Manager().CheckMissionsDuringGameTime(true, true, 0, 9, 0, 0, 0, 0, CheckTime::CheckAtEndOfLevelPack);
    Manager().CheckMissionsDuringGameTime(true, true, 0, 9, 0, 0, 0, 0, CheckTime::CheckAtEndOfLevel);
    EXPECT_EQ(SaveScore::Instance().Money(), 40);
    EXPECT_EQ(InPlay(), "2,3");
}

TEST_F(MissionManagerTest, FloatStatisticsAreTruncatedTowardZeroWithinTheIntRange) {
    // Converting a float outside the range of int is undefined in C++, so huge values must end at
    // the limits and a NaN at 0.
    const std::pair<float, int> rows[] = {
        {12.9f, 12},        {-3.7f, -3},       {-0.4f, 0},
        {1e20f, INT_MAX},   {-1e20f, INT_MIN}, {std::numeric_limits<float>::infinity(), INT_MAX},
        {std::nanf(""), 0},
    };
    for (auto [value, expected] : rows) {
        EXPECT_EQ(MissionManager::TruncateStatistic(value), expected) << value;
    }
}

TEST_F(MissionManagerTest, TheDayPeriodCountsWholeLocalDaysSinceTheFirstOf2015) {
    struct Row {
        int year, month, day, hour, minute, second;
        int period;
    };
    // 2025 begins at 3653: ten years of 365 days and the leap days of 2016, 2020 and 2024. Before
    // 2015 the count is cut toward zero as well: noon on 31 December 2014 is half a day early and
    // gives 0, a day earlier is -1.5 and gives -1.
    const Row rows[] = {
        {2015, 1, 1, 0, 0, 0, 0},     {2015, 1, 1, 23, 59, 59, 0},   {2015, 1, 2, 0, 0, 0, 1},
        {2016, 1, 1, 0, 0, 0, 365},   {2025, 1, 1, 0, 0, 0, 3653},   {2014, 12, 31, 12, 0, 0, 0},
        {2014, 12, 30, 12, 0, 0, -1}, {1970, 1, 1, 0, 0, 0, -16436},
    };
    for (const Row& row : rows) {
        ASSERT_TRUE(Clock().Set(row.year, row.month, row.day, row.hour, row.minute, row.second));
        EXPECT_EQ(Manager().CurrentPeriod(), row.period) << row.year << "-" << row.month << "-" << row.day;
    }
    // The period is a setting in seconds. With an hour, 2 January 5:30 is 29.5 periods after the
    // start, so 29.
    Manager().secondsTillNewDailyMissionAppears = 3600;
    ASSERT_TRUE(Clock().Set(2015, 1, 2, 5, 30));
    EXPECT_EQ(Manager().CurrentPeriod(), 29);
}

TEST_F(MissionManagerTest, OneDailyMissionIsDrawnPerLocalDayAndSavedAtOnce) {
    // The only daily asset, so a draw can find nothing else.
    AddAsset(1, CheckTime::CheckAtEndOfLevel, Duration::Once, {}, 100, true);
    AddAsset(2, CheckTime::NeverCheck, Duration::Once, {}, 0, false);
    ASSERT_TRUE(Clock().Set(2025, 3, 10, 8, 0, 0));
    StartGame();
    ASSERT_NE(Manager().CurrentDailyMission(), nullptr);
    Mission* first = Manager().CurrentDailyMission();
    EXPECT_EQ(first->MissionIndex(), 1);
    EXPECT_EQ(first->CompletedState, Completion::Completable);
    // 10 March is 68 days after 1 January, and 3653 + 68 is 3721.
    EXPECT_EQ(Stored(), "3721|1=0_0|");

    ASSERT_TRUE(Clock().Set(2025, 3, 10, 23, 59, 59));
    Manager().CheckForDailyMissions();
    EXPECT_EQ(Manager().CurrentDailyMission(), first);
    EXPECT_EQ(InPlay(), "1");

    // The next day the only candidate is still in play: it is not drawn again, which would pay it twice.
    ASSERT_TRUE(Clock().Set(2025, 3, 11, 0, 0, 0));
    Manager().CheckForDailyMissions();
    EXPECT_EQ(Manager().CurrentDailyMission(), first);
    EXPECT_EQ(InPlay(), "1");
    EXPECT_EQ(Manager().LastMomentDailyMissionsWereShown(), 3722) << "the day still counts as handled";

    // Drawn while the game runs, the copy is in no check list yet: it completes only after a restart.
    EndOfLevel();
    EXPECT_EQ(SaveScore::Instance().Money(), 0);
    // The restart reads the stored copy and sorts it into the check lists, so the next end of a
    // level can complete it.
    RestartGame();
    EXPECT_EQ(Manager().CurrentDailyMission()->MissionIndex(), 1);
    EndOfLevel();
    EXPECT_EQ(SaveScore::Instance().Money(), 100);
    EXPECT_EQ(Stored(), "3722||1");
    EXPECT_EQ(Manager().CurrentDailyMission()->CompletedState, Completion::Completed)
        << "the menu shows the day's mission as completed until the next draw";
    // Once played and out of play, it may be drawn on a later day.
    ASSERT_TRUE(Clock().Set(2025, 3, 12, 0, 0, 0));
    // Having been played does not by itself rule a mission out: only being in play does, or the
    // lists an asset carries.
    Manager().CheckForDailyMissions();
    EXPECT_EQ(InPlay(), "1");
}

TEST_F(MissionManagerTest, AClockSetBackDrawsNothingUntilItPassesTheLastDrawnDayAndLosesNothing) {
    AddAsset(1, CheckTime::CheckAtEndOfLevel, Duration::Once,
             {Goal{GoalType::More_Than_This_Levels_Completed, 5}}, 100, true);
    ASSERT_TRUE(Clock().Set(2025, 3, 10, 12));
    // Day 3700 lies before today's 3721, so the start handles a new day and moves the record on to
    // it.
    StartGame("3700|1=2_0|4");
    EndOfLevel();
    const std::string record = Manager().GetMissionManagerSaveData();
    ASSERT_EQ(record, "3721|1=3_0|4") << "the saved copy is in play, so it is not drawn again";
    Mission* daily = Manager().CurrentDailyMission();
    // Read separately from the record, because the counter just raised is not stored before the
    // next write.
    const std::string stored = Stored();

    struct Date {
        int year, month, day;
    };
    // Two days before the last one handled and that day itself: a draw needs a later day, not
    // merely a different one.
    for (Date date : {Date{2025, 3, 5}, Date{2024, 12, 31}, Date{2025, 3, 10}}) {
        ASSERT_TRUE(Clock().Set(date.year, date.month, date.day, 23, 0, 0));
        Manager().CheckForDailyMissions();
        EXPECT_EQ(Manager().GetMissionManagerSaveData(), record) << date.year << "-" << date.month;
        EXPECT_EQ(Manager().CurrentDailyMission(), daily);
        EXPECT_EQ(Stored(), stored);
    }
    // A start on the set-back clock reads what was saved and keeps it.
    ASSERT_TRUE(Clock().Set(2025, 3, 1));
    // Writes the raised counter, so the restart below has to bring back 3 levels and not the 2 of
    // the first record.
    SaveScore::Instance().SaveMissionData();
    RestartGame();
    EXPECT_EQ(Manager().GetMissionManagerSaveData(), record);
    EXPECT_EQ(Stored(), record);

    ASSERT_TRUE(Clock().Set(2025, 3, 11));
    Manager().CheckForDailyMissions();
    EXPECT_EQ(Manager().GetMissionManagerSaveData(), "3722|1=3_0|4") << "an empty day still counts";
}

TEST_F(MissionManagerTest, TheDrawShrinksItsRangeWithoutDroppingRejectedCandidates) {
    // Only the third of three candidates is allowed: the first draw finds it one time in three; the later
    // draws (ranges 2 and 1) never reach it.
    for (int index = 1; index <= 3; ++index) {
        auto asset = AddAsset(index, CheckTime::NeverCheck, Duration::Once, {}, 0, true);
        if (index < 3) {
            // Mission 99 does not exist and so is never played, which keeps the first two
            // candidates out for good.
            std::const_pointer_cast<Mission>(asset)->notAvailableWhenTheseMissionsHaveNotBeenPlayed = {99};
        }
    }
    ASSERT_TRUE(Clock().Set(2025, 1, 1));
    MissionManager& manager = Manager();
    int drawnDays = 0;
    int emptyDays = 0;
    for (int day = 1; day <= 40; ++day) {
        Clock().Advance(86400);
        // A copy of the generator, so the day's draws can be foretold without using up any of the
        // game's own numbers.
        engine::RandomGenerator expected = engine::Random::Generator();
        const bool hits = expected.Range(0, 3) == 2;
        if (!hits) {
            // Rejected candidates stay in the list while the range shrinks, so these draws can
            // only land on missions 1 and 2. Their results do not matter, but each one moves the
            // generator on.
            expected.Range(0, 2);
            expected.Range(0, 1);
        }
        // The day's copy leaves play each day, as a completed one would: a mission in play is not drawn.
        manager.currentMissions.clear();
        manager.CheckForDailyMissions();
        EXPECT_EQ(manager.CurrentMissions().size(), hits ? 1u : 0u) << "day " << day;
        for (const auto& copy : manager.CurrentMissions()) {
            EXPECT_EQ(copy->MissionIndex(), 3);
        }
        EXPECT_EQ(manager.LastMomentDailyMissionsWereShown(), 3653 + day) << "an empty day still counts";
        // The next numbers agree only if the manager made the same draws: one on a hit, three on
        // an empty day.
        EXPECT_EQ(engine::Random::Generator().NextU32(), expected.NextU32())
            << "day " << day << ": the draws";
        (hits ? drawnDays : emptyDays)++;
    }
    // Makes sure that the forty days covered both outcomes, as the loop alone would pass with only
    // one of them.
    EXPECT_GT(drawnDays, 0);
    EXPECT_GT(emptyDays, 0);
    // A second call on a handled day draws nothing at all.
    engine::RandomGenerator untouched = engine::Random::Generator();
    manager.CheckForDailyMissions();
    EXPECT_EQ(engine::Random::Generator().NextU32(), untouched.NextU32());
}

TEST_F(MissionManagerTest, AvailabilityFollowsTheMissionsInPlayAndThosePlayed) {
    MissionManager& manager = Manager();
    manager.allMissions = {std::make_shared<Mission>(1), std::make_shared<Mission>(2)};
    // Mission 1 is in play, 5 and 6 have been played. The rows below rest on this.
    manager.SetMissionManagerSaveData("0|1=0_0|5>6");
    struct Row {
        std::vector<int> whileInPlay, afterPlayed, untilPlayed;
        bool allowed;
    };
    // One match is enough to rule a mission out in the first two lists, as 1 does in {3, 1} and 6
    // in {7, 6}. The third list needs all of its missions played, so {5, 7} fails on 7.
    const Row rows[] = {
        {{}, {}, {}, true},      {{2, 3}, {}, {}, true}, {{3, 1}, {}, {}, false}, {{}, {7}, {}, true},
        {{}, {7, 6}, {}, false}, {{}, {}, {5, 6}, true}, {{}, {}, {5, 7}, false}, {{2}, {8}, {6}, true},
    };
    for (const Row& row : rows) {
        Mission asset(9);
        asset.notAvailableWhenTheseMissionsAreCurrentlyPlayed = row.whileInPlay;
        asset.notAvailableWhenTheseMissionsHaveBeenPlayed = row.afterPlayed;
        asset.notAvailableWhenTheseMissionsHaveNotBeenPlayed = row.untilPlayed;
        EXPECT_EQ(manager.CheckIfMissionIsAllowed(asset), row.allowed)
            << row.whileInPlay.size() << " " << row.afterPlayed.size() << " " << row.untilPlayed.size();
    }
    EXPECT_FALSE(manager.CheckIfMissionIsAllowed(Mission(1))) << "a mission in play is not available again";
    EXPECT_TRUE(manager.CheckIfMissionIsAllowed(Mission(2)));
}

TEST_F(MissionManagerTest, TheRecordWritesWhatIsInPlayAndWhatWasPlayed) {
    for (int index : {4, 9}) {
        // The record below can only bring in missions that have an asset, so both need one.
        AddAsset(index, CheckTime::CheckAtEndOfLevel, Duration::Never);
    }
    MissionManager& manager = Manager();
    EXPECT_EQ(manager.GetMissionManagerSaveData(), "0||");
    manager.lastMomentDailyMissionsWereShown = 3650;
    EXPECT_EQ(manager.GetMissionManagerSaveData(), "3650||");
    // Reads the middle field alone, and the next call the last one, so the day set above stays.
    manager.SetMissionsSaveData("4=2_0>9=0_0");
    manager.SetMissionsUnlocked("1>2");
    EXPECT_EQ(manager.GetMissionManagerSaveData(), "3650|4=2_0>9=0_0|1>2");
}

TEST_F(MissionManagerTest, TheRecordReadsWhatItCanAndLogsWrongCounts) {
    AddAsset(4, CheckTime::CheckAtEndOfLevel, Duration::Once, {}, 0, true);
    AddAsset(6, CheckTime::CheckAtEndOfLevel, Duration::Once, {}, 0, true);
    AddAsset(9, CheckTime::CheckDuringGameUpdate, Duration::Once);
    struct Row {
        const char* text;
        const char* written; // what the manager writes afterwards
        int daily;           // index of the current daily mission, 0 for none
        const char* error;   // the one error logged, or ""
    };
    // A record without exactly three fields is refused as a whole, whereas a bad entry loses only
    // itself: in "7>4=1_1" the 7 is logged and mission 4 is kept. Counters that cannot be read
    // fall back to 0_0 and the mission stays, as with "9=1". A trailing ">" leaves an empty entry,
    // which is logged too. An index listed twice gives two copies.
    const Row rows[] = {
        {"5|4=2_0|", "5|4=2_0|", 4, ""},
        {"5|4=2_0", "0||", 0, "Mission List Save String is not3. Save String is: 5|4=2_0"},
        {"", "0||", 0, ""}, // a save without a record yet
        {"1|2|3|4", "0||", 0, "Mission List Save String is not3. Save String is: 1|2|3|4"},
        {"5|7>4=1_1|", "5|4=1_1|", 4, "Mission Save String is not 2. Save String is: 7of7>4=1_1"},
        {"5|4=1=1>9=3_0|", "5|9=3_0|", 0, "Mission Save String is not 2. Save String is: 4=1=1of4=1=1>9=3_0"},
        // Unknown or unreadable indices are dropped without a word; the last daily entry is the day's.
        {"5|x=1_0>12=1_0>6=0_1>9=1_1>4=0_0|", "5|6=0_1>9=1_1>4=0_0|", 4, ""},
        {"5|6=0_0>4=0_0>6=2_2|", "5|6=0_0>4=0_0>6=2_2|", 6, ""},
        {"x||1>x>>-3> 8", "0||1>-3>8", 0, ""},
        {"5|9=1|", "5|9=0_0|", 0, "Mission progress could not be read, save string is: 1"},
        {"5|4=0_0>|", "5|4=0_0|", 4, "Mission Save String is not 2. Save String is: of4=0_0>"},
    };
    for (const Row& row : rows) {
        MissionManager& manager = Manager();
        // Cleared by hand so that a row's result comes from its own text and not from the row
        // before, above all where the text is refused.
        manager.currentMissions.clear();
        manager.playedMissions.clear();
        manager.currentDailyMission.reset();
        manager.lastMomentDailyMissionsWereShown = 0;
        // The count below must see only the errors of this row.
        log.Clear();
        manager.SetMissionManagerSaveData(row.text);
        EXPECT_EQ(manager.GetMissionManagerSaveData(), row.written) << row.text;
        Mission* daily = manager.CurrentDailyMission();
        EXPECT_EQ(daily != nullptr ? daily->MissionIndex() : 0, row.daily) << row.text;
        const bool errorExpected = row.error[0] != '\0';
        EXPECT_EQ(log.Count(engine::LogLevel::Error), errorExpected ? 1 : 0) << row.text;
        if (errorExpected) {
            EXPECT_TRUE(log.Contains(engine::LogLevel::Error, row.error)) << row.text;
        }
        for (const auto& copy : manager.CurrentMissions()) {
            EXPECT_EQ(copy->CompletedState, Completion::Not_Completable) << "until the game has initialised";
        }
    }
}

TEST_F(MissionManagerTest, ProgressIsSavedOnlyWithTheNextWriteOfTheRecord) {
    // Needs more than 3 levels and starts at 2, so it takes two counted ends of a level to
    // complete.
    AddAsset(4, CheckTime::CheckAtEndOfLevel, Duration::Once,
             {Goal{GoalType::More_Than_This_Levels_Completed, 3}}, 500);
    AddAsset(8, CheckTime::CheckAtEndOfLevelPack, Duration::Once,
             {Goal{GoalType::More_Than_This_Level_Packs_Completed, 1}}, 70);
    StartGame("5|4=2_0>8=0_1|");
    // The pack check completes mission 8 and stores the record, and only then does the level check
    // raise mission 4 from 2 to 3.
    EndOfLevel(true);
    EXPECT_EQ(SaveScore::Instance().Money(), 70)
        << "the pack counter was 1 and the pack just finished makes 2";
    // The pack's mission was saved as it completed, before the level's check raised mission 4's counter.
    EXPECT_EQ(Manager().GetMissionManagerSaveData(), "5|4=3_1|8") << "the level ended its pack as well";
    EXPECT_EQ(Stored(), "5|4=2_0|8");
    // The restart reads 2 again, so the level counted since the last write is lost. The two ends
    // below bring it to 3, which is not enough, and then to 4, which pays the 500.
    RestartGame();
    EXPECT_EQ(Manager().GetMissionManagerSaveData(), "5|4=2_0|8");
    EndOfLevel();
    EXPECT_EQ(SaveScore::Instance().Money(), 70);
    EndOfLevel();
    EXPECT_EQ(SaveScore::Instance().Money(), 570);
    EXPECT_EQ(Stored(), "5||8>4");
}

} // namespace
