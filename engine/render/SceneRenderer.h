/** @file SceneRenderer.h Draws the loaded scenes through every active camera: sky, lit geometry, shadows,
 * fog. */
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/render/GlProgram.h"
#include "engine/render/GpuMeshes.h"
#include "engine/render/GpuTextures.h"
#include "engine/media/PrimitiveMeshes.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderStats.h"
#include "engine/render/SceneTargets.h"
#include "engine/render/ShadowMap.h"
#include "engine/render/StaticBatches.h"

namespace engine {

class Camera;
class Light;
class Mesh;
class MeshRenderer;
class Texture;
class Transform;
class WorldOverlayPass;

// A reader of the running world (World::Current): it never changes the scene, except that it sets each
// camera's aspect from the framebuffer it draws into. Needs a current OpenGL 3.3 core context for
// Initialize and Render, and the same context when it is destroyed.
//
// Cameras draw in increasing depth, each clearing depth only: the first draws the sky (a gradient made from
// its clear colour) wherever its geometry left the far plane, so later ones draw over its picture. Per
// camera: the sun's shadow map when the settings ask for one, then the renderers on its culling mask inside
// its view, opaque ones first (the static chunks nearest first, then the rest grouped by mesh and texture,
// each group one instanced draw), the sky, see-through ones back to front without writing depth, and the
// overlay pass. A material's emission colour (Material::kEmissionColor) is added after the light, shadow or
// not, for moving and merged renderers alike. Renderers on static objects are merged into chunks when the
// set of them changes (a scene load) and drawn as those chunks. Light: the first active engine::Light (or DefaultSunDirection), Lambert
// over hemisphere ambient, fog into the horizon colour towards the far clipping distance.
//
// What a frame costs: one walk over the live objects, a box test per renderer per camera (and per shadow
// box), one instance upload per pass. A steady frame allocates nothing: scratch lists keep their room.
class SceneRenderer {
public:
    // `textures` is shared with the interface passes when given, so an image both show is uploaded once;
    // without it the renderer keeps its own.
    explicit SceneRenderer(GpuTextures* textures = nullptr);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Builds the shaders and buffers; false, with the reason logged, when the context lacks what they need.
    [[nodiscard]] bool Initialize();
    // Draws every camera into the default framebuffer (through an offscreen one for multisampling or a
    // render scale below 1); the default framebuffer is bound again when it returns.
    void Render(int framebufferWidth, int framebufferHeight, const RenderSettings& settings);
    // Borrowed; called once per drawn camera after its geometry. Null for none.
    void SetOverlay(WorldOverlayPass* overlay) { overlay_ = overlay; }
    // The last frame's, over every pass.
    const RenderStats& Stats() const { return stats_; }

    GpuTextures& Textures() { return *textures_; }
    const GpuMeshes& Meshes() const { return meshes_; }
    const StaticBatches& Statics() const { return statics_; }

    // GPU copies of assets that died are freed once in this many frames.
    static constexpr int kFramesPerSweep = 30;

    // The sun used when the scene has no active light: from high up, behind the usual view to the left.
    static Vector3 DefaultSunDirection();

private:
    // One renderer seen this frame, with what every camera needs of it.
    struct Seen {
        MeshRenderer* renderer;
        GpuMesh* mesh;
        Bounds bounds;
        const Matrix4x4* model;
        int layer;
    };
    // One sub-mesh to draw with one instance's matrix and colour.
    struct DrawItem {
        const GpuMesh* mesh;
        std::uint32_t range;
        std::uint32_t texture;
        const Matrix4x4* model;
        Color color;
        // Added after the light: the material's emission colour, black for none.
        Color emission;
        // Squared, from the camera.
        float distance;
        // One of the static chunks.
        bool chunk;
        // A chunk's squared half-diagonal: of chunks equally near, the smaller go first, so the roads
        // cover the ground before the ground is shaded under them.
        float size;
        // The renderer's material slot.
        std::uint32_t slot;
    };
    struct InstanceData {
        float model[16];
        float color[4];
        float emission[4];
    };
    struct TextureAlpha {
        std::weak_ptr<Texture> asset;
        std::uint32_t version = 0;
        bool translucent = false;
    };

    void Gather();
    void Walk(const Transform& transform);
    void DrawCamera(Camera& camera, bool first, int width, int height, const RenderSettings& settings);
    void CollectItems(std::uint32_t cullingMask, const Matrix4x4& viewProjection, const Vector3& eye,
                      bool shadowPass);
    void AddRenderer(const Seen& seen, const Vector3& eye, bool shadowPass);
    // Uploads the items' instances and draws them in their order, one instanced draw per run of the same
    // mesh range and texture.
    void DrawItems(const std::vector<DrawItem>& items, bool shadowPass);
    bool Translucent(const std::shared_ptr<Texture>& texture);
    void SetLightUniforms(const Camera& camera, const Matrix4x4& viewProjection, bool shadowsOn);

    std::unique_ptr<GpuTextures> ownTextures_;
    GpuTextures* textures_;
    GpuMeshes meshes_;
    StaticBatches statics_;
    PrimitiveMeshes primitives_;
    ShadowMap shadow_;
    SceneTargets targets_;
    GlProgram lit_;
    GlProgram depth_;
    GlProgram sky_;
    int texturedUniform_ = -1;
    std::uint32_t instanceBuffer_ = 0;
    std::uint32_t emptyVertexArray_ = 0;
    bool ready_ = false;
    int framesSinceSweep_ = 0;
    WorldOverlayPass* overlay_ = nullptr;
    RenderStats stats_;

    // Scratch, kept between frames.
    std::vector<Camera*> cameras_;
    Light* light_ = nullptr;
    std::vector<Seen> seen_;
    std::vector<MeshRenderer*> staticRenderers_;
    std::uint64_t staticSignature_ = 0;
    std::vector<DrawItem> opaque_;
    std::vector<DrawItem> transparent_;
    std::vector<InstanceData> instances_;
    std::unordered_map<const Texture*, TextureAlpha> textureAlpha_;
};

} // namespace engine
