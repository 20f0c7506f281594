/** @file BoxCollider.h A box-shaped collider: bus bodies, buildings, trigger zones of stops and lights. */
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider final : public Collider {
public:
    BoxCollider() : Collider(ColliderShape::Box) {}
    // `size` is the full edge length on each local axis, in metres before the object's scale.
    explicit BoxCollider(const Vector3& size, const Vector3& center = Vector3{});
    BoxCollider(const BoxCollider&) = default;

    const Vector3& Size() const { return size_; }
    void SetSize(const Vector3& size);

    Bounds LocalBounds() const override;

private:
    Vector3 size_{1.0f, 1.0f, 1.0f};
};

} // namespace engine
