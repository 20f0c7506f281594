/** @file LoadingScreen.h The screen every scene change passes through: loads in the background or restarts in place. */
#pragma once

#include <memory>
#include <string>

#include "engine/runtime/Routine.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneManager.h"

namespace engine {
class Button;
class GameObject;
class Text;
} // namespace engine

class LoadingScreen : public engine::Behaviour {
public:
    LoadingScreen() = default;
    LoadingScreen(const LoadingScreen&) = default;

    void VisitHandles(engine::HandleVisitor& visit) override;
    void OnSetUp() override;
    void OnStart() override;
    void OnFrame() override;

    void LoadScene(int scene);
    // Shows the tap prompt and enables the screen-filling button, or the other way round.
    void AllowButtonClick(bool allow);
    // The player's tap: bound to the screen-filling button.
    void GoToScene();
    engine::Routine loadLevelAsync(int id);
    const std::shared_ptr<engine::SceneLoadOperation>& TheLevelLoading() const { return theLevelLoading; }

    int sceneNumber = 0;
    std::shared_ptr<engine::SceneLoadOperation> theLevelLoading;
    float timeBeforeAd = 0.25f; // seconds
    float baseTimeBeforeAd = 0.0f;
    float timeTillLoadingTextUpdates = 0.5f; // seconds
    float baseTimeTillLoadingTextUpdates = 0.0f;
    int amountOfDots = 1;
    int maxAmountOfDots = 3;
    int minAmountOfDots = 1;
    std::string baseText = "Loading";
    bool sameScene = false;
    bool loaded = false;
    engine::Handle<engine::Text> loadingText;
    engine::Handle<engine::Text> tabAnywhereText;
    engine::Handle<engine::GameObject> container;
    engine::Handle<engine::Button> theLoadingScreenButton;

private:
    bool adMomentPassed_ = false;
};
