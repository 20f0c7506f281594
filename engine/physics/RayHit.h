/** @file RayHit.h The closest thing a ray cast met: where, which way the surface faces, how far, which
 * collider. */
#pragma once

#include "engine/math/Vector3.h"

namespace engine {

class Collider;
class RigidBody;

// Valid until the next change to the physics world: the collider may be destroyed afterwards.
struct RayHit {
    Vector3 point;
    // Unit surface normal at the point, facing the ray's origin side.
    Vector3 normal;
    // From the ray's origin to the point, in metres.
    float distance = 0.0f;
    Collider* collider = nullptr;

    // The hit collider's body, or null when it is static.
    RigidBody* Body() const;
};

} // namespace engine
