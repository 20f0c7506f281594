/** @file DemoScene.h A small scene that shows the engine at work: hooks, a routine, a copy of a template. */
#pragma once

#include "engine/scene/SceneManager.h"

namespace kestrova {

inline constexpr int kDemoSceneNumber = 0;

void RegisterDemoScene(engine::SceneManager& scenes);

} // namespace kestrova
