/** @file ShowroomArt.h The bus depot the menus stand in: a hall with a tiled floor and painted bays, brick
 * walls with high windows, a roller door open onto a street of the city's own look, roof beams with hanging
 * lamps, and the odd tyre stack, drum and cabinet. */
#pragma once

#include <string>

namespace engine {
class GameObject;
}

namespace kestrova::art {

// The hall is built round the menu's bus stand at the origin (the bus turned 35 degrees to the left) and
// the menu camera 16 m in front of it looking along +z: the back wall stands 16 m behind the bus, tall
// enough to fill the camera's view, the side walls 24 m out. Everything is still and merged by the renderer.
class ShowroomArt {
public:
    static constexpr float kBackWall = 16.0f;
    static constexpr float kSideWall = 24.0f;
    static constexpr float kWallHeight = 11.5f;
    // The roller door's opening in the back wall, left of the bus as the camera sees it.
    static constexpr float kDoorLeft = -17.0f;
    static constexpr float kDoorRight = -9.0f;
    static constexpr float kDoorHeight = 5.0f;
    // What the sign over the door says.
    static constexpr const char* kSignText = "KESTROVA";

    // The whole set under one new object, "Showroom", which it returns.
    static engine::GameObject* Build();
};

} // namespace kestrova::art
