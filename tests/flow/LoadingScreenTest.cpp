/** @file LoadingScreenTest.cpp Scene changes through the loading screen: background loads and restarts in place. */
#include <gtest/gtest.h>

#include "core/Constants.h"
#include "core/RequestSwitchSceneEvent.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "flow/LoadingScreen.h"
#include "services/MainManager.h"
#include "tests/flow/FlowFixture.h"

namespace {

using flow_testing::FlowTest;
using Tarnwick::Events::EventSystem;

// Tests raise a scene request, step frames and look at three things: which scenes are loaded, what
// the recorder heard, and the state of the loading screen. The other scenes hold one named marker
// object each, so finding the marker shows that the scene's content is there.
class SceneChanges : public FlowTest {
protected:
    void SetUp() override {
        auto marker = [](const char* name) {
            // The builder runs long after SetUp has returned. It keeps just the pointer, which
            // stays valid because the names are string literals.
            return [name](engine::Scene&) { engine::GameObject::Create(name); };
        };
        Scenes().Register(Constants::INITIALIZATION_SCENE_NUMBER, "start-up", marker("start-up content"));
        Scenes().Register(Constants::MENU_SCREEN_SCENE_NUMBER, "menu", marker("menu content"));
        Scenes().Register(Constants::GAME_LEVEL_1_SCENE_NUMBER, "driving", marker("driving content"));
        // This builder runs anew whenever the loading scene is loaded, so each change gets a fresh
        // screen with its own texts and button.
        Scenes().Register(Constants::LOADING_SCREEN_SCENE_NUMBER, "loading", [](engine::Scene&) {
            engine::GameObject* root = engine::GameObject::Create("Loading Screen");
            engine::GameObject* container = engine::GameObject::Create("Container", &root->GetTransform());
            auto* loadingText = engine::GameObject::Create("Loading Text", &container->GetTransform())
                                    ->AddComponent<engine::Text>();
            auto* tapText =
                engine::GameObject::Create("Tap Text", &container->GetTransform())->AddComponent<engine::Text>();
            auto* button =
                engine::GameObject::Create("Button", &container->GetTransform())->AddComponent<engine::Button>();
            LoadingScreen* screen = root->AddComponent<LoadingScreen>();
            // The links are set by hand while the scene is built, ahead of the frame in which the
            // screen starts and needs them.
            screen->loadingText = loadingText;
            screen->tabAnywhereText = tapText;
            screen->container = container;
            screen->theLoadingScreenButton = button;
        });
        MakePacks(1, 2);
        // Both results are dropped: the calls make sure that the manager and the recorder exist
        // before a test raises its first event.
        GameManager::Instance();
        Recorder();
    }

    // Puts the game in the driving scene, as after a finished change to it.
    void StartInDrivingScene() {
        Scenes().Load(Constants::GAME_LEVEL_1_SCENE_NUMBER);
        GameManager& manager = GameManager::Instance();
        // Loading the scene directly bypasses the request path, so the manager is told by hand
        // where it is. Otherwise a request for GAME would not count as a request for the current
        // kind.
        manager.currentSceneIndex = Constants::GAME_LEVEL_1_SCENE_NUMBER;
        manager.currentScene = TypeOfScene::GAME;
        Recorder()->seen.clear();
    }
    void Request(TypeOfScene kind) {
        Bus_UI::RequestSwitchSceneEvent request(kind);
        EventSystem::Instance().Raise(request);
    }
    // Looked up afresh on each call, so it turns null once the screen is gone, where a kept
    // pointer would dangle.
    LoadingScreen* Screen() { return GetWorld().FindObjectOfType<LoadingScreen>(); }
    std::vector<std::string>& Seen() { return Recorder()->seen; }
};

TEST_F(SceneChanges, RequestingTheCurrentKindRestartsInPlaceAndWaitsForTheTap) {
    StartInDrivingScene();
    Request(TypeOfScene::GAME);
    RunFrames(1); // the loading screen arrives at the end of the frame and starts on the next
    RunFrames(1);
    ASSERT_NE(Screen(), nullptr);
    // Both pauses and the restart are in place before the player can tap; resuming is left to the
    // tap.
    EXPECT_EQ(Seen(), (std::vector<std::string>{"pause on", "pause on", "restart"}));
    EXPECT_TRUE(GameManager::Instance().Pause());
    EXPECT_FALSE(Screen()->theLoadingScreenButton->Enabled());
    EXPECT_TRUE(Scenes().IsLoaded(Constants::GAME_LEVEL_1_SCENE_NUMBER)) << "nothing is reloaded";

    RunFor(0.25f);
    ASSERT_TRUE(Screen()->theLoadingScreenButton->Enabled()) << "the prompt comes 0.25 s after the screen";
    EXPECT_TRUE(Screen()->tabAnywhereText->Enabled());
    EXPECT_FALSE(Screen()->loadingText->Enabled());

    // Clearing here leaves the effects of the tap alone in the list.
    Seen().clear();
    EXPECT_TRUE(Screen()->theLoadingScreenButton->Click());
    EXPECT_EQ(Seen(), (std::vector<std::string>{"pause off"}));
    EXPECT_FALSE(GameManager::Instance().Pause());
    // The tap resumes the game at once, but the loading scene is gone only after a further frame.
    RunFrames(1);
    EXPECT_EQ(Screen(), nullptr);
    EXPECT_FALSE(Scenes().IsLoaded(Constants::LOADING_SCREEN_SCENE_NUMBER));
    EXPECT_NE(GetWorld().Find("driving content"), nullptr);

    // A second restart finds no screen left over from the first.
    Request(TypeOfScene::GAME);
    RunFrames(2);
    std::vector<LoadingScreen*> screens;
    GetWorld().FindObjectsOfType(screens);
    // Counting all screens matters, because a lookup that returns one object would hide a second.
    EXPECT_EQ(screens.size(), 1u);
}

// Unlike a restart, this change loads another scene behind the screen. The old scene stays until
// the tap, when the menu comes in and both the loading scene and the driving scene go out.
TEST_F(SceneChanges, ADifferentKindLoadsInTheBackgroundAndRevealsOnTheTap) {
    StartInDrivingScene();
    Request(TypeOfScene::MAIN_MENU);
    RunFrames(1);
    EXPECT_EQ(Seen(), (std::vector<std::string>{"pause on"})) << "the screen's own arrival does not resume";
    RunFrames(1);
    LoadingScreen* screen = Screen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(GameManager::Instance().CurrentScene(), TypeOfScene::MAIN_MENU) << "switched when the screen starts";
    EXPECT_EQ(GameManager::Instance().PreviousScene(), TypeOfScene::GAME);
    ASSERT_NE(screen->TheLevelLoading(), nullptr);

    // The load holds at 0.9 until the tap.
    RunFrames(90);
    EXPECT_FLOAT_EQ(screen->TheLevelLoading()->Progress(), 0.9f);
    // `loaded` means ready to be revealed, not present: the menu scene is still absent two lines
    // below.
    EXPECT_TRUE(screen->loaded);
    EXPECT_TRUE(screen->theLoadingScreenButton->Enabled());
    EXPECT_FALSE(Scenes().IsLoaded(Constants::MENU_SCREEN_SCENE_NUMBER));
    EXPECT_TRUE(GameManager::Instance().Pause());

    Seen().clear();
    // The tap ends the life of the screen, so `screen` must not be used after the next frame; the
    // checks below ask the scene registry and the manager instead.
    screen->theLoadingScreenButton->Click();
    RunFrames(1);
    EXPECT_TRUE(Scenes().IsLoaded(Constants::MENU_SCREEN_SCENE_NUMBER));
    EXPECT_FALSE(Scenes().IsLoaded(Constants::LOADING_SCREEN_SCENE_NUMBER));
    EXPECT_FALSE(Scenes().IsLoaded(Constants::GAME_LEVEL_1_SCENE_NUMBER));
    EXPECT_EQ(Seen(), (std::vector<std::string>{"pause off"}));
    EXPECT_FALSE(GameManager::Instance().Pause());
    EXPECT_NE(GetWorld().Find("menu content"), nullptr);
}

TEST_F(SceneChanges, TheLoadingTextCountsDotsEveryHalfSecondAfterTheScreenShows) {
    StartInDrivingScene();
    // A load that stays below 0.9 for a long while keeps the text animating.
    Scenes().Register(Constants::MENU_SCREEN_SCENE_NUMBER, "slow menu", [](engine::Scene&) {}, 600);
    Request(TypeOfScene::MAIN_MENU);
    RunFrames(2);
    LoadingScreen* screen = Screen();
    ASSERT_NE(screen, nullptr);
    std::vector<std::pair<int, std::string>> changes;
    // Starting from the text already shown keeps it out of `changes`, which then holds real
    // changes with the frame they appeared on.
    std::string last = screen->loadingText->GetText();
    for (int frame = 1; frame <= 150; ++frame) {
        RunFrames(1);
        if (screen->loadingText->GetText() != last) {
            last = screen->loadingText->GetText();
            changes.emplace_back(frame, last);
        }
    }
    // An assertion that stops the test, as entries 0 to 3 are read next.
    ASSERT_GE(changes.size(), 4u);
    EXPECT_EQ(changes[0].second, "Loading.");
    EXPECT_EQ(changes[1].second, "Loading..");
    EXPECT_EQ(changes[2].second, "Loading...");
    // The fourth change goes back to one dot, so the cycle has three steps.
    EXPECT_EQ(changes[3].second, "Loading.");
    // Frame number times frame length gives seconds. Changes can fall only on whole frames, hence
    // the tolerance of two frames.
    EXPECT_NEAR(changes[0].first * kFrameTime, 0.5f, 2 * kFrameTime);
    EXPECT_NEAR((changes[1].first - changes[0].first) * kFrameTime, 0.5f, 2 * kFrameTime);
}

TEST_F(SceneChanges, ScenesThatDoNotExistAreRefusedWithAWarning) {
    for (TypeOfScene kind : {TypeOfScene::PREVIOUS_SCENE, TypeOfScene::NONE}) {
        // Cleared for each kind, so that the second cannot pass on the warning logged for the
        // first.
        log.Clear();
        Request(kind);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                                 "A scene is requested that doesnt exist. Request Scene Index is: -5 while there are "
                                 "4 scenes in total."));
    }
    // Two frames are what an accepted request needs to bring up its screen, so a screen on its way
    // would be found here.
    RunFrames(2);
    EXPECT_TRUE(Seen().empty()) << "no pause for a refused request";
    EXPECT_EQ(Screen(), nullptr);
}

TEST_F(SceneChanges, TheAdMomentWaitsForTheTutorial) {
    StartInDrivingScene();
    MainManager& main = MainManager::Instance();
    Request(TypeOfScene::GAME);
    RunFor(0.5f);
    EXPECT_EQ(main.adMoments, 0) << "the tutorial level is not completed yet";
    // The first restart is finished before the next request, so the second one starts from a
    // running game.
    Screen()->theLoadingScreenButton->Click();
    RunFrames(1);

    // This is the level that decides whether the tutorial is finished. The same request now counts
    // one ad moment, where before it counted none.
    LevelAt(0, 0)->Completed = true;
    Request(TypeOfScene::GAME);
    RunFor(0.5f);
    EXPECT_EQ(main.adMoments, 1);
}

TEST_F(SceneChanges, StartUpInitialisesTheManagersAndOpensTheMenu) {
    // Registering the same number again replaces the marker content from SetUp with the real boot
    // component.
    Scenes().Register(Constants::INITIALIZATION_SCENE_NUMBER, "start-up", [](engine::Scene&) {
        engine::GameObject::Create("MainManager")->AddComponent<MainManager>();
    });
    Scenes().Load(Constants::INITIALIZATION_SCENE_NUMBER);
    RunFrames(1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Creating Save"));
    EXPECT_EQ(Preferences().GetInt("AmountOfLogins"), 1);
    // No save existed, so the record written is the one of untouched packs: pack 0, level 0, with
    // just the first level unlocked.
    EXPECT_EQ(Preferences().GetString("LevelSaveData"), "0#0#0:1|0=1_0_0|1=0_0_0");
    EXPECT_EQ(GameManager::Instance().CurrentLevel(), LevelAt(0, 0));
    EXPECT_TRUE(Scenes().IsLoaded(Constants::MENU_SCREEN_SCENE_NUMBER));
    EXPECT_FALSE(Scenes().IsLoaded(Constants::INITIALIZATION_SCENE_NUMBER));
    // Its scene has been unloaded by now, so the object can be found only if it outlives the scene
    // that created it.
    EXPECT_NE(GetWorld().Find("MainManager"), nullptr) << "the boot component persists like every manager";
}

} // namespace
