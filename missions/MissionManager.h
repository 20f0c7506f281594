/** @file MissionManager.h The missions in play: the daily draw, the checks of a level, payment and the
 * record. */
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Singleton.h"
#include "engine/services/Clock.h"
#include "missions/Mission.h"

struct MissionCompletionEvent;

// Plays working copies (Clone) of the mission assets. The copies in play are checked at the moments the level
// handler reports, each from the list of its check time; a copy that completes is paid into the save store,
// noted as played and taken out of play. One daily mission is drawn per day period of the local clock.
//
// Copies are shared: a completed copy leaves the current missions but stays in its check list (the list may
// be walked at that very moment) and may stay the current daily mission.
class MissionManager : public Singleton<MissionManager> {
public:
    using CheckTime = Mission::CheckTime;
    using MissionList = std::vector<std::shared_ptr<Mission>>;
    static constexpr int kCheckTimes = 6;

    MissionManager() = default;
    MissionManager(const MissionManager&) = default;

    // Listens for the decisions of the copies while active.
    void OnActivated() override;
    void OnDeactivated() override;

    // Once, at start-up, after the record has been read: sorts the copies into their check lists, draws the
    // day's mission if a new period has begun, makes every copy checkable, and then checks the missions of
    // CheckAtStartOfGame (see CheckMissionsAtStartOfGame).
    void Initialize();
    void ResetCurrentMissionsInMissionsSeperated();
    // Draws a daily mission when the local clock has reached a period after the last one drawn for. A clock
    // set back draws nothing until it passes that period again, and changes nothing. Without any daily
    // mission among the assets nothing happens at all, and the clock is not read.
    void CheckForDailyMissions();
    // The availability lists of an asset against the missions in play and those played; a mission already in
    // play is never available.
    bool CheckIfMissionIsAllowed(const Mission& mission) const;
    // Every copy in play becomes checkable again, so a mission failed in one level is tried in the next.
    void ResetMissionsCompletion();
    void CompleteMissions() { ResetMissionsCompletion(); }

    // Checks the lists that `checkTime` names with the level's statistics, floats already truncated toward
    // zero: CheckDuringGameUpdate as a non-final check; CheckAtEndOfLevel as the final check of both its own
    // list and CheckDuringGameUpdate's; the other check times as final checks of their own list. NeverCheck
    // and unknown values check nothing.
    void CheckMissionsDuringGameTime(bool justFinishedLevel, bool justFinishedLevelPack, int amountOfMistakes,
                                     int amountOfPassengers, int amountOfSpeed, int amountOfTimeForLevel,
                                     int amountOfTimeForLevelPart, int amountOfHappiness,
                                     CheckTime checkTime);
    // A statistic the level keeps as a float, as the checks take it: truncated toward zero, held within the
    // int range (NaN reads as 0).
    static int TruncateStatistic(float value);
    // The one check of the CheckAtStartOfGame missions, as a final check with every statistic 0. Nothing in a
    // level checks them.
    void CheckMissionsAtStartOfGame();

    // Pays a completed copy in play; failures, and missions that are not copies in play, are ignored.
    void HandleMissionComplesionEvent(MissionCompletionEvent& e);
    // Gold rewards into the money, the index onto the played list, the copy out of play, the record saved.
    void CompleteMission(Mission& mission);

    // "<last period>|<current missions>|<played missions>"; the current missions as "<index>=<progress>"
    // joined by ">", the played indices joined by ">".
    std::string GetMissionManagerSaveData() const;
    std::string GetMissionSaveData() const;
    std::string GetMissionsPlayedData() const;
    // Reading appends to what is there (it runs once, before Initialize). The empty text (a save in which no
    // mission was ever drawn or completed) loads nothing; any other record that is not three fields is logged
    // and loads nothing. Unreadable entries are skipped, with a log line where the count of an entry's parts
    // is wrong; indices no asset has are dropped.
    void SetMissionManagerSaveData(std::string_view saveString);
    void SetMissionsSaveData(std::string_view saveString);
    void SetMissionsUnlocked(std::string_view saveString);

    // The period of the local clock now: whole periods since startTime, truncated toward zero (so the period
    // before startTime is 0 as well, and earlier ones negative).
    int CurrentPeriod() const;

    Mission* CurrentDailyMission() const { return currentDailyMission.get(); }
    const MissionList& CurrentMissions() const { return currentMissions; }
    // The copies checked at `checkTime`, in the order they came into play; empty for an unknown value.
    const MissionList& MissionsCheckedAt(CheckTime checkTime) const;
    const std::vector<int>& PlayedMissions() const { return playedMissions; }
    int LastMomentDailyMissionsWereShown() const { return lastMomentDailyMissionsWereShown; }

    // Every mission asset; never changed by the manager.
    std::vector<std::shared_ptr<const Mission>> allMissions;
    // Copies in play, in the order they came into play.
    MissionList currentMissions;
    std::shared_ptr<Mission> currentDailyMission;
    // By check time, from currentMissions as Initialize found them: a copy drawn later is first checked after
    // the next start of the game.
    std::array<MissionList, kCheckTimes> missionsSeperatedInCheckTime;
    // The first moment of period 0, on the local clock.
    engine::LocalDateTime startTime{2015, 1, 1, 0, 0, 0, 1, 4};
    int secondsTillNewDailyMissionAppears = 86400;
    int lastMomentDailyMissionsWereShown = 0;
    // Indices of completed missions, in the order they completed.
    std::vector<int> playedMissions;

private:
    void CheckList(CheckTime list, bool lastCheck, bool justFinishedLevel, bool justFinishedLevelPack,
                   int amountOfMistakes, int amountOfPassengers, int amountOfSpeed, int amountOfTimeForLevel,
                   int amountOfTimeForLevelPart, int amountOfHappiness);
};
