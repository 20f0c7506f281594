/** @file TestAdOverlay.h The full-screen look of the local test ad network's ads: a dark layer, a title and a
 * close button, above every other canvas. */
#pragma once

#include <functional>

#include "engine/scene/GameObject.h"
#include "services/AdNetwork.h"

namespace kestrova {

// The overlay's root canvas; `close` runs when its button is tapped.
engine::GameObject* MakeTestAdOverlay(AdFormat format, std::function<void()> close);

} // namespace kestrova
