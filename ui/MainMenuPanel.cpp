/** @file MainMenuPanel.cpp */
#include "ui/MainMenuPanel.h"

#include <string>

#include "core/EventSystem.h"
#include "core/MissionCompletionEvent.h"
#include "core/UtilityFunctions.h"
#include "engine/ui/Tweens.h"
#include "missions/Mission.h"
#include "missions/MissionManager.h"

namespace Bus_UI {

using Tarnwick::Events::EventSystem;

// Adds the daily mission's box to the plain panel. Show resets the box, writes the mission's texts
// and completion state, opens the basic view and starts the slide before it hands over to
// Panel::Show. While the component is active, a completion event rewrites the same texts and
// objects in place, leaving the open view and the slide alone.
void MainMenuPanel::VisitHandles(engine::HandleVisitor& visit) {
    Panel::VisitHandles(visit);
    visit(dailyMissionContainer, basicDailyMissionScreen, infoDailyMissionScreen, infoText, missionTitle,
          missionRewardInGold, turnOnObjectsWhenMissionIsCompleted, turnOffObjectsWhenMissionIsCompleted);
}

void MainMenuPanel::OnActivated() {
    EventSystem::Instance().AddListener<MissionCompletionEvent>(this,
                                                                &MainMenuPanel::HandleMissionComplesionEvent);
}

void MainMenuPanel::OnDeactivated() {
    EventSystem::Instance().RemoveListener<MissionCompletionEvent>(
        this, &MainMenuPanel::HandleMissionComplesionEvent);
}

bool MainMenuPanel::Show() {
    engine::RectTransform* box = dailyMissionContainer.Get();
    if (box != nullptr) {
        // A slide still running from an earlier Show would go on writing over the replay.
        engine::Tweens::CancelAll(*box);
        // Only the height is reset; x keeps its value. Without a mission no slide follows and the
        // box stays at startY.
        box->SetAnchoredPosition({box->AnchoredPosition().x, startY});
    }
    if (Mission* mission = DailyMissionToShow()) {
        ChangeScreenAccordingToMission(*mission);
        SwitchDailyMissionScreen(true);
        if (box != nullptr) {
            engine::Tweens::MoveAnchoredPosition(*box, {box->AnchoredPosition().x, endY}, transitionTime);
        }
    }
    // The answer tells only whether the container changed: for a panel already shown it is false,
    // although the slide has just been restarted.
    return Panel::Show();
}

void MainMenuPanel::ChangeScreenAccordingToMission(const Mission& mission) {
    if (engine::Text* text = infoText.Get()) {
        text->SetText(mission.MissionDescription);
    }
    if (engine::Text* text = missionTitle.Get()) {
        text->SetText(mission.NameOfMission);
    }
    if (engine::Text* text = missionRewardInGold.Get()) {
        text->SetText(std::to_string(mission.MissionRewardInGold()));
    }
    // Every state other than Completed counts as open, so the two lists below get opposite values.
    const bool completed = mission.CompletedState == Mission::Completion::Completed;
    for (const auto& object : turnOnObjectsWhenMissionIsCompleted) {
        UtilityFunctions::ChangeActiveState(object.Get(), completed);
    }
    for (const auto& object : turnOffObjectsWhenMissionIsCompleted) {
        UtilityFunctions::ChangeActiveState(object.Get(), !completed);
    }
}

void MainMenuPanel::SwitchDailyMissionScreen(bool showBasic) {
    UtilityFunctions::ChangeActiveState(basicDailyMissionScreen.Get(), showBasic);
    UtilityFunctions::ChangeActiveState(infoDailyMissionScreen.Get(), !showBasic);
    // ToggleDailyMissionScreen reads this flag and not the objects, so a change of view has to go
    // through here to keep them in step.
    basicShown = showBasic;
}

void MainMenuPanel::ToggleDailyMissionScreen() {
    SwitchDailyMissionScreen(!basicShown);
}

void MainMenuPanel::HandleMissionComplesionEvent(MissionCompletionEvent& e) {
    Mission* mission = e.TheMission;
    // Compares with CurrentDailyMission rather than DailyMissionToShow, so that handling an event
    // never draws a new mission.
    if (mission == nullptr || mission->CompletedState != Mission::Completion::Completed ||
        mission != CurrentDailyMission()) {
        return;
    }
    ChangeScreenAccordingToMission(*mission);
}

Mission* MainMenuPanel::CurrentDailyMission() { return MissionManager::Instance().CurrentDailyMission(); }

Mission* MainMenuPanel::DailyMissionToShow() {
    MissionManager& missions = MissionManager::Instance();
    if (missions.CurrentDailyMission() == nullptr) {
        missions.CheckForDailyMissions();
    }
    // Asked again because the check may have drawn one. It can still be null, and Show then leaves
    // the texts as they were.
    return missions.CurrentDailyMission();
}

} // namespace Bus_UI
