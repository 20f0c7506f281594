/** @file SwitchPopupScriptTest.cpp At most one pop-up at a time, the pause it brings, toggles and scene
 * changes. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/UiFixture.h"

namespace {

using ui_testing::Lines;
using ui_testing::NameOf;

// Plays pop-up requests, toggles, panel switches and scene loads against the pop-up switcher, then
// compares the pop-up on show, the current and previous one, and the recorded pause lines. The
// current pop-up is held for the whole game and outlives a scene, while the previous one belongs
// to each switcher. A test that opens several scenes therefore has to close its pop-up or reckon
// with it in the next scene.
class PopupSwitching : public ui_testing::UiTest {};

TEST_F(PopupSwitching, RequestsTogglesAndPanelSwitches) {
    struct Row {
        const char* name;
        std::vector<std::string> steps;
        std::string shown;
        TypeOfPopup current;
        TypeOfPopup previous;
        Lines events;
    };
    using P = TypeOfPopup;
    // A toggle for the current pop-up returns to the previous one. With RATE_GAME open, SETTINGS
    // replaces it and records RATE_GAME as previous; toggling SETTINGS then swaps the two. If the
    // previous one is NONE, the same toggle closes the pop-up. A change that ends on a pop-up logs
    // "pause on", and one that ends on NONE logs "pause off".
    const std::vector<Row> rows = {
        {"a pop-up pauses the game",
         {"popup SETTINGS"},
         "SETTINGS",
         P::SETTINGS,
         P::NONE,
         {"popup request SETTINGS", "pause on"}},
        {"the pop-up already shown changes nothing",
         {"popup SETTINGS", "popup SETTINGS"},
         "SETTINGS",
         P::SETTINGS,
         P::NONE,
         {"popup request SETTINGS", "pause on", "popup request SETTINGS"}},
        {"a toggle closes the current pop-up and resumes",
         {"popup SETTINGS", "popup SETTINGS toggle"},
         "",
         P::NONE,
         P::SETTINGS,
         {"popup request SETTINGS", "pause on", "popup request SETTINGS toggle", "pause off"}},
        {"a toggle for a pop-up not shown opens it",
         {"popup RATE_GAME toggle"},
         "RATE_GAME",
         P::RATE_GAME,
         P::NONE,
         {"popup request RATE_GAME toggle", "pause on"}},
        // One pause each: the open pop-up is replaced, never closed first.
        {"a pop-up over another replaces it; its toggle returns to the first",
         {"popup RATE_GAME", "popup SETTINGS", "popup SETTINGS toggle"},
         "RATE_GAME",
         P::RATE_GAME,
         P::SETTINGS,
         {"popup request RATE_GAME", "pause on", "popup request SETTINGS", "pause on",
          "popup request SETTINGS toggle", "pause on"}},
        {"NONE with no pop-up open changes nothing",
         {"popup NONE"},
         "",
         P::NONE,
         P::NONE,
         {"popup request NONE"}},
        {"a panel switch closes the open pop-up and resumes",
         {"popup TUTORIAL", "GARAGE"},
         "",
         P::NONE,
         P::TUTORIAL,
         {"popup request TUTORIAL", "pause on", "request GARAGE", "switched GARAGE", "popup request NONE",
          "pause off"}},
        {"a request for the panel shown keeps the pop-up",
         {"popup TUTORIAL", "MAIN_MENU"},
         "TUTORIAL",
         P::TUTORIAL,
         P::NONE,
         {"popup request TUTORIAL", "pause on", "request MAIN_MENU"}},
    };
    FinishTutorial();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Open(kMenu);
        Steps(row.steps);
        EXPECT_EQ(ShownPopups(), row.shown);
        // Read from the class and not from the switcher, because the value is shared by all
        // scenes.
        EXPECT_EQ(NameOf(Bus_UI::SwitchPopupScript::CurrentPopup()), NameOf(row.current));
        EXPECT_EQ(NameOf(popupSwitcher->previousPopup), NameOf(row.previous));
        EXPECT_EQ(recorder->seen, row.events);
        // Without this a pop-up left open would carry over into the next row's scene, whose
        // switcher would then start with it as previous instead of NONE.
        Step("popup NONE");
    }
}

TEST_F(PopupSwitching, ThePopupSwitchedToIsWrittenBackForTheListenersAfterTheSwitcher) {
    FinishTutorial();
    Open(kMenu);
    // Added after the switcher, so it hears the pause raised during the handling first and the
    // request itself last.
    auto* late = engine::GameObject::Create("Late listener")->AddComponent<ui_testing::UiRecorder>();
    Steps({"popup RATE_GAME", "popup SETTINGS", "popup SETTINGS toggle"});
    // The third request was a toggle for SETTINGS. It arrives here as RATE_GAME, the pop-up
    // returned to, and still marked as a toggle.
    EXPECT_EQ(late->seen, (Lines{"pause on", "popup request RATE_GAME", "pause on", "popup request SETTINGS",
                                 "pause on", "popup request RATE_GAME toggle"}));
}

TEST_F(PopupSwitching, TheCurrentPopupOutlivesTheSceneAndTheNewSwitcherStartsFromIt) {
    FinishTutorial();
    Open(kMenu);
    Step("popup SETTINGS");
    // The driving scene's switcher starts with no pop-up; none of its pop-ups was shown, so nothing changes
    // and nothing resumes the game from here (the scene load does that).
    Scenes().Load(kDriving);
    // The new switcher took the pop-up left by the menu scene as its previous one before setting
    // its own current pop-up to NONE.
    EXPECT_EQ(NameOf(popupSwitcher->previousPopup), "SETTINGS");
    EXPECT_EQ(NameOf(Bus_UI::SwitchPopupScript::CurrentPopup()), "NONE");
    EXPECT_EQ(ShownPopups(), "");
    EXPECT_EQ(recorder->seen, (Lines{"popup request SETTINGS", "pause on", "pause off"}));

    // A starting pop-up is shown at set-up, before any component of the scene starts, and pauses.
    drivingStartPopup = TypeOfPopup::NOT_ENOUGH_GOLD;
    recorder->seen.clear();
    // No frame is run yet, so the checks below see the scene after set-up but before its
    // components start.
    Scenes().Load(kDriving);
    EXPECT_EQ(ShownPopups(), "NOT_ENOUGH_GOLD");
    EXPECT_EQ(NameOf(Bus_UI::SwitchPopupScript::CurrentPopup()), "NOT_ENOUGH_GOLD");
    // The first line comes from showing the starting pop-up at set-up, the second from the scene
    // load, which resumes the game afterwards.
    EXPECT_EQ(recorder->seen, (Lines{"pause on", "pause off"}));
    RunFrames(1);
    EXPECT_EQ(ShownPopups(), "") << "the panel switcher's start closes it again";
}

TEST_F(PopupSwitching, APopupWithoutAContainerIsNeverShownAndAPanelWithoutOneIsReported) {
    FinishTutorial();
    Open(kMenu);
    popups[1]->container.Reset();
    Step("popup SETTINGS");
    EXPECT_EQ(ShownPopups(), "");
    // Nothing came on show, so there must be no "pause on"; a pause here would have no pop-up to
    // end it.
    EXPECT_EQ(recorder->seen, (Lines{"popup request SETTINGS"}));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);

    panels[3]->container.Reset();
    Step("GARAGE");
    // The main menu was hidden although the garage had no container to show in its place, so no
    // panel is left.
    EXPECT_EQ(ShownPanels(), "");
    EXPECT_EQ(NameOf(switcher->currentPanel), "GARAGE") << "hiding the main menu was a change";
    // Asks for at least one report, so the test does not depend on how often the switcher looks at
    // the panel.
    EXPECT_GE(log.Count(engine::LogLevel::Error, "has no container"), 1);
}

} // namespace
