/** @file CapsuleCollider.h A capsule-shaped collider: people, poles, rounded vehicle ends. */
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

enum class CapsuleAxis { X = 0, Y = 1, Z = 2 };

class CapsuleCollider final : public Collider {
public:
    CapsuleCollider() : Collider(ColliderShape::Capsule) {}
    // `height` is the whole length along `axis`, both caps included (never less than the diameter);
    // metres before the object's scale.
    CapsuleCollider(float radius, float height, CapsuleAxis axis = CapsuleAxis::Y,
                    const Vector3& center = Vector3{});
    CapsuleCollider(const CapsuleCollider&) = default;

    float Radius() const { return radius_; }
    void SetRadius(float radius);
    float Height() const { return height_; }
    void SetHeight(float height);
    CapsuleAxis Axis() const { return axis_; }
    void SetAxis(CapsuleAxis axis);

    Bounds LocalBounds() const override;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    CapsuleAxis axis_ = CapsuleAxis::Y;
};

} // namespace engine
