/** @file GameScenes.cpp */
#include "app/GameScenes.h"

#include "app/AccessibleDriving.h"
#include "app/CityBuilder.h"
#include "app/DrivingInterface.h"
#include "app/LoadingScene.h"
#include "app/MenuScene.h"
#include "app/StartupScene.h"
#include "core/Constants.h"
#include "engine/scene/GameObject.h"

namespace kestrova {

// Ties each scene number to a builder that runs when the scene manager builds that scene, not
// here. Because the builders run later and more than once, they capture the content and the clips
// by reference and copy neither; only the loading scene needs nothing from outside.
void RegisterGameScenes(engine::SceneManager& scenes, const ContentSet& content,
                        const engine::AudioLibrary& clips) {
    scenes.Register(Constants::INITIALIZATION_SCENE_NUMBER, "Start-up",
                    [&content, &clips](engine::Scene&) { BuildStartupScene(content, clips); });
    scenes.Register(Constants::MENU_SCREEN_SCENE_NUMBER, "Menu",
                    [&content](engine::Scene&) { BuildMenuScene(content); });
    scenes.Register(Constants::GAME_LEVEL_1_SCENE_NUMBER, "Driving", [&content, &clips](engine::Scene&) {
        // The city comes first because the interface takes its traffic manager, and the accessible
        // driving step comes last because it works on the results of both.
        const CityParts city = CityBuilder::Build(content, &clips);
        const DrivingInterface made = BuildDrivingInterface(content, city.traffic);
        BuildAccessibleDriving(content, clips, city, made);
    });
    scenes.Register(Constants::LOADING_SCREEN_SCENE_NUMBER, "Loading",
                    [](engine::Scene&) { BuildLoadingScene(); });
}

} // namespace kestrova
