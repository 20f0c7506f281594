/** @file SphereCollider.h A sphere-shaped collider: round props, pedestrians' touch zones. */
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider final : public Collider {
public:
    SphereCollider() : Collider(ColliderShape::Sphere) {}
    // `radius` in metres before the object's scale; the largest scale axis scales it.
    explicit SphereCollider(float radius, const Vector3& center = Vector3{});
    SphereCollider(const SphereCollider&) = default;

    float Radius() const { return radius_; }
    void SetRadius(float radius);

    Bounds LocalBounds() const override;

private:
    float radius_ = 0.5f;
};

} // namespace engine
