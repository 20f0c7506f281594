/** @file MissionTest.cpp Goals against statistics, the completion decision by duration, copies and save texts. */
#include <gtest/gtest.h>

#include <vector>

#include "core/EventSystem.h"
#include "core/MissionCompletionEvent.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "missions/Mission.h"
#include "tests/support/EngineTest.h"

namespace {

using Goal = Mission::MissionGoal;
using GoalType = Mission::MissionGoal::TypeOfMissionGoal;
using Completion = Mission::Completion;
using Duration = Mission::Duration;

// Runs Mission objects through hand-picked statistics and compares the goal match, the decided
// state and the announced events with what each duration should give. A watcher component stores
// the state carried by each completion event, while the fixture builds missions that are ready to
// be decided and shortens the long check call. The later tests cover what a clone keeps and how
// progress, goals and rewards go to text and back.
class DecisionWatcher : public engine::Behaviour {
public:
    void OnActivated() override {
        // Registers this object and method as a pair; deactivation names the same pair, so the
        // event system is not left calling a watcher that is gone.
        Tarnwick::Events::EventSystem::Instance().AddListener<MissionCompletionEvent>(this, &DecisionWatcher::On);
    }
    void OnDeactivated() override {
        Tarnwick::Events::EventSystem::Instance().RemoveListener<MissionCompletionEvent>(this, &DecisionWatcher::On);
    }
    // Reads the state while the event is being handled, so the mission must set its decision
    // before it announces it.
    void On(MissionCompletionEvent& e) { decided.push_back(e.TheMission->CompletedState); }
    std::vector<Completion> decided;
};

class Missions : public testing_support::EngineTest {
protected:
    // Member initializers run after the EngineTest base is constructed, so the object is created
    // on top of whatever that base sets up.
    DecisionWatcher* watcher = engine::GameObject::Create("watcher")->AddComponent<DecisionWatcher>();

    static Mission Make(Duration duration, std::vector<Goal> goals) {
        Mission mission(7);
        mission.TheMissionGoalsShouldBeMatchedDuringThisDuration = duration;
        mission.AllMissionGoalsOfThisMission = std::move(goals);
        // Only a completable mission counts progress and gets decided, so without this line the
        // checks would change nothing.
        mission.CompletedState = Completion::Completable;
        return mission;
    }
    // A check with `speed` as the only statistic that varies.
    static bool Check(Mission& mission, bool last, int speed = 0, bool finishedLevel = false) {
        return mission.IsMissionCompleted(last, finishedLevel, false, 0, 0, speed, 0, 0, 0);
    }
};

TEST_F(Missions, GoalsCompareStrictly) {
    struct Row {
        GoalType type;
        int border;
        // The order must stay that of the IsMatched parameters, because the values are passed on
        // by position.
        int statistics[8]; // levels, packs, mistakes, passengers, speed, level time, part time, happiness
        bool matched;
    };
    // Borders are exclusive: speed 50 against 50 fails and 51 passes, while 3 mistakes against 3
    // fail and 2 pass. None and the undefined kind 40 match whatever the statistics are.
    const Row rows[] = {
        {GoalType::More_Than_This_Speed, 50, {0, 0, 0, 0, 50, 0, 0, 0}, false},
        {GoalType::More_Than_This_Speed, 50, {0, 0, 0, 0, 51, 0, 0, 0}, true},
        {GoalType::Less_Than_This_Mistakes, 3, {0, 0, 2, 0, 0, 0, 0, 0}, true},
        {GoalType::Less_Than_This_Mistakes, 3, {0, 0, 3, 0, 0, 0, 0, 0}, false},
        {GoalType::More_Than_This_Passengers, 9, {0, 0, 0, 10, 0, 0, 0, 0}, true},
        {GoalType::Less_Than_This_Time_Left_For_Level, 30, {0, 0, 0, 0, 0, 29, 0, 0}, true},
        {GoalType::More_Than_This_Time_Left_For_Level_Part, 5, {0, 0, 0, 0, 0, 0, 5, 0}, false},
        {GoalType::More_Than_This_Happiness, 70, {0, 0, 0, 0, 0, 0, 0, 71}, true},
        {GoalType::More_Than_This_Levels_Completed, 2, {3, 0, 0, 0, 0, 0, 0, 0}, true},
        {GoalType::More_Than_This_Level_Packs_Completed, 0, {0, 0, 0, 0, 0, 0, 0, 0}, false},
        {GoalType::None, 0, {0, 0, 0, 0, 0, 0, 0, 0}, true},
        {static_cast<GoalType>(40), 0, {0, 0, 0, 0, 0, 0, 0, 0}, true},
    };
    for (const Row& row : rows) {
        Goal goal{row.type, row.border};
        const int* s = row.statistics;
        EXPECT_EQ(goal.IsMatched(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7]), row.matched)
            << static_cast<int>(row.type) << " against " << row.border;
    }
    // The pair fits the row with 2 mistakes against a border of 3; the two spaces are part of the
    // expected text.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "2  3"));
}

TEST_F(Missions, DurationDecidesWhatAMatchMeans) {
    const Goal fast{GoalType::More_Than_This_Speed, 50};
    struct Row {
        Duration duration;
        std::vector<std::pair<int, bool>> checks; // speed, last check
        Completion end;
        std::vector<Completion> announced;
    };
    // With a border of 50, speed 60 matches and 10 does not. Once completes at the first match,
    // Never fails at it, and Always fails at the first miss. In the three-check row the 10 decides
    // the failure, and the later 60 neither revives the mission nor announces a second time. Never
    // and Always can complete only on the last check, and an undefined duration decides nothing.
    const std::vector<Row> rows = {
        {Duration::Once, {{10, false}, {60, false}}, Completion::Completed, {Completion::Completed}},
        {Duration::Once, {{10, true}}, Completion::Completable, {}},
        {Duration::Never, {{10, false}, {10, true}}, Completion::Completed, {Completion::Completed}},
        {Duration::Never, {{60, false}}, Completion::Failed_Mission, {Completion::Failed_Mission}},
        {Duration::Always, {{60, false}, {60, true}}, Completion::Completed, {Completion::Completed}},
        {Duration::Always, {{60, false}, {10, false}, {60, true}}, Completion::Failed_Mission,
         {Completion::Failed_Mission}},
        {static_cast<Duration>(9), {{60, true}}, Completion::Completable, {}},
    };
    for (const Row& row : rows) {
        // One watcher serves all rows, so the previous row's events have to go first.
        watcher->decided.clear();
        Mission mission = Make(row.duration, {fast});
        for (auto [speed, last] : row.checks) {
            Check(mission, last, speed);
        }
        EXPECT_EQ(mission.CompletedState, row.end) << static_cast<int>(row.duration);
        EXPECT_EQ(watcher->decided, row.announced) << static_cast<int>(row.duration);
    }
}

TEST_F(Missions, AMissionWithoutGoalsAlwaysMatches) {
    Mission once = Make(Duration::Once, {});
    EXPECT_TRUE(Check(once, false));
    EXPECT_EQ(once.CompletedState, Completion::Completed);
    Mission never = Make(Duration::Never, {});
    // The result says that the goals matched, not that the mission succeeded: under Never a match
    // is the failure.
    EXPECT_TRUE(Check(never, false));
    EXPECT_EQ(never.CompletedState, Completion::Failed_Mission);
    Mission always = Make(Duration::Always, {});
    // The match alone leaves Always open; the same check marked as last completes it.
    Check(always, false);
    EXPECT_EQ(always.CompletedState, Completion::Completable);
    Check(always, true);
    EXPECT_EQ(always.CompletedState, Completion::Completed);
}

TEST_F(Missions, CountersRiseBeforeTheGoalsAndOnlyWhileCompletable) {
    // The comparison is strict, so counts 1 and 2 miss and 3 matches. If the counter rose after
    // the goals were compared, the third check would still see 2 and miss.
    Mission mission = Make(Duration::Once, {Goal{GoalType::More_Than_This_Levels_Completed, 2}});
    EXPECT_FALSE(Check(mission, false, 0, true));
    EXPECT_FALSE(Check(mission, false, 0, true));
    EXPECT_TRUE(Check(mission, false, 0, true)) << "the third level it sees completes it";
    EXPECT_EQ(mission.CompletedState, Completion::Completed);
    EXPECT_EQ(mission.CurrentAmountOfLevelsCompleted(), 3);
    watcher->decided.clear();
    EXPECT_TRUE(Check(mission, true, 0, true)) << "a decided mission answers with its state";
    EXPECT_EQ(mission.CurrentAmountOfLevelsCompleted(), 3);
    EXPECT_TRUE(watcher->decided.empty());
}

TEST_F(Missions, CopiesTakeTheEditorDataButNotProgressOrAvailability) {
    Mission asset = Make(Duration::Always, {Goal{GoalType::Less_Than_This_Mistakes, 3}});
    asset.NameOfMission = "Careful driver";
    asset.DailyMission = true;
    asset.notAvailableWhenTheseMissionsHaveBeenPlayed = {2};
    // Set to something other than zero so that the clone's zero shows a reset rather than an
    // untouched default.
    asset.currentAmountOfLevelsCompleted = 4;
    asset.AllMissionRewardsOfThisMission = {{Mission::MissionReward::TypeOfReward::Gold, 300},
                                            {Mission::MissionReward::TypeOfReward::Free_Car, 1},
                                            {Mission::MissionReward::TypeOfReward::Gold, 50}};
    auto copy = asset.Clone();
    EXPECT_EQ(copy->MissionIndex(), 7);
    EXPECT_EQ(copy->NameOfMission, "Careful driver");
    EXPECT_TRUE(copy->DailyMission);
    // The text is the goal's kind number, a slash and its border.
    EXPECT_EQ(copy->GetMissionGoalSaveData(), "1/3");
    // Gold rewards add up, 300 + 50; the car's amount of 1 stays out of the sum.
    EXPECT_EQ(copy->MissionRewardInGold(), 350);
    EXPECT_TRUE(copy->NotAvailableWhenTheseMissionsHaveBeenPlayed().empty());
    EXPECT_EQ(copy->CurrentAmountOfLevelsCompleted(), 0);
    // The asset was Completable, so a clone has to be made completable before its checks can
    // decide anything.
    EXPECT_EQ(copy->CompletedState, Completion::Not_Completable);
}

TEST_F(Missions, ProgressText) {
    Mission mission(1);
    mission.currentAmountOfLevelsCompleted = 3;
    mission.currentAmountOfLevelPacksCompleted = 1;
    // Levels come first, then packs, joined by an underscore.
    EXPECT_EQ(mission.GetSaveString(), "3_1");
    // A text that does not split into exactly two parts is refused whole: both counters keep their
    // values and one error is logged.
    for (const char* bad : {"4", "1_2_3", ""}) {
        log.Clear();
        mission.SetSaveString(bad);
        EXPECT_EQ(mission.GetSaveString(), "3_1") << bad;
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1) << bad;
    }
    // Two parts are enough to be accepted, and a part that is no number reads as 0, so the earlier
    // 3 is lost.
    mission.SetSaveString("x_2");
    EXPECT_EQ(mission.GetSaveString(), "0_2");
}

TEST_F(Missions, GoalAndRewardTexts) {
    Mission mission(1);
    mission.SetMissionGoalSaveData("1/3;13/5");
    EXPECT_EQ(mission.GetMissionGoalSaveData(), "1/3;13/5");
    mission.SetMissionGoalSaveData("");
    ASSERT_EQ(mission.AllMissionGoalsOfThisMission.size(), 1u);
    EXPECT_EQ(mission.AllMissionGoalsOfThisMission[0].MyTypeOfMission, GoalType::None);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Save String Array length is not 2. Save String is:  of: "));
    // Each entry stands alone: the unreadable kind becomes 0 but keeps its border 4, kind 77
    // survives, and 5 has no slash and turns into the default goal.
    mission.SetMissionGoalSaveData("x/4;77/2;5");
    EXPECT_EQ(mission.GetMissionGoalSaveData(), "0/4;77/2;0/0") << "unknown kinds are kept, bad entries default";
    mission.SetMissionRewardSaveData("1/300;3/2");
    // Kind 1 is gold, so only the 300 counts and the amount in 3/2 does not.
    EXPECT_EQ(mission.MissionRewardInGold(), 300);
    EXPECT_EQ(mission.GetMissionRewardSaveData(), "1/300;3/2");
}

} // namespace
