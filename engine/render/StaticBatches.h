/** @file StaticBatches.h Static renderers merged into one mesh per spatial chunk, layer and texture. */
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/render/GpuMeshes.h"

namespace engine {

class MeshRenderer;
class Texture;

// The city's roads, blocks and buildings never move, so they are merged when the scene is built: every
// sub-mesh goes, in world space and with its material's colour and emission in its vertices, into the chunk
// of the square its renderer's centre lies in (kChunkSize metres a side), flat parts apart from the rest. A
// chunk is one draw and still culls as a whole. Rebuilt from scratch when the set of static renderers
// changes; a static renderer that moves or is recoloured afterwards keeps its old look until then, which is
// what "static" promises.
class StaticBatches {
public:
    static constexpr float kChunkSize = 96.0f;
    // What lies wholly below this height (metres) is ground, roads and markings: it takes shadows but
    // throws none worth drawing into the shadow map, which it would otherwise fill texel by texel.
    static constexpr float kFlatTop = 0.5f;
    static bool CastsShadows(const Bounds& bounds) { return bounds.Max().y >= kFlatTop; }

    struct Chunk {
        GpuMesh mesh;
        Bounds bounds;
        int layer = 0;
        std::shared_ptr<Texture> texture;
        bool castsShadows = true;
        std::uint32_t triangles = 0;
        std::uint32_t sources = 0;
    };

    // Every renderer given must be active, with a mesh that has normals and opaque materials (the caller
    // draws the others one by one). Needs a current OpenGL context.
    void Rebuild(const std::vector<MeshRenderer*>& renderers);
    void Clear() { chunks_.clear(); }

    const std::vector<std::unique_ptr<Chunk>>& Chunks() const { return chunks_; }
    // How many renderers went into the chunks, for the benchmarks and tests.
    std::size_t MergedRenderers() const { return merged_; }
    std::uint64_t Rebuilds() const { return rebuilds_; }

private:
    std::vector<std::unique_ptr<Chunk>> chunks_;
    std::size_t merged_ = 0;
    std::uint64_t rebuilds_ = 0;
};

} // namespace engine
