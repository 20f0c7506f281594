/** @file LoadingScreen.cpp */
#include "flow/LoadingScreen.h"

#include <algorithm>

#include "core/Constants.h"
#include "core/EventSystem.h"
#include "core/PauseEvent.h"
#include "core/RestartEvent.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "flow/GameManager.h"
#include "services/MainManager.h"

using Tarnwick::Events::EventSystem;

// Carries the player to the next scene or restarts the current one in place. OnStart passes
// GameManager's next scene to LoadScene, which raises a pause and a restart event or starts a
// background load, and notes the choice in sameScene. OnFrame then waits for the ad moment,
// animates the text while a load runs and shows the prompt when the path is ready. The tap reaches
// GoToScene, which finishes that path.
void LoadingScreen::VisitHandles(engine::HandleVisitor& visit) {
    Behaviour::VisitHandles(visit);
    visit(loadingText, tabAnywhereText, container, theLoadingScreenButton);
}

void LoadingScreen::OnSetUp() {
    if (engine::Button* button = theLoadingScreenButton.Get()) {
        button->AddClickListener(this, [this] { GoToScene(); });
    }
}

void LoadingScreen::OnStart() {
    if (engine::Button* button = theLoadingScreenButton.Get()) {
        button->SetEnabled(false);
    }
    baseTimeBeforeAd = timeBeforeAd;
    baseTimeTillLoadingTextUpdates = timeTillLoadingTextUpdates;
    LoadScene(GameManager::Instance().NextSceneIndex());
}

void LoadingScreen::LoadScene(int scene) {
    sceneNumber = scene;
    AllowButtonClick(false);
    GameManager& gameManager = GameManager::Instance();
    // This comparison must come before SwitchToNext below, which makes the next scene the current
    // one; after it the two would match and a real scene change would be taken for a restart.
    if (gameManager.NextScene() == gameManager.CurrentScene()) {
        Bus_UI::PauseEvent pauseEvent(SetToActivity::Active);
        EventSystem::Instance().Raise(pauseEvent);
        RestartEvent restart;
        EventSystem::Instance().Raise(restart);
        sameScene = true;
    } else {
        sameScene = false;
        StartRoutine(loadLevelAsync(sceneNumber));
    }
    gameManager.SwitchToNext();
}

engine::Routine LoadingScreen::loadLevelAsync(int id) {
    theLevelLoading = engine::Engine::Current().Scenes().LoadInBackground(id, engine::SceneLoadMode::Single);
    // Held back before the routine waits, so the new scene does not take over until GoToScene
    // allows it on the player's tap.
    theLevelLoading->SetAllowActivation(false);
    co_await engine::WaitFor(theLevelLoading);
}

void LoadingScreen::AllowButtonClick(bool allow) {
    if (engine::Text* text = loadingText.Get()) {
        text->SetEnabled(!allow);
    }
    if (engine::Text* text = tabAnywhereText.Get()) {
        text->SetEnabled(allow);
    }
    if (engine::Button* button = theLoadingScreenButton.Get()) {
        button->SetEnabled(allow);
    }
}

void LoadingScreen::OnFrame() {
    // A delay configured as 0 or less makes the ad moment the first frame, so a restart never waits forever
    // for its prompt.
    if (!adMomentPassed_) {
        if (timeBeforeAd > 0.0f) {
            timeBeforeAd -= engine::Time::Delta();
        }
        if (timeBeforeAd > 0.0f) {
            return;
        }
        adMomentPassed_ = true;
        if (GameManager::Instance().HasFinishedTutorial()) {
            MainManager::Instance().ShowAd();
        }
        if (sameScene) {
            AllowButtonClick(true);
        } else {
            // The ad delay counts towards the first text interval: with the defaults 0.5 - 0.25
            // leaves 0.25 s, so the first update comes about half a second after the start.
            timeTillLoadingTextUpdates -= baseTimeBeforeAd;
        }
        return;
    }
    if (sameScene) {
        return;
    }
    // Null until loadLevelAsync has stored the operation. Progress of 0.9 counts as ready while
    // activation is held back; from then on the text stands still, and loaded keeps the prompt
    // from being set again each frame.
    if (theLevelLoading != nullptr && theLevelLoading->Progress() >= 0.9f) {
        if (!loaded) {
            loaded = true;
            AllowButtonClick(true);
        }
        return;
    }
    if (timeTillLoadingTextUpdates > 0.0f) {
        timeTillLoadingTextUpdates -= engine::Time::Delta();
        if (timeTillLoadingTextUpdates <= 0.0f) {
            timeTillLoadingTextUpdates = baseTimeTillLoadingTextUpdates;
            if (engine::Text* text = loadingText.Get()) {
                // With the defaults the updates write one, two and three dots; the count then
                // becomes 4, exceeds the maximum and returns to 1. A negative count is raised to
                // 0, since the cast would make it a huge length.
                text->SetText(baseText + std::string(static_cast<std::size_t>(std::max(0, amountOfDots)), '.'));
            }
            ++amountOfDots;
            if (amountOfDots > maxAmountOfDots) {
                amountOfDots = minAmountOfDots;
            }
        }
    }
}

void LoadingScreen::GoToScene() {
    if (!sameScene) {
        if (theLevelLoading != nullptr) {
            theLevelLoading->SetAllowActivation(true);
        }
        return;
    }
    // The Inactive event raised after this answers the Active one from LoadScene, so the pause
    // lasts from the restart until the tap.
    engine::DestroyImmediate(container.Get());
    Bus_UI::PauseEvent resume(SetToActivity::Inactive);
    EventSystem::Instance().Raise(resume);
    // The restarted level carries on in its scene; the loading screen's own scene goes, so that the next
    // change finds no leftover screen on top.
    engine::Engine::Current().Scenes().Unload(Constants::LOADING_SCREEN_SCENE_NUMBER);
}
