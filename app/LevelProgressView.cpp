/** @file LevelProgressView.cpp */
#include "app/LevelProgressView.h"

#include "core/EventSystem.h"
#include "core/SucceedSwitchLevelPackEvent.h"
#include "core/UtilityFunctions.h"
#include "flow/GameManager.h"
#include "level/Level.h"
#include "level/LevelPack.h"

namespace kestrova {

using Tarnwick::Events::EventSystem;

// Fills the level select's texts, buttons and completion marks from one level pack. OnStart shows
// the pack the game manager holds, and while the component is active a SucceedSwitchLevelPackEvent
// shows the pack it carries. Both paths end in Show, which pairs entry k of `levels` with level k
// of the pack and takes the name from LevelName.
void LevelProgressView::VisitHandles(engine::HandleVisitor& visit) {
    Behaviour::VisitHandles(visit);
    visit(packName);
    for (LevelEntry& entry : levels) {
        visit(entry.button, entry.name, entry.score, entry.done);
    }
}

void LevelProgressView::OnActivated() {
    EventSystem::Instance().AddListener<SucceedSwitchLevelPackEvent>(
        this, &LevelProgressView::HandleSwitchLevelPackEvent);
}

void LevelProgressView::OnDeactivated() {
    EventSystem::Instance().RemoveListener<SucceedSwitchLevelPackEvent>(
        this, &LevelProgressView::HandleSwitchLevelPackEvent);
}

void LevelProgressView::OnStart() {
    Show(GameManager::Instance().CurrentLevelPack());
}

void LevelProgressView::HandleSwitchLevelPackEvent(SucceedSwitchLevelPackEvent& e) {
    Show(e.SwitchedLevelPack);
}

void LevelProgressView::Show(const LevelPack* pack) {
    if (pack == nullptr) {
        return;
    }
    if (engine::Text* text = packName.Get()) {
        text->SetText(pack->NameOfPack());
    }
    const auto& packLevels = pack->LevelsOfThisPack();
    // Stops at the shorter list. With 6 entries and a pack of 4 levels, entries 4 and 5 are not
    // touched and keep their earlier words.
    for (std::size_t k = 0; k < levels.size() && k < packLevels.size(); ++k) {
        const LevelEntry& entry = levels[k];
        const Level* level = packLevels[k].Get();
        if (engine::Button* button = entry.button.Get()) {
            button->SetInteractable(level != nullptr && level->Unlocked);
        }
        if (engine::Text* text = entry.name.Get()) {
            text->SetText(LevelName(*pack, k));
        }
        if (engine::Text* text = entry.score.Get()) {
            text->SetText(level != nullptr && level->Score > 0 ? "Best: " + std::to_string(level->Score)
                                                               : "");
        }
        UtilityFunctions::ChangeActiveState(entry.done.Get(), level != nullptr && level->Completed);
    }
}

std::string LevelProgressView::LevelName(const LevelPack& pack, std::size_t index) const {
    for (const PackNames& named : names) {
        // A name list too short for this index does not match, so the search goes on and may end
        // at the level object's own name below.
        if (named.pack == pack.NameOfPack() && index < named.levels.size()) {
            return named.levels[index];
        }
    }
    // Reads without a range check: the caller must pass an index inside the pack, as the loop in
    // Show does.
    const Level* level = pack.LevelsOfThisPack()[index].Get();
    return level != nullptr ? level->GetGameObject().Name() : "";
}

} // namespace kestrova
