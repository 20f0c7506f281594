/** @file Mission.cpp */
#include "missions/Mission.h"

#include "core/EventSystem.h"
#include "core/MissionCompletionEvent.h"
#include "core/SaveText.h"
#include "engine/runtime/Log.h"

// Judges a mission by the driving statistics and carries its progress to and from save text.
// IsMissionCompleted tests the goals with IsMatched, lets the mission's duration turn the result
// into a state, and raises an event when that state changes. Clone makes the copy that is played,
// which must be set to Completable before its checks count. The level and pack counters have their
// own save string, while goals and rewards share the pair format of WritePairs and ReadPairs.
bool Mission::MissionGoal::IsMatched(int amountOfLevelsFinished, int amountOfLevelPacksFinished, int amountOfMistakes,
                                     int amountOfPassengers, int amountOfSpeed, int amountOfTimeForLevel,
                                     int amountOfTimeForLevelPart, int amountOfHappiness) const {
    const int border = MissionBorder;
    switch (MyTypeOfMission) {
    case TypeOfMissionGoal::None:
        return true;
    case TypeOfMissionGoal::Less_Than_This_Mistakes:
        engine::Log::Info(std::to_string(amountOfMistakes) + "  " + std::to_string(border));
        return amountOfMistakes < border;
    case TypeOfMissionGoal::More_Than_This_Mistakes:
        return amountOfMistakes > border;
    case TypeOfMissionGoal::Less_Than_This_Passengers:
        return amountOfPassengers < border;
    case TypeOfMissionGoal::More_Than_This_Passengers:
        return amountOfPassengers > border;
    case TypeOfMissionGoal::Less_Than_This_Speed:
        return amountOfSpeed < border;
    case TypeOfMissionGoal::More_Than_This_Speed:
        return amountOfSpeed > border;
    case TypeOfMissionGoal::Less_Than_This_Time_Left_For_Level:
        return amountOfTimeForLevel < border;
    case TypeOfMissionGoal::More_Than_This_Time_Left_For_Level:
        return amountOfTimeForLevel > border;
    case TypeOfMissionGoal::Less_Than_This_Time_Left_For_Level_Part:
        return amountOfTimeForLevelPart < border;
    case TypeOfMissionGoal::More_Than_This_Time_Left_For_Level_Part:
        return amountOfTimeForLevelPart > border;
    case TypeOfMissionGoal::Less_Than_This_Happiness:
        return amountOfHappiness < border;
    case TypeOfMissionGoal::More_Than_This_Happiness:
        return amountOfHappiness > border;
    case TypeOfMissionGoal::More_Than_This_Levels_Completed:
        return amountOfLevelsFinished > border;
    case TypeOfMissionGoal::More_Than_This_Level_Packs_Completed:
        return amountOfLevelPacksFinished > border;
    }
    // Reached by a number that no case names, such as a type read from a save; the goal then
    // counts as matched.
    return true;
}

bool Mission::IsMissionCompleted(bool lastCheck, bool justFinishedLevel, bool justFinishedLevelPack,
                                 int amountOfMistakes, int amountOfPassengers, int amountOfSpeed,
                                 int amountOfTimeForLevel, int amountOfTimeForLevelPart, int amountOfHappiness) {
    // Once decided, a mission repeats its outcome here whatever the new statistics say, and its
    // counters stand still. This also keeps the event from being raised twice for one decision.
    if (CompletedState != Completion::Completable) {
        return CompletedState == Completion::Completed;
    }
    // Counted before the goals are tested, so the level just finished is included: with
    // More_Than_This_Levels_Completed and a border of 2, the third finished level matches in its
    // own check.
    if (justFinishedLevel) {
        ++currentAmountOfLevelsCompleted;
    }
    if (justFinishedLevelPack) {
        ++currentAmountOfLevelPacksCompleted;
    }
    // The goals must all match in the same check; matches from different checks do not add up. A
    // mission without goals counts as matched.
    bool matched = true;
    for (const MissionGoal& goal : AllMissionGoalsOfThisMission) {
        if (!goal.IsMatched(currentAmountOfLevelsCompleted, currentAmountOfLevelPacksCompleted, amountOfMistakes,
                            amountOfPassengers, amountOfSpeed, amountOfTimeForLevel, amountOfTimeForLevelPart,
                            amountOfHappiness)) {
            matched = false;
            break;
        }
    }
    const Completion before = CompletedState;
    switch (TheMissionGoalsShouldBeMatchedDuringThisDuration) {
    // A single check in which all goals match fails the mission; getting through to the last check
    // without one completes it.
    case Duration::Never:
        if (matched) {
            CompletedState = Completion::Failed_Mission;
        } else if (lastCheck) {
            CompletedState = Completion::Completed;
        }
        break;
    // One matching check is enough. A last check without a match changes nothing, so the mission
    // stays Completable for later checks.
    case Duration::Once:
        if (matched) {
            CompletedState = Completion::Completed;
        }
        break;
    // The first miss fails the mission, even on the last check. Matching checks leave it open
    // until the last one completes it.
    case Duration::Always:
        if (!matched) {
            CompletedState = Completion::Failed_Mission;
        } else if (lastCheck) {
            CompletedState = Completion::Completed;
        }
        break;
    }
    // Raised only after the new state is stored, because listeners read CompletedState. The
    // mission manager pays and retires the mission inside this call, so no member should be
    // touched after it; `matched` is a local.
    if (CompletedState != before) {
        MissionCompletionEvent decided(this);
        Tarnwick::Events::EventSystem::Instance().Raise(decided);
    }
    return matched;
}

int Mission::MissionRewardInGold() const {
    int gold = 0;
    for (const MissionReward& reward : AllMissionRewardsOfThisMission) {
        // AmountOrIndex is an amount of gold only for this kind: rewards of 50 Gold, Specific_Car
        // 3 and 25 Gold give 75.
        if (reward.MyTypeOfReward == MissionReward::TypeOfReward::Gold) {
            gold += reward.AmountOrIndex;
        }
    }
    return gold;
}

// Fields are copied one by one, so a new authored field has to be added here to reach the played
// copies. The counters start at 0 and the state at Not_Completable, which makes IsMissionCompleted
// return false until the caller changes it.
std::unique_ptr<Mission> Mission::Clone() const {
    auto copy = std::make_unique<Mission>(missionIndex);
    copy->NameOfMission = NameOfMission;
    copy->MissionDescription = MissionDescription;
    copy->CompleteDescription = CompleteDescription;
    copy->DailyMission = DailyMission;
    copy->CheckThisMissionAtThisTime = CheckThisMissionAtThisTime;
    copy->TheMissionGoalsShouldBeMatchedDuringThisDuration = TheMissionGoalsShouldBeMatchedDuringThisDuration;
    for (const MissionGoal& goal : AllMissionGoalsOfThisMission) {
        copy->AllMissionGoalsOfThisMission.push_back(goal.Clone());
    }
    for (const MissionReward& reward : AllMissionRewardsOfThisMission) {
        copy->AllMissionRewardsOfThisMission.push_back(reward.Clone());
    }
    return copy;
}

// Three levels and one pack give "3_1". The mission manager embeds this text between its own "=",
// ">" and "|" separators, so none of those may appear in it.
std::string Mission::GetSaveString() const {
    return std::to_string(currentAmountOfLevelsCompleted) + "_" + std::to_string(currentAmountOfLevelPacksCompleted);
}

void Mission::SetSaveString(std::string_view saveString) {
    std::vector<std::string_view> parts = SaveText::Split(saveString, '_');
    // Text without exactly two parts leaves both counters as they were.
    if (parts.size() != 2) {
        engine::Log::Error("Mission progress could not be read, save string is: " + std::string(saveString));
        return;
    }
    currentAmountOfLevelsCompleted = SaveText::IntOr(parts[0], 0);
    currentAmountOfLevelPacksCompleted = SaveText::IntOr(parts[1], 0);
}

namespace {

// Reads "<type>/<number>" entries joined by ";" into `records`, one record per entry.
template <class Record, class SetFields>
void ReadPairs(std::string_view saveString, std::vector<Record>& records, SetFields setFields) {
    std::vector<std::string_view> entries = SaveText::Split(saveString, ';');
    // The old records are replaced, with a default one for each entry, so positions follow the
    // text even where an entry is bad: "1/5;oops;12/80" read as goals gives three, the middle one
    // None with border 0.
    records.assign(entries.size(), Record{});
    for (std::size_t i = 0; i < entries.size(); ++i) {
        std::vector<std::string_view> parts = SaveText::Split(entries[i], '/');
        if (parts.size() != 2) {
            engine::Log::Error("Save String Array length is not 2. Save String is: " + std::string(entries[i]) +
                               " of: " + std::string(saveString));
            continue;
        }
        setFields(records[i], SaveText::IntOr(parts[0], 0), SaveText::IntOr(parts[1], 0));
    }
}

// The counterpart of ReadPairs: `getFields` returns a record's type and number, so both kinds of
// record share one format. An empty list gives an empty string.
template <class Record, class GetFields>
std::string WritePairs(const std::vector<Record>& records, GetFields getFields) {
    std::string text;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (i > 0) {
            text += ";";
        }
        auto [type, number] = getFields(records[i]);
        text += std::to_string(type) + "/" + std::to_string(number);
    }
    return text;
}

} // namespace

// Less_Than_This_Mistakes with border 5 and More_Than_This_Happiness with border 80 give
// "1/5;12/80".
std::string Mission::GetMissionGoalSaveData() const {
    return WritePairs(AllMissionGoalsOfThisMission, [](const MissionGoal& goal) {
        return std::pair{static_cast<int>(goal.MyTypeOfMission), goal.MissionBorder};
    });
}

void Mission::SetMissionGoalSaveData(std::string_view saveString) {
    ReadPairs(saveString, AllMissionGoalsOfThisMission, [](MissionGoal& goal, int type, int border) {
        // The enum is based on int, so a number outside its named kinds can be held; IsMatched
        // then treats the goal as matched.
        goal.MyTypeOfMission = static_cast<MissionGoal::TypeOfMissionGoal>(type);
        goal.MissionBorder = border;
    });
}

std::string Mission::GetMissionRewardSaveData() const {
    return WritePairs(AllMissionRewardsOfThisMission, [](const MissionReward& reward) {
        return std::pair{static_cast<int>(reward.MyTypeOfReward), reward.AmountOrIndex};
    });
}

void Mission::SetMissionRewardSaveData(std::string_view saveString) {
    ReadPairs(saveString, AllMissionRewardsOfThisMission, [](MissionReward& reward, int type, int amount) {
        // A number that names no reward kind is kept as it is, and MissionRewardInGold passes over
        // it.
        reward.MyTypeOfReward = static_cast<MissionReward::TypeOfReward>(type);
        reward.AmountOrIndex = amount;
    });
}
