/** @file LevelSelectPanel.cpp */
#include "ui/LevelSelectPanel.h"

#include <memory>

#include "core/EventSystem.h"
#include "core/SucceedSwitchLevelPackEvent.h"
#include "core/UtilityFunctions.h"
#include "flow/GameManager.h"
#include "level/Level.h"
#include "level/LevelPack.h"

namespace Bus_UI {

using Tarnwick::Events::EventSystem;

// Draws the selected level pack: ShowLevel does all the writing to the screen, fed once by OnStart
// from the game manager and afterwards by the switch event. The panel keeps no copy of the pack,
// so each call with a pack sets picture, colours, lock objects and buttons afresh. A level or pack
// unlocked later therefore shows only at the next call.
void LevelSelectPanel::VisitHandles(engine::HandleVisitor& visit) {
    Panel::VisitHandles(visit);
    visit(levelImage, coloredImages, showOnLocked, showOnUnlocked);
    for (ButtonImage& button : levelButtons) {
        visit(button.Parent, button.Lock);
    }
}

void LevelSelectPanel::OnActivated() {
    // Paired with the removal in OnDeactivated, so pack switches are followed only while the
    // component is active.
    EventSystem::Instance().AddListener<SucceedSwitchLevelPackEvent>(
        this, &LevelSelectPanel::HandleSwitchLevelPackEvent);
}

void LevelSelectPanel::OnDeactivated() {
    EventSystem::Instance().RemoveListener<SucceedSwitchLevelPackEvent>(
        this, &LevelSelectPanel::HandleSwitchLevelPackEvent);
}

void LevelSelectPanel::OnStart() {
    // The event tells of later switches only, so the pack that is already current has to be
    // fetched here.
    ShowLevel(GameManager::Instance().CurrentLevelPack());
}

void LevelSelectPanel::HandleSwitchLevelPackEvent(SucceedSwitchLevelPackEvent& e) {
    ShowLevel(e.SwitchedLevelPack);
}

void LevelSelectPanel::ShowLevel(const LevelPack* pack) {
    if (pack == nullptr) {
        return;
    }
    if (engine::RawImage* picture = levelImage.Get()) {
        // The picture only hangs on the screen; nothing here draws into it.
        picture->SetTexture(std::const_pointer_cast<engine::Texture>(pack->PictureOfPack()));
        // A pack without a picture shows none, rather than an empty frame.
        picture->SetEnabled(pack->PictureOfPack() != nullptr);
    }
    for (const auto& handle : coloredImages) {
        if (engine::Image* image = handle.Get()) {
            image->SetColor(pack->ColorOfPack());
        }
    }
    for (const auto& object : showOnLocked) {
        UtilityFunctions::ChangeActiveState(object.Get(), !pack->Unlocked);
    }
    for (const auto& object : showOnUnlocked) {
        UtilityFunctions::ChangeActiveState(object.Get(), pack->Unlocked);
    }
    const auto& levels = pack->LevelsOfThisPack();
    for (std::size_t k = 0; k < levelButtons.size(); ++k) {
        const ButtonImage& button = levelButtons[k];
        // With 5 buttons and 3 levels, k = 3 and k = 4 are hidden. The test also keeps levels[k]
        // below within range.
        if (k >= levels.size()) {
            UtilityFunctions::ChangeActiveState(button.Parent.Get(), false);
            continue;
        }
        UtilityFunctions::ChangeActiveState(button.Parent.Get(), true);
        // A level the pack names but the game no longer has counts as locked: it cannot be played.
        const Level* level = levels[k].Get();
        UtilityFunctions::ChangeActiveState(button.Lock.Get(), level == nullptr || !level->Unlocked);
    }
}

} // namespace Bus_UI
