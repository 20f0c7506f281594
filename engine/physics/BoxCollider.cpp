/** @file BoxCollider.cpp */
#include "engine/physics/BoxCollider.h"

#include <cmath>

namespace engine {

// Stores a box's edge lengths with their signs and halves their absolute values for the bounds, so
// a size of -4 reaches 2 either way.
BoxCollider::BoxCollider(const Vector3& size, const Vector3& center)
    : Collider(ColliderShape::Box), size_(size) {
    SetCenter(center);
}

void BoxCollider::SetSize(const Vector3& size) {
    size_ = size;
    ShapeChanged();
}

Bounds BoxCollider::LocalBounds() const {
    return Bounds(Center(), Vector3{std::fabs(size_.x), std::fabs(size_.y), std::fabs(size_.z)} * 0.5f);
}

} // namespace engine
