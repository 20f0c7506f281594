/** @file MeshBuilder.h Builds meshes out of boxes and cylinders, each part in the sub-mesh of its material.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

class Mesh;

// Faces get their own vertices, so edges stay sharp under light. Texture coordinates run 0..1 over each face.
class MeshBuilder {
public:
    // A box of `size` centred on `centre`, into sub-mesh `subMesh`.
    MeshBuilder& Box(const Vector3& centre, const Vector3& size, int subMesh = 0);
    // A cylinder standing upright (along Y) on `base`: `size` is its footprint (x, z) and its height (y).
    MeshBuilder& Cylinder(const Vector3& base, const Vector3& size, int sides = 16, int subMesh = 0);
    // A flat four-cornered face, corners counter-clockwise seen from the side it faces.
    MeshBuilder& Quad(const Vector3 (&corners)[4], const Vector3& normal, int subMesh = 0);

    std::shared_ptr<Mesh> Build(std::string name) const;

private:
    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Vector2> uvs_;
    std::vector<std::vector<std::uint32_t>> subMeshes_;
};

} // namespace engine
