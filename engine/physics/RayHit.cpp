/** @file RayHit.cpp */
#include "engine/physics/RayHit.h"

#include "engine/physics/Collider.h"

namespace engine {

// Follows the hit collider to its attached body; without a collider the answer is null.
RigidBody* RayHit::Body() const {
    return collider != nullptr ? collider->AttachedBody() : nullptr;
}

} // namespace engine
