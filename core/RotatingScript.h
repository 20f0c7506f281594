/** @file RotatingScript.h Spins its object about its own axes at a steady rate, for decorations. */
#pragma once

#include "engine/scene/Behaviour.h"

class RotatingScript : public engine::Behaviour {
public:
    // Once per frame, by the rates times the frame time.
    void OnFrame() override;

    // Degrees per second about the object's own x, y and z axes.
    float rotation_x = 0.0f;
    float rotation_y = 0.0f;
    float rotation_z = 360.0f;
};
