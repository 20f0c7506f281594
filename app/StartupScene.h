/** @file StartupScene.h Scene 0: the managers, given the game's content, and the boot component. */
#pragma once

#include "app/ContentSet.h"
#include "engine/sound/AudioLibrary.h"

namespace kestrova {

// Hands the content's packs, buses, drivers, missions and clips to their managers (made here and kept for
// the whole run) and adds the boot component, whose start runs the start-up order and opens the menu.
// `content` and `clips` must outlive the run.
void BuildStartupScene(const ContentSet& content, const engine::AudioLibrary& clips);

} // namespace kestrova
