/** @file mission_record.cpp Fuzzes the missions record's reader and a mission's progress, goal and reward
 * texts. */
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/runtime/Engine.h"
#include "engine/services/FakeClock.h"
#include "engine/services/PlatformServices.h"
#include "engine/store/MemoryPreferencesStore.h"
#include "flow/SaveScore.h"
#include "fuzz/FuzzQuietLog.h"
#include "missions/Mission.h"
#include "missions/MissionManager.h"

namespace {

// Missions 1 to 4, one of each kind of check a level makes, two of them daily.
void AddAssets(MissionManager& manager) {
    const Mission::CheckTime times[] = {
        Mission::CheckTime::CheckAtStartOfGame, Mission::CheckTime::CheckDuringGameUpdate,
        Mission::CheckTime::CheckAtEndOfLevel, Mission::CheckTime::CheckAtEndOfLevelPack};
    for (int index = 1; index <= 4; ++index) {
        auto asset = std::make_shared<Mission>(index);
        asset->CheckThisMissionAtThisTime = times[index - 1];
        asset->TheMissionGoalsShouldBeMatchedDuringThisDuration = static_cast<Mission::Duration>(index % 3);
        asset->SetMissionGoalSaveData("13/" + std::to_string(index - 1));
        asset->SetMissionRewardSaveData("1/" + std::to_string(index * 100));
        asset->DailyMission = index % 2 == 0;
        manager.allMissions.push_back(asset);
    }
}

// Reads `text` with `read`, and checks that what is written then reads back to the same text.
template <class Read, class Write, class Clear>
void CheckRoundTrip(std::string_view text, Read read, Write write, Clear clear) {
    read(text);
    const std::string written = write();
    clear();
    read(written);
    if (write() != written) {
        __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::QuietLog quiet;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    {
        engine::MemoryPreferencesStore preferences;
        engine::PlatformServices services = engine::PlatformServices::Fakes();
        // A day after the start of the periods, so that a new period has begun.
        static_cast<engine::FakeClock&>(*services.clock).SetUnixSeconds(1420070400 + 86400);
        engine::Engine engine;
        engine.SetPreferences(&preferences);
        engine.SetServices(&services);

        MissionManager& manager = MissionManager::Instance();
        AddAssets(manager);
        SaveScore::Instance().SetRecordOwner(
            SaveScore::Record::Missions,
            {[&manager] { return manager.GetMissionManagerSaveData(); },
             [&manager](std::string_view record) { manager.SetMissionManagerSaveData(record); }});
        CheckRoundTrip(
            text, [&](std::string_view record) { manager.SetMissionManagerSaveData(record); },
            [&] { return manager.GetMissionManagerSaveData(); },
            [&] {
                manager.currentMissions.clear();
                manager.playedMissions.clear();
                manager.currentDailyMission.reset();
                manager.lastMomentDailyMissionsWereShown = 0;
            });

        // The restored copies through a start and a whole level: completions pay, retire and save.
        manager.Initialize();
        manager.CheckMissionsDuringGameTime(false, false, 1, 2, 3, 4, 5, 6,
                                            Mission::CheckTime::CheckDuringGameUpdate);
        manager.CheckMissionsDuringGameTime(false, false, 1, 2, 3, 4, 5, 6,
                                            Mission::CheckTime::CheckAtEndOfLevelPart);
        manager.CheckMissionsDuringGameTime(true, true, 1, 2, 3, 4, 5, 6,
                                            Mission::CheckTime::CheckAtEndOfLevelPack);
        manager.CheckMissionsDuringGameTime(true, true, 1, 2, 3, 4, 5, 6,
                                            Mission::CheckTime::CheckAtEndOfLevel);
        manager.ResetMissionsCompletion();

        // One mission's own texts.
        Mission mission(1);
        CheckRoundTrip(
            text, [&](std::string_view saved) { mission.SetSaveString(saved); },
            [&] { return mission.GetSaveString(); }, [] {});
        CheckRoundTrip(
            text, [&](std::string_view saved) { mission.SetMissionGoalSaveData(saved); },
            [&] { return mission.GetMissionGoalSaveData(); }, [] {});
        CheckRoundTrip(
            text, [&](std::string_view saved) { mission.SetMissionRewardSaveData(saved); },
            [&] { return mission.GetMissionRewardSaveData(); }, [] {});
    }
    return 0;
}
