/** @file Mesh.cpp */
#include "engine/media/Mesh.h"

#include <algorithm>

#include "engine/runtime/Log.h"

namespace engine {

// Holds vertex data and per-sub-mesh index lists that are checked against each other whenever
// either is set. Vertices come first: normals, texture coordinates and triangles are accepted only
// if they fit the vertices already present. A refused call leaves the mesh and its version as they
// were, while an accepted one raises the version.
Mesh::Mesh(std::string name) : name_(std::move(name)) {}

std::shared_ptr<Mesh> Mesh::Create(std::string name) {
    return std::make_shared<Mesh>(std::move(name));
}

bool Mesh::SetVertices(std::vector<Vector3> vertices) {
    for (const auto& triangles : subMeshes_) {
        // The highest index must stay below the new count: a triangle using index 5 needs at least
        // 6 vertices. This runs before any member changes.
        if (!triangles.empty() && *std::max_element(triangles.begin(), triangles.end()) >= vertices.size()) {
            Log::Warning("Mesh \"" + name_ + "\": " + std::to_string(vertices.size()) +
                         " vertices are fewer than its triangles use; the vertices are not changed");
            return false;
        }
    }
    vertices_ = std::move(vertices);
    // Only the counts are compared, so moving the same number of vertices keeps the old normals.
    if (normals_.size() != vertices_.size()) {
        normals_.clear();
    }
    if (uvs_.size() != vertices_.size()) {
        uvs_.clear();
    }
    RecalculateBounds();
    ++version_;
    return true;
}

bool Mesh::SetNormals(std::vector<Vector3> normals) {
    if (!normals.empty() && normals.size() != vertices_.size()) {
        return false;
    }
    normals_ = std::move(normals);
    ++version_;
    return true;
}

bool Mesh::SetUvs(std::vector<Vector2> uvs) {
    if (!uvs.empty() && uvs.size() != vertices_.size()) {
        return false;
    }
    uvs_ = std::move(uvs);
    ++version_;
    return true;
}

bool Mesh::SetTriangles(std::vector<std::uint32_t> indices, int subMesh) {
    if (subMesh < 0) {
        Log::Warning("Mesh \"" + name_ + "\": sub-mesh " + std::to_string(subMesh) + " does not exist");
        return false;
    }
    if (indices.size() % 3 != 0) {
        Log::Warning("Mesh \"" + name_ + "\": " + std::to_string(indices.size()) +
                     " triangle indices are not a whole number of triangles");
        return false;
    }
    // The empty test comes first because max_element then returns the end iterator, which must not
    // be dereferenced.
    if (!indices.empty() && *std::max_element(indices.begin(), indices.end()) >= vertices_.size()) {
        Log::Warning("Mesh \"" + name_ + "\": a triangle index is beyond its " +
                     std::to_string(vertices_.size()) + " vertices");
        return false;
    }
    // Setting sub-mesh 2 on a mesh without any also makes 0 and 1, both empty.
    if (static_cast<std::size_t>(subMesh) >= subMeshes_.size()) {
        subMeshes_.resize(static_cast<std::size_t>(subMesh) + 1);
    }
    subMeshes_[static_cast<std::size_t>(subMesh)] = std::move(indices);
    ++version_;
    return true;
}

const std::vector<std::uint32_t>& Mesh::Triangles(int subMesh) const {
    // Static, so the returned reference stays valid after the call.
    static const std::vector<std::uint32_t> none;
    if (subMesh < 0 || static_cast<std::size_t>(subMesh) >= subMeshes_.size()) {
        return none;
    }
    return subMeshes_[static_cast<std::size_t>(subMesh)];
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = Bounds{};
        return;
    }
    // Starting from the first vertex rather than a default box keeps the origin out of the bounds
    // of a mesh that lies away from it.
    bounds_ = Bounds(vertices_.front(), Vector3::Zero);
    for (const Vector3& vertex : vertices_) {
        bounds_.Encapsulate(vertex);
    }
}

void Mesh::Clear() {
    vertices_.clear();
    normals_.clear();
    uvs_.clear();
    // With no triangles left, SetVertices accepts any number of vertices again.
    subMeshes_.clear();
    bounds_ = Bounds{};
    ++version_;
}

} // namespace engine
