/** @file GpuMeshes.h The GPU copies of mesh assets: one vertex array per mesh, uploaded again when it
 * changes. */
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

class Mesh;

// What the scene shaders read per vertex: position, normal, texture coordinates, a colour and an emission
// (white and black for an asset; merged static geometry carries each part's material colour and emission
// here, so one draw shows many colours and lit lamps among them).
struct SceneVertex {
    float position[3];
    float normal[3];
    float uv[2];
    std::uint8_t color[4];
    std::uint8_t emission[4];
};

// One uploaded vertex array: its sub-meshes are ranges of one index buffer. The per-instance attributes
// (locations 4 to 8 and 10: a model matrix, a colour and an emission) are pointed at the instance buffer by
// the draw.
struct GpuMesh {
    std::uint32_t vertexArray = 0;
    std::uint32_t vertexBuffer = 0;
    std::uint32_t indexBuffer = 0;
    struct Range {
        std::uint32_t firstIndex = 0;
        std::uint32_t indexCount = 0;
    };
    std::vector<Range> subMeshes;
    // Drawn without culling either side: a mesh that came without normals says nothing of which side is
    // its front.
    bool twoSided = false;

    GpuMesh() = default;
    ~GpuMesh();
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;

    // Replaces the contents (every sub-mesh's indices one after the other, `ranges` says where each lies).
    void Upload(const std::vector<SceneVertex>& vertices, const std::vector<std::uint32_t>& indices,
                std::vector<Range> ranges);
};

// Entries are keyed by the asset and checked against its Version() on every lookup, so a mesh changed at
// run time is uploaded again; a mesh whose asset is gone is freed at the next Sweep(). Assets with the same
// contents share one copy: the city's builders make a fresh box for every lamp and post, and sharing lets
// all of them go out in one instanced draw. Needs a current OpenGL 3.3 core context.
class GpuMeshes {
public:
    GpuMeshes() = default;
    GpuMeshes(const GpuMeshes&) = delete;
    GpuMeshes& operator=(const GpuMeshes&) = delete;

    // Null for a mesh without triangles.
    GpuMesh* Get(const std::shared_ptr<Mesh>& mesh);
    void Sweep();
    // Assets known, and distinct copies on the GPU.
    std::size_t Count() const { return entries_.size(); }
    std::size_t UniqueCount() const { return contents_.size(); }
    std::uint64_t Uploads() const { return uploads_; }

    // The asset's vertices as the shaders read them; normals are made from the triangles when the mesh has
    // none, so an asset without them is still shaded.
    static void Convert(const Mesh& mesh, std::vector<SceneVertex>& vertices);
    // Turns every triangle so it winds counter-clockwise seen from the side its normals point to, the side
    // OpenGL keeps when it culls back faces. The game's builders wind boxes one way and ribbons and
    // cylinders the other; their normals agree on which side is out.
    static void OrientTriangles(const std::vector<SceneVertex>& vertices, std::vector<std::uint32_t>& indices,
                                std::size_t first = 0);

private:
    struct Entry {
        std::weak_ptr<Mesh> asset;
        std::uint32_t version = 0;
        std::shared_ptr<GpuMesh> gpu;
    };
    struct Shared {
        std::weak_ptr<GpuMesh> gpu;
        std::size_t vertexCount = 0;
        std::size_t indexCount = 0;
    };
    std::unordered_map<const Mesh*, Entry> entries_;
    // By a hash of the uploaded contents.
    std::unordered_map<std::uint64_t, Shared> contents_;
    std::vector<SceneVertex> vertexScratch_;
    std::vector<std::uint32_t> indexScratch_;
    std::uint64_t uploads_ = 0;
};

} // namespace engine
