/** @file GameScenes.h The game's four scenes, registered as builders over the content. */
#pragma once

#include "app/ContentSet.h"
#include "engine/scene/SceneManager.h"
#include "engine/sound/AudioLibrary.h"

namespace kestrova {

// 0 start-up, 1 menu, 2 driving, 3 loading screen. `content` and `clips` must outlive every load.
void RegisterGameScenes(engine::SceneManager& scenes, const ContentSet& content,
                        const engine::AudioLibrary& clips);

} // namespace kestrova
