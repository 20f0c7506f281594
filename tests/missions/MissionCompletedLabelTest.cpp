/** @file MissionCompletedLabelTest.cpp The completion banner: what it shows, when it is in view, and for
 * whom. */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/EventSystem.h"
#include "core/MissionCompletionEvent.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Tweens.h"
#include "missions/Mission.h"
#include "missions/MissionCompletedLabel.h"
#include "missions/MissionManager.h"
#include "tests/support/EngineTest.h"

namespace {

// Raises mission decisions and follows the banner's text and height frame by frame. The fixture
// builds a canvas with a container, a text and the label, and runs one frame so that the label
// puts the container at its hidden height. Times are counted in frames at 60 a second: a slide
// takes 30, the stay 120. Most tests decide missions directly, while one goes through the mission
// manager to have two completed by a single check.
constexpr float kHidden = -200.0f;
constexpr float kShown = 40.0f;

class Banner : public testing_support::EngineTest {
protected:
    void SetUp() override {
        engine::GameObject* canvas = engine::GameObject::Create("Canvas");
        engine::GameObject* object = engine::GameObject::Create("Mission banner", &canvas->GetTransform());
        container = object->AddComponent<engine::RectTransform>();
        // Values other than zero, so a slide that touched more than the height would be noticed.
        container->GetTransform().SetLocalPosition({12.0f, 0.0f, 3.0f});
        text = object->AddComponent<engine::Text>();
        text->SetText("unchanged");
        label = canvas->AddComponent<MissionCompletedLabel>();
        label->missionCompletedContainer = container;
        label->missionTitle = text;
        label->transitionTime = 0.5f;
        label->timeToStayInScreen = 2.0f;
        label->startY = kHidden;
        label->endY = kShown;
        // The label's fields must be set before this frame, in which it takes up its starting
        // height.
        RunFrames(1);
    }
    static void Decide(Mission& mission, Mission::Completion state) {
        // Set before the event is raised, because the event carries only the mission and listeners
        // read the outcome from it.
        mission.CompletedState = state;
        MissionCompletionEvent decided(&mission);
        Tarnwick::Events::EventSystem::Instance().Raise(decided);
    }
    float Height() const { return container->GetTransform().LocalPosition().y; }

    engine::RectTransform* container = nullptr;
    engine::Text* text = nullptr;
    MissionCompletedLabel* label = nullptr;
};

TEST_F(Banner, ItStartsHiddenAndSlidesInStaysAndSlidesBack) {
    EXPECT_EQ(Height(), kHidden);
    EXPECT_EQ(container->GetTransform().LocalPosition().x, 12.0f);
    EXPECT_EQ(container->GetTransform().LocalPosition().z, 3.0f);

    Mission mission(3);
    mission.NameOfMission = "Night owl";
    Decide(mission, Mission::Completion::Completed);
    EXPECT_EQ(text->GetText(), "Mission Completed:\nNight owl");

    // 60 frames a second: in view after 30 frames (0.5 s), starting back after 150 (2.5 s), hidden after 180.
    RunFrames(29);
    EXPECT_GT(Height(), kHidden);
    EXPECT_LT(Height(), kShown);
    RunFrames(1);
    EXPECT_EQ(Height(), kShown);
    RunFrames(120);
    EXPECT_EQ(Height(), kShown) << "2.5 s after the completion";
    // Frame 151, the first of the slide back. The next 28 lead to 179, still short of the hidden
    // height, and one more ends the slide at 180.
    RunFrames(1);
    EXPECT_LT(Height(), kShown);
    RunFrames(28);
    EXPECT_GT(Height(), kHidden);
    RunFrames(1);
    EXPECT_EQ(Height(), kHidden) << "3 s after the completion";
    EXPECT_EQ(container->GetTransform().LocalPosition().x, 12.0f);
    EXPECT_EQ(engine::Tweens::RunningCount(), 0);
}

TEST_F(Banner, AFailureShowsNothing) {
    Mission mission(3);
    mission.NameOfMission = "Night owl";
    Decide(mission, Mission::Completion::Failed_Mission);
    // Twice the time of a slide, so a banner set off by the failure would be in full view by now.
    RunFor(1.0f);
    EXPECT_EQ(text->GetText(), "unchanged");
    EXPECT_EQ(Height(), kHidden);
    EXPECT_EQ(engine::Tweens::RunningCount(), 0);
}

TEST_F(Banner, TwoMissionsCompletedByOneCheckShowTheLaterName) {
    MissionManager& manager = MissionManager::Instance();
    for (int index : {1, 2}) {
        auto asset = std::make_shared<Mission>(index);
        asset->NameOfMission = index == 1 ? "First stop" : "Second stop";
        asset->CheckThisMissionAtThisTime = Mission::CheckTime::CheckAtEndOfLevel;
        asset->TheMissionGoalsShouldBeMatchedDuringThisDuration = Mission::Duration::Once;
        manager.allMissions.push_back(asset);
    }
    // The record lists mission 1 first, so mission 2 is decided second and its name is the one
    // left standing.
    manager.SetMissionManagerSaveData("0|1=0_0>2=0_0|");
    // Copies read from a record cannot be completed until the manager is initialised.
    manager.Initialize();
    manager.CheckMissionsDuringGameTime(true, false, 0, 0, 0, 0, 0, 0, Mission::CheckTime::CheckAtEndOfLevel);
    EXPECT_EQ(text->GetText(), "Mission Completed:\nSecond stop");
    RunFrames(30);
    EXPECT_EQ(Height(), kShown);
}

TEST_F(Banner, ASecondCompletionStartsOverWhileTheFirstSlideBackKeepsItsTime) {
    Mission first(1);
    first.NameOfMission = "First";
    Mission second(2);
    second.NameOfMission = "Second";
    Decide(first, Mission::Completion::Completed);
    // One second in, the first banner is in the middle of its stay.
    RunFrames(60);
    Decide(second, Mission::Completion::Completed);
    EXPECT_EQ(Height(), kHidden) << "back to the hidden height at once";
    EXPECT_EQ(text->GetText(), "Mission Completed:\nSecond");
    RunFrames(30);
    EXPECT_EQ(Height(), kShown);
    // The first completion's slide back begins 2.5 s after it, in the middle of the second one's stay.
    RunFrames(61);
    EXPECT_LT(Height(), kShown);
    RunFrames(29);
    EXPECT_EQ(Height(), kHidden);
}

TEST_F(Banner, AnInactiveBannerHearsNothingAndTheHiddenHeightIsAWorldHeight) {
    label->GetGameObject().SetActive(false);
    Mission mission(1);
    Decide(mission, Mission::Completion::Completed);
    EXPECT_EQ(text->GetText(), "unchanged");

    engine::GameObject* raised = engine::GameObject::Create("Raised canvas");
    // With the parent at 500, a world height of -200 is a local height of -700, so the two
    // readings cannot be confused.
    raised->GetTransform().SetPosition({0.0f, 500.0f, 0.0f});
    engine::GameObject* object = engine::GameObject::Create("Banner", &raised->GetTransform());
    auto* rect = object->AddComponent<engine::RectTransform>();
    auto* other = raised->AddComponent<MissionCompletedLabel>();
    other->missionCompletedContainer = rect;
    other->startY = kHidden;
    RunFrames(1);
    EXPECT_EQ(rect->GetTransform().Position().y, kHidden);
    EXPECT_EQ(rect->GetTransform().LocalPosition().y, kHidden - 500.0f);
}

} // namespace
