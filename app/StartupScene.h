/** @file StartupScene.h Scene 0: the managers, given the game's content, and the boot component. */
#pragma once

#include "app/ContentSet.h"
#include "engine/sound/AudioLibrary.h"

class ServiceSettings;

namespace kestrova {

// Hands the content's packs, buses, drivers, missions and clips to their managers (made here and kept for
// the whole run) and adds the boot component, whose start runs the start-up order and opens the menu.
// `content` and `clips` must outlive the run.
void BuildStartupScene(const ContentSet& content, const engine::AudioLibrary& clips);
// The remote configuration's components (ads flag, identifiers, configuration client, quiz link, the
// notification listener) on one object that lives for the whole run.
void BuildOnlineServices(const ServiceSettings& settings);

} // namespace kestrova
