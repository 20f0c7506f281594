/** @file MeshCollider.cpp */
#include "engine/physics/MeshCollider.h"

namespace engine {

// Keeps a shared triangle mesh as a collider's shape and takes its local box from the mesh's
// vertices, shifted by the collider's centre.
MeshCollider::MeshCollider(std::shared_ptr<const TriangleMesh> mesh)
    : Collider(ColliderShape::Mesh), mesh_(std::move(mesh)) {}

void MeshCollider::SetMesh(std::shared_ptr<const TriangleMesh> mesh) {
    mesh_ = std::move(mesh);
    ShapeChanged();
}

Bounds MeshCollider::LocalBounds() const {
    // front() needs at least one vertex, so a missing or empty mesh ends here.
    if (mesh_ == nullptr || mesh_->vertices.empty()) {
        return Bounds(Center(), Vector3{});
    }
    Vector3 lo = mesh_->vertices.front();
    Vector3 hi = lo;
    for (const Vector3& v : mesh_->vertices) {
        lo = Vector3::Min(lo, v);
        hi = Vector3::Max(hi, v);
    }
    return Bounds::FromMinMax(lo + Center(), hi + Center());
}

} // namespace engine
