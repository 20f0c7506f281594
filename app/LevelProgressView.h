/** @file LevelProgressView.h The words of the level select: the pack's name, and each level's name, best
 * score and completion, with its button taking taps only while the level is open. */
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

class LevelPack;
struct SucceedSwitchLevelPackEvent;

namespace kestrova {

// Sits beside the LevelSelectPanel and follows the same current pack; the panel shows which buttons exist
// and carry a lock, this shows what the player has done in them. A locked level's button stops taking taps
// as well: the game manager would make a tapped locked level current, though it refuses to play it.
class LevelProgressView : public engine::Behaviour {
public:
    struct LevelEntry {
        engine::Handle<engine::Button> button;
        engine::Handle<engine::Text> name;
        engine::Handle<engine::Text> score;
        engine::Handle<engine::GameObject> done;
    };
    // The level names as the player reads them, by pack name: the level templates carry names of their own.
    struct PackNames {
        std::string pack;
        std::vector<std::string> levels;
    };

    LevelProgressView() = default;
    LevelProgressView(const LevelProgressView&) = default;

    void VisitHandles(engine::HandleVisitor& visit) override;
    void OnActivated() override;
    void OnDeactivated() override;
    void OnStart() override;

    // No pack leaves the last one on screen, as the panel does.
    void Show(const LevelPack* pack);
    void HandleSwitchLevelPackEvent(SucceedSwitchLevelPackEvent& e);

    engine::Handle<engine::Text> packName;
    std::vector<LevelEntry> levels;
    std::vector<PackNames> names;

private:
    std::string LevelName(const LevelPack& pack, std::size_t index) const;
};

} // namespace kestrova
