/** @file GameManager.h The player's place in the game: scenes, the current level pack and level, pause. */
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Singleton.h"
#include "engine/scene/Handle.h"
#include "ui/TypeOfPanel.h"
#include "ui/TypeOfScene.h"

class Level;
class LevelPack;
struct SelectLevelEvent;
struct SelectLevelPackEvent;
namespace Bus_UI {
struct PauseEvent;
struct RequestSwitchSceneEvent;
} // namespace Bus_UI

class GameManager : public Singleton<GameManager> {
public:
    // The value that stands for "no index".
    static constexpr int kNone = -5;

    GameManager() = default;
    GameManager(const GameManager&) = default;

    // Selects the saved pack and level, wrapping saved indices into range; once per run at start-up.
    void Initialize();

    void SwitchScene(TypeOfScene theType);
    void SwitchScene(int newScene, TypeOfScene theType);
    // The loading screen starts the change: previous = current, current = next.
    void SwitchToNext();

    void SetLevelPack(int id, bool addToCurrentSelected, bool stopAtEnd);
    void SetLevelPack(int index);
    void SetLevelPack(LevelPack* levelPack, int index);
    void SelectLevel(int id, bool addToCurrentSelected, bool stopAtEnd);
    void SelectLevel(int levelId);
    void SetLevel(Level* level, int levelNumber);

    bool LevelIsLastLevel(const Level* theLevel) const;
    // The level `step` places after the current one in the selected pack, or null past its end.
    Level* GetNextLevel(int step) const;
    // True when there is no tutorial to play: no packs, an empty first pack, or its first level completed.
    bool HasFinishedTutorial() const;

    // "<pack index>#<level index>" then "#<i>:<pack i's save string>" for every pack.
    std::string GetLevelPackSaveData() const;
    void SetLevelPackSaveData(std::string_view saveString);
    void GetCompleteGame(int score);
    void SetVariables(int score, bool unlocked);

    int PreviousSceneIndex() const { return previousSceneIndex; }
    TypeOfScene PreviousScene() const { return previousScene; }
    int CurrentSceneIndex() const { return currentSceneIndex; }
    TypeOfScene CurrentScene() const { return currentScene; }
    int NextSceneIndex() const { return nextSceneIndex; }
    TypeOfScene NextScene() const { return nextScene; }
    const std::vector<std::shared_ptr<LevelPack>>& AllLevelPacks() const { return allLevelPacks; }
    LevelPack* CurrentLevelPack() const { return currentLevelPack; }
    int CurrentLevelPackIndex() const { return currentLevelPackIndex; }
    Level* CurrentLevel() const;
    int CurrentLevelIndex() const { return currentLevelIndex; }
    bool Pause() const { return pause; }
    TypeOfPanel ForcedStartingPanel() const { return forcedStartingPanel; }
    void SetForcedStartingPanel(TypeOfPanel panel) { forcedStartingPanel = panel; }

    void HandleRequestSwitchScene(Bus_UI::RequestSwitchSceneEvent& e);
    void HandleSelectLevel(SelectLevelEvent& e);
    void HandleSelectLevelPack(SelectLevelPackEvent& e);
    void HandlePause(Bus_UI::PauseEvent& e);

    void OnActivated() override;
    void OnDeactivated() override;

    int previousSceneIndex = kNone;
    TypeOfScene previousScene = TypeOfScene::NONE;
    int currentSceneIndex = 0;
    TypeOfScene currentScene = TypeOfScene::NONE;
    int nextSceneIndex = 0;
    TypeOfScene nextScene = TypeOfScene::NONE;
    // Every pack, in pack-index order; assets that live for the whole run.
    std::vector<std::shared_ptr<LevelPack>> allLevelPacks;
    LevelPack* currentLevelPack = nullptr;
    int currentLevelPackIndex = 0;
    int amountOfLevelsInThisPack = 0;
    // The selected level's template, not a placed copy.
    engine::Handle<Level> currentLevel;
    TypeOfPanel forcedStartingPanel = TypeOfPanel::NONE;
    int currentLevelIndex = 0;
    bool pause = false;

private:
    // After a pack read its record: the first pack and its first level stay open whatever the record says.
    static void KeepPackPlayable(int index, LevelPack& pack, Level* first);
    int sceneLoadedListener_ = 0;
};
