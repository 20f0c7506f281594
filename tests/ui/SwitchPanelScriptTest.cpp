/** @file SwitchPanelScriptTest.cpp One panel at a time: requests, toggles, the back key, substitutions,
 * start-up. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/services/FakeQuitService.h"
#include "tests/ui/UiFixture.h"

namespace {

using ui_testing::Lines;
using ui_testing::NameOf;

// Drives the panel switcher in the menu and driving scenes with short text steps such as "GARAGE",
// "GARAGE toggle", "back" and "back event". After the steps a test compares the panels on show,
// the switcher's current and previous panel, and the lines its recorder heard. The tables reopen
// the scene for each row, so no row depends on the one before. The remaining tests cover what
// hangs on state outside the switcher: an unfinished tutorial, the selected level pack, a forced
// starting panel and the order of listeners.
class PanelSwitching : public ui_testing::UiTest {};

// One table row: the steps to play from a freshly opened scene and the state expected after the
// last of them.
struct Row {
    const char* name;
    std::vector<std::string> steps;
    std::string shown;
    TypeOfPanel current;
    TypeOfPanel previous;
    Lines events; // after the scene's start
};

// The panel on show and the recorded one are compared separately because they can differ: asking
// the menu for GAME_SCREEN_WIN leaves nothing on show while the current panel is GAME_SCREEN_WIN.
// The enum values go through NameOf so that a failure prints names.
void Check(const Row& row, const std::string& shown, const Bus_UI::SwitchPanelScript& s,
           const Lines& events) {
    EXPECT_EQ(shown, row.shown);
    EXPECT_EQ(NameOf(s.currentPanel), NameOf(row.current));
    EXPECT_EQ(NameOf(s.previousPanel), NameOf(row.previous));
    EXPECT_EQ(events, row.events);
}

TEST_F(PanelSwitching, RequestsTogglesAndTheBackKeyInTheMenu) {
    using P = TypeOfPanel;
    // The recorder hears the request before the switcher acts on it, so the request line comes
    // first. The switch is announced next, and the request that closes any pop-up follows it.
    const Lines toGarage = {"request GARAGE", "switched GARAGE", "popup request NONE"};
    // A toggle for the current panel swaps current and previous. From MAIN_MENU, "GARAGE" gives
    // GARAGE with MAIN_MENU as previous, and the first toggle gives MAIN_MENU with GARAGE as
    // previous. The second toggle names a panel that is no longer current, so it acts as a plain
    // request and gives GARAGE again.
    const std::vector<Row> rows = {
        {"the panel already shown: nothing happens",
         {"MAIN_MENU"},
         "MAIN_MENU",
         P::MAIN_MENU,
         P::NONE,
         {"request MAIN_MENU"}},
        {"another panel: switched, and any pop-up closed",
         {"GARAGE"},
         "GARAGE",
         P::GARAGE,
         P::MAIN_MENU,
         toGarage},
        {"a toggle for the current panel goes back, a second one forward again",
         {"GARAGE", "GARAGE toggle", "GARAGE toggle"},
         "GARAGE",
         P::GARAGE,
         P::MAIN_MENU,
         {"request GARAGE", "switched GARAGE", "popup request NONE", "request GARAGE toggle",
          "switched MAIN_MENU", "popup request NONE", "request GARAGE toggle", "switched GARAGE",
          "popup request NONE"}},
        {"a toggle for another panel is a plain request",
         {"SHOP toggle"},
         "SHOP",
         P::SHOP,
         P::MAIN_MENU,
         {"request SHOP toggle", "switched SHOP", "popup request NONE"}},
        {"NONE hides the panel shown",
         {"NONE"},
         "",
         P::NONE,
         P::MAIN_MENU,
         {"request NONE", "switched NONE", "popup request NONE"}},
        {"NONE with every panel hidden changes nothing",
         {"NONE", "NONE"},
         "",
         P::NONE,
         P::MAIN_MENU,
         {"request NONE", "switched NONE", "popup request NONE", "request NONE"}},
        {"a panel this scene lacks hides every panel and becomes current",
         {"GAME_SCREEN_WIN"},
         "",
         P::GAME_SCREEN_WIN,
         P::MAIN_MENU,
         {"request GAME_SCREEN_WIN", "switched GAME_SCREEN_WIN", "popup request NONE"}},
        {"back on the main menu asks to quit; back there does nothing",
         {"back", "back"},
         "GO_BACK_SCREEN",
         P::GO_BACK_SCREEN,
         P::MAIN_MENU,
         {"switched GO_BACK_SCREEN", "popup request NONE"}},
        {"back from the garage",
         {"GARAGE", "back"},
         "MAIN_MENU",
         P::MAIN_MENU,
         P::GARAGE,
         {"request GARAGE", "switched GARAGE", "popup request NONE", "switched MAIN_MENU",
          "popup request NONE"}},
        {"back from the shop",
         {"SHOP", "back"},
         "MAIN_MENU",
         P::MAIN_MENU,
         P::SHOP,
         {"request SHOP", "switched SHOP", "popup request NONE", "switched MAIN_MENU", "popup request NONE"}},
        {"back from the level select",
         {"LEVEL_SELECT", "back"},
         "MAIN_MENU",
         P::MAIN_MENU,
         P::LEVEL_SELECT,
         {"request LEVEL_SELECT", "switched LEVEL_SELECT", "popup request NONE", "switched MAIN_MENU",
          "popup request NONE"}},
        {"the back event does what the key does",
         {"GARAGE", "back event"},
         "MAIN_MENU",
         P::MAIN_MENU,
         P::GARAGE,
         {"request GARAGE", "switched GARAGE", "popup request NONE", "switched MAIN_MENU",
          "popup request NONE"}},
        {"back on a panel without a way back does nothing",
         {"CUSTOMIZE_RIDE", "back"},
         "",
         P::CUSTOMIZE_RIDE,
         P::MAIN_MENU,
         {"request CUSTOMIZE_RIDE", "switched CUSTOMIZE_RIDE", "popup request NONE"}},
    };
    // Needed before the first Open: with the tutorial unfinished the menu would show
    // MAIN_MENU_TUTORIAL and the first check in the loop would fail.
    FinishTutorial();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Reopening puts the switcher back to MAIN_MENU with NONE as previous, the state that the
        // rows' expected previous panels count from.
        Open(kMenu);
        EXPECT_EQ(ShownPanels(), "MAIN_MENU");
        Steps(row.steps);
        Check(row, ShownPanels(), *switcher, recorder->seen);
    }
}

TEST_F(PanelSwitching, TheBackKeyInTheDrivingScene) {
    using P = TypeOfPanel;
    // The driving scene starts on GAME_SCREEN_CONTROLS with NONE as previous. Showing the pause
    // panel logs no pause line here; leaving it by the back key adds "pause off", after the switch
    // and the pop-up request.
    const std::vector<Row> rows = {
        // Back on the pause panel goes on driving, as its resume button does.
        {"back on the pause panel resumes the drive",
         {"GAME_SCREEN_PAUSE", "back"},
         "GAME_SCREEN_CONTROLS",
         P::GAME_SCREEN_CONTROLS,
         P::GAME_SCREEN_PAUSE,
         {"request GAME_SCREEN_PAUSE", "switched GAME_SCREEN_PAUSE", "popup request NONE",
          "switched GAME_SCREEN_CONTROLS", "popup request NONE", "pause off"}},
        {"back on the controls does nothing",
         {"back"},
         "GAME_SCREEN_CONTROLS",
         P::GAME_SCREEN_CONTROLS,
         P::NONE,
         {}},
        {"back on the win panel does nothing",
         {"GAME_SCREEN_WIN", "back"},
         "GAME_SCREEN_WIN",
         P::GAME_SCREEN_WIN,
         P::GAME_SCREEN_CONTROLS,
         {"request GAME_SCREEN_WIN", "switched GAME_SCREEN_WIN", "popup request NONE"}},
    };
    FinishTutorial();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Open(kDriving);
        Steps(row.steps);
        Check(row, ShownPanels(), *switcher, recorder->seen);
    }
}

TEST_F(PanelSwitching, ThePanelSwitchedToIsWrittenBackForTheListenersAfterTheSwitcher) {
    FinishTutorial();
    Open(kMenu);
    // Created once the scene is open, so this recorder is called after the switcher, while the
    // fixture's own recorder is called before it.
    engine::GameObject* object = engine::GameObject::Create("Late listener");
    auto* late = object->AddComponent<ui_testing::UiRecorder>();
    Steps({"GARAGE", "GARAGE toggle"});
    // The switcher announces its switch while it is still handling the request, so a later
    // listener hears "switched" first and the request last. By then the request carries the panel
    // really switched to: the toggle for GARAGE arrives as MAIN_MENU, with its toggle flag kept.
    EXPECT_EQ(late->seen, (Lines{"switched GARAGE", "popup request NONE", "request GARAGE",
                                 "switched MAIN_MENU", "popup request NONE", "request MAIN_MENU toggle"}));
}

TEST_F(PanelSwitching, WhileTheTutorialIsUnfinishedTheMenuShowsItsTutorialVariant) {
    MakePacks(1, 2);
    Open(kMenu);
    // At the start the variant is shown but the main menu is recorded, so the back key asks to quit.
    EXPECT_EQ(ShownPanels(), "MAIN_MENU_TUTORIAL");
    EXPECT_EQ(NameOf(switcher->currentPanel), "MAIN_MENU");

    // Leaving and asking for MAIN_MENU again goes through the substitution, and this time the
    // variant is also recorded as the current panel, unlike at the start.
    Steps({"GARAGE", "MAIN_MENU"});
    EXPECT_EQ(ShownPanels(), "MAIN_MENU_TUTORIAL");
    EXPECT_EQ(NameOf(switcher->currentPanel), "MAIN_MENU_TUTORIAL");
    EXPECT_EQ(recorder->seen,
              (Lines{"request GARAGE", "switched GARAGE", "popup request NONE", "request MAIN_MENU",
                     "switched MAIN_MENU_TUTORIAL", "popup request NONE"}));
    // The current panel is now MAIN_MENU_TUTORIAL, for which the back key has no target. The same
    // key pressed straight after opening finds MAIN_MENU and asks to quit, as the last menu steps
    // below show.
    Steps({"back"});
    EXPECT_EQ(ShownPanels(), "MAIN_MENU_TUTORIAL") << "no way back from the variant";

    // The back key leads from the garage to the main menu, and that target is substituted just
    // like a direct request.
    Steps({"GARAGE", "back"});
    EXPECT_EQ(ShownPanels(), "MAIN_MENU_TUTORIAL");

    // A fresh scene records MAIN_MENU again, although the variant is what it shows.
    Open(kMenu);
    Steps({"back"});
    EXPECT_EQ(ShownPanels(), "GO_BACK_SCREEN");

    // The driving scene has no such substitution.
    Open(kDriving);
    // The tutorial is still unfinished here, so an unchanged MAIN_MENU shows that the substitution
    // belongs to the menu scene.
    Steps({"MAIN_MENU"});
    EXPECT_EQ(NameOf(switcher->currentPanel), "MAIN_MENU");
}

TEST_F(PanelSwitching, OpeningTheLevelSelectWithoutAPackSelectsTheFirstPackAfterTheSwitch) {
    MakePacks(2, 2);
    LevelAt(0, 0)->Completed = true;
    Open(kMenu);
    Steps({"LEVEL_SELECT"});
    // The pack is selected after the switch and the pop-up request, so listeners to the selection
    // find the level select already current.
    EXPECT_EQ(recorder->seen, (Lines{"request LEVEL_SELECT", "switched LEVEL_SELECT", "popup request NONE",
                                     "select pack 0", "pack p0"}));
    EXPECT_EQ(GameManager::Instance().CurrentLevelPackIndex(), 0);

    // With a pack selected, no selection.
    GameManager::Instance().SetLevelPack(1);
    // The detour over MAIN_MENU is needed because a request for the panel already shown does
    // nothing. The second visit is then a real switch, and index 1 surviving it proves that pack 0
    // was not selected again.
    Steps({"MAIN_MENU", "LEVEL_SELECT"});
    EXPECT_EQ(GameManager::Instance().CurrentLevelPackIndex(), 1);
}

TEST_F(PanelSwitching, AForcedStartingPanelIsUsedOnceAndForgotten) {
    FinishTutorial();
    // Set before the scene opens, because the switcher takes it up while starting.
    GameManager::Instance().SetForcedStartingPanel(TypeOfPanel::LEVEL_SELECT);
    Open(kMenu);
    EXPECT_EQ(ShownPanels(), "LEVEL_SELECT");
    EXPECT_EQ(NameOf(switcher->currentPanel), "LEVEL_SELECT");
    // The forced panel replaces the switcher's own starting panel, and the manager's copy is reset
    // to NONE. That reset is why the second opening falls back to MAIN_MENU.
    EXPECT_EQ(NameOf(switcher->startingPanel), "LEVEL_SELECT");
    EXPECT_EQ(NameOf(GameManager::Instance().ForcedStartingPanel()), "NONE");
    Open(kMenu);
    EXPECT_EQ(ShownPanels(), "MAIN_MENU");
}

TEST_F(PanelSwitching, TheDrivingSceneOpensTheTutorialWhileItIsUnfinished) {
    MakePacks(1, 2);
    // Loaded directly and run for one frame, since the lines under test come from the start
    // itself, which the other tests leave out of their events.
    Scenes().Load(kDriving);
    RunFrames(1);
    EXPECT_EQ(ShownPanels(), "GAME_SCREEN_CONTROLS");
    EXPECT_EQ(ShownPopups(), "TUTORIAL");
    EXPECT_EQ(Bus_UI::SwitchPopupScript::CurrentPopup(), TypeOfPopup::TUTORIAL);
    const Lines& seen = recorder->seen;
    // Takes the last five lines and so needs at least five recorded. Whatever the load logged
    // earlier is not part of this check.
    const Lines tail(seen.end() - 5, seen.end());
    // The tutorial must be requested after the switch to the controls: that switch sends "popup
    // request NONE", which would close a tutorial opened before it.
    EXPECT_EQ(tail, (Lines{"pause off", "switched GAME_SCREEN_CONTROLS", "popup request NONE",
                           "popup request TUTORIAL", "pause on"}))
        << "the scene-loaded resume comes before the start, so the tutorial's pause holds";

    FinishTutorial();
    Open(kDriving);
    EXPECT_EQ(ShownPopups(), "");
}

TEST_F(PanelSwitching, TheBackKeyWaitsForItsFrameAndASwitchedOffSwitcherHearsNothing) {
    FinishTutorial();
    Open(kMenu);
    Input().PressKey(engine::Key::Back);
    EXPECT_EQ(ShownPanels(), "MAIN_MENU") << "keys count from the next frame";
    RunFrames(3);
    EXPECT_EQ(ShownPanels(), "GO_BACK_SCREEN") << "held over frames, it counts once";
    Input().ReleaseKey(engine::Key::Back);

    // While disabled the switcher must ignore both kinds of event, the panel request and the back
    // event, so the panel stays as it was.
    switcher->SetEnabled(false);
    Steps({"GARAGE", "back event"});
    EXPECT_EQ(ShownPanels(), "GO_BACK_SCREEN");
    switcher->SetEnabled(true);
    // Once enabled again it takes requests as before, going on from the panel it had kept.
    Steps({"GARAGE"});
    EXPECT_EQ(ShownPanels(), "GARAGE");
}

TEST_F(PanelSwitching, QuitEndsTheApplication) {
    FinishTutorial();
    Open(kMenu);
    switcher->Quit();
    // The fake quit service records the request instead of ending the process, so the test can go
    // on and ask it.
    EXPECT_TRUE(GetEngine().Services().quit->QuitRequested());
}

} // namespace
