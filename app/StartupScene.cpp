/** @file StartupScene.cpp */
#include "app/StartupScene.h"

#include "audio/AudioManager.h"
#include "customization/CustomizationManager.h"
#include "engine/scene/GameObject.h"
#include "flow/GameManager.h"
#include "missions/MissionManager.h"
#include "services/MainManager.h"

namespace kestrova {

void BuildStartupScene(const ContentSet& content, const engine::AudioLibrary& clips) {
    // The managers hold what the editor would have put on them; the start-up order reads the saved
    // progress into these very assets.
    GameManager& game = GameManager::Instance();
    game.allLevelPacks = content.levelPacks;
    CustomizationManager& customization = CustomizationManager::Instance();
    customization.carData.clear();
    for (const ContentSet::BusData& bus : content.buses) {
        customization.carData.push_back(bus.asset);
    }
    customization.drivers.clear();
    for (const ContentSet::DriverData& driver : content.drivers) {
        customization.drivers.push_back(driver.asset);
    }
    MissionManager& missions = MissionManager::Instance();
    missions.allMissions.assign(content.missions.begin(), content.missions.end());
    AudioManager::Instance().AssignClips([&clips](std::string_view name) { return clips.Get(name); });
    MainManager::Instance();
}

} // namespace kestrova
