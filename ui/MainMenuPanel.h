/** @file MainMenuPanel.h The main menu panel, with the box of the day's mission that slides in when it is
 * shown. */
#pragma once

#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/Panel.h"

class Mission;
struct MissionCompletionEvent;

namespace Bus_UI {

// The switcher calls Show for every request of this panel's type, also while the panel is already shown, and
// every call replays the box's slide from its start height. Both heights are anchored heights of the box in
// its parent's canvas units.
class MainMenuPanel : public Panel {
public:
    MainMenuPanel() = default;
    MainMenuPanel(const MainMenuPanel&) = default;

    void VisitHandles(engine::HandleVisitor& visit) override;
    void OnActivated() override;
    void OnDeactivated() override;

    // Puts the box at startY and, when there is a daily mission (drawing one if there is none yet), fills it,
    // opens its compact view and slides it to endY. Then shows the panel as a plain panel does and answers
    // as that does.
    bool Show() override;
    // Texts from the mission; the completion objects follow its state.
    void ChangeScreenAccordingToMission(const Mission& mission);
    void SwitchDailyMissionScreen(bool showBasic);
    // For a button that switches between the compact and the detailed view.
    void ToggleDailyMissionScreen();
    // Only the completion of the current daily mission changes the box.
    void HandleMissionComplesionEvent(MissionCompletionEvent& e);

    engine::Handle<engine::RectTransform> dailyMissionContainer;
    engine::Handle<engine::GameObject> basicDailyMissionScreen;
    engine::Handle<engine::GameObject> infoDailyMissionScreen;
    float startY = 0.0f;
    float endY = 0.0f;
    float transitionTime = 0.0f;
    engine::Handle<engine::Text> infoText;
    engine::Handle<engine::Text> missionTitle;
    engine::Handle<engine::Text> missionRewardInGold;
    std::vector<engine::Handle<engine::GameObject>> turnOnObjectsWhenMissionIsCompleted;
    std::vector<engine::Handle<engine::GameObject>> turnOffObjectsWhenMissionIsCompleted;
    bool basicShown = false;

private:
    // The mission of the day, drawn first when there is none yet; null when none can be had.
    static Mission* DailyMissionToShow();
    static Mission* CurrentDailyMission();
};

} // namespace Bus_UI
