/** @file LevelMissionsTest.cpp The level handler checks the missions at each moment of a level it plays. */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/EventSystem.h"
#include "core/PauseEvent.h"
#include "core/ThroughRedLightEvent.h"
#include "missions/Mission.h"
#include "missions/MissionManager.h"
#include "tests/level/LevelFixture.h"

namespace {

using CheckTime = Mission::CheckTime;
using Completion = Mission::Completion;
using GoalType = Mission::MissionGoal::TypeOfMissionGoal;
using level_testing::StopPlan;

// Plays whole levels through the level handler and checks at which moment each mission in play is
// decided. AddMission does two things that belong together: it gives the manager the asset and
// adds an entry with zero progress to the saved record. StartWithMissions stores that record
// before the game starts, so missions must be added first. The tests then serve stops and compare
// the played missions, whose order shows the order of the decisions.
class LevelMissions : public level_testing::LevelTest {
protected:
    // A Once-mission, unless `duration` says otherwise, with one goal and a gold reward.
    void AddMission(int index, CheckTime checkTime, GoalType goal, int border, int gold,
                    Mission::Duration duration = Mission::Duration::Once) {
        auto asset = std::make_shared<Mission>(index);
        asset->CheckThisMissionAtThisTime = checkTime;
        asset->TheMissionGoalsShouldBeMatchedDuringThisDuration = duration;
        asset->AllMissionGoalsOfThisMission = {Mission::MissionGoal{goal, border}};
        asset->AllMissionRewardsOfThisMission = {{Mission::MissionReward::TypeOfReward::Gold, gold}};
        MissionManager::Instance().allMissions.push_back(asset);
        // Two missions give "1=0_0>2=0_0": the index, then the counters of levels and packs
        // completed.
        record += (record.empty() ? "" : ">") + std::to_string(index) + "=0_0";
    }
    // Starts the game with every added mission in play, as a save brings them back.
    void StartWithMissions() {
        Preferences().SetInt(SaveScore::kAmountOfLogins, 1);
        // The first field is the last day handled for daily missions, and the empty last field
        // means that no mission has been played yet.
        Preferences().SetString(SaveScore::kMissionSaveData, "0|" + record + "|");
        StartUp();
    }
    static const std::vector<int>& Played() { return MissionManager::Instance().PlayedMissions(); }

    std::string record;
};

TEST_F(LevelMissions, EachMomentOfALevelChecksItsMissions) {
    // A pack of two levels. The first has 2 passengers aboard after the starting stop, 5 after the
    // second and 7 after the last.
    MakePacks({{{{2}, {3}, {2}}, {{0}, {1}}}});
    AddMission(1, CheckTime::CheckDuringGameUpdate, GoalType::More_Than_This_Passengers, 4, 1);
    AddMission(2, CheckTime::CheckAtEndOfLevelPart, GoalType::More_Than_This_Passengers, 4, 10);
    // Matched only once the last stop's passengers are on, where no part's end is checked.
    AddMission(3, CheckTime::CheckAtEndOfLevelPart, GoalType::More_Than_This_Passengers, 6, 100);
    AddMission(4, CheckTime::CheckAtEndOfLevel, GoalType::More_Than_This_Levels_Completed, 0, 1000);
    AddMission(5, CheckTime::CheckAtEndOfLevelPack, GoalType::More_Than_This_Level_Packs_Completed, 0, 10000);
    AddMission(6, CheckTime::CheckAtEndOfLevel, GoalType::More_Than_This_Level_Packs_Completed, 0, 100000);
    StartWithMissions();
    Play();
    EXPECT_TRUE(Played().empty()) << "the starting stop's two passengers are not enough";

    ServeStop(1);
    // Five passengers are more than four. Mission 1 has the same goal but waits for a check during
    // play, which comes with the next frame.
    EXPECT_EQ(Played(), (std::vector<int>{2})) << "the end of the part, as the doors closed";
    const int money = Money();
    RunFrames(1);
    EXPECT_EQ(Played(), (std::vector<int>{2, 1})) << "the next frame's check";
    EXPECT_EQ(Money(), money + 1);

    ServeStop(2);
    // Mission 6 is checked at this moment as well, but the pack still has a level to go, so its
    // count of packs is 0.
    EXPECT_EQ(Played(), (std::vector<int>{2, 1, 4}));

    GameManager::Instance().SelectLevel(1);
    Play();
    ServeStop(1);
    EXPECT_EQ(Played(), (std::vector<int>{2, 1, 4, 5, 6}))
        << "the pack's end, then the level's that ended it";
    ASSERT_EQ(MissionManager::Instance().CurrentMissions().size(), 1u);
    EXPECT_EQ(MissionManager::Instance().CurrentMissions()[0]->MissionIndex(), 3);
}

TEST_F(LevelMissions, AMissionFailedInALevelIsTriedAgainInTheNextAndNotWhilePausedOrAfterTheEnd) {
    MakePacks({{{{0}, {0}, {0}}, {{0}, {0}}}});
    // An Always goal must hold at every check, so a single mistake seen during play fails the
    // mission.
    AddMission(7, CheckTime::CheckDuringGameUpdate, GoalType::Less_Than_This_Mistakes, 1, 500,
               Mission::Duration::Always);
    StartWithMissions();
    std::shared_ptr<Mission> mission = MissionManager::Instance().CurrentMissions().front();
    Play();
    ThroughRedLightEvent redLight;
    Tarnwick::Events::EventSystem::Instance().Raise(redLight);
    // The pause is raised before a frame has run since the red light, so no check has seen the
    // mistake yet.
    Bus_UI::PauseEvent pauseOn(SetToActivity::Active);
    Tarnwick::Events::EventSystem::Instance().Raise(pauseOn);
    RunFrames(5);
    EXPECT_EQ(mission->CompletedState, Completion::Completable) << "not checked while paused";
    Bus_UI::PauseEvent pauseOff(SetToActivity::Inactive);
    Tarnwick::Events::EventSystem::Instance().Raise(pauseOff);
    RunFrames(1);
    EXPECT_EQ(mission->CompletedState, Completion::Failed_Mission);

    ServeStop(1);
    ServeStop(2);
    EXPECT_EQ(mission->CompletedState, Completion::Completable) << "made checkable again as the level ended";
    // The mission is checkable again, so a check during play that still saw the mistake would fail
    // it within these frames.
    RunFrames(30);
    EXPECT_EQ(mission->CompletedState, Completion::Completable)
        << "the ended level's mistake is not held against it behind the result screen";

    GameManager::Instance().SelectLevel(1);
    Play();
    RunFrames(30);
    const int money = Money();
    ServeStop(1);
    EXPECT_EQ(Played(), (std::vector<int>{7}));
    // At least 500, because the level may pay something of its own on top of the reward.
    EXPECT_GE(Money(), money + 500);
}

} // namespace
