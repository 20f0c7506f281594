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
    static constexpr float kDoorLeft = -15.8f;
    static constexpr float kDoorRight = -8.6f;
    static constexpr float kDoorHeight = 5.0f;
    // What the sign over the door says.
    static constexpr const char* kSignText = "KESTROVA";
    // The sign's board over the door (metres): its middle, its size and its letters' height. The garage's
    // tabs reach out to x = -9.1 at the sign's height on every window shape (the canvas and the camera both
    // keep their height), and a 4:3 window shows the wall from x = -15.2: the board lies between the two.
    static constexpr float kSignX = (kDoorLeft + kDoorRight) * 0.5f;
    static constexpr float kSignY = 7.1f;
    static constexpr float kSignWidth = 5.0f;
    static constexpr float kSignHeight = 1.8f;
    static constexpr float kSignLetters = 0.8f;

    // The whole set under one new object, "Showroom", which it returns.
    static engine::GameObject* Build();
};

} // namespace kestrova::art
