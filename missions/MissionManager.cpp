/** @file MissionManager.cpp */
#include "missions/MissionManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/EventSystem.h"
#include "core/MissionCompletionEvent.h"
#include "core/SaveText.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Random.h"
#include "engine/services/PlatformServices.h"
#include "flow/SaveScore.h"

namespace {

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar (H. Hinnant's days_from_civil).
std::int64_t DaysFromCivil(std::int64_t year, std::int64_t month, std::int64_t day) {
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// The wall-clock reading as a count of seconds, so that periods begin at local midnight whatever the zone
// and its daylight saving.
std::int64_t WallSeconds(const engine::LocalDateTime& time) {
    return DaysFromCivil(time.year, time.month, time.day) * 86400 + std::int64_t{time.hour} * 3600 +
           std::int64_t{time.minute} * 60 + time.second;
}

int ClampToInt(std::int64_t value) {
    return static_cast<int>(
        std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

template <class Item, class Write>
std::string Join(const std::vector<Item>& items, char separator, Write write) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) {
            text += separator;
        }
        text += write(items[i]);
    }
    return text;
}

const MissionManager::MissionList kNoMissions;

} // namespace

void MissionManager::OnActivated() {
    Tarnwick::Events::EventSystem::Instance().AddListener<MissionCompletionEvent>(
        this, &MissionManager::HandleMissionComplesionEvent);
}

void MissionManager::OnDeactivated() {
    Tarnwick::Events::EventSystem::Instance().RemoveListener<MissionCompletionEvent>(
        this, &MissionManager::HandleMissionComplesionEvent);
}

void MissionManager::Initialize() {
    ResetCurrentMissionsInMissionsSeperated();
    CheckForDailyMissions();
    ResetMissionsCompletion();
    CheckMissionsAtStartOfGame();
}

void MissionManager::ResetCurrentMissionsInMissionsSeperated() {
    for (MissionList& list : missionsSeperatedInCheckTime) {
        list.clear();
    }
    for (const std::shared_ptr<Mission>& mission : currentMissions) {
        const int checkTime = static_cast<int>(mission->CheckThisMissionAtThisTime);
        // A check time no moment names would never be checked anyway; the copy stays in play and is saved.
        if (checkTime >= 0 && checkTime < kCheckTimes) {
            missionsSeperatedInCheckTime[static_cast<std::size_t>(checkTime)].push_back(mission);
        }
    }
}

const MissionManager::MissionList& MissionManager::MissionsCheckedAt(CheckTime checkTime) const {
    const int index = static_cast<int>(checkTime);
    return index >= 0 && index < kCheckTimes ? missionsSeperatedInCheckTime[static_cast<std::size_t>(index)]
                                             : kNoMissions;
}

int MissionManager::CurrentPeriod() const {
    const engine::Clock* clock = engine::Engine::Current().Services().clock.get();
    if (clock == nullptr || secondsTillNewDailyMissionAppears <= 0) {
        return std::numeric_limits<int>::min();
    }
    // Integer division truncates toward zero, so the moments just before startTime are period 0 as well.
    return ClampToInt((WallSeconds(clock->Now()) - WallSeconds(startTime)) /
                      secondsTillNewDailyMissionAppears);
}

void MissionManager::CheckForDailyMissions() {
    std::vector<const Mission*> candidates;
    for (const std::shared_ptr<const Mission>& mission : allMissions) {
        if (mission != nullptr && mission->DailyMission) {
            candidates.push_back(mission.get());
        }
    }
    // Without candidates there is no day to count, and a game without daily missions needs no clock.
    if (candidates.empty()) {
        return;
    }
    if (engine::Engine::Current().Services().clock == nullptr) {
        engine::Log::Error("No clock: the daily mission cannot be drawn");
        return;
    }
    if (secondsTillNewDailyMissionAppears <= 0) {
        engine::Log::Error("The daily period is " + std::to_string(secondsTillNewDailyMissionAppears) +
                           " seconds: the daily mission cannot be drawn");
        return;
    }
    const int period = CurrentPeriod();
    if (period <= lastMomentDailyMissionsWereShown) {
        return;
    }
    lastMomentDailyMissionsWereShown = period;

    // A rejected candidate is not taken out, only the range shrinks: at most one draw per candidate, and the
    // last candidates can come up only in the first draws.
    const Mission* chosen = nullptr;
    for (int range = static_cast<int>(candidates.size()); range >= 1 && chosen == nullptr; --range) {
        const Mission* candidate = candidates[static_cast<std::size_t>(engine::Random::Range(0, range))];
        if (CheckIfMissionIsAllowed(*candidate)) {
            chosen = candidate;
        }
    }
    if (chosen == nullptr) {
        return;
    }
    std::shared_ptr<Mission> copy = chosen->Clone();
    copy->CompletedState = Mission::Completion::Completable;
    currentMissions.push_back(copy);
    currentDailyMission = std::move(copy);
    SaveScore::Instance().SaveMissionData();
}

bool MissionManager::CheckIfMissionIsAllowed(const Mission& mission) const {
    auto inPlay = [this](int index) {
        return std::any_of(currentMissions.begin(), currentMissions.end(),
                           [index](const std::shared_ptr<Mission>& m) { return m->MissionIndex() == index; });
    };
    auto played = [this](int index) {
        return std::find(playedMissions.begin(), playedMissions.end(), index) != playedMissions.end();
    };
    const auto& whilePlayed = mission.NotAvailableWhenTheseMissionsAreCurrentlyPlayed();
    const auto& afterPlayed = mission.NotAvailableWhenTheseMissionsHaveBeenPlayed();
    const auto& untilPlayed = mission.NotAvailableWhenTheseMissionsHaveNotBeenPlayed();
    // A mission in play is not drawn again: two copies of one would both pay on the same check.
    return !inPlay(mission.MissionIndex()) && std::none_of(whilePlayed.begin(), whilePlayed.end(), inPlay) &&
           std::none_of(afterPlayed.begin(), afterPlayed.end(), played) &&
           std::all_of(untilPlayed.begin(), untilPlayed.end(), played);
}

void MissionManager::ResetMissionsCompletion() {
    for (const std::shared_ptr<Mission>& mission : currentMissions) {
        mission->CompletedState = Mission::Completion::Completable;
    }
}

void MissionManager::CheckMissionsDuringGameTime(bool justFinishedLevel, bool justFinishedLevelPack,
                                                 int amountOfMistakes, int amountOfPassengers,
                                                 int amountOfSpeed, int amountOfTimeForLevel,
                                                 int amountOfTimeForLevelPart, int amountOfHappiness,
                                                 CheckTime checkTime) {
    auto check = [&](CheckTime list, bool lastCheck) {
        CheckList(list, lastCheck, justFinishedLevel, justFinishedLevelPack, amountOfMistakes,
                  amountOfPassengers, amountOfSpeed, amountOfTimeForLevel, amountOfTimeForLevelPart,
                  amountOfHappiness);
    };
    switch (checkTime) {
    case CheckTime::NeverCheck:
        break;
    case CheckTime::CheckAtStartOfGame:
    case CheckTime::CheckAtEndOfLevelPart:
    case CheckTime::CheckAtEndOfLevelPack:
        check(checkTime, true);
        break;
    case CheckTime::CheckDuringGameUpdate:
        check(checkTime, false);
        break;
    case CheckTime::CheckAtEndOfLevel:
        // The missions checked during play have their final check here.
        check(CheckTime::CheckAtEndOfLevel, true);
        check(CheckTime::CheckDuringGameUpdate, true);
        break;
    }
}

int MissionManager::TruncateStatistic(float value) {
    if (std::isnan(value)) {
        return 0;
    }
    // Compared as doubles: the int limits are not all floats, and a cast of a float beyond them is undefined.
    const double truncated = std::trunc(static_cast<double>(value));
    return static_cast<int>(std::clamp(truncated, static_cast<double>(std::numeric_limits<int>::min()),
                                       static_cast<double>(std::numeric_limits<int>::max())));
}

void MissionManager::CheckMissionsAtStartOfGame() {
    CheckMissionsDuringGameTime(false, false, 0, 0, 0, 0, 0, 0, CheckTime::CheckAtStartOfGame);
}

void MissionManager::CheckList(CheckTime list, bool lastCheck, bool justFinishedLevel,
                               bool justFinishedLevelPack, int amountOfMistakes, int amountOfPassengers,
                               int amountOfSpeed, int amountOfTimeForLevel, int amountOfTimeForLevelPart,
                               int amountOfHappiness) {
    const MissionList& missions = missionsSeperatedInCheckTime[static_cast<std::size_t>(list)];
    // By index and holding the copy: a completion raised inside the check pays and retires the mission
    // before the check returns, and a listener may even rebuild the lists.
    for (std::size_t i = 0; i < missions.size(); ++i) {
        std::shared_ptr<Mission> mission = missions[i];
        mission->IsMissionCompleted(lastCheck, justFinishedLevel, justFinishedLevelPack, amountOfMistakes,
                                    amountOfPassengers, amountOfSpeed, amountOfTimeForLevel,
                                    amountOfTimeForLevelPart, amountOfHappiness);
    }
}

void MissionManager::HandleMissionComplesionEvent(MissionCompletionEvent& e) {
    if (e.TheMission == nullptr || e.TheMission->CompletedState != Mission::Completion::Completed) {
        return;
    }
    // Only the manager's own copies in play are paid: once, and never for a mission of someone else.
    const bool inPlay =
        std::any_of(currentMissions.begin(), currentMissions.end(),
                    [&e](const std::shared_ptr<Mission>& m) { return m.get() == e.TheMission; });
    if (inPlay) {
        CompleteMission(*e.TheMission);
    }
}

void MissionManager::CompleteMission(Mission& mission) {
    SaveScore& saveScore = SaveScore::Instance();
    for (const Mission::MissionReward& reward : mission.AllMissionRewardsOfThisMission) {
        if (reward.MyTypeOfReward == Mission::MissionReward::TypeOfReward::Gold) {
            saveScore.SetMoney(ClampToInt(std::int64_t{saveScore.Money()} + reward.AmountOrIndex));
        }
    }
    playedMissions.push_back(mission.MissionIndex());
    // After the last use of `mission`: the erase may drop the only owner of a copy in no check list.
    auto at = std::find_if(currentMissions.begin(), currentMissions.end(),
                           [&mission](const std::shared_ptr<Mission>& m) { return m.get() == &mission; });
    if (at != currentMissions.end()) {
        currentMissions.erase(at);
    }
    saveScore.SaveMissionData();
}

std::string MissionManager::GetMissionManagerSaveData() const {
    return std::to_string(lastMomentDailyMissionsWereShown) + "|" + GetMissionSaveData() + "|" +
           GetMissionsPlayedData();
}

std::string MissionManager::GetMissionSaveData() const {
    return Join(currentMissions, '>', [](const std::shared_ptr<Mission>& mission) {
        return std::to_string(mission->MissionIndex()) + "=" + mission->GetSaveString();
    });
}

std::string MissionManager::GetMissionsPlayedData() const {
    return Join(playedMissions, '>', [](int index) { return std::to_string(index); });
}

void MissionManager::SetMissionManagerSaveData(std::string_view saveString) {
    // A save in which no mission was ever drawn or completed has no record yet: nothing to read or report.
    if (saveString.empty()) {
        return;
    }
    std::vector<std::string_view> fields = SaveText::Split(saveString, '|');
    if (fields.size() != 3) {
        engine::Log::Error("Mission List Save String is not3. Save String is: " + std::string(saveString));
        return;
    }
    lastMomentDailyMissionsWereShown = SaveText::IntOr(fields[0], 0);
    SetMissionsSaveData(fields[1]);
    SetMissionsUnlocked(fields[2]);
}

void MissionManager::SetMissionsSaveData(std::string_view saveString) {
    if (saveString.empty()) {
        return;
    }
    for (std::string_view entry : SaveText::Split(saveString, '>')) {
        std::vector<std::string_view> parts = SaveText::Split(entry, '=');
        if (parts.size() != 2) {
            engine::Log::Error("Mission Save String is not 2. Save String is: " + std::string(entry) + "of" +
                               std::string(saveString));
            continue;
        }
        int index = 0;
        if (!SaveText::ParseInt(parts[0], index)) {
            continue;
        }
        auto asset = std::find_if(allMissions.begin(), allMissions.end(), [index](const auto& mission) {
            return mission != nullptr && mission->MissionIndex() == index;
        });
        if (asset == allMissions.end()) {
            continue;
        }
        std::shared_ptr<Mission> copy = (*asset)->Clone();
        copy->SetSaveString(parts[1]);
        currentMissions.push_back(copy);
        if (copy->DailyMission) {
            currentDailyMission = copy;
        }
    }
}

void MissionManager::SetMissionsUnlocked(std::string_view saveString) {
    for (std::string_view entry : SaveText::Split(saveString, '>')) {
        int index = 0;
        if (SaveText::ParseInt(entry, index)) {
            playedMissions.push_back(index);
        }
    }
}
