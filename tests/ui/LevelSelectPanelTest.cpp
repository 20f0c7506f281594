/** @file LevelSelectPanelTest.cpp The level select shows the current pack: picture, colour, lock, level
 * badges. */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/EventSystem.h"
#include "core/RequestSwitchPanelEvent.h"
#include "core/SelectLevelPackEvent.h"
#include "engine/media/Texture.h"
#include "engine/scene/GameObject.h"
#include "services/MainManager.h"
#include "tests/flow/FlowFixture.h"
#include "ui/LevelSelectPanel.h"
#include "ui/SwitchPanelScriptMenu.h"

namespace {

using engine::GameObject;
using Tarnwick::Events::EventSystem;

// Two packs of three levels, each with its own colour, the first with a picture, and a level select with
// `buttons` level buttons, lock objects for both states of the pack and one tinted image, all active as the
// content leaves them.
class LevelSelect : public flow_testing::FlowTest {
protected:
    void SetUp() override {
        MakePacks(2, 3);
        const engine::Color colours[] = {engine::Color::Red, engine::Color::Blue};
        for (int p = 0; p < 2; ++p) {
            LevelPack& pack = *GameManager::Instance().allLevelPacks[static_cast<std::size_t>(p)];
            pack.colorOfPack = colours[p];
            // The second pack has no picture of its own.
            pack.pictureOfPack = p == 0 ? engine::Texture::Create("pack 0", 4, 4) : nullptr;
        }
    }

    // The progress saved by an earlier run, loaded by the start-up.
    void StartWithRecord(const std::string& record) {
        Preferences().SetInt("AmountOfLogins", 1);
        Preferences().SetString("LevelSaveData", record);
        MainManager::InitializeManagers();
    }

    Bus_UI::LevelSelectPanel* MakePanel(int buttons) {
        GameObject* object = GameObject::Create("Level select");
        GameObject* container = GameObject::Create("Container", &object->GetTransform());
        panel = object->AddComponent<Bus_UI::LevelSelectPanel>();
        panel->myType = TypeOfPanel::LEVEL_SELECT;
        panel->container = container;
        panel->levelImage =
            GameObject::Create("Picture", &container->GetTransform())->AddComponent<engine::RawImage>();
        panel->coloredImages = {
            GameObject::Create("Band", &container->GetTransform())->AddComponent<engine::Image>(), {}};
        panel->showOnLocked = {GameObject::Create("Padlock", &container->GetTransform()), {}};
        panel->showOnUnlocked = {GameObject::Create("Play", &container->GetTransform())};
        for (int k = 0; k < buttons; ++k) {
            GameObject* button = GameObject::Create("Level " + std::to_string(k), &container->GetTransform());
            GameObject* lock = GameObject::Create("Lock", &button->GetTransform());
            panel->levelButtons.push_back({button, lock});
        }
        return panel;
    }

    // Per level button: "-" hidden, "L" shown with its lock badge, "o" shown without.
    std::string Badges() const {
        std::string badges;
        for (const auto& button : panel->levelButtons) {
            badges += !button.Parent->ActiveSelf() ? '-' : button.Lock->ActiveSelf() ? 'L' : 'o';
        }
        return badges;
    }
    // "locked" or "unlocked": which of the pack's lock objects show.
    std::string PackLock() const {
        const bool locked = panel->showOnLocked[0]->ActiveSelf();
        const bool unlocked = panel->showOnUnlocked[0]->ActiveSelf();
        return locked == unlocked ? "both or neither" : locked ? "locked" : "unlocked";
    }
    bool Shows(int pack) const {
        const LevelPack& shown = *GameManager::Instance().AllLevelPacks()[static_cast<std::size_t>(pack)];
        // A pack without a picture hides the picture rather than show an empty frame.
        return panel->levelImage->GetTexture() == shown.PictureOfPack() &&
               panel->levelImage->Enabled() == (shown.PictureOfPack() != nullptr) &&
               panel->coloredImages[0]->GetColor() == shown.ColorOfPack();
    }

    Bus_UI::LevelSelectPanel* panel = nullptr;
};

TEST_F(LevelSelect, ShowsTheSavedProgressOfThePackCurrentAtStart) {
    struct Row {
        const char* name;
        std::string record;
        int buttons;
        int pack;
        std::string badges;
        std::string packLock;
    };
    const std::vector<Row> rows = {
        {"a locked level shows its badge; buttons beyond the pack's levels are hidden",
         "0#0#0:1|0=1_1_900|1=1_0_0|2=0_0_0#1:0|0=1_0_0|1=0_0_0|2=0_0_0", 5, 0, "ooL--", "unlocked"},
        {"the saved pack is the one shown, with its lock", "1#0#0:1|0=1_1_900#1:0|0=0_0_0|1=1_0_0|2=0_0_0", 5,
         1, "LoL--", "locked"},
        {"more levels than buttons: only as many as there are buttons", "0#0#0:1|0=1_0_0|1=1_0_0|2=1_0_0", 2,
         0, "oo", "unlocked"},
        {"without a record the levels keep their own flags", "", 3, 0, "oLL", "unlocked"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Every row is a fresh run of the game: the levels start from their content again.
        for (int p = 0; p < 2; ++p) {
            GameManager::Instance().allLevelPacks[static_cast<std::size_t>(p)]->Unlocked = true;
            for (int l = 0; l < 3; ++l) {
                LevelAt(p, l)->Unlocked = l == 0;
            }
        }
        GameManager::Instance().SetLevelPack(nullptr, GameManager::kNone);
        GameManager::Instance().currentLevelPackIndex = 0;
        GameManager::Instance().currentLevelIndex = 0;
        StartWithRecord(row.record);
        MakePanel(row.buttons);
        RunFrames(1);
        EXPECT_EQ(Badges(), row.badges);
        EXPECT_EQ(PackLock(), row.packLock);
        EXPECT_TRUE(Shows(row.pack));
        engine::DestroyImmediate(&panel->GetGameObject());
    }
}

TEST_F(LevelSelect, FollowsTheCurrentPackAndKeepsItsDisplayWhenThereIsNone) {
    MakePanel(4);
    GameObject* switchers = GameObject::Create("Switchers");
    auto* switcher = switchers->AddComponent<Bus_UI::SwitchPanelScriptMenu>();
    switcher->allPanels.emplace_back(panel);
    RunFrames(1);
    EXPECT_EQ(Badges(), "LLLL") << "no pack yet: the buttons stay as the content left them";

    EventSystem::Instance().Raise(Bus_UI::RequestSwitchPanelEvent(TypeOfPanel::LEVEL_SELECT, false));
    EXPECT_TRUE(Shows(0)) << "opening the level select without a pack selects pack 0, which it then shows";
    EXPECT_EQ(Badges(), "oLL-");

    LevelAt(1, 1)->Unlocked = true;
    GameManager::Instance().allLevelPacks[1]->Unlocked = false;
    EventSystem::Instance().Raise(SelectLevelPackEvent(false, 1, true, false));
    EXPECT_TRUE(Shows(1));
    EXPECT_EQ(Badges(), "ooL-");
    EXPECT_EQ(PackLock(), "locked");

    EventSystem::Instance().Raise(SelectLevelPackEvent(true, 0, false, false));
    ASSERT_EQ(GameManager::Instance().CurrentLevelPack(), nullptr);
    EXPECT_TRUE(Shows(1)) << "no pack leaves the last one on screen";
    EXPECT_EQ(Badges(), "ooL-");
    EXPECT_EQ(PackLock(), "locked");
}

} // namespace
