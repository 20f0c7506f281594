/** @file RotatingScript.cpp */
#include "core/RotatingScript.h"

#include "engine/runtime/Time.h"
#include "engine/scene/Transform.h"

// Scales each rate by the frame time: 360 degrees per second over 0.02 seconds turns 7.2 degrees.
void RotatingScript::OnFrame() {
    const float seconds = engine::Time::Delta();
    GetTransform().Rotate(engine::Vector3{rotation_x * seconds, rotation_y * seconds, rotation_z * seconds},
                          engine::Space::Self);
}
