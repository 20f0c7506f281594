/** @file Mesh.h Triangle geometry: vertices, normals, texture coordinates, sub-meshes and bounds. */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

// A shared asset. Each sub-mesh is a triangle list drawn with the renderer's material of the same index, so
// a bus body with a painted part and a glass part is one mesh with two sub-meshes. Every change is checked
// against the vertices, so a renderer never meets an index out of range.
class Mesh {
public:
    explicit Mesh(std::string name = "Mesh");
    static std::shared_ptr<Mesh> Create(std::string name = "Mesh");

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    const std::vector<Vector3>& Vertices() const { return vertices_; }
    // Recomputes the bounds. Refused with a warning when a triangle refers past the new vertices (Clear
    // first to rebuild a mesh with fewer); normals and texture coordinates that no longer match are dropped.
    [[nodiscard]] bool SetVertices(std::vector<Vector3> vertices);
    // One per vertex, or empty; refused otherwise.
    const std::vector<Vector3>& Normals() const { return normals_; }
    [[nodiscard]] bool SetNormals(std::vector<Vector3> normals);
    const std::vector<Vector2>& Uvs() const { return uvs_; }
    [[nodiscard]] bool SetUvs(std::vector<Vector2> uvs);

    int SubMeshCount() const { return static_cast<int>(subMeshes_.size()); }
    // Three indices per triangle into Vertices. Sub-meshes up to this one are made when missing. Refused with
    // a warning for a negative sub-mesh, a count that is not a multiple of three or an index out of range.
    [[nodiscard]] bool SetTriangles(std::vector<std::uint32_t> indices, int subMesh = 0);
    // Empty for a sub-mesh the mesh does not have.
    const std::vector<std::uint32_t>& Triangles(int subMesh = 0) const;

    // In the mesh's own space; empty at the origin without vertices.
    const Bounds& GetBounds() const { return bounds_; }
    void RecalculateBounds();
    // Removes vertices, normals, texture coordinates and triangles.
    void Clear();

    // Grows with every change, so a renderer can tell when to upload the mesh again.
    std::uint32_t Version() const { return version_; }

private:
    std::string name_;
    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Vector2> uvs_;
    std::vector<std::vector<std::uint32_t>> subMeshes_;
    Bounds bounds_;
    std::uint32_t version_ = 0;
};

} // namespace engine
