/** @file Mission.h A mission: goals on the driving statistics, rewards, when it is checked, how long goals hold. */
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// An asset authored with the content; the mission manager plays working copies made with Clone. Copies decide
// their own completion and announce it with MissionCompletionEvent.
class Mission {
public:
    struct MissionGoal {
        // Saved as these numbers: never renumber.
        enum class TypeOfMissionGoal : int {
            None = 0,
            Less_Than_This_Mistakes = 1,
            More_Than_This_Mistakes = 2,
            Less_Than_This_Passengers = 3,
            More_Than_This_Passengers = 4,
            Less_Than_This_Speed = 5,
            More_Than_This_Speed = 6,
            Less_Than_This_Time_Left_For_Level = 7,
            More_Than_This_Time_Left_For_Level = 8,
            Less_Than_This_Time_Left_For_Level_Part = 9,
            More_Than_This_Time_Left_For_Level_Part = 10,
            Less_Than_This_Happiness = 11,
            More_Than_This_Happiness = 12,
            More_Than_This_Levels_Completed = 13,
            More_Than_This_Level_Packs_Completed = 14,
        };

        TypeOfMissionGoal MyTypeOfMission = TypeOfMissionGoal::None;
        int MissionBorder = 0;

        // Strict comparisons: a statistic equal to the border never matches. Unknown kinds always match.
        bool IsMatched(int amountOfLevelsFinished, int amountOfLevelPacksFinished, int amountOfMistakes,
                       int amountOfPassengers, int amountOfSpeed, int amountOfTimeForLevel, int amountOfTimeForLevelPart,
                       int amountOfHappiness) const;
        MissionGoal Clone() const { return *this; }
    };

    struct MissionReward {
        enum class TypeOfReward : int {
            None = 0,
            Gold = 1,
            Free_Paint = 2,
            Free_Car = 3,
            Free_Driver = 4,
            Specific_Car = 5,
            Specific_Driver = 6,
        };

        TypeOfReward MyTypeOfReward = TypeOfReward::None;
        int AmountOrIndex = 0; // gold, for Gold
        MissionReward Clone() const { return *this; }
    };

    enum class CheckTime : int {
        NeverCheck = 0,
        CheckAtStartOfGame = 1,
        CheckDuringGameUpdate = 2,
        CheckAtEndOfLevelPart = 3,
        CheckAtEndOfLevel = 4,
        CheckAtEndOfLevelPack = 5,
    };
    enum class Duration : int { Never = 0, Once = 1, Always = 2 };
    enum class Completion : int { Not_Completable = 0, Failed_Mission = 1, Completable = 2, Completed = 3 };

    Mission() = default;
    explicit Mission(int index) : missionIndex(index) {}

    // Decides the copy's state from the statistics of this check (only while Completable) and returns whether
    // every goal matched. A change of state is announced, a failure as well as a completion.
    bool IsMissionCompleted(bool lastCheck, bool justFinishedLevel, bool justFinishedLevelPack, int amountOfMistakes,
                            int amountOfPassengers, int amountOfSpeed, int amountOfTimeForLevel,
                            int amountOfTimeForLevelPart, int amountOfHappiness);
    // Gold of all Gold rewards.
    int MissionRewardInGold() const;
    // A working copy: editor data and copied goals and rewards; no availability lists, counters or state.
    std::unique_ptr<Mission> Clone() const;

    // "<levels completed>_<packs completed>".
    std::string GetSaveString() const;
    void SetSaveString(std::string_view saveString);
    // "<type>/<border>" per goal joined by ";"; the rewards the same way with "<type>/<amount>".
    std::string GetMissionGoalSaveData() const;
    void SetMissionGoalSaveData(std::string_view saveString);
    std::string GetMissionRewardSaveData() const;
    void SetMissionRewardSaveData(std::string_view saveString);

    int MissionIndex() const { return missionIndex; }
    const std::vector<int>& NotAvailableWhenTheseMissionsAreCurrentlyPlayed() const {
        return notAvailableWhenTheseMissionsAreCurrentlyPlayed;
    }
    const std::vector<int>& NotAvailableWhenTheseMissionsHaveBeenPlayed() const {
        return notAvailableWhenTheseMissionsHaveBeenPlayed;
    }
    const std::vector<int>& NotAvailableWhenTheseMissionsHaveNotBeenPlayed() const {
        return notAvailableWhenTheseMissionsHaveNotBeenPlayed;
    }
    int CurrentAmountOfLevelsCompleted() const { return currentAmountOfLevelsCompleted; }
    int CurrentAmountOfLevelPacksCompleted() const { return currentAmountOfLevelPacksCompleted; }

    int missionIndex = 0;
    std::vector<int> notAvailableWhenTheseMissionsAreCurrentlyPlayed;
    std::vector<int> notAvailableWhenTheseMissionsHaveBeenPlayed;
    std::vector<int> notAvailableWhenTheseMissionsHaveNotBeenPlayed;
    bool DailyMission = false;
    std::string NameOfMission;
    std::string MissionDescription;
    std::string CompleteDescription;
    std::vector<MissionGoal> AllMissionGoalsOfThisMission;
    std::vector<MissionReward> AllMissionRewardsOfThisMission;
    CheckTime CheckThisMissionAtThisTime = CheckTime::NeverCheck;
    Duration TheMissionGoalsShouldBeMatchedDuringThisDuration = Duration::Never;
    int currentAmountOfLevelsCompleted = 0;
    int currentAmountOfLevelPacksCompleted = 0;
    // A working copy's state, read and written directly; not saved.
    Completion CompletedState = Completion::Not_Completable;
};
