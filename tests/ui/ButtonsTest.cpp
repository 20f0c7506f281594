/** @file ButtonsTest.cpp The game's buttons: each tap raises its one request with its values, once. */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/ui/ControlFixture.h"
#include "ui/ChangePanelButton.h"
#include "ui/ChangePopupButton.h"
#include "ui/ChangeSceneButton.h"
#include "ui/SelectCameraPositionButton.h"
#include "ui/SelectGarageButton.h"
#include "ui/SelectLevelButton.h"
#include "ui/SelectLevelPackButton.h"
#include "ui/SelectTypeOfCustomizationButton.h"
#include "ui/SetPauseButton.h"
#include "ui/SwitchTutorialButton.h"

namespace {

using engine::GameObject;
using ui_testing::Lines;

// Each test puts button components on controls of the fixture's canvas, taps them through pointer
// input and compares the lines the recorder wrote for the events raised. The first walks a table
// with one row per kind of button; the others cover several buttons on one control, listening
// while switched off or given another control, a missing control, and a copy made from a template.
// The recorder keeps adding to one list for the whole test, so it is cleared wherever the lines of
// earlier taps would spoil a later comparison.
class ButtonTest : public ui_testing::ControlTest {};

TEST_F(ButtonTest, EachButtonRaisesItsOneRequestWithItsValues) {
    struct Row {
        const char* name;
        // The component is added to a control that is already active, so its fields are filled in
        // after it has come to life. A row passes because the values are read at the tap, not at
        // activation.
        std::function<void(GameObject&)> make;
        // Written in the recorder's format: panels and pop-ups by name, the other enums by their
        // integer value.
        std::string expected;
    };
    // Every selection row sets exactly one of its two flags, so that swapped flags show.
    const std::vector<Row> rows = {
        {"panel",
         [](GameObject& o) {
             auto* b = o.AddComponent<Bus_UI::ChangePanelButton>();
             b->thePanelToGoTo = TypeOfPanel::GARAGE;
             b->toggle = true;
         },
         "panel GARAGE toggle"},
        {"pop-up",
         [](GameObject& o) {
             o.AddComponent<Bus_UI::ChangePopupButton>()->thePopupToShow = TypeOfPopup::SETTINGS;
         },
         "popup SETTINGS"},
        {"scene",
         [](GameObject& o) {
             o.AddComponent<Bus_UI::ChangeSceneButton>()->theSceneToGoTo = TypeOfScene::GAME;
         },
         "scene 2"},
        {"level",
         [](GameObject& o) {
             // The index flags come first, then the two destinations: index 3 with stopAtEnd gives
             // "3 stop", PREVIOUS_SCENE is printed as 4, and the panel goes by its name.
             auto* b = o.AddComponent<Bus_UI::SelectLevelButton>();
             b->index = 3;
             b->stopAtEnd = true;
             b->goToSceneAfterSelect = TypeOfScene::PREVIOUS_SCENE;
             b->goToPanelAfterSelect = TypeOfPanel::LEVEL_SELECT;
         },
         "level 3 stop scene 4 panel LEVEL_SELECT"},
        {"pack",
         [](GameObject& o) {
             // The null mark is written ahead of the index, and the index is still reported, so -1
             // with addToCurrentIndex reads "null -1 add".
             auto* b = o.AddComponent<Bus_UI::SelectLevelPackButton>();
             b->isNull = true;
             b->index = -1;
             b->addToCurrentIndex = true;
         },
         "pack null -1 add"},
        {"garage",
         [](GameObject& o) {
             auto* b = o.AddComponent<Bus_UI::SelectGarageButton>();
             b->index = 2;
             b->stopAtEnd = true;
         },
         "garage 2 stop"},
        {"camera",
         [](GameObject& o) {
             auto* b = o.AddComponent<Bus_UI::SelectCameraPositionButton>();
             b->index = -1;
             b->addToCurrentIndex = true;
         },
         "camera -1 add"},
        {"tutorial",
         [](GameObject& o) {
             auto* b = o.AddComponent<Bus_UI::SwitchTutorialButton>();
             b->index = 2;
             b->addToCurrentIndex = true;
         },
         "tutorial 2 add"},
        {"customization",
         [](GameObject& o) {
             o.AddComponent<Bus_UI::SelectTypeOfCustomizationButton>()->theTypeOfCustomizationToSelect =
                 TypeOfCustomization::Paint;
         },
         "customization 3"},
        {"pause",
         [](GameObject& o) {
             o.AddComponent<Bus_UI::SetPauseButton>()->setPauseToThisActivity = SetToActivity::Toggle;
         },
         "pause 2"},
    };
    // The controls of earlier rows stay on the canvas. Control stacks them without overlap, so a
    // tap reaches the control of its own row.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        GameObject* control = Control(row.name);
        row.make(*control);
        recorder->seen.clear();
        Tap(*control);
        EXPECT_EQ(recorder->seen, Lines{row.expected});
        // The list is not cleared between the taps, so a size of 2 means one line from each. A
        // listener that dropped out after its first click would leave 1.
        Tap(*control);
        EXPECT_EQ(recorder->seen.size(), 2u) << "one request per tap";
    }
}

TEST_F(ButtonTest, ButtonsOnOneControlEachAnswerTheTapInTheOrderTheyCameToLife) {
    GameObject* control = Control("pause and panel");
    control->AddComponent<Bus_UI::SetPauseButton>()->setPauseToThisActivity = SetToActivity::Active;
    control->AddComponent<Bus_UI::ChangePanelButton>()->thePanelToGoTo = TypeOfPanel::GAME_SCREEN_PAUSE;
    // The control covers 10..170 × 10..70 units, 20..340 × 20..140 pixels: this point is on it only scaled.
    TapAt({330, 130});
    // The order of the lines is checked too: SetPauseButton was added first and so came to life
    // first.
    EXPECT_EQ(recorder->seen, (Lines{"pause 0", "panel GAME_SCREEN_PAUSE"}));
}

TEST_F(ButtonTest, AButtonListensOnlyWhileActiveAndToTheControlItWasGiven) {
    GameObject* own = Control("own");
    GameObject* given = Control("given");
    auto* button = own->AddComponent<Bus_UI::ChangePopupButton>();
    button->thePopupToShow = TypeOfPopup::RATE_GAME;

    // Switched off and on again, it listens once, not twice.
    button->SetEnabled(false);
    Tap(*own);
    EXPECT_TRUE(recorder->seen.empty());
    button->SetEnabled(true);
    Tap(*own);
    EXPECT_EQ(recorder->seen, (Lines{"popup RATE_GAME"}));

    // Another control, given while active, is taken at the next activation; the old one is let go.
    button->theButton = given->GetComponent<engine::Button>();
    // When it is switched off, theButton already names the new control. The listener must
    // therefore be taken off the control it was put on, which the count of 0 on the old one
    // checks.
    button->SetEnabled(false);
    button->SetEnabled(true);
    recorder->seen.clear();
    // Both controls are tapped and one line is expected. The line does not tell which control
    // answered; the listener count that follows does.
    Tap(*own);
    Tap(*given);
    EXPECT_EQ(recorder->seen, (Lines{"popup RATE_GAME"}));
    EXPECT_EQ(own->GetComponent<engine::Button>()->ClickListenerCount(), 0);

    // A button destroyed with its control still listening leaves nothing behind to call.
    engine::DestroyImmediate(button);
    recorder->seen.clear();
    Tap(*given);
    EXPECT_TRUE(recorder->seen.empty());
    EXPECT_EQ(given->GetComponent<engine::Button>()->ClickListenerCount(), 0);
}

TEST_F(ButtonTest, AButtonWithoutAControlIsReported) {
    GameObject* bare = GameObject::Create("bare", &canvas->GetTransform());
    // No frame is run before the log is read, so the error has to be reported while the component
    // is being added.
    bare->AddComponent<Bus_UI::SetPauseButton>();
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "has no engine button"), 1);
}

TEST_F(ButtonTest, ACopyOfAButtonListensToItsOwnCopyOfTheControl) {
    GameObject* original = GetWorld().CreateTemplate("Level Button");
    original->AddComponent<engine::RectTransform>()->SetSizeDelta({100, 100});
    original->AddComponent<engine::Image>();
    auto* control = original->AddComponent<engine::Button>();
    auto* button = original->AddComponent<Bus_UI::SelectLevelButton>();
    // The original points at its own control. The copy's reference has to be redirected to the
    // copied control, or a tap on the copy would go unanswered.
    button->theButton = control;
    button->index = 7;

    GameObject* copy = GetWorld().Instantiate(*original, &canvas->GetTransform());
    auto* copied = copy->GetComponent<Bus_UI::SelectLevelButton>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->theButton.Get(), copy->GetComponent<engine::Button>());
    EXPECT_EQ(control->ClickListenerCount(), 0) << "a template never listens";
    Tap(*copy);
    // The index 7 came along with the copy; scene 0 and panel NONE are the values of the two
    // fields left unset.
    EXPECT_EQ(recorder->seen, (Lines{"level 7 scene 0 panel NONE"}));
}

} // namespace
