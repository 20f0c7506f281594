/** @file MainManager.cpp */
#include "services/MainManager.h"

#include "audio/AudioManager.h"
#include "core/Constants.h"
#include "customization/CustomizationManager.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Log.h"
#include "flow/GameManager.h"
#include "flow/SaveScore.h"
#include "missions/MissionManager.h"

void MainManager::OnStart() {
    // Only the start-up scene boots the game; a manager made on demand elsewhere (by the loading screen's ad
    // moment, say) must not restart it.
    if (engine::Engine::Current().Scenes().ActiveSceneNumber() != Constants::INITIALIZATION_SCENE_NUMBER) {
        return;
    }
    InitializeManagers();
    engine::Engine::Current().Scenes().Load(Constants::MENU_SCREEN_SCENE_NUMBER);
}

void MainManager::InitializeManagers() {
    SaveScore& saveScore = SaveScore::Instance();
    // Who owns each saved record. Subsystems add their record here when they join the start-up.
    saveScore.SetRecordOwner(SaveScore::Record::LevelPacks,
                             {[] { return GameManager::Instance().GetLevelPackSaveData(); },
                              [](std::string_view text) { GameManager::Instance().SetLevelPackSaveData(text); }});
    saveScore.SetRecordOwner(
        SaveScore::Record::Customization,
        {[] { return CustomizationManager::Instance().GetCustomizationsSaveString(); },
         [](std::string_view text) { CustomizationManager::Instance().SetCustomizationsSaveData(text); }});
    saveScore.SetRecordOwner(
        SaveScore::Record::Missions,
        {[] { return MissionManager::Instance().GetMissionManagerSaveData(); },
         [](std::string_view text) { MissionManager::Instance().SetMissionManagerSaveData(text); }});

    // The start-up order. Managers join this list, in this order, as their subsystems are built:
    // save store, game manager, customization manager, audio manager, mission manager.
    saveScore.Initialize();
    GameManager::Instance().Initialize();
    CustomizationManager::Instance().Initialize();
    AudioManager::Instance().Initialize();
    MissionManager::Instance().Initialize();
}

void MainManager::ShowAd() { ++adMoments; }

void MainManager::ShowDisplayNetAd() { engine::Log::Info("Display network ad shown"); }

void MainManager::onThirdNetEventReceived(std::string_view ev) {
    if (ev.find("DISPLAYEDINTER") != std::string_view::npos || ev.find("HIDDENINTER") != std::string_view::npos) {
        return;
    }
    if (ev.find("LOADEDINTER") != std::string_view::npos) {
        engine::Log::Info("loaded!");
    } else if (ev == "LOADINTERFAILED") {
        engine::Log::Info("failed!");
        ShowDisplayNetAd();
    }
}
