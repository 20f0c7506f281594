/** @file PrimitiveMeshes.h The shapes a renderer may name instead of giving a mesh: "Cube", "Cylinder",
 * "Quad". */
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Mesh;

// The game names its simplest shapes (the bus's body is a "Cube" scaled to size, its wheels "Cylinder"s),
// as MeshRenderer::MeshName allows; the scene renderer draws a renderer without a mesh with the shape its
// name gives. Each is made once, on first use, and shared. Unit sizes: the cube is 1 m a side, the
// cylinder 1 m across and 2 m tall along Y, the quad 1 m a side facing -Z, all centred on the origin.
class PrimitiveMeshes {
public:
    // Null for a name that is no shape of ours (the caller draws nothing and logs it once).
    const std::shared_ptr<Mesh>& Get(std::string_view name);

    static std::shared_ptr<Mesh> MakeCube();
    static std::shared_ptr<Mesh> MakeCylinder(int segments = 24);
    static std::shared_ptr<Mesh> MakeQuad();

private:
    std::vector<std::pair<std::string, std::shared_ptr<Mesh>>> made_;
    std::vector<std::string> unknown_;
};

} // namespace engine
