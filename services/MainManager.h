/** @file MainManager.h The boot component of the start-up scene: initialises the managers, then opens the menu. */
#pragma once

#include <string_view>

#include "core/Singleton.h"

class MainManager : public Singleton<MainManager> {
public:
    MainManager() = default;
    MainManager(const MainManager&) = default;

    // The start-up sequence, when the start-up scene starts.
    void OnStart() override;

    // Initialises every manager in the game's start-up order and names the owners of the saved records.
    static void InitializeManagers();

    // The ad moment of the loading screen; no ad is shown from here.
    void ShowAd();
    // How often the ad moment came in this run.
    int adMoments = 0;
    void ShowDisplayNetAd();
    // The third network's event texts: "LOADEDINTER" logs "loaded!", "LOADINTERFAILED" logs "failed!" and
    // turns to the display network; the rest are ignored.
    void onThirdNetEventReceived(std::string_view ev);
};
