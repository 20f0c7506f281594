/** @file GameManager.cpp */
#include "flow/GameManager.h"

#include "core/Constants.h"
#include "core/EventSystem.h"
#include "core/PauseEvent.h"
#include "core/RequestSwitchPanelEvent.h"
#include "core/RequestSwitchSceneEvent.h"
#include "core/SaveText.h"
#include "core/SelectLevelEvent.h"
#include "core/SelectLevelPackEvent.h"
#include "core/SucceedSwitchLevelPackEvent.h"
#include "core/UtilityFunctions.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Log.h"
#include "level/Level.h"
#include "level/LevelPack.h"

using Tarnwick::Events::EventSystem;

namespace {

// Clamped or wrapped into 0 .. count - 1, as every selection of a pack or level is.
int IntoRange(int id, int count, bool stopAtEnd) {
    // With 5 entries, id 7 stops at 4 and id -1 at 0.
    if (stopAtEnd) {
        return id < 0 ? 0 : (id > count - 1 ? count - 1 : id);
    }
    // The remainder keeps the sign of id, so a negative one needs count added: with 5 entries, 7
    // gives 2 and -1 gives 4. The count must be at least 1, which both callers check first.
    int wrapped = id % count;
    return wrapped < 0 ? wrapped + count : wrapped;
}

} // namespace

void GameManager::OnActivated() {
    // Each listener added here has its counterpart in OnDeactivated; a new one needs a line in
    // both.
    EventSystem& events = EventSystem::Instance();
    events.AddListener<Bus_UI::RequestSwitchSceneEvent>(this, &GameManager::HandleRequestSwitchScene);
    events.AddListener<SelectLevelEvent>(this, &GameManager::HandleSelectLevel);
    events.AddListener<SelectLevelPackEvent>(this, &GameManager::HandleSelectLevelPack);
    events.AddListener<Bus_UI::PauseEvent>(this, &GameManager::HandlePause);
    // The callback holds a handle instead of this, so a scene that loads after the manager is gone
    // finds the handle invalid and does nothing.
    engine::Handle<GameManager> self(this);
    sceneLoadedListener_ =
        engine::Engine::Current().Scenes().AddLoadedListener([self](engine::Scene& scene, engine::SceneLoadMode) {
            // The loading screen's own arrival is not the end of a change: the game stays paused until the
            // requested scene is there.
            if (self.IsValid() && scene.Number() != Constants::LOADING_SCREEN_SCENE_NUMBER) {
                Bus_UI::PauseEvent resume(SetToActivity::Inactive);
                EventSystem::Instance().Raise(resume);
            }
        });
}

void GameManager::OnDeactivated() {
    EventSystem& events = EventSystem::Instance();
    events.RemoveListener<Bus_UI::RequestSwitchSceneEvent>(this, &GameManager::HandleRequestSwitchScene);
    events.RemoveListener<SelectLevelEvent>(this, &GameManager::HandleSelectLevel);
    events.RemoveListener<SelectLevelPackEvent>(this, &GameManager::HandleSelectLevelPack);
    events.RemoveListener<Bus_UI::PauseEvent>(this, &GameManager::HandlePause);
    // The engine may already be gone when this runs, and then there is no scene list to take the
    // listener from.
    if (engine::Engine::HasCurrent()) {
        engine::Engine::Current().Scenes().RemoveLoadedListener(sceneLoadedListener_);
    }
}

Level* GameManager::CurrentLevel() const { return currentLevel.Get(); }

// Turns the stored indexes into a selection, so a saved record has to be read before this. The
// pack goes first, because selecting a level needs the pack and its level count. Indexes out of
// range wrap: with 3 packs, a stored 3 selects pack 0.
void GameManager::Initialize() {
    SetLevelPack(currentLevelPackIndex, false, false);
    SelectLevel(currentLevelIndex, false, false);
}

// --- Scenes ---------------------------------------------------------------------------------------------

void GameManager::SwitchScene(TypeOfScene theType) {
    int number = kNone;
    switch (theType) {
    case TypeOfScene::MAIN_MENU:
        number = Constants::MENU_SCREEN_SCENE_NUMBER;
        break;
    case TypeOfScene::GAME:
        number = Constants::GAME_LEVEL_1_SCENE_NUMBER;
        break;
    case TypeOfScene::THIS_SCENE:
        number = currentSceneIndex;
        break;
    case TypeOfScene::PREVIOUS_SCENE:
        number = previousSceneIndex;
        break;
    default:
        break;
    }
    int count = engine::Engine::Current().Scenes().RegisteredCount();
    // Refused before anything has changed: the game is not paused and the pending scene stays as
    // it was.
    if (number < 0 || number >= count) {
        engine::Log::Warning("A scene is requested that doesnt exist. Request Scene Index is: " + std::to_string(number) +
                             " while there are " + std::to_string(count) + " scenes in total.");
        return;
    }
    SwitchScene(number, theType);
}

// Does not load newScene itself. It pauses the game, notes the scene and its type as pending, and
// brings up the loading screen; SwitchToNext later makes the pending scene the current one. The
// pause ends in the loaded listener, once a scene other than the loading screen has arrived.
void GameManager::SwitchScene(int newScene, TypeOfScene theType) {
    Bus_UI::PauseEvent pauseEvent(SetToActivity::Active);
    EventSystem::Instance().Raise(pauseEvent);
    // Set before the load is requested, so the target is already known when the loading screen
    // appears.
    nextSceneIndex = newScene;
    nextScene = theType;
    // Additive, so the loading screen comes in beside the scenes already there instead of
    // replacing them.
    engine::Engine::Current().Scenes().Load(Constants::LOADING_SCREEN_SCENE_NUMBER, engine::SceneLoadMode::Additive);
}

void GameManager::SwitchToNext() {
    // The current values must be saved before they are overwritten: from scene 2 with 4 pending,
    // previous becomes 2 and current 4. A second call without a new request would make previous
    // and current the same.
    previousSceneIndex = currentSceneIndex;
    previousScene = currentScene;
    currentSceneIndex = nextSceneIndex;
    currentScene = nextScene;
}

// --- Packs and levels -----------------------------------------------------------------------------------

void GameManager::SetLevelPack(int id, bool addToCurrentSelected, bool stopAtEnd) {
    // Here id is a step, not an index: from pack 2 of 3, a step of 1 gives 3, which wraps to 0 or,
    // with stopAtEnd, stays at 2.
    if (addToCurrentSelected) {
        id += currentLevelPackIndex;
    }
    int count = static_cast<int>(allLevelPacks.size());
    // Without packs there is nothing to select, and the wrapping would divide by zero.
    if (count < 1) {
        return;
    }
    SetLevelPack(IntoRange(id, count, stopAtEnd));
}

// Unlike the overload that clamps or wraps, this one takes an index outside the list as a request
// to clear the selection.
void GameManager::SetLevelPack(int index) {
    if (index < 0 || index >= static_cast<int>(allLevelPacks.size())) {
        SetLevelPack(nullptr, kNone);
        return;
    }
    SetLevelPack(allLevelPacks[static_cast<std::size_t>(index)].get(), index);
}

void GameManager::SetLevelPack(LevelPack* levelPack, int index) {
    // Choosing the current pack again raises no event and does not count its levels again.
    if (levelPack == currentLevelPack) {
        return;
    }
    currentLevelPack = levelPack;
    currentLevelPackIndex = index;
    // Clearing the pack clears the level with it. A change to another pack leaves the level and
    // its index alone, which Initialize depends on: the stored level index must survive until
    // SelectLevel reads it.
    if (levelPack == nullptr) {
        currentLevel = nullptr;
        currentLevelIndex = kNone;
        amountOfLevelsInThisPack = 0;
    } else {
        amountOfLevelsInThisPack = levelPack->LevelCount();
    }
    // Raised last, so listeners that ask the manager find the new pack and level count in place.
    SucceedSwitchLevelPackEvent switched(levelPack);
    EventSystem::Instance().Raise(switched);
}

void GameManager::SelectLevel(int id, bool addToCurrentSelected, bool stopAtEnd) {
    if (currentLevelPack == nullptr) {
        return;
    }
    if (addToCurrentSelected) {
        // The step counts from the current level, as it does for packs.
        id += currentLevelIndex;
    }
    // Keeps a count of zero away from IntoRange.
    if (amountOfLevelsInThisPack < 1) {
        return;
    }
    SelectLevel(IntoRange(id, amountOfLevelsInThisPack, stopAtEnd));
}

void GameManager::SelectLevel(int levelId) {
    // Checks the pack's own count, not the remembered one, because the list is indexed right
    // below.
    if (currentLevelPack == nullptr || levelId < 0 || levelId >= currentLevelPack->LevelCount()) {
        return;
    }
    SetLevel(currentLevelPack->LevelsOfThisPack()[static_cast<std::size_t>(levelId)].Get(), levelId);
}

void GameManager::SetLevel(Level* level, int levelNumber) {
    // The level already selected returns here, before its index is touched.
    if (level == currentLevel.Get()) {
        return;
    }
    currentLevel = level;
    // A number within the pack is taken as it stands, without checking that the level is at that
    // place. Any other number makes the code below look the level up.
    if (levelNumber >= 0 && levelNumber < amountOfLevelsInThisPack) {
        currentLevelIndex = levelNumber;
        return;
    }
    if (currentLevelPack != nullptr) {
        const auto& levels = currentLevelPack->LevelsOfThisPack();
        // Takes the first place that holds the level; if the pack does not hold it, the index
        // keeps its earlier value.
        for (std::size_t i = 0; i < levels.size(); ++i) {
            if (levels[i].Get() == level) {
                currentLevelIndex = static_cast<int>(i);
                return;
            }
        }
    }
}

bool GameManager::LevelIsLastLevel(const Level* theLevel) const {
    if (currentLevelPack == nullptr || currentLevelPack->LevelCount() == 0) {
        return false;
    }
    // Compares identity, not number, so a level from another pack is not the last one here. The
    // check above is needed because back() on an empty list is undefined.
    return currentLevelPack->LevelsOfThisPack().back().Get() == theLevel;
}

Level* GameManager::GetNextLevel(int step) const {
    if (currentLevelPack == nullptr) {
        return nullptr;
    }
    // A negative step looks backwards. Nothing wraps here: in a pack of 5, a step of 1 from index
    // 4 gives 5 and so null, which tells the caller there is no such level.
    int index = currentLevelIndex + step;
    if (index >= amountOfLevelsInThisPack || index < 0 || index >= currentLevelPack->LevelCount()) {
        return nullptr;
    }
    return currentLevelPack->LevelsOfThisPack()[static_cast<std::size_t>(index)].Get();
}

bool GameManager::HasFinishedTutorial() const {
    // The tutorial is the first level of the first pack. Where there is none, it counts as
    // finished, so nothing waits for a level that cannot be played.
    if (allLevelPacks.empty() || allLevelPacks.front() == nullptr || allLevelPacks.front()->LevelCount() == 0) {
        return true;
    }
    const Level* tutorial = allLevelPacks.front()->LevelsOfThisPack().front().Get();
    return tutorial == nullptr || tutorial->Completed;
}

// --- The level-progress record --------------------------------------------------------------------------

std::string GameManager::GetLevelPackSaveData() const {
    // Pack index, level index, then one index:data entry for each pack, all joined by '#': with
    // pack 1, level 2 and two packs the text reads 1#2#0:...#1:... with each pack's own data after
    // its colon.
    std::string text = std::to_string(currentLevelPackIndex) + "#" + std::to_string(currentLevelIndex);
    for (std::size_t i = 0; i < allLevelPacks.size(); ++i) {
        // The pack's data must contain neither '#' nor ':', as the reader splits on both and skips
        // an entry that does not come apart into exactly two pieces.
        text += "#" + std::to_string(i) + ":" + allLevelPacks[i]->GetSaveData();
    }
    return text;
}

void GameManager::SetLevelPackSaveData(std::string_view saveString) {
    std::vector<std::string_view> parts = SaveText::Split(saveString, '#');
    // Fewer than two parts cannot hold both indexes, so nothing is changed. An empty record is
    // passed over without an error.
    if (parts.size() < 2) {
        if (!saveString.empty()) {
            engine::Log::Error("The level progress record could not be read and was left as stored: \"" +
                               std::string(saveString) + "\"");
        }
        return;
    }
    // Only the numbers are taken over here, unchecked; the pack and level they name are selected,
    // and brought into range, by Initialize.
    currentLevelPackIndex = SaveText::IntOr(parts[0], 0);
    currentLevelIndex = SaveText::IntOr(parts[1], 0);
    for (std::size_t i = 2; i < parts.size(); ++i) {
        std::vector<std::string_view> entry = SaveText::Split(parts[i], ':');
        int index = -1;
        // The order matters: the size is checked before the pieces are read, and the number is
        // parsed before its range is tested. A bad entry, such as index 7 with 3 packs, is skipped
        // and the others are still read.
        if (entry.size() != 2 || !SaveText::ParseInt(entry[0], index) || index < 0 ||
            index >= static_cast<int>(allLevelPacks.size())) {
            continue;
        }
        LevelPack& pack = *allLevelPacks[static_cast<std::size_t>(index)];
        pack.SetSaveData(entry[1]);
        // Has to follow SetSaveData, since it corrects the locks the record has just set.
        KeepPackPlayable(index, pack, pack.LevelCount() > 0 ? pack.LevelsOfThisPack()[0].Get() : nullptr);
    }
}

void GameManager::KeepPackPlayable(int index, LevelPack& pack, Level* first) {
    // The game never locks its first pack or the tutorial level at its start; a record that does was
    // damaged or edited by hand, and obeying it would leave nothing to play.
    if (index != 0) {
        // Later packs may rightly be locked, so their records are obeyed.
        return;
    }
    if (first != nullptr && !first->Unlocked) {
        first->Unlocked = true;
        engine::Log::Warning(
            "The level progress record locked the first level of the first pack; it stays unlocked");
    }
    if (!pack.Unlocked) {
        pack.Unlocked = true;
        engine::Log::Warning("The level progress record locked the first pack; it stays unlocked");
    }
}

void GameManager::GetCompleteGame(int score) { SetVariables(score, true); }

// Writes the same score and lock state to each level, replacing what was there. Completed is not
// touched, so HasFinishedTutorial answers as before. A level whose handle is empty is skipped.
void GameManager::SetVariables(int score, bool unlocked) {
    for (const auto& pack : allLevelPacks) {
        pack->Unlocked = unlocked;
        for (const auto& handle : pack->LevelsOfThisPack()) {
            if (Level* level = handle.Get()) {
                level->Unlocked = unlocked;
                level->Score = score;
            }
        }
    }
}

// --- Events ---------------------------------------------------------------------------------------------

void GameManager::HandleRequestSwitchScene(Bus_UI::RequestSwitchSceneEvent& e) { SwitchScene(e.theTypeOfScene); }

void GameManager::HandleSelectLevel(SelectLevelEvent& e) {
    SelectLevel(e.index, e.addToCurrentSelectedId, e.stopAtEnd);
    // Looks at what is selected now, which is the earlier level if the request was refused. A
    // locked level can be selected but goes no further: neither scene nor panel opens.
    Level* level = currentLevel.Get();
    if (level == nullptr || !level->Unlocked) {
        return;
    }
    // When an event names both a scene and a panel, the scene wins and the panel is ignored.
    if (e.GoToScene != TypeOfScene::NONE) {
        SwitchScene(e.GoToScene);
    } else if (e.GoToPanel != TypeOfPanel::NONE) {
        Bus_UI::RequestSwitchPanelEvent request(e.GoToPanel, false);
        EventSystem::Instance().Raise(request);
    }
}

void GameManager::HandleSelectLevelPack(SelectLevelPackEvent& e) {
    // Goes straight to the overload that takes a pack, which clears the level selection too; the
    // event's index is not read.
    if (e.IsNull) {
        SetLevelPack(nullptr, kNone);
    } else {
        SetLevelPack(e.index, e.addToCurrentSelectedId, e.stopAtEnd);
    }
}

// The pause and resume events this class raises around a scene change arrive here as well, so they
// set the flag the same way as one raised elsewhere.
void GameManager::HandlePause(Bus_UI::PauseEvent& e) { UtilityFunctions::SetActivityToBool(e.SetPauseToActivity, pause); }
