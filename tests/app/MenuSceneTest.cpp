/** @file MenuSceneTest.cpp The menu and loading scenes built from the shipped content: where the menu opens,
 * the way to a level and through the loading screen, packs, the garage, settings, leaving, the tutorial,
 * layout. */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/AccessScreen.h"
#include "app/AdTestScreen.h"
#include "app/ContentLoader.h"
#include "app/LoadingScene.h"
#include "app/MenuScene.h"
#include "app/UiKit.h"
#include "app/art/ShowroomArt.h"
#include "core/Constants.h"
#include "core/EventSystem.h"
#include "core/RequestSwitchPopUpEvent.h"
#include "customization/CustomizationManager.h"
#include "customization/GaragePanel.h"
#include "engine/media/Camera.h"
#include "engine/physics/CarController.h"
#include "engine/runtime/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/services/FakeQuitService.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiHitTest.h"
#include "engine/ui/UiPointerInput.h"
#include "flow/GameManager.h"
#include "flow/SaveScore.h"
#include "level/Level.h"
#include "level/LevelPack.h"
#include "missions/Mission.h"
#include "missions/MissionManager.h"
#include "services/AnalyticsClient.h"
#include "services/MainManager.h"
#include "services/ServiceSettings.h"
#include "services/StoreButtons.h"
#include "tests/app/ScreenTextFit.h"
#include "tests/app/ShippedContent.h"
#include "tests/support/EngineTest.h"
#include "ui/BlinkingButton.h"
#include "ui/SwitchPanelScriptGame.h"
#include "ui/SwitchPanelScriptMenu.h"
#include "ui/SwitchPopupScript.h"

namespace menu_testing {

using engine::GameObject;

using app_testing::ContentDirectory;

// What the start-up scene does with the content before it starts the managers: its assets into them.
inline void FillManagers(const ContentSet& content) {
    // The pack list is replaced whole by assignment, so unlike the bus and driver lists below it
    // needs no clearing first.
    GameManager::Instance().allLevelPacks = content.levelPacks;
    CustomizationManager& customization = CustomizationManager::Instance();
    // Both lists are emptied because the loops below append to them. The manager is reached
    // through Instance(), so whatever it held before would otherwise stay in front and shift the
    // index of each bus and driver.
    customization.carData.clear();
    customization.drivers.clear();
    customization.carDataLength = customization.driverLength = -5;
    for (const ContentSet::BusData& bus : content.buses) {
        customization.carData.push_back(bus.asset);
    }
    for (const ContentSet::DriverData& driver : content.drivers) {
        customization.drivers.push_back(driver.asset);
    }
    // assign() drops the former missions and copies in the content's, so filling twice does not
    // double them.
    MissionManager::Instance().allMissions.assign(content.missions.begin(), content.missions.end());
}

// Level progress records (pack index # level index # per pack
// "<i>:<unlocked>|<level>=<unlocked>_<done>_<score>"). The tutorial level completed, the next open; the
// second pack locked, as the content ships it.
inline const std::string kTutorialDone =
    "0#0#0:1|0=1_1_900|1=1_0_0|2=0_0_0|3=0_0_0|4=0_0_0#1:0|0=1_0_0|1=0_0_0|2=0_0_0|3=0_0_0|4=0_0_0";

// The four scenes as the game registers them, with the menu and the loading screen built from the shipped
// content. The driving scene holds only its panel switcher and loads slowly enough for the loading screen's
// dots to show.
class MenuSceneTest : public testing_support::EngineTest {
protected:
    // Scene numbers as SetUp registers them; number 0 is an empty start-up scene. A test that asks
    // IsLoaded() or Load() for one of these relies on the registration using the same constant.
    static constexpr int kMenu = 1;
    static constexpr int kDriving = 2;
    static constexpr int kLoading = 3;
    // Handed to the driving scene's registration as its load length. The tests that wait for the
    // tap prompt allow three times this, 360 frames, before they give up.
    static constexpr int kDrivingLoadFrames = 120;

    // Loads and checks the content, builds its assets, then registers the scenes. Both loader
    // steps must succeed before a menu can be built from Content(), so either failure ends the
    // set-up at once, and a fatal failure here keeps the test body from running.
    void SetUp() override {
        ASSERT_TRUE(loader.LoadAndValidate(ContentDirectory()));
        ASSERT_TRUE(loader.Build());
        Scenes().Register(0, "start-up", [](engine::Scene&) {});
        // The builder captures the fixture and asks the loader for its content when the scene is
        // loaded, not now. The loader therefore has to stay built for as long as a test may load
        // the menu, including the tests that load it a second time.
        Scenes().Register(kMenu, "menu",
                          [this](engine::Scene&) { kestrova::BuildMenuScene(loader.Content()); });
        Scenes().Register(
            kDriving, "driving",
            [](engine::Scene&) {
                // The panel switcher is the one object this scene holds. Its name, "Driving
                // Switchers", is what a test looks for to tell that the driving scene has really
                // been built.
                auto* switcher =
                    GameObject::Create("Driving Switchers")->AddComponent<Bus_UI::SwitchPanelScriptGame>();
                switcher->startingPanel = TypeOfPanel::GAME_SCREEN_CONTROLS;
            },
            kDrivingLoadFrames);
        Scenes().Register(kLoading, "loading", [](engine::Scene&) { kestrova::BuildLoadingScene(); });
    }

    // Makes a logged error a failure of the test that caused it, even when the test's own
    // expectations all held. A new test that provokes an error on purpose will fail here.
    void TearDown() override {
        for (const std::string& line : log.Lines(engine::LogLevel::Error)) {
            ADD_FAILURE() << "logged: " << line;
        }
    }

    // Refers into the fixture's loader and copies nothing, so assets compared by pointer, as
    // LevelAt() does, are the very ones FillManagers() handed over.
    const ContentSet& Content() const { return loader.Content(); }

    // A start over the given level record ("" for a first start), then the menu's first frame.
    void Open(const std::string& record, TypeOfPanel forced = TypeOfPanel::NONE) {
        // This comes first because the garage record written below is asked of the
        // CustomizationManager, which needs its buses and drivers to describe them.
        FillManagers(Content());
        // With an empty record no preference is written at all, and the managers start as on a
        // device that has never run the game.
        if (!record.empty()) {
            // What an earlier run left: its settings and its garage as a first start makes them.
            Preferences().SetInt("AmountOfLogins", 1);
            Preferences().SetString("CustomizationSaveData",
                                    CustomizationManager::Instance().GetCustomizationsSaveString());
            Preferences().SetInt("MusicVolume", 1);
            Preferences().SetInt("SoundVolume", 1);
            Preferences().SetInt("QualityIndex", 1);
            Preferences().SetInt("AskForRating", 1);
            Preferences().SetString("LevelSaveData", record);
        }
        // The order matters: the saved values are in the preferences before the managers start,
        // the forced panel is set after they have started, and the menu loads last, since opening
        // it uses the forced panel up.
        MainManager::InitializeManagers();
        GameManager::Instance().SetForcedStartingPanel(forced);
        Scenes().Load(kMenu);
        RunFrames(1);
    }

    // Tests treat a null result as "not on screen": hidden buttons, labels and pages are checked
    // by expecting nullptr here. To inspect a hidden child, go through its parent's Transform
    // instead, as the level button test does with "Lock" and "Done".
    GameObject* Find(const std::string& name) const { return engine::World::Current().Find(name); }

    // Clicks the shown button of that name; false when it took no click.
    bool Press(const std::string& name) {
        // A missing object or one without a Button adds a failure of its own, as the test named
        // the wrong thing. A button that is there but refuses the click just returns false, so
        // that a test can expect the refusal, as with a locked level.
        GameObject* object = Find(name);
        if (object == nullptr) {
            ADD_FAILURE() << "no button \"" << name << "\" on screen";
            return false;
        }
        engine::Button* button = object->GetComponent<engine::Button>();
        if (button == nullptr) {
            ADD_FAILURE() << "\"" << name << "\" is not a button";
            return false;
        }
        return button->Click();
    }

    // The words of a shown label, or of a shown button's caption.
    std::string TextOf(const std::string& name) const {
        // A Text on the object itself wins; otherwise the caption UiKit finds for it is used. The
        // two fallback strings are returned rather than failing here, so a comparison that goes
        // wrong prints which case it met.
        GameObject* object = Find(name);
        if (object == nullptr) {
            return "<not shown>";
        }
        if (const auto* text = object->GetComponent<engine::Text>()) {
            return text->GetText();
        }
        const engine::Text* caption = kestrova::UiKit::Caption(*object);
        return caption != nullptr ? caption->GetText() : "<no text>";
    }

    // The key is held for one frame and released for another, so that the next call is a fresh
    // press and not the same key still held. Tests call this several times in one walk.
    void PressBackKey() {
        Input().PressKey(engine::Key::Back);
        RunFrames(1);
        Input().ReleaseKey(engine::Key::Back);
        RunFrames(1);
    }

    // The shown panels and pop-ups of the menu, by object name.
    std::string ShownPanels() const {
        // Joins the names of the visible panels with commas, in the switcher's own order. A test
        // that compares the result with a single name therefore also checks that no second panel
        // is showing: two of them would read "Main Menu Panel,Garage Panel". Without a switcher
        // the result is empty.
        std::string shown;
        if (auto* switcher = engine::World::Current().FindObjectOfType<Bus_UI::SwitchPanelScriptMenu>()) {
            for (const auto& panel : switcher->allPanels) {
                if (panel.Get() != nullptr && panel->IsVisable()) {
                    shown += (shown.empty() ? "" : ",") + panel->GetGameObject().Name();
                }
            }
        }
        return shown;
    }
    std::string ShownPopups() const {
        // Works as ShownPanels() does, over the pop-up switcher's list. An empty string means that
        // no pop-up is open.
        std::string shown;
        if (auto* switcher = engine::World::Current().FindObjectOfType<Bus_UI::SwitchPopupScript>()) {
            for (const auto& popup : switcher->allPopups) {
                if (popup.Get() != nullptr && popup->IsVisable()) {
                    shown += (shown.empty() ? "" : ",") + popup->GetGameObject().Name();
                }
            }
        }
        return shown;
    }

    // Runs frames until the loading screen's tap prompt is up, writing down each new text of "Loading Text".
    std::vector<std::string> WaitForTapPrompt(int maxFrames) {
        // Consecutive equal texts are kept once, so frames reading "Loading", "Loading",
        // "Loading." give two entries. The prompt is looked for before each frame, so nothing is
        // recorded if it is already up. Running out of frames is not reported here; the caller
        // notices when its next press on the loading screen's button is refused.
        std::vector<std::string> texts;
        for (int frame = 0; frame < maxFrames; ++frame) {
            // The button object is there from the start of the loading screen; what changes when
            // the next scene is ready is that its Button component becomes enabled. Finding the
            // object alone would end the wait too early.
            if (GameObject* button = Find("Loading Screen Button");
                button != nullptr && button->GetComponent<engine::Button>()->Enabled()) {
                break;
            }
            RunFrames(1);
            const std::string now = TextOf("Loading Text");
            if (texts.empty() || texts.back() != now) {
                texts.push_back(now);
            }
        }
        return texts;
    }

    // Both indices count from 0 while the buttons on screen count from 1, so LevelAt(0, 1) is the
    // level behind "Level 2" of the first pack. Neither index is checked against the content.
    Level* LevelAt(int pack, int level) const {
        return Content()
            .levelPacks[static_cast<std::size_t>(pack)]
            ->LevelsOfThisPack()[static_cast<std::size_t>(level)]
            .Get();
    }

    // Owns the content that the managers and the menu builder are given. Each test has its own
    // fixture object and so its own loader.
    ContentLoader loader;
};

} // namespace menu_testing

namespace {

using engine::GameObject;
using menu_testing::kTutorialDone;
using menu_testing::MenuSceneTest;

// --- Where the menu opens ---------------------------------------------------------------------------------

struct OpeningRow {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores, and has to differ from row to row.
    const char* name;
    // The level record for Open(); an empty one stands for a first start.
    std::string record;
    // A panel to open whatever the save says, or NONE to leave the choice to the save.
    TypeOfPanel forced;
    std::string panel;
    // A button found only on the expected panel, paired with one that must not be found, so that a
    // panel which is marked visible without its contents being shown still fails.
    std::string shownButton;
    std::string hiddenButton;
};

// Joins the menu fixture with a row of the table, so that each row runs with a fresh set-up and
// its own start over the save.
class MenuOpening : public MenuSceneTest, public ::testing::WithParamInterface<OpeningRow> {};

// Opens the menu once for the row and checks the panel, its buttons and the state left in the
// GameManager: the forced panel has been used up, no pop-up is open and the game is not paused.
TEST_P(MenuOpening, OpensOnThePanelTheSaveCallsFor) {
    const OpeningRow& row = GetParam();
    Open(row.record, row.forced);
    EXPECT_EQ(ShownPanels(), row.panel);
    EXPECT_EQ(ShownPopups(), "");
    EXPECT_NE(Find(row.shownButton), nullptr);
    EXPECT_EQ(Find(row.hiddenButton), nullptr);
    EXPECT_EQ(GameManager::Instance().ForcedStartingPanel(), TypeOfPanel::NONE)
        << "forced for one opening only";
    EXPECT_FALSE(GameManager::Instance().Pause());
}

// The second and third rows share one save and differ only in the forced panel, which shows that
// LEVEL_SELECT overrules the main menu this save would open on.
INSTANTIATE_TEST_SUITE_P(
    Saves, MenuOpening,
    ::testing::Values(OpeningRow{"FirstStartOpensTheTutorialScreen", "", TypeOfPanel::NONE,
                                 "Tutorial Menu Panel", "Start Tutorial", "Play"},
                      OpeningRow{"CompletedTutorialOpensTheMainMenu", kTutorialDone, TypeOfPanel::NONE,
                                 "Main Menu Panel", "Play", "Start Tutorial"},
                      OpeningRow{"AForcedPanelWins", kTutorialDone, TypeOfPanel::LEVEL_SELECT,
                                 "Level Select Panel", "Level 1", "Play"}),
    [](const ::testing::TestParamInfo<OpeningRow>& row) { return std::string(row.param.name); });

TEST_F(MenuSceneTest, TheMainMenuShowsTheDaysMissionRisingIntoView) {
    // The date is fixed before the managers start, so that the mission of the day does not depend
    // on the day the test runs.
    ASSERT_TRUE(Clock().Set(2025, 3, 10, 9));
    Open(kTutorialDone);
    // One second is enough for the box to finish its rise; the position expected below is where it
    // comes to rest, and a check made during the movement would see another height.
    RunFor(1.0f);
    const Mission* daily = MissionManager::Instance().CurrentDailyMission();
    ASSERT_NE(daily, nullptr) << "the content has daily missions";
    EXPECT_EQ(TextOf("Mission Title"), daily->NameOfMission);
    EXPECT_EQ(TextOf("Reward Gold"), std::to_string(daily->MissionRewardInGold()));
    EXPECT_EQ(Find("Mission Description"), nullptr) << "the compact view opens";
    const auto* box = Find("Daily Mission")->GetComponent<engine::RectTransform>();
    EXPECT_FLOAT_EQ(box->AnchoredPosition().y, 330.0f);

    // The button switches from the compact view to the detailed one: the description appears and
    // the reward goes. Pressing it again switches back, which the word-fitting test relies on.
    ASSERT_TRUE(Press("Mission Details"));
    EXPECT_EQ(TextOf("Mission Description"), daily->MissionDescription);
    EXPECT_EQ(Find("Mission Reward"), nullptr);
}

// --- To a level and through the loading screen ------------------------------------------------------------

TEST_F(MenuSceneTest, PlayThenAnOpenLevelDrivesThroughTheLoadingScreen) {
    // In this record the second level reads 1_0_0, unlocked but not yet done, which is why "Level
    // 2" takes the tap below.
    Open(kTutorialDone);
    ASSERT_TRUE(Press("Play"));
    EXPECT_EQ(ShownPanels(), "Level Select Panel");
    EXPECT_EQ(TextOf("Pack Name"), "Old Town");

    ASSERT_TRUE(Press("Level 2"));
    RunFrames(1); // the loading screen arrives at the end of the frame
    ASSERT_TRUE(Scenes().IsLoaded(kLoading));
    EXPECT_TRUE(Scenes().IsLoaded(kMenu)) << "laid over the menu";
    EXPECT_TRUE(GameManager::Instance().Pause());
    EXPECT_EQ(TextOf("Loading Text"), "Loading");
    EXPECT_FALSE(Press("Loading Screen Button")) << "no tap before the next scene is ready";

    // Wherever the player taps, the loading screen takes it, not the menu under it.
    ASSERT_TRUE(engine::Screen::SetSize(kestrova::kReferenceResolution));
    const engine::Vector2 screen = engine::Screen::Size();
    // The menu is still loaded under the loading screen, so its button can be found and its centre
    // measured. That spot, a corner and the middle of the screen are then tried, and each has to
    // hit the loading screen's own button.
    const engine::Vector2 levelButton = engine::UiPointerInput::ScreenCentreOf(*Find("Level 2"));
    for (const engine::Vector2 point : {levelButton, engine::Vector2{5.0f, 5.0f}, screen * 0.5f}) {
        const engine::UiHitTest::Hit hit = engine::UiHitTest::Find(screen, point);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit.canvas->SortingOrder(), kestrova::kLoadingScreenSortingOrder);
        EXPECT_EQ(&hit.graphic->GetGameObject(), Find("Loading Screen Button"));
    }

    // The first text recorded is the plain "Loading"; the dots follow one at a time, so entries 1
    // and 2 carry one and two dots. The size is asserted first because those entries are read by
    // index.
    const std::vector<std::string> texts = WaitForTapPrompt(3 * kDrivingLoadFrames);
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts[1], "Loading.");
    EXPECT_EQ(texts[2], "Loading..");
    // The two labels change places by their Text components being switched on and off. Both
    // objects stay on the screen, so finding them proves nothing and Enabled() is what has to be
    // asked.
    EXPECT_TRUE(Find("Tap Text")->GetComponent<engine::Text>()->Enabled());
    EXPECT_FALSE(Find("Loading Text")->GetComponent<engine::Text>()->Enabled());
    EXPECT_FALSE(Scenes().IsLoaded(kDriving)) << "held until the tap";

    // The same press that was refused while the scene was loading is now taken. One frame later
    // the driving scene replaces both the menu and the loading screen.
    ASSERT_TRUE(Press("Loading Screen Button"));
    RunFrames(1);
    EXPECT_TRUE(Scenes().IsLoaded(kDriving));
    EXPECT_FALSE(Scenes().IsLoaded(kMenu));
    EXPECT_FALSE(Scenes().IsLoaded(kLoading));
    EXPECT_NE(Find("Driving Switchers"), nullptr);
    EXPECT_EQ(GameManager::Instance().CurrentLevel(), LevelAt(0, 1));
    EXPECT_EQ(GameManager::Instance().CurrentScene(), TypeOfScene::GAME);
    EXPECT_FALSE(GameManager::Instance().Pause());
}

TEST_F(MenuSceneTest, LevelButtonsShowProgressAndLockedOnesTakeNoTap) {
    // Unlike the shared record, this one has the second level done with a score of 450 and the
    // third open but not done. The fourth and fifth stay locked.
    Open("0#0#0:1|0=1_1_900|1=1_1_450|2=1_0_0|3=0_0_0|4=0_0_0");
    ASSERT_TRUE(Press("Play"));
    struct Row {
        std::string button;
        std::string name;
        bool locked;
        bool done;
        std::string score;
    };
    // The rows follow the record above, field by field. Level 2 is saved as 1_1_450: open, so not
    // locked, done, with the score 450. Level 3 is 1_0_0, open without a score, and level 4 is
    // 0_0_0, locked.
    const std::vector<Row> rows = {
        {"Level 1", "First day", false, true, "Best: 900"},
        {"Level 2", "Market morning", false, true, "Best: 450"},
        {"Level 3", "School run", false, false, ""},
        {"Level 4", "Over the rails", true, false, ""},
        {"Level 5", "Evening loop", true, false, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.button);
        GameObject* button = Find(row.button);
        ASSERT_NE(button, nullptr);
        // The children are looked up from the button's Transform, which gives "Lock" and "Done"
        // back even while they are inactive. That is what allows ActiveSelf() to be compared with
        // either value.
        const engine::Transform& face = button->GetTransform();
        // Dropping the first six characters, the word "Level" and the space, leaves the number:
        // "Level 3" becomes "3".
        EXPECT_EQ(kestrova::UiKit::Caption(*button)->GetText(), row.button.substr(6));
        EXPECT_EQ(face.Find("Name")->GetGameObject().GetComponent<engine::Text>()->GetText(), row.name);
        EXPECT_EQ(face.Find("Lock")->GetGameObject().ActiveSelf(), row.locked);
        EXPECT_EQ(face.Find("Done")->GetGameObject().ActiveSelf(), row.done);
        EXPECT_EQ(face.Find("Score")->GetGameObject().GetComponent<engine::Text>()->GetText(), row.score);
        EXPECT_EQ(button->GetComponent<engine::Button>()->Interactable(), !row.locked);
    }
    EXPECT_EQ(Find("Level 6"), nullptr) << "one button per level of the largest pack";

    EXPECT_FALSE(Press("Level 4"));
    // An open level brings the loading screen up within one frame, so two frames without it show
    // that the tap on the locked one started nothing.
    RunFrames(2);
    EXPECT_FALSE(Scenes().IsLoaded(kLoading));
    EXPECT_EQ(ShownPanels(), "Level Select Panel");
    EXPECT_EQ(GameManager::Instance().CurrentLevel(), LevelAt(0, 0))
        << "the locked level was not even selected";
}

TEST_F(MenuSceneTest, PackButtonsBrowseThePacksAndStopAtTheEnds) {
    Open(kTutorialDone);
    ASSERT_TRUE(Press("Play"));
    struct Row {
        std::string press;
        int pack;
        bool locked;
    };
    // With two packs, index 1 is the last. The repeated rows press on at either end: the press is
    // still taken, but the index stays at 1 or 0 instead of running past the list or round to the
    // other side.
    const std::vector<Row> rows = {
        {"Next Pack", 1, true},
        {"Next Pack", 1, true},
        {"Previous Pack", 0, false},
        {"Previous Pack", 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.press + " to pack " + std::to_string(row.pack));
        ASSERT_TRUE(Press(row.press));
        const ContentSet::PackData& pack = Content().packs[static_cast<std::size_t>(row.pack)];
        EXPECT_EQ(GameManager::Instance().CurrentLevelPackIndex(), row.pack);
        EXPECT_EQ(TextOf("Pack Name"), pack.name);
        EXPECT_EQ(Find("Pack Band")->GetComponent<engine::Image>()->GetColor(), pack.color);
        EXPECT_EQ(Find("Pack Locked") != nullptr, row.locked);
        EXPECT_EQ(Find("Level 1") != nullptr, !row.locked) << "a locked pack's levels are out of reach";
    }
}

// --- Garage -----------------------------------------------------------------------------------------------

TEST_F(MenuSceneTest, TheGarageBuysABusWithEnoughGoldAndSaysSoWithout) {
    Open(kTutorialDone);
    SaveScore::Instance().SetAskForRating(false);
    // This test needs the second bus to cost more than 1000 and no more than 5000. If its price in
    // the content leaves that range, either the refusal here or the purchase further down no
    // longer happens.
    SaveScore::Instance().SetMoney(1000);
    CustomizationManager& manager = CustomizationManager::Instance();
    ASSERT_TRUE(Press("Garage"));
    EXPECT_EQ(ShownPanels(), "Garage Panel");
    auto* garage = GetWorld().FindObjectOfType<Bus_UI::GaragePanel>();
    ASSERT_NE(garage->theCar.Get(), nullptr) << "the current bus stands in the showroom";
    EXPECT_EQ(garage->theCar->GetTransform().Parent(), &Find("Bus Stand")->GetTransform());
    EXPECT_NE(garage->theDriver.Get(), nullptr);
    EXPECT_NE(Find("Garage Select"), nullptr) << "the first bus is owned";
    EXPECT_EQ(Find("Buy"), nullptr);

    // The garage opens on the first bus, which is owned and so offers "Garage Select". The second
    // is not, and the price and "Buy" take that button's place.
    ASSERT_TRUE(Press("Garage Next"));
    ASSERT_EQ(manager.SelectedCar(), 1);
    EXPECT_EQ(TextOf("Price Text"), "Unlock for: " + std::to_string(Content().buses[1].asset->CarCost()));
    EXPECT_EQ(Find("Garage Select"), nullptr);
    ASSERT_TRUE(Press("Buy"));
    EXPECT_EQ(ShownPopups(), "Not Enough Gold Popup");
    // A refused purchase must leave both sides as they were: the gold untouched and the bus still
    // locked.
    EXPECT_EQ(SaveScore::Instance().Money(), 1000);
    EXPECT_FALSE(manager.CarData()[1]->Unlocked);
    ASSERT_TRUE(Press("Not Enough Gold OK"));
    EXPECT_EQ(ShownPopups(), "");

    SaveScore::Instance().SetMoney(5000);
    // No frame is run between setting the money and reading the label, so the label has to follow
    // the change at once rather than on the next update.
    EXPECT_EQ(TextOf("Gold"), "5000");
    ASSERT_TRUE(Press("Buy"));
    const int left = 5000 - Content().buses[1].asset->CarCost();
    EXPECT_TRUE(manager.CarData()[1]->Unlocked);
    EXPECT_EQ(SaveScore::Instance().Money(), left);
    EXPECT_EQ(TextOf("Gold"), std::to_string(left));
    EXPECT_EQ(ShownPopups(), "");
    EXPECT_EQ(Find("Buy"), nullptr);

    ASSERT_TRUE(Press("Garage Select"));
    EXPECT_EQ(ShownPanels(), "Level Select Panel");
    EXPECT_EQ(manager.SelectedCar(), 1) << "the choice outlives the garage";
    const std::string record = Preferences().GetString("CustomizationSaveData");
    // Picks out the third field of a record separated by '@'. In "a@b@1@c" the inner search finds
    // position 1 and the outer one position 3, so the two characters from 4 on are "1@". Taking
    // the separator along makes sure that the field is exactly 1 and not the start of a longer
    // number.
    EXPECT_EQ(record.substr(record.find('@', record.find('@') + 1) + 1, 2), "1@") << record;
}

// The depot's name on the back wall reads whole behind the garage: no panel of the garage covers its board,
// on a window as narrow as 4:3 and as wide as a phone held sideways.
TEST_F(MenuSceneTest, TheDepotSignStandsClearOfTheGaragesButtonsOnEveryWindowShape) {
    using kestrova::art::ShowroomArt;
    Open(kTutorialDone);
    SaveScore::Instance().SetAskForRating(false);
    ASSERT_TRUE(Press("Garage"));
    GameObject* cameraObject = Find("Menu Camera");
    ASSERT_NE(cameraObject, nullptr);
    auto* camera = cameraObject->GetComponent<engine::Camera>();
    // The sign's centre in world space. Its corners lie half a width and half a height away from
    // it, all at the depth of the back wall.
    const engine::Vector3 middle{ShowroomArt::kSignX, ShowroomArt::kSignY, ShowroomArt::kBackWall};
    const float halfWidth = ShowroomArt::kSignWidth * 0.5f;
    const float halfHeight = ShowroomArt::kSignHeight * 0.5f;
    for (const engine::Vector2 size : {engine::Vector2{1024.0f, 768.0f}, engine::Vector2{1280.0f, 720.0f},
                                       engine::Vector2{800.0f, 360.0f}, engine::Vector2{2400.0f, 1080.0f}}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(size.x)) + " x " +
                     std::to_string(static_cast<int>(size.y)));
        ASSERT_TRUE(engine::Screen::SetSize(size));
        // As the window sets it.
        camera->SetAspect(size.x / size.y);
        RunFrames(1);
        // The view matrix stands on the right, so a point is first moved into the camera's space
        // and then projected. It is built anew for each window size because the aspect set above
        // changes the projection.
        const engine::Matrix4x4 toClip = camera->ProjectionMatrix() * camera->ViewMatrix();
        // The bounds start inside out, so that the first corner sets both of them and the others
        // only widen the box.
        engine::Vector2 low{1e9f, 1e9f};
        engine::Vector2 high{-1e9f, -1e9f};
        for (const float dx : {-halfWidth, halfWidth}) {
            for (const float dy : {-halfHeight, halfHeight}) {
                const engine::Vector3 ndc = toClip.MultiplyPoint(middle + engine::Vector3{dx, dy, 0.0f});
                // Maps the projected range from -1 to 1 onto the window. On a window 1280 wide, -1
                // becomes 0, 0 becomes 640 and 1 becomes 1280.
                const engine::Vector2 at{(ndc.x + 1.0f) * 0.5f * size.x, (ndc.y + 1.0f) * 0.5f * size.y};
                low = {std::min(low.x, at.x), std::min(low.y, at.y)};
                high = {std::max(high.x, at.x), std::max(high.y, at.y)};
            }
        }
        EXPECT_GT(low.x, 0.0f) << "the sign is on the screen";
        const engine::Rect sign = engine::Rect::FromMinMax(low, high);
        for (const char* name : {"Top Bar", "Bus Tab", "Paint Tab", "Driver Tab", "Garage Previous"}) {
            GameObject* panel = Find(name);
            ASSERT_NE(panel, nullptr) << name;
            // Corners 0 and 2 lie opposite each other, the smallest and the largest point of the
            // panel's frame, which is what FromMinMax() needs to rebuild the rectangle in the same
            // pixels as the sign.
            const auto corners = engine::RectTransform::ScreenFrameOf(*panel, size).Corners();
            const engine::Rect covered = engine::Rect::FromMinMax(corners[0], corners[2]);
            // Two rectangles are clear of each other when one lies wholly to one side of the
            // other, on either axis; one such side is enough. Edges that just meet count as clear:
            // a panel starting at 800 passes beside a sign that spans 400 to 800.
            const bool apart = covered.x >= sign.x + sign.width || sign.x >= covered.x + covered.width ||
                               covered.y >= sign.y + sign.height || sign.y >= covered.y + covered.height;
            EXPECT_TRUE(apart) << name << " covers part of the sign: sign " << sign.x << ".."
                               << sign.x + sign.width << " x " << sign.y << ".." << sign.y + sign.height
                               << ", " << name << " " << covered.x << ".." << covered.x + covered.width
                               << " x " << covered.y << ".." << covered.y + covered.height;
        }
    }
}

TEST_F(MenuSceneTest, TheGarageTabsBrowseTheDriversAndTheBuses) {
    Open(kTutorialDone);
    SaveScore::Instance().SetAskForRating(false);
    ASSERT_TRUE(Press("Garage"));
    auto* garage = GetWorld().FindObjectOfType<Bus_UI::GaragePanel>();
    struct Row {
        std::string tab;
        int price;
    };
    // Each row goes to the second entry of its list, the first one with a price. The drivers come
    // before the buses so that pressing "Bus Tab" is a real change of tab.
    const std::vector<Row> rows = {
        {"Driver Tab", Content().drivers[1].asset->DriverCost()},
        {"Bus Tab", Content().buses[1].asset->CarCost()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tab);
        ASSERT_TRUE(Press(row.tab));
        // The highlight is moved under the tab that was pressed, so its parent tells which tab is
        // the current one.
        EXPECT_EQ(garage->highLight->Parent(), &Find(row.tab)->GetTransform());
        ASSERT_TRUE(Press("Garage Next"));
        EXPECT_EQ(TextOf("Price Text"), "Unlock for: " + std::to_string(row.price));
        ASSERT_TRUE(Press("Garage Previous"));
        EXPECT_EQ(Find("Price Text"), nullptr) << "back on the owned first entry";
    }
}

// --- Settings, leaving ------------------------------------------------------------------------------------

TEST_F(MenuSceneTest, SettingsButtonsSwitchTheSavedSettings) {
    Open(kTutorialDone);
    ASSERT_TRUE(Press("Settings"));
    EXPECT_EQ(ShownPopups(), "Settings Popup");
    EXPECT_TRUE(GameManager::Instance().Pause());
    RunFrames(1);
    struct Row {
        std::string button;
        // A pointer to a member: save.*row.flag reads that flag from the live SaveScore each time,
        // so one loop body serves all three settings.
        bool SaveScore::*flag;
        std::string on;
        std::string off;
    };
    const std::vector<Row> rows = {
        {"Music", &SaveScore::musicOn, "Music: On", "Music: Off"},
        {"Sound", &SaveScore::soundsEffectsOn, "Sound: On", "Sound: Off"},
        {"Quality", &SaveScore::qualityHigh, "Quality: High", "Quality: Low"},
    };
    SaveScore& save = SaveScore::Instance();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.button);
        // The three settings start switched on because Open() stores 1 for each of them when it is
        // given a record.
        ASSERT_TRUE(save.*row.flag);
        EXPECT_EQ(TextOf(row.button), row.on);
        ASSERT_TRUE(Press(row.button));
        EXPECT_FALSE(save.*row.flag);
        EXPECT_EQ(TextOf(row.button), row.off);
        ASSERT_TRUE(Press(row.button));
        EXPECT_TRUE(save.*row.flag);
        EXPECT_EQ(TextOf(row.button), row.on);
    }
    // The loop pressed each button twice and left the music on, so this one press turns it off,
    // and the stored value has to follow without the pop-up being closed first.
    ASSERT_TRUE(Press("Music"));
    EXPECT_EQ(Preferences().GetInt("MusicVolume"), 0) << "written to the store";

    ASSERT_TRUE(Press("Close Settings"));
    EXPECT_EQ(ShownPopups(), "");
    EXPECT_FALSE(GameManager::Instance().Pause());
}

TEST_F(MenuSceneTest, TheBackKeyLeadsBackAndFromTheMainMenuAsksBeforeLeaving) {
    Open(kTutorialDone);
    SaveScore::Instance().SetAskForRating(false);
    // The cast holds because the engine set up for the tests runs with the fake quit service,
    // which counts requests instead of ending the process.
    auto& quit = static_cast<engine::FakeQuitService&>(*GetEngine().Services().quit);
    struct Row {
        std::string step; // a button's name, or "back" for the back key
        std::string panel;
    };
    // One continuous walk: each row starts on the panel the row before it reached, so rows cannot
    // be reordered or dropped alone. The last one presses back on the "Go Back Panel" itself,
    // which must stay there and not leave the game.
    const std::vector<Row> rows = {
        {"back", "Go Back Panel"},   {"Stay", "Main Menu Panel"}, {"Play", "Level Select Panel"},
        {"back", "Main Menu Panel"}, {"Garage", "Garage Panel"},  {"back", "Main Menu Panel"},
        {"Quit", "Go Back Panel"},   {"back", "Go Back Panel"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.step + " to " + row.panel);
        if (row.step == "back") {
            PressBackKey();
        } else {
            ASSERT_TRUE(Press(row.step));
        }
        EXPECT_EQ(ShownPanels(), row.panel);
    }
    // The walk asked about leaving twice and pressed back on the question, yet nothing has quit so
    // far. Only the button that confirms it does.
    EXPECT_EQ(quit.QuitCount(), 0);
    ASSERT_TRUE(Press("Leave Game"));
    EXPECT_EQ(quit.QuitCount(), 1);
}

TEST_F(MenuSceneTest, RatingNowOpensTheStoreAndStopsTheAsking) {
    Open(kTutorialDone);
    ASSERT_TRUE(Press("Rate"));
    EXPECT_EQ(ShownPopups(), "Rate Popup");
    // Declining closes the pop-up but leaves the asking on, in contrast to "Rate Now" below, which
    // turns it off for good.
    ASSERT_TRUE(Press("Not Now"));
    EXPECT_EQ(ShownPopups(), "");
    EXPECT_TRUE(SaveScore::Instance().AskForRating());

    ASSERT_TRUE(Press("Rate"));
    ASSERT_TRUE(Press("Rate Now"));
    EXPECT_EQ(ShownPopups(), "");
    EXPECT_FALSE(SaveScore::Instance().AskForRating());
    // Exactly one address over the whole test, which also shows that "Not Now" opened none. The
    // size is asserted before the first entry is read.
    ASSERT_EQ(AddressOpener().Opened().size(), 1u);
    // The store page the service settings give.
    EXPECT_EQ(AddressOpener().Opened()[0], GameStorePage());
}

TEST_F(MenuSceneTest, TheStoreButtonsShowOnlyWithAStoreToOpen) {
    ServiceSettings settings;
    settings.Set("storeSearchUrl", "");
    settings.Set("storeAppPageUrl", "");
    // The settings are put in use before Open(), so that they already hold when the menu is built
    // and its buttons are decided.
    ServiceSettings::Use(&settings);
    Open(kTutorialDone);
    EXPECT_EQ(Find("Rate"), nullptr);
    EXPECT_EQ(Find("More Games"), nullptr);
    EXPECT_NE(Find("Play"), nullptr);
}

TEST_F(MenuSceneTest, TheAdTestScreenIsInTheSettingsOnlyWhenAskedFor) {
    ServiceSettings settings;
    ServiceSettings::Use(&settings);
    Open(kTutorialDone);
    ASSERT_TRUE(Press("Settings"));
    EXPECT_EQ(Find("Ad Test"), nullptr);
    EXPECT_EQ(kestrova::AdTestScreen::Find(), nullptr);

    // The settings object is already in use, so changing it is enough, but the menu has to be
    // loaded again because the screen is put in while the menu is built.
    settings.Set("adTestScreen", "1");
    Scenes().Load(kMenu);
    RunFrames(2);
    kestrova::AdTestScreen* screen = kestrova::AdTestScreen::Find();
    ASSERT_NE(screen, nullptr);
    // The screen is closed first, so that IsOpen() at the end can be true only through the button
    // in the settings.
    screen->Close();
    ASSERT_TRUE(Press("Settings"));
    ASSERT_TRUE(Press("Ad Test"));
    EXPECT_TRUE(screen->IsOpen());
}

// An online analytics client as far as the settings see it.
class OnlineAnalytics final : public AnalyticsClient {
public:
    // Events are dropped; the test is about the switch in the settings and not about what is sent.
    void SendEvent(std::string_view, std::string_view, std::string_view, long long) override {}
    // This answer makes the menu offer the usage data switch. The client used at the start of the
    // test sends nothing, and the switch is missing there.
    bool SendsOnline() const override { return true; }
    bool PlayerAllows() const override { return allows; }
    void SetPlayerAllows(bool allowed) override { allows = allowed; }
    // Starts as allowed, so the switch first reads "On". The test reads the field directly to see
    // that the button's choice reached the client.
    bool allows = true;
};

TEST_F(MenuSceneTest, TheUsageDataSwitchShowsOnlyForAnOnlineClientAndKeepsThePlayersChoice) {
    Open(kTutorialDone);
    ASSERT_TRUE(Press("Settings"));
    EXPECT_EQ(Find("Usage Data"), nullptr) << "the desktop's client sends nothing";

    OnlineAnalytics online;
    AnalyticsClient::Use(&online);
    // The menu is loaded again after the client was exchanged, as the one built before has no
    // usage data button.
    Scenes().Load(kMenu);
    RunFrames(2);
    ASSERT_TRUE(Press("Settings"));
    EXPECT_EQ(TextOf("Usage Data"), "Usage data: On");
    ASSERT_TRUE(Press("Usage Data"));
    EXPECT_FALSE(online.allows);
    EXPECT_EQ(TextOf("Usage Data"), "Usage data: Off");
    // The client is a local of this test, so it is taken out of use before it goes out of scope.
    AnalyticsClient::Use(nullptr);
}

// --- The tutorial -----------------------------------------------------------------------------------------

TEST_F(MenuSceneTest, HowToPlayPagesThroughTheContentsTutorialPages) {
    Open("");
    ASSERT_TRUE(Press("How To Play"));
    EXPECT_EQ(ShownPopups(), "Tutorial Popup");
    const auto& pages = Content().tutorialPages;
    ASSERT_GE(pages.size(), 4u);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i);
        // Pages are named from 1 and stored from 0: the first, at index 0, is "Tutorial Page 1"
        // and is turned by "Tutorial Next 1".
        const std::string number = std::to_string(i + 1);
        GameObject* page = Find("Tutorial Page " + number);
        ASSERT_NE(page, nullptr);
        // The title and the text are looked up under their page, since the pages use the same
        // child names and a search of the whole world would not tell which page's text it found.
        EXPECT_EQ(
            page->GetTransform().Find("Page Title")->GetGameObject().GetComponent<engine::Text>()->GetText(),
            pages[i].title);
        EXPECT_EQ(
            page->GetTransform().Find("Page Text")->GetGameObject().GetComponent<engine::Text>()->GetText(),
            pages[i].text);
        // Turning the page is what lets the next round find its page. On the last page the same
        // press closes the pop-up instead.
        ASSERT_TRUE(Press("Tutorial Next " + number));
    }
    EXPECT_EQ(ShownPopups(), "") << "the last page's step closes the pop-up";
    EXPECT_EQ(ShownPanels(), "Tutorial Menu Panel");
}

TEST_F(MenuSceneTest, StartTutorialPlaysTheFirstLevelOfTheFirstPack) {
    Open("");
    // Even with another pack current, as a damaged save could leave it.
    GameManager::Instance().SetLevelPack(1);
    auto* blink = Find("Start Tutorial")->GetComponent<Bus_UI::BlinkingButton>();
    ASSERT_TRUE(blink->blinking) << "the one way on draws the eye";
    ASSERT_TRUE(Press("Start Tutorial"));
    // Read before the next frame runs, while the menu and with it this component still exist. Once
    // the driving scene has replaced the menu the pointer must not be used.
    EXPECT_FALSE(blink->blinking);
    RunFrames(1);
    ASSERT_TRUE(Scenes().IsLoaded(kLoading));
    WaitForTapPrompt(3 * kDrivingLoadFrames);
    ASSERT_TRUE(Press("Loading Screen Button"));
    RunFrames(1);
    EXPECT_TRUE(Scenes().IsLoaded(kDriving));
    EXPECT_EQ(GameManager::Instance().CurrentLevelPackIndex(), 0);
    EXPECT_EQ(GameManager::Instance().CurrentLevel(), LevelAt(0, 0));
}

// --- Layout -----------------------------------------------------------------------------------------------

// On a screen of the reference size, every button the player can tap lies on the screen and a tap at its
// middle reaches it, not a neighbour over it. Over a pop-up the buttons beneath take no taps.
class MenuLayout : public MenuSceneTest {
protected:
    // The base set-up has to run first, as it loads the content and registers the scenes. The
    // screen size and the date are then fixed before a test calls Open(), so the menu is built and
    // laid out with both in place.
    void SetUp() override {
        MenuSceneTest::SetUp();
        ASSERT_TRUE(engine::Screen::SetSize(kestrova::kReferenceResolution));
        // A daily mission to show, so that its box rises into view.
        ASSERT_TRUE(Clock().Set(2025, 3, 10, 9));
    }

    // `popup` is the shown pop-up's object, or "" for none.
    void ExpectTappable(const std::string& screen, const std::string& popup = "") {
        SCOPED_TRACE(screen);
        const engine::Vector2 size = engine::Screen::Size();
        const GameObject* over = popup.empty() ? nullptr : Find(popup);
        // A misspelt or closed pop-up has to stop the check here. With `over` left null the code
        // below would take it that no pop-up is open and test the wrong set of buttons.
        ASSERT_TRUE(popup.empty() || over != nullptr);
        std::vector<engine::Button*> buttons;
        GetWorld().FindObjectsOfType(buttons);
        int reached = 0;
        for (engine::Button* button : buttons) {
            // Buttons that take no click at the moment, such as those of locked levels, have no
            // duty to be reachable and are passed over.
            if (!button->IsClickable()) {
                continue;
            }
            const std::string& name = button->GetGameObject().Name();
            const engine::Vector2 centre = engine::UiPointerInput::ScreenCentreOf(button->GetGameObject());
            EXPECT_TRUE(centre.x > 0.0f && centre.x < size.x && centre.y > 0.0f && centre.y < size.y)
                << name << " lies off the screen";
            const bool onPopup = over == nullptr || Below(button->GetGameObject(), *over);
            // Asks what a tap at the button's centre would really hit. For a button on the pop-up,
            // or on a plain screen, the answer must be the button itself; for one beneath the
            // pop-up it must be anything else.
            engine::Button* hit = engine::UiHitTest::Find(size, centre).button;
            if (onPopup) {
                EXPECT_EQ(hit, button) << name << " is covered";
                ++reached;
            } else {
                EXPECT_NE(hit, button) << name << " takes a tap through the pop-up";
            }
        }
        // Without this a screen that shows no clickable button would pass, because the loop would
        // have nothing to fail on.
        EXPECT_GT(reached, 0);
    }

    // Climbs from the object through its parents until it meets the root or runs out of them. The
    // object counts as below itself, so a button on the pop-up's own root object belongs to the
    // pop-up.
    static bool Below(const GameObject& object, const GameObject& root) {
        for (const engine::Transform* at = &object.GetTransform(); at != nullptr; at = at->Parent()) {
            if (&at->GetGameObject() == &root) {
                return true;
            }
        }
        return false;
    }
    // Asks for no pop-up through the event, so the walk can go on without knowing which button
    // closes the one that is open.
    void Close() {
        Tarnwick::Events::EventSystem::Instance().Raise(
            Bus_UI::RequestSwitchPopUpEvent(TypeOfPopup::NONE, false));
    }
};

// One walk through the menu, each check made on the state the presses before it have left. It runs
// for a second first, so that the daily mission's box has stopped moving before its button is
// measured.
TEST_F(MenuLayout, EveryButtonOfEveryScreenCanBeTapped) {
    Open(kTutorialDone);
    SaveScore::Instance().SetAskForRating(false);
    RunFor(1.0f);
    ExpectTappable("main menu");
    ASSERT_TRUE(Press("Mission Details"));
    ExpectTappable("main menu, mission details");
    ASSERT_TRUE(Press("Settings"));
    ExpectTappable("settings", "Settings Popup");
    Close();
    ASSERT_TRUE(Press("Rate"));
    ExpectTappable("rating", "Rate Popup");
    Close();
    // The tutorial pages are opened by the event, not by a button, so they can be checked over the
    // main menu of a save whose tutorial is done.
    Tarnwick::Events::EventSystem::Instance().Raise(
        Bus_UI::RequestSwitchPopUpEvent(TypeOfPopup::TUTORIAL, false));
    ExpectTappable("tutorial pages", "Tutorial Popup");
    Close();
    ASSERT_TRUE(Press("Play"));
    ExpectTappable("level select");
    ASSERT_TRUE(Press("Back"));
    ASSERT_TRUE(Press("Garage"));
    ExpectTappable("garage, an owned bus");
    ASSERT_TRUE(Press("Garage Next"));
    ExpectTappable("garage, a bus for sale");
    // No gold is given here, so this counts on a new save holding less than the second bus costs.
    // With enough of it the bus would be bought and the pop-up named below would not be there.
    ASSERT_TRUE(Press("Buy"));
    ExpectTappable("not enough gold", "Not Enough Gold Popup");
    Close();
    ASSERT_TRUE(Press("Garage Back"));
    ASSERT_TRUE(Press("Quit"));
    ExpectTappable("leave the game?");
}

#ifdef KESTROVA_HAS_WINDOW
// Every word of every menu screen reads whole, on a phone held sideways and on a desktop window, at the
// smallest and the largest text size: none reaches off the screen or out of its box, or into another word.
TEST_F(MenuLayout, NoWordOfAnyScreenIsCutOrCrowdedOnAPhoneOrADesktopWindowAtAnyTextSize) {
    // The words are measured with the font file from the shipped content, so a change of that font
    // can make this test fail without any change to the layout.
    engine::FontAtlas font;
    ASSERT_TRUE(font.Load((app_testing::ContentDirectory() / "fonts" / "DejaVuSans.ttf").string()));
    Open(kTutorialDone);
    SaveScore::Instance().SetAskForRating(false);
    RunFor(1.0f);
    // Runs the screen now showing through two window sizes and two text scales, four passes in
    // all. Each problem is added as its own failure with the screen, size and scale, so one run
    // lists them all instead of stopping at the first.
    auto check = [&](const std::string& screen) {
        for (const engine::Vector2 size :
             {engine::Vector2{800.0f, 360.0f}, engine::Vector2{1280.0f, 720.0f}}) {
            for (const float scale : {1.0f, 1.5f}) {
                for (const std::string& problem : app_testing::CrowdedWords(font, size, scale)) {
                    ADD_FAILURE() << screen << ", " << size.x << " x " << size.y << " at " << scale * 100.0f
                                  << " %: " << problem;
                }
            }
        }
    };
    check("main menu");
    ASSERT_TRUE(Press("Mission Details"));
    check("main menu, mission details");
    // Pressed again to fold the mission back to its compact view before the walk goes on.
    ASSERT_TRUE(Press("Mission Details"));
    ASSERT_TRUE(Press("Settings"));
    check("settings");
    ASSERT_TRUE(Press("Accessibility"));
    // One frame lets the newly opened screen settle before its words are measured; the controls
    // screen below gets the same.
    RunFrames(1);
    check("accessibility");
    ASSERT_TRUE(Press(kestrova::AccessScreen::kDone));
    ASSERT_TRUE(Press("Controls"));
    RunFrames(1);
    check("controls");
    ASSERT_TRUE(Press("Close Controls"));
    Close();
    ASSERT_TRUE(Press("Rate"));
    check("rating");
    Close();
    ASSERT_TRUE(Press("Play"));
    check("level select");
    ASSERT_TRUE(Press("Back"));
    ASSERT_TRUE(Press("Garage"));
    check("garage");
    ASSERT_TRUE(Press("Garage Next"));
    check("garage, a bus for sale");
    ASSERT_TRUE(Press("Buy"));
    check("not enough gold");
    Close();
    ASSERT_TRUE(Press("Garage Back"));
    ASSERT_TRUE(Press("Quit"));
    check("leave the game?");
}
#endif

// A first start lands on the tutorial screen, which the walk above never visits as its save has
// the tutorial done.
TEST_F(MenuLayout, TheTutorialScreenCanBeTapped) {
    Open("");
    ExpectTappable("tutorial screen");
    ASSERT_TRUE(Press("How To Play"));
    ExpectTappable("how to play", "Tutorial Popup");
}

} // namespace
