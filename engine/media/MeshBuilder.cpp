/** @file MeshBuilder.cpp */
#include "engine/media/MeshBuilder.h"

#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/media/Mesh.h"

namespace engine {

// Collects quads into shared vertex arrays and per-sub-mesh index lists, from which Build makes a
// mesh. Box and Cylinder only work out corners and normals and pass every face through Quad, so
// its rules hold for them too: a negative sub-mesh drops the face, and a new high number grows the
// list. A first face in sub-mesh 2 leaves 0 and 1 empty, and Build still sends those. Indices
// count from the vertices already held: with 8 present, the next face uses 8, 9, 10 and 8, 10, 11.
MeshBuilder& MeshBuilder::Quad(const Vector3 (&corners)[4], const Vector3& normal, int subMesh) {
    if (subMesh < 0) {
        return *this;
    }
    if (static_cast<std::size_t>(subMesh) >= subMeshes_.size()) {
        subMeshes_.resize(static_cast<std::size_t>(subMesh) + 1);
    }
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    const Vector2 uvs[4] = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
    for (int i = 0; i < 4; ++i) {
        vertices_.push_back(corners[i]);
        normals_.push_back(normal);
        uvs_.push_back(uvs[i]);
    }
    auto& triangles = subMeshes_[static_cast<std::size_t>(subMesh)];
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) {
        triangles.push_back(base + i);
    }
    return *this;
}

// Walks the three axes, taking the other two in cyclic order as the face's edges. With size (2, 4,
// 6) and a = 0, the faces sit 1 either side of the centre and reach 2 along Y and 3 along Z.
MeshBuilder& MeshBuilder::Box(const Vector3& centre, const Vector3& size, int subMesh) {
    const Vector3 axes[3] = {Vector3::Right, Vector3::Up, Vector3::Forward};
    const float half[3] = {size.x * 0.5f, size.y * 0.5f, size.z * 0.5f};
    for (int a = 0; a < 3; ++a) {
        const Vector3& n = axes[a];
        const Vector3& u = axes[(a + 1) % 3];
        const Vector3& v = axes[(a + 2) % 3];
        const float hu = half[(a + 1) % 3];
        const float hv = half[(a + 2) % 3];
        for (const float side : {1.0f, -1.0f}) {
            const Vector3 face = centre + n * (half[a] * side);
            // Seen from outside each face winds the same way, whichever side of the box it is on.
            const Vector3 corners[4] = {face - u * hu - v * (hv * side), face - u * hu + v * (hv * side),
                                        face + u * hu + v * (hv * side), face + u * hu - v * (hv * side)};
            Quad(corners, n * side, subMesh);
        }
    }
    return *this;
}

MeshBuilder& MeshBuilder::Cylinder(const Vector3& base, const Vector3& size, int sides, int subMesh) {
    sides = sides < 3 ? 3 : sides;
    const Vector3 top = base + Vector3::Up * size.y;
    const auto ring = [&](float angle) {
        return Vector3{std::cos(angle) * size.x * 0.5f, 0.0f, std::sin(angle) * size.z * 0.5f};
    };
    for (int i = 0; i < sides; ++i) {
        const float a0 = 2.0f * Mathf::PI * static_cast<float>(i) / static_cast<float>(sides);
        const float a1 = 2.0f * Mathf::PI * static_cast<float>(i + 1) / static_cast<float>(sides);
        const Vector3 r0 = ring(a0);
        const Vector3 r1 = ring(a1);
        const Vector3 side[4] = {base + r0, top + r0, top + r1, base + r1};
        // One normal for all four corners, midway between the two radii, keeps the facet
        // flat-shaded.
        Quad(side, (r0 + r1).Normalized(), subMesh);
        // A cap wedge is a triangle passed as a quad with the centre given twice: indices 0, 1, 2
        // collapse to nothing and 0, 2, 3 draw it.
        const Vector3 cap[4] = {top, top, top + r1, top + r0};
        Quad(cap, Vector3::Up, subMesh);
        const Vector3 bottom[4] = {base, base + r0, base + r1, base};
        Quad(bottom, Vector3::Down, subMesh);
    }
    return *this;
}

// The arrays are copied, so the builder can take more parts and build again.
std::shared_ptr<Mesh> MeshBuilder::Build(std::string name) const {
    auto mesh = Mesh::Create(std::move(name));
    (void)mesh->SetVertices(vertices_);
    (void)mesh->SetNormals(normals_);
    (void)mesh->SetUvs(uvs_);
    for (std::size_t i = 0; i < subMeshes_.size(); ++i) {
        (void)mesh->SetTriangles(subMeshes_[i], static_cast<int>(i));
    }
    return mesh;
}

} // namespace engine
