/** @file SphereCollider.cpp */
#include "engine/physics/SphereCollider.h"

#include <cmath>

namespace engine {

// Holds a sphere's radius and derives its local bounds; a later radius change is announced through
// ShapeChanged.
SphereCollider::SphereCollider(float radius, const Vector3& center)
    : Collider(ColliderShape::Sphere), radius_(radius) {
    SetCenter(center);
}

void SphereCollider::SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}

Bounds SphereCollider::LocalBounds() const {
    // The sign is dropped: -2 gives the same bounds as 2.
    const float r = std::fabs(radius_);
    return Bounds(Center(), Vector3{r, r, r});
}

} // namespace engine
