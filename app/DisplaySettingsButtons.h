/** @file DisplaySettingsButtons.h The settings pop-ups' buttons for the window: full screen, picture size,
 * controls.
 */
#pragma once

#include "engine/math/Vector2.h"

namespace engine {
class GameObject;
}

namespace kestrova {

class DisplaySettingsButtons {
public:
    // Full screen, picture size, then the controls and the accessibility screens side by side: three rows, one
    // below the other from `top` (the first one's middle), each `size` large and `step` apart; the first two
    // say the current choice.
    static void Add(engine::GameObject* parent, engine::Vector2 top, engine::Vector2 size, float step);
};

} // namespace kestrova
