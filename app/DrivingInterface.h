/** @file DrivingInterface.h The driving scene's level handler, camera and in-level interface, built from the
 * content. */
#pragma once

#include <string>
#include <vector>

class ContentSet;
class ControllsUIHandler;
class DashboardUIHandler;
class LevelCompletePanel;
class LevelFailPanel;
class LevelHandler;
class MissionCompletedLabel;
class PenaltyRewardHandler;
class PlayerCamera;
namespace Traffic {
class TrafficManager;
}
namespace Bus_UI {
class Panel;
class Popup;
class SwitchPanelScriptGame;
class SwitchPopupScript;
class TutorialPopup;
} // namespace Bus_UI
namespace engine {
class Button;
class Camera;
class PressControl;
} // namespace engine

namespace kestrova {

class AssistTag;
class TouchLayout;

// What the bot and the tests reach into. Every pointer lives as long as the scene it was built in; the bus,
// its driver and its passengers are the level handler's and change with every restart.
//
// Every control has a caption and an object name of its own, so that World::Find(name) finds it while its
// panel or pop-up shows (Find skips hidden objects):
//   controls panel:    "Gas", "Brake", "Left", "Right", "Handbrake" (held), "Horn" (held), "Open Doors" (only
//   while docked),
//                      "Change View", "Pause"
//   passengers panel:  "Close Doors"
//   pause panel:       "Resume", "Restart", "Settings", "Menu"; "House Ad Banner", "Pause More Games" as their
//                      settings allow (app/HouseAdPlaces.h)
//   win panel:         "Continue", "Replay", "Win Menu"; "House Ad Tile"
//   fail panel:        "Retry", "Fail Menu"
//   settings pop-up:   "Music", "Sound Effects", "Graphics Quality", "Close Settings"
//   tutorial pop-up:   "Tutorial Next <page>" on a page followed by another, "Tutorial Close <page>" on the
//                      page before the docking page and on the last one
struct DrivingInterface {
    static constexpr const char* kGas = "Gas";
    static constexpr const char* kBrake = "Brake";
    static constexpr const char* kLeft = "Left";
    static constexpr const char* kRight = "Right";
    static constexpr const char* kHandbrake = "Handbrake";
    static constexpr const char* kHorn = "Horn";
    static constexpr const char* kOpenDoors = "Open Doors";
    static constexpr const char* kChangeView = "Change View";
    static constexpr const char* kPause = "Pause";
    static constexpr const char* kCloseDoors = "Close Doors";
    static constexpr const char* kResume = "Resume";
    static constexpr const char* kRestart = "Restart";
    static constexpr const char* kSettings = "Settings";
    static constexpr const char* kMenu = "Menu";
    static constexpr const char* kContinue = "Continue";
    static constexpr const char* kReplay = "Replay";
    static constexpr const char* kWinMenu = "Win Menu";
    static constexpr const char* kRetry = "Retry";
    static constexpr const char* kFailMenu = "Fail Menu";
    static constexpr const char* kMusic = "Music";
    static constexpr const char* kSoundEffects = "Sound Effects";
    static constexpr const char* kGraphicsQuality = "Graphics Quality";
    static constexpr const char* kCloseSettings = "Close Settings";
    // The tutorial's page buttons, by page index.
    static std::string TutorialNext(int page) { return "Tutorial Next " + std::to_string(page); }
    static std::string TutorialClose(int page) { return "Tutorial Close " + std::to_string(page); }

    LevelHandler* level = nullptr;
    engine::Camera* lens = nullptr;
    PlayerCamera* camera = nullptr;
    DashboardUIHandler* dashboard = nullptr;
    PenaltyRewardHandler* penaltyReward = nullptr;
    MissionCompletedLabel* missionLabel = nullptr;
    ControllsUIHandler* controls = nullptr;

    Bus_UI::SwitchPanelScriptGame* panelSwitcher = nullptr;
    Bus_UI::SwitchPopupScript* popupSwitcher = nullptr;
    Bus_UI::Panel* controlsPanel = nullptr;
    Bus_UI::Panel* passengersPanel = nullptr;
    Bus_UI::Panel* pausePanel = nullptr;
    LevelCompletePanel* winPanel = nullptr;
    LevelFailPanel* failPanel = nullptr;
    Bus_UI::Popup* settingsPopup = nullptr;
    Bus_UI::TutorialPopup* tutorialPopup = nullptr;

    engine::PressControl* gas = nullptr;
    engine::PressControl* brake = nullptr;
    engine::PressControl* left = nullptr;
    engine::PressControl* right = nullptr;
    engine::PressControl* handbrake = nullptr;
    engine::PressControl* horn = nullptr;
    engine::Button* openDoors = nullptr;
    engine::Button* changeView = nullptr;
    engine::Button* pause = nullptr;
    engine::Button* closeDoors = nullptr;
    engine::Button* resume = nullptr;
    engine::Button* restart = nullptr;
    engine::Button* settings = nullptr;
    engine::Button* menu = nullptr;
    engine::Button* continueButton = nullptr;
    // Sizes the controls panel's controls and the close-doors button to the window.
    TouchLayout* touchLayout = nullptr;
    // Above the gas pedal while the one-thumb assist is on; given its assist by BuildAccessibleDriving.
    AssistTag* assistTag = nullptr;

    // The object name of every control above and of every tutorial page button, in the order they were made.
    std::vector<std::string> controlNames;
};

// Builds scene 2's level handler, camera and interface into the scene being built (the active one outside a
// build): the objects whose start sets the first level up, so call it from the scene's builder after the
// city, whose traffic manager (or null) the level handler is given. The content's bus templates are given a
// direction arrow, a door view and view placements where they lack them, and happiness bands without an
// icon are given a face; both once, on the shared templates.
DrivingInterface BuildDrivingInterface(const ContentSet& content, Traffic::TrafficManager* traffic);

} // namespace kestrova
