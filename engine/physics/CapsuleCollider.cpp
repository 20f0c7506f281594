/** @file CapsuleCollider.cpp */
#include "engine/physics/CapsuleCollider.h"

#include <cmath>

namespace engine {

// Holds a capsule's size and axis and derives its axis-aligned box in local space. The setters
// call ShapeChanged after storing the value, so whatever reacts to the change sees the new size.
CapsuleCollider::CapsuleCollider(float radius, float height, CapsuleAxis axis, const Vector3& center)
    : Collider(ColliderShape::Capsule), radius_(radius), height_(height), axis_(axis) {
    SetCenter(center);
}

void CapsuleCollider::SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    height_ = height;
    ShapeChanged();
}

void CapsuleCollider::SetAxis(CapsuleAxis axis) {
    axis_ = axis;
    ShapeChanged();
}

Bounds CapsuleCollider::LocalBounds() const {
    const float r = std::fabs(radius_);
    // Half the length never drops below the radius: radius 0.5 with height 0.6 gives 0.5, a
    // sphere's box, not 0.3.
    const float half = std::fmax(std::fabs(height_) * 0.5f, r);
    Vector3 extents{r, r, r};
    switch (axis_) {
    case CapsuleAxis::X:
        extents.x = half;
        break;
    case CapsuleAxis::Y:
        extents.y = half;
        break;
    case CapsuleAxis::Z:
        extents.z = half;
        break;
    }
    return Bounds(Center(), extents);
}

} // namespace engine
