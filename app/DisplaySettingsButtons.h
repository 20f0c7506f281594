/** @file DisplaySettingsButtons.h The settings pop-ups' buttons for the window: full screen and picture size.
 */
#pragma once

#include "engine/math/Vector2.h"

namespace engine {
class GameObject;
}

namespace kestrova {

class DisplaySettingsButtons {
public:
    // Two buttons, one below the other from `top` (the first one's middle), each `size` large and `step`
    // apart; their captions say the current choice and change with it.
    static void Add(engine::GameObject* parent, engine::Vector2 top, engine::Vector2 size, float step);
};

} // namespace kestrova
