/** @file BusArt.h The look of a bus of the content: its shell, glass, doors, lamps, wheels, cabin and
 * dashboard, made from the bus's shape keys. */
#pragma once

#include "app/ContentSet.h"

namespace engine {
class GameObject;
} // namespace engine

class CustomizeBehaviour;
class PlayerVariables;

namespace kestrova::art {

class BusLooks;

// Builds the visible bus under `root` (the template's root, origin on the ground under the bus's centre, z
// forward): adds no collider and moves none of the driving's points. It reads the seats, the driver's seat
// and the boarding path from `variables`, so it runs after they are placed, and tells `customize` where the
// painted body and the wheels are (glass is the body's material 0, paint its material 1, as the garage
// paints it). The same data gives the same meshes on every run.
BusLooks* BuildBusArt(engine::GameObject* root, const ContentSet::BusData& data,
                      CustomizeBehaviour& customize, PlayerVariables& variables);

} // namespace kestrova::art
