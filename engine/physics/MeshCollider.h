/** @file MeshCollider.h A static triangle-mesh collider for the road surface and other fixed ground. */
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

// Triangles as three vertex indices each, in the object's local space. Shared between the copies of a
// template, so a city's road mesh is held once.
struct TriangleMesh {
    std::vector<Vector3> vertices;
    std::vector<std::uint32_t> indices;

    int TriangleCount() const { return static_cast<int>(indices.size() / 3); }
};

// Static only: on an object under a rigid body it stays out of the world with an error, since a moving
// mesh cannot be tested against other meshes. It has no inside, so it makes a poor trigger.
class MeshCollider final : public Collider {
public:
    MeshCollider() : Collider(ColliderShape::Mesh) {}
    explicit MeshCollider(std::shared_ptr<const TriangleMesh> mesh);
    MeshCollider(const MeshCollider&) = default;

    const std::shared_ptr<const TriangleMesh>& Mesh() const { return mesh_; }
    void SetMesh(std::shared_ptr<const TriangleMesh> mesh);

    Bounds LocalBounds() const override;

private:
    std::shared_ptr<const TriangleMesh> mesh_;
};

} // namespace engine
