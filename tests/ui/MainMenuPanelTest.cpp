/** @file MainMenuPanelTest.cpp The main menu's daily-mission box: its texts, its two views, its slide. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/EventSystem.h"
#include "core/MissionCompletionEvent.h"
#include "core/RequestSwitchPanelEvent.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Tweens.h"
#include "missions/Mission.h"
#include "tests/support/EngineTest.h"
#include "ui/MainMenuPanel.h"
#include "ui/SwitchPanelScriptMenu.h"

namespace {

using engine::GameObject;
using Tarnwick::Events::EventSystem;

// The main menu with its box (both views, the three texts, one object per completion state) and a garage
// beside it, under the menu's panel switcher. The tutorial is finished, so the main menu is itself.
class MainMenu : public testing_support::EngineTest {
protected:
    static constexpr float kStartY = -300.0f;
    static constexpr float kEndY = 40.0f;

    void SetUp() override {
        GameObject* object = GameObject::Create("Main menu");
        GameObject* container = GameObject::Create("Container", &object->GetTransform());
        container->SetActive(false);
        menu = object->AddComponent<Bus_UI::MainMenuPanel>();
        menu->myType = TypeOfPanel::MAIN_MENU;
        menu->container = container;
        GameObject* box = GameObject::Create("Daily mission", &container->GetTransform());
        menu->dailyMissionContainer = box->AddComponent<engine::RectTransform>();
        menu->dailyMissionContainer->SetAnchoredPosition({25.0f, kEndY});
        auto part = [box](const std::string& name) { return GameObject::Create(name, &box->GetTransform()); };
        menu->basicDailyMissionScreen = part("Compact");
        menu->infoDailyMissionScreen = part("Detailed");
        menu->infoText = part("Description")->AddComponent<engine::Text>();
        menu->missionTitle = part("Title")->AddComponent<engine::Text>();
        menu->missionRewardInGold = part("Reward")->AddComponent<engine::Text>();
        menu->turnOnObjectsWhenMissionIsCompleted = {part("Tick"), {}};
        menu->turnOffObjectsWhenMissionIsCompleted = {part("Still to do")};
        menu->startY = kStartY;
        menu->endY = kEndY;
        menu->transitionTime = 0.5f;

        auto* garage = GameObject::Create("Garage")->AddComponent<Bus_UI::Panel>();
        garage->myType = TypeOfPanel::GARAGE;
        garage->container = GameObject::Create("Container", &garage->GetTransform());
        garage->container->SetActive(false);
        switcher = GameObject::Create("Switcher")->AddComponent<Bus_UI::SwitchPanelScriptMenu>();
        switcher->allPanels = {menu, garage};
        switcher->startingPanel = TypeOfPanel::GARAGE;
        RunFrames(1);
    }

    static Mission MissionWith(const std::string& name, int gold, Mission::Completion state) {
        Mission mission;
        mission.NameOfMission = name;
        mission.MissionDescription = "Carry " + name;
        mission.AllMissionRewardsOfThisMission = {{Mission::MissionReward::TypeOfReward::Gold, gold},
                                                  {Mission::MissionReward::TypeOfReward::Free_Car, 2}};
        mission.CompletedState = state;
        return mission;
    }

    // "<title> / <description> / <gold> / tick|to do|both|neither"
    std::string Box() const {
        const bool tick = menu->turnOnObjectsWhenMissionIsCompleted[0]->ActiveSelf();
        const bool toDo = menu->turnOffObjectsWhenMissionIsCompleted[0]->ActiveSelf();
        return menu->missionTitle->GetText() + " / " + menu->infoText->GetText() + " / " +
               menu->missionRewardInGold->GetText() + " / " +
               (tick && toDo ? "both"
                : tick       ? "tick"
                : toDo       ? "to do"
                             : "neither");
    }
    float BoxY() const { return menu->dailyMissionContainer->AnchoredPosition().y; }

    Bus_UI::MainMenuPanel* menu = nullptr;
    Bus_UI::SwitchPanelScriptMenu* switcher = nullptr;
};

TEST_F(MainMenu, TheBoxShowsTheMissionAndMarksItsCompletion) {
    struct Row {
        Mission::Completion state;
        std::string box;
    };
    const Row rows[] = {
        {Mission::Completion::Completable, "Ten passengers / Carry Ten passengers / 150 / to do"},
        {Mission::Completion::Completed, "Ten passengers / Carry Ten passengers / 150 / tick"},
        {Mission::Completion::Failed_Mission, "Ten passengers / Carry Ten passengers / 150 / to do"},
        {Mission::Completion::Not_Completable, "Ten passengers / Carry Ten passengers / 150 / to do"},
    };
    for (const Row& row : rows) {
        menu->ChangeScreenAccordingToMission(MissionWith("Ten passengers", 150, row.state));
        EXPECT_EQ(Box(), row.box) << static_cast<int>(row.state);
    }
}

TEST_F(MainMenu, TheViewsSwitchAndToggle) {
    menu->SwitchDailyMissionScreen(false);
    EXPECT_FALSE(menu->basicDailyMissionScreen->ActiveSelf());
    EXPECT_TRUE(menu->infoDailyMissionScreen->ActiveSelf());
    EXPECT_FALSE(menu->basicShown);
    menu->ToggleDailyMissionScreen();
    EXPECT_TRUE(menu->basicDailyMissionScreen->ActiveSelf());
    EXPECT_FALSE(menu->infoDailyMissionScreen->ActiveSelf());
    EXPECT_TRUE(menu->basicShown);
    menu->ToggleDailyMissionScreen();
    EXPECT_TRUE(menu->infoDailyMissionScreen->ActiveSelf());
}

TEST_F(MainMenu, WithoutADailyMissionTheBoxWaitsAtItsStartAndThePanelStillShows) {
    // A slide left running from an earlier showing must not carry the box on.
    engine::Tweens::MoveAnchoredPosition(*menu->dailyMissionContainer, {25.0f, kEndY + 100.0f}, 0.5f);
    EventSystem::Instance().Raise(Bus_UI::RequestSwitchPanelEvent(TypeOfPanel::MAIN_MENU, false));
    EXPECT_TRUE(menu->IsVisable());
    EXPECT_EQ(switcher->currentPanel, TypeOfPanel::MAIN_MENU);
    RunFor(1.0f);
    EXPECT_FLOAT_EQ(BoxY(), kStartY);
    EXPECT_FLOAT_EQ(menu->dailyMissionContainer->AnchoredPosition().x, 25.0f);

    menu->dailyMissionContainer->SetAnchoredPosition({25.0f, kEndY});
    EXPECT_FALSE(menu->Show()) << "already shown: the panel answers as a plain panel does";
    EXPECT_FLOAT_EQ(BoxY(), kStartY) << "and the box is put back all the same";
}

TEST_F(MainMenu, ACompletionOfAnotherMissionChangesNothing) {
    menu->ChangeScreenAccordingToMission(MissionWith("Daily", 80, Mission::Completion::Completable));
    Mission other = MissionWith("Other", 999, Mission::Completion::Completed);
    EventSystem::Instance().Raise(MissionCompletionEvent(&other));
    EXPECT_EQ(Box(), "Daily / Carry Daily / 80 / to do");
}

} // namespace
