/** @file LevelSelectPanel.h The level select panel: the selected pack's picture, colour and lock, and its
 * levels. */
#pragma once

#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "ui/Panel.h"

class LevelPack;
struct SucceedSwitchLevelPackEvent;

namespace Bus_UI {

// Follows the game manager's current pack. The level buttons themselves are SelectLevelButtons; this panel
// only shows which of them exist for the pack and which carry a lock.
class LevelSelectPanel : public Panel {
public:
    // One level button and its lock badge, in level order.
    struct ButtonImage {
        engine::Handle<engine::GameObject> Parent;
        engine::Handle<engine::GameObject> Lock;
    };

    LevelSelectPanel() = default;
    LevelSelectPanel(const LevelSelectPanel&) = default;

    void VisitHandles(engine::HandleVisitor& visit) override;
    void OnActivated() override;
    void OnDeactivated() override;
    // Shows the pack current when the scene starts.
    void OnStart() override;

    // No pack leaves the previous pack on screen. A pack with more levels than buttons shows as many as
    // there are buttons; buttons beyond the pack's levels are hidden.
    void ShowLevel(const LevelPack* pack);
    void HandleSwitchLevelPackEvent(SucceedSwitchLevelPackEvent& e);

    engine::Handle<engine::RawImage> levelImage;
    std::vector<engine::Handle<engine::Image>> coloredImages;
    std::vector<engine::Handle<engine::GameObject>> showOnLocked;
    std::vector<engine::Handle<engine::GameObject>> showOnUnlocked;
    std::vector<ButtonImage> levelButtons;
};

} // namespace Bus_UI
