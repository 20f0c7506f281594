/** @file MainMenuPanelTest.cpp The main menu's daily-mission box: its texts, its two views, its slide. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/EventSystem.h"
#include "core/MissionCompletionEvent.h"
#include "core/RequestSwitchPanelEvent.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Tweens.h"
#include "flow/SaveScore.h"
#include "missions/Mission.h"
#include "missions/MissionManager.h"
#include "services/MainManager.h"
#include "tests/support/EngineTest.h"
#include "tests/ui/UiFixture.h"
#include "ui/MainMenuPanel.h"
#include "ui/SwitchPanelScriptMenu.h"

namespace {

using engine::GameObject;
using Tarnwick::Events::EventSystem;

// The main menu with its box (both views, the three texts, one object per completion state) and a garage
// beside it, under the menu's panel switcher. The tutorial is finished, so the main menu is itself.
class MainMenu : public testing_support::EngineTest {
protected:
    // The box travels between these two heights, 340 units apart, while its horizontal place must
    // stay as it was.
    static constexpr float kStartY = -300.0f;
    static constexpr float kEndY = 40.0f;

    void SetUp() override {
        GameObject* object = GameObject::Create("Main menu");
        GameObject* container = GameObject::Create("Container", &object->GetTransform());
        // The menu starts hidden, so the first request for it is a real change of panel.
        container->SetActive(false);
        menu = object->AddComponent<Bus_UI::MainMenuPanel>();
        menu->myType = TypeOfPanel::MAIN_MENU;
        menu->container = container;
        GameObject* box = GameObject::Create("Daily mission", &container->GetTransform());
        menu->dailyMissionContainer = box->AddComponent<engine::RectTransform>();
        // The box is laid out at its end position, so a jump to the start can be seen. The 25 lets
        // the tests check that the slide leaves the horizontal position alone.
        menu->dailyMissionContainer->SetAnchoredPosition({25.0f, kEndY});
        auto part = [box](const std::string& name) { return GameObject::Create(name, &box->GetTransform()); };
        menu->basicDailyMissionScreen = part("Compact");
        menu->infoDailyMissionScreen = part("Detailed");
        menu->infoText = part("Description")->AddComponent<engine::Text>();
        menu->missionTitle = part("Title")->AddComponent<engine::Text>();
        menu->missionRewardInGold = part("Reward")->AddComponent<engine::Text>();
        // The empty second handle makes the panel meet an entry without an object, which it has to
        // pass over. Box reads the first entry of each list.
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
        // Starting in the garage gives the switcher a panel to leave, which the tests later expect
        // as the previous one.
        switcher->startingPanel = TypeOfPanel::GARAGE;
        RunFrames(1);
    }

    // The one daily mission of the content: done by carrying anyone in a level, for 150 gold.
    void AddDailyMission() {
        auto asset = std::make_shared<Mission>(7);
        asset->NameOfMission = "Ten passengers";
        asset->MissionDescription = "Carry Ten passengers";
        asset->DailyMission = true;
        // Has to match the check time a test passes to CheckMissionsDuringGameTime, or the mission
        // is not looked at there.
        asset->CheckThisMissionAtThisTime = Mission::CheckTime::CheckAtEndOfLevel;
        asset->TheMissionGoalsShouldBeMatchedDuringThisDuration = Mission::Duration::Once;
        asset->AllMissionGoalsOfThisMission = {
            {Mission::MissionGoal::TypeOfMissionGoal::More_Than_This_Passengers, 0}};
        asset->AllMissionRewardsOfThisMission = {{Mission::MissionReward::TypeOfReward::Gold, 150}};
        MissionManager::Instance().allMissions.push_back(asset);
        // A fixed date keeps the draw of the day's mission independent of the day the tests run.
        ASSERT_TRUE(Clock().Set(2025, 3, 10, 9));
    }
    // Goes through the event and the switcher instead of calling Show, so the tests cover the
    // whole path by which the menu opens.
    void RequestMainMenu() {
        EventSystem::Instance().Raise(Bus_UI::RequestSwitchPanelEvent(TypeOfPanel::MAIN_MENU, false));
    }

    static Mission MissionWith(const std::string& name, int gold, Mission::Completion state) {
        Mission mission;
        mission.NameOfMission = name;
        mission.MissionDescription = "Carry " + name;
        // The second reward is not gold. Its 2 must not find its way into the reward text, so a
        // mission with 150 gold has to show exactly "150".
        mission.AllMissionRewardsOfThisMission = {{Mission::MissionReward::TypeOfReward::Gold, gold},
                                                  {Mission::MissionReward::TypeOfReward::Free_Car, 2}};
        mission.CompletedState = state;
        return mission;
    }

    // "<title> / <description> / <gold> / tick|to do|both|neither"
    std::string Box() const {
        // The two objects are read separately, so a panel that switches one and forgets the other
        // shows up as "both" or "neither".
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
    // Completed is the one state that ticks the box; a failed mission and one that cannot be
    // completed look like one still to do.
    const Row rows[] = {
        {Mission::Completion::Completable, "Ten passengers / Carry Ten passengers / 150 / to do"},
        {Mission::Completion::Completed, "Ten passengers / Carry Ten passengers / 150 / tick"},
        {Mission::Completion::Failed_Mission, "Ten passengers / Carry Ten passengers / 150 / to do"},
        {Mission::Completion::Not_Completable, "Ten passengers / Carry Ten passengers / 150 / to do"},
    };
    // The rows share one menu. The failed mission follows the completed one, so its row also
    // checks that the tick is taken away again.
    for (const Row& row : rows) {
        menu->ChangeScreenAccordingToMission(MissionWith("Ten passengers", 150, row.state));
        EXPECT_EQ(Box(), row.box) << static_cast<int>(row.state);
    }
}

TEST_F(MainMenu, TheViewsSwitchAndToggle) {
    // The view is set explicitly first, because SetUp leaves both views active. From here each
    // toggle has to go by basicShown: false opens the compact view, true the detailed one.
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

TEST_F(MainMenu, TheBoxSlidesInWithTheDailyMissionEveryTimeTheMenuIsShown) {
    AddDailyMission();
    auto* recorder = GameObject::Create("Recorder")->AddComponent<ui_testing::UiRecorder>();
    ASSERT_EQ(MissionManager::Instance().CurrentDailyMission(), nullptr);
    // Opens the detailed view beforehand, so that the compact view found after the request must
    // come from showing the menu.
    menu->SwitchDailyMissionScreen(false);
    RequestMainMenu();
    ASSERT_NE(MissionManager::Instance().CurrentDailyMission(), nullptr)
        << "the menu draws the day's mission";
    EXPECT_EQ(Box(), "Ten passengers / Carry Ten passengers / 150 / to do");
    EXPECT_TRUE(menu->basicShown) << "the compact view opens";
    EXPECT_TRUE(menu->basicDailyMissionScreen->ActiveSelf());
    EXPECT_FALSE(menu->infoDailyMissionScreen->ActiveSelf());
    // No frame has run since the request, so the box must have been put at its start at once, not
    // by the first step of the slide.
    EXPECT_FLOAT_EQ(BoxY(), kStartY);
    // Half of the 0.5 s transition. The box is only required to be somewhere between the ends, so
    // the test does not depend on the curve of the movement.
    RunFor(0.25f);
    EXPECT_GT(BoxY(), kStartY);
    EXPECT_LT(BoxY(), kEndY);
    // Together 0.55 s, a little more than the transition, so the slide has ended even if the time
    // does not divide evenly into frames.
    RunFor(0.3f);
    EXPECT_FLOAT_EQ(BoxY(), kEndY);
    EXPECT_FLOAT_EQ(menu->dailyMissionContainer->AnchoredPosition().x, 25.0f);

    recorder->seen.clear();
    // The menu is already open now. Asking for it again must still restore the compact view and
    // restart the slide, though the switcher has nothing to change.
    menu->SwitchDailyMissionScreen(false);
    RequestMainMenu();
    EXPECT_EQ(recorder->seen, ui_testing::Lines{"request MAIN_MENU"})
        << "no panel changed, so no panel event";
    // Had the repeated request been treated as a change, the main menu itself would now be the
    // previous panel.
    EXPECT_EQ(switcher->previousPanel, TypeOfPanel::GARAGE);
    EXPECT_FLOAT_EQ(BoxY(), kStartY) << "the slide is played again from the start";
    EXPECT_TRUE(menu->basicShown);
    RunFor(0.55f);
    EXPECT_FLOAT_EQ(BoxY(), kEndY);
}

TEST_F(MainMenu, TheCompletionOfTheDailyMissionTicksTheBox) {
    AddDailyMission();
    MainManager::InitializeManagers();
    // Drawn while the game runs, the daily mission is first checked in the next run.
    std::shared_ptr<const Mission> asset = MissionManager::Instance().allMissions[0];
    // The manager is destroyed to play the end of a run. The mission asset survives through the
    // shared pointer taken above.
    engine::DestroyImmediate(&MissionManager::Instance().GetGameObject());
    // The new manager has to hold the asset before InitializeManagers runs, so that the start-up
    // can find the mission drawn in the earlier run.
    MissionManager::Instance().allMissions.push_back(asset);
    MainManager::InitializeManagers();
    RequestMainMenu();
    EXPECT_EQ(Box(), "Ten passengers / Carry Ten passengers / 150 / to do");

    // The single count above zero is 4, which beats the goal of more than 0 passengers, and the
    // check time is the one the mission asks for.
    MissionManager::Instance().CheckMissionsDuringGameTime(true, false, 0, 4, 0, 0, 0, 0,
                                                           Mission::CheckTime::CheckAtEndOfLevel);
    // The balance equals the 150 gold of the reward, which proves the completion apart from
    // anything the menu shows.
    ASSERT_EQ(SaveScore::Instance().Money(), 150) << "the mission was completed";
    // The menu was not requested again, so the tick comes from the completion event and not from a
    // new showing.
    EXPECT_EQ(Box(), "Ten passengers / Carry Ten passengers / 150 / tick");
}

TEST_F(MainMenu, WithoutADailyMissionTheBoxWaitsAtItsStartAndThePanelStillShows) {
    // No mission asset is a daily one, so the menu's check draws nothing. A slide left running from an
    // earlier showing must not carry the box on.
    engine::Tweens::MoveAnchoredPosition(*menu->dailyMissionContainer, {25.0f, kEndY + 100.0f}, 0.5f);
    EventSystem::Instance().Raise(Bus_UI::RequestSwitchPanelEvent(TypeOfPanel::MAIN_MENU, false));
    EXPECT_TRUE(menu->IsVisable());
    EXPECT_EQ(switcher->currentPanel, TypeOfPanel::MAIN_MENU);
    // Twice the length of the slide started above. Left running, that slide would have ended at
    // 140 instead of the start height.
    RunFor(1.0f);
    EXPECT_FLOAT_EQ(BoxY(), kStartY);
    EXPECT_FLOAT_EQ(menu->dailyMissionContainer->AnchoredPosition().x, 25.0f);

    // Moves the box away by hand, so that its return to the start can be put down to the call of
    // Show that follows.
    menu->dailyMissionContainer->SetAnchoredPosition({25.0f, kEndY});
    EXPECT_FALSE(menu->Show()) << "already shown: the panel answers as a plain panel does";
    EXPECT_FLOAT_EQ(BoxY(), kStartY) << "and the box is put back all the same";
}

TEST_F(MainMenu, OnlyTheCompletionOfTheCurrentDailyMissionChangesTheBox) {
    AddDailyMission();
    RequestMainMenu();
    // This is the manager's own mission, not a copy, so the changes below reach the object the
    // menu compares the event with.
    Mission* daily = MissionManager::Instance().CurrentDailyMission();
    ASSERT_NE(daily, nullptr);
    // Completed on purpose of the check: the state alone would tick the box, so the menu also has
    // to compare which mission the event carries.
    Mission other = MissionWith("Other", 999, Mission::Completion::Completed);
    EventSystem::Instance().Raise(MissionCompletionEvent(&other));
    EXPECT_EQ(Box(), "Ten passengers / Carry Ten passengers / 150 / to do") << "another mission";
    // Now the mission is the right one and the state is wrong, the reverse of the case before.
    daily->CompletedState = Mission::Completion::Failed_Mission;
    daily->NameOfMission = "Renamed"; // shows whether the box was filled again
    EventSystem::Instance().Raise(MissionCompletionEvent(daily));
    EXPECT_EQ(Box(), "Ten passengers / Carry Ten passengers / 150 / to do") << "a failure";
}

} // namespace
