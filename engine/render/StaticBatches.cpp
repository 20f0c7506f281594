/** @file StaticBatches.cpp */
#include "engine/render/StaticBatches.h"

#include <cmath>
#include <map>
#include <tuple>

#include "engine/media/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {

// Bakes the given renderers into one uploaded mesh per group, so that many small static objects
// cost few draws. Rebuild picks a Builder for each non-empty sub-mesh by grid square, layer,
// texture and shadow casting, then appends its vertices, moved to world space, and its triangles,
// renumbered to match. Once the renderers are read, the Builders become Chunks and their geometry
// goes to the GPU; the copies in main memory end with the call. Colours pass through ToByte, which
// clamps to 0..1 and rounds, so 0.5 becomes 128.
std::uint8_t ToByte(float channel) {
    return static_cast<std::uint8_t>(std::lround(Mathf::Clamp01(channel) * 255.0f));
}

// Gathers one chunk's geometry. The bounds mean nothing until the first vertex sets any, and
// sources at 0 marks a Builder whose layer, texture and castsShadows are still to be filled in.
struct Builder {
    std::vector<SceneVertex> vertices;
    std::vector<std::uint32_t> indices;
    Bounds bounds;
    bool any = false;
    int layer = 0;
    std::shared_ptr<Texture> texture;
    bool castsShadows = true;
    std::uint32_t sources = 0;
};

} // namespace

// The old chunks go first, so a pointer or reference taken from Chunks() must not be kept across
// this call.
void StaticBatches::Rebuild(const std::vector<MeshRenderer*>& renderers) {
    ++rebuilds_;
    chunks_.clear();
    merged_ = 0;
    // Keyed by chunk square, layer and texture; the map only lives while building.
    std::map<std::tuple<int, int, int, const Texture*, bool>, Builder> builders;
    // Both buffers stand outside the loop so that their storage is reused from one mesh to the
    // next.
    std::vector<SceneVertex> converted;
    std::vector<std::int64_t> remap;
    for (MeshRenderer* renderer : renderers) {
        const auto& mesh = renderer->GetMesh();
        if (mesh == nullptr || mesh->Vertices().empty()) {
            continue;
        }
        const Bounds bounds = renderer->WorldBounds();
        // Rounding down keeps the squares equal on both sides of zero: a centre at x = -10 falls
        // in cell -1 and one at x = 10 in cell 0, where a plain cast would put both in 0.
        const int cellX = static_cast<int>(std::floor(bounds.center.x / kChunkSize));
        const int cellZ = static_cast<int>(std::floor(bounds.center.z / kChunkSize));
        const int layer = renderer->GetGameObject().Layer();
        const bool casts = CastsShadows(bounds) && renderer->CastsShadows();
        const Matrix4x4& toWorld = renderer->GetTransform().LocalToWorld();
        GpuMeshes::Convert(*mesh, converted);
        const auto& materials = renderer->SharedMaterials();
        ++merged_;
        for (int sub = 0; sub < mesh->SubMeshCount(); ++sub) {
            const auto& triangles = mesh->Triangles(sub);
            if (triangles.empty()) {
                continue;
            }
            const std::size_t slot = static_cast<std::size_t>(sub);
            // A sub-mesh with no slot, or an empty one, comes out white, without emission or
            // texture.
            const Material* material = slot < materials.size() ? materials[slot].get() : nullptr;
            const Color color = material != nullptr && material->HasColor(Material::kMainColor)
                                    ? material->MainColor()
                                    : Color::White;
            const Color emission = material != nullptr && material->HasColor(Material::kEmissionColor)
                                       ? material->GetColor(Material::kEmissionColor)
                                       : Color::Black;
            std::shared_ptr<Texture> texture = material != nullptr ? material->MainTexture() : nullptr;
            // A new key gets an empty Builder. The key compares the texture by address, which
            // stays valid because the Builder's shared pointer holds the texture.
            Builder& builder = builders[{cellX, cellZ, layer, texture.get(), casts}];
            if (builder.sources == 0) {
                builder.layer = layer;
                builder.texture = texture;
                builder.castsShadows = casts;
            }
            // Counts sub-meshes, while merged_ counts renderers: two filled sub-meshes in one
            // chunk add 2 here and 1 there.
            ++builder.sources;
            const std::size_t firstIndex = builder.indices.size();
            // Only the vertices this sub-mesh uses, each once.
            remap.assign(converted.size(), -1);
            for (std::uint32_t index : triangles) {
                // A negative entry means not copied yet. With 100 vertices already in the builder,
                // triangle 5, 7, 8 becomes 100, 101, 102, and a later 5 is 100 again.
                if (remap[index] < 0) {
                    remap[index] = static_cast<std::int64_t>(builder.vertices.size());
                    SceneVertex v = converted[index];
                    const Vector3 p = toWorld.MultiplyPoint3x4({v.position[0], v.position[1], v.position[2]});
                    Vector3 n = toWorld.MultiplyVector({v.normal[0], v.normal[1], v.normal[2]});
                    // Scale in the transform changes a normal's length, so it is brought back to
                    // 1; a zero normal has no direction to keep and becomes straight up.
                    n = n.SqrMagnitude() > 0.0f ? n.Normalized() : Vector3::Up;
                    v.position[0] = p.x;
                    v.position[1] = p.y;
                    v.position[2] = p.z;
                    v.normal[0] = n.x;
                    v.normal[1] = n.y;
                    v.normal[2] = n.z;
                    v.color[0] = ToByte(color.r);
                    v.color[1] = ToByte(color.g);
                    v.color[2] = ToByte(color.b);
                    v.color[3] = 255;
                    v.emission[0] = ToByte(emission.r);
                    v.emission[1] = ToByte(emission.g);
                    v.emission[2] = ToByte(emission.b);
                    v.emission[3] = 0;
                    builder.vertices.push_back(v);
                    if (builder.any) {
                        builder.bounds.Encapsulate(p);
                    } else {
                        // The first vertex starts the box at zero size, so nothing but real
                        // vertices can stretch it.
                        builder.bounds = Bounds(p, Vector3::Zero);
                        builder.any = true;
                    }
                }
                builder.indices.push_back(static_cast<std::uint32_t>(remap[index]));
            }
            // In world space, so a mirroring transform is turned back as well.
            GpuMeshes::OrientTriangles(builder.vertices, builder.indices, firstIndex);
        }
    }
    for (auto& [key, builder] : builders) {
        if (builder.indices.empty()) {
            continue;
        }
        auto chunk = std::make_unique<Chunk>();
        chunk->bounds = builder.bounds;
        chunk->layer = builder.layer;
        chunk->texture = builder.texture;
        chunk->castsShadows = builder.castsShadows;
        chunk->triangles = static_cast<std::uint32_t>(builder.indices.size() / 3);
        chunk->sources = builder.sources;
        // One range spans all the indices: colour and emission sit in the vertices and the texture
        // is shared, so nothing has to change partway through.
        chunk->mesh.Upload(builder.vertices, builder.indices,
                           {GpuMesh::Range{0, static_cast<std::uint32_t>(builder.indices.size())}});
        chunks_.push_back(std::move(chunk));
    }
}

} // namespace engine
