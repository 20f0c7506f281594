/** @file SceneRenderer.cpp
 *
 * [SECTION] Set-up
 * [SECTION] Gathering the frame's cameras, light and renderers
 * [SECTION] Draw lists
 * [SECTION] Drawing
 */
#include "engine/render/SceneRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>

#include "engine/media/Camera.h"
#include "engine/media/Light.h"
#include "engine/media/MeshRenderer.h"
#include "engine/render/Frustum.h"
#include "engine/render/SceneShaders.h"
#include "engine/render/SkyPalette.h"
#include "engine/render/WorldOverlayPass.h"
#include "engine/runtime/Log.h"
#include "engine/scene/ComponentType.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

// Fog starts at this fraction of the far distance and is full at the far distance itself, where the
// geometry ends; the horizon colour behind it hides the cut.
constexpr float kFogStart = 0.45f;
// Of the sun's colour × intensity, how much reaches a surface facing it (the ambient adds the rest).
constexpr float kSunStrength = 0.8f;

const Matrix4x4 kIdentity = Matrix4x4::Identity;

const void* At(std::size_t offset) {
    return reinterpret_cast<const void*>(offset);
}

// The box around a local box's corners carried into world space, as MeshRenderer::WorldBounds makes it.
Bounds ToWorld(const Bounds& local, const Matrix4x4& toWorld) {
    const Vector3 centre = toWorld.MultiplyPoint3x4(local.center);
    const Vector3& e = local.extents;
    // Each world axis reaches as far as the absolute rotated-and-scaled extents add up to.
    const Vector3 reach{
        std::fabs(toWorld(0, 0)) * e.x + std::fabs(toWorld(0, 1)) * e.y + std::fabs(toWorld(0, 2)) * e.z,
        std::fabs(toWorld(1, 0)) * e.x + std::fabs(toWorld(1, 1)) * e.y + std::fabs(toWorld(1, 2)) * e.z,
        std::fabs(toWorld(2, 0)) * e.x + std::fabs(toWorld(2, 1)) * e.y + std::fabs(toWorld(2, 2)) * e.z};
    return Bounds(centre, reach);
}

} // namespace

// --- [SECTION] Set-up ---------------------------------------------------------------------------------

SceneRenderer::SceneRenderer(GpuTextures* textures)
    : ownTextures_(textures == nullptr ? std::make_unique<GpuTextures>() : nullptr),
      textures_(textures == nullptr ? ownTextures_.get() : textures) {}

SceneRenderer::~SceneRenderer() {
    if (instanceBuffer_ != 0) {
        glDeleteBuffers(1, &instanceBuffer_);
    }
    if (emptyVertexArray_ != 0) {
        glDeleteVertexArrays(1, &emptyVertexArray_);
    }
}

Vector3 SceneRenderer::DefaultSunDirection() {
    return Vector3{-0.35f, -0.8f, 0.45f}.Normalized();
}

bool SceneRenderer::Initialize() {
    const auto& attributes = scene_shaders::Attributes();
    const bool built =
        lit_.Build("scene lit", scene_shaders::kLitVertex, scene_shaders::kLitFragment, attributes) &&
        depth_.Build("scene depth", scene_shaders::kDepthVertex, scene_shaders::kDepthFragment, attributes) &&
        sky_.Build("scene sky", scene_shaders::kSkyVertex, scene_shaders::kSkyFragment);
    if (!built) {
        Log::Error("The scene renderer has no shaders: nothing of the world will be drawn");
        return false;
    }
    if (instanceBuffer_ == 0) {
        glGenBuffers(1, &instanceBuffer_);
        glGenVertexArrays(1, &emptyVertexArray_);
    }
    lit_.Use();
    glUniform1i(lit_.Uniform("mainTexture"), 0);
    glUniform1i(lit_.Uniform("shadowMap"), 1);
    texturedUniform_ = lit_.Uniform("textured");
    glUseProgram(0);
    ready_ = true;
    return true;
}

// --- [SECTION] Gathering the frame's cameras, light and renderers -------------------------------------

void SceneRenderer::Walk(const Transform& transform) {
    const GameObject& object = transform.GetGameObject();
    if (!object.ActiveSelf()) {
        return;
    }
    static const ComponentType* const meshType = &ComponentTypeOf<MeshRenderer>();
    static const ComponentType* const cameraType = &ComponentTypeOf<Camera>();
    static const ComponentType* const lightType = &ComponentTypeOf<Light>();
    for (const auto& component : object.Components()) {
        if (!component->IsActive()) {
            continue;
        }
        const ComponentType* type = &component->Type();
        if (type == meshType) {
            auto* renderer = static_cast<MeshRenderer*>(component.get());
            const std::shared_ptr<Mesh>* asset = &renderer->GetMesh();
            if (*asset == nullptr) {
                // A shape named instead of given (the bus's "Cube" body); never merged, since it has no
                // asset of its own to watch.
                if (renderer->MeshName().empty()) {
                    continue;
                }
                asset = &primitives_.Get(renderer->MeshName());
                if (*asset == nullptr) {
                    continue;
                }
            } else if (object.IsStatic()) {
                staticRenderers_.push_back(renderer);
                continue;
            }
            GpuMesh* mesh = meshes_.Get(*asset);
            if (mesh != nullptr) {
                const Matrix4x4& model = transform.LocalToWorld();
                seen_.push_back(
                    {renderer, mesh, ToWorld((*asset)->GetBounds(), model), &model, object.Layer()});
            }
        } else if (type == cameraType) {
            cameras_.push_back(static_cast<Camera*>(component.get()));
        } else if (type == lightType && light_ == nullptr) {
            light_ = static_cast<Light*>(component.get());
        }
    }
    for (const Transform* child : transform.Children()) {
        Walk(*child);
    }
}

void SceneRenderer::Gather() {
    cameras_.clear();
    seen_.clear();
    staticRenderers_.clear();
    light_ = nullptr;
    if (!World::HasCurrent()) {
        return;
    }
    World& world = World::Current();
    for (const auto& scene : world.Scenes()) {
        if (scene->IsLive()) {
            for (const GameObject* root : scene->Roots()) {
                Walk(root->GetTransform());
            }
        }
    }
    for (const GameObject* root : world.PersistentScene().Roots()) {
        Walk(root->GetTransform());
    }
    // Few cameras: an insertion sort keeps equal depths in scene order and needs no buffer.
    for (std::size_t i = 1; i < cameras_.size(); ++i) {
        for (std::size_t j = i; j > 0 && cameras_[j]->Depth() < cameras_[j - 1]->Depth(); --j) {
            std::swap(cameras_[j], cameras_[j - 1]);
        }
    }

    // Static renderers that cannot merge (see-through ones) are drawn one by one; the rest are merged again
    // whenever their set, their meshes or their materials changed.
    std::uint64_t signature = 1469598103934665603ull;
    const auto mix = [&signature](std::uint64_t value) {
        signature = (signature ^ value) * 1099511628211ull;
    };
    std::size_t kept = 0;
    for (MeshRenderer* renderer : staticRenderers_) {
        // A mesh without normals may be meant to be seen from both sides; merged ones are culled.
        bool opaque = !renderer->GetMesh()->Normals().empty();
        for (const auto& material : renderer->SharedMaterials()) {
            if (material != nullptr &&
                (material->MainColor().a < 1.0f || Translucent(material->MainTexture()))) {
                opaque = false;
            }
            mix(reinterpret_cast<std::uintptr_t>(material.get()));
            mix(material != nullptr ? material->Version() : 0u);
        }
        if (!opaque) {
            GpuMesh* mesh = meshes_.Get(renderer->GetMesh());
            if (mesh != nullptr) {
                seen_.push_back({renderer, mesh, renderer->WorldBounds(),
                                 &renderer->GetTransform().LocalToWorld(),
                                 renderer->GetGameObject().Layer()});
            }
            continue;
        }
        mix(reinterpret_cast<std::uintptr_t>(renderer));
        mix(reinterpret_cast<std::uintptr_t>(renderer->GetMesh().get()));
        mix(renderer->GetMesh()->Version());
        staticRenderers_[kept++] = renderer;
    }
    staticRenderers_.resize(kept);
    mix(kept);
    if (signature != staticSignature_) {
        statics_.Rebuild(staticRenderers_);
        staticSignature_ = signature;
    }
}

bool SceneRenderer::Translucent(const std::shared_ptr<Texture>& texture) {
    if (texture == nullptr || !texture->HasPixels()) {
        return false;
    }
    auto [it, added] = textureAlpha_.try_emplace(texture.get());
    TextureAlpha& entry = it->second;
    if (added || entry.asset.expired() || entry.version != texture->Version()) {
        entry.asset = texture;
        entry.version = texture->Version();
        entry.translucent = false;
        const auto& pixels = texture->Pixels();
        for (std::size_t i = 3; i < pixels.size(); i += 4) {
            if (pixels[i] < 255) {
                entry.translucent = true;
                break;
            }
        }
    }
    return entry.translucent;
}

// --- [SECTION] Draw lists -----------------------------------------------------------------------------

void SceneRenderer::AddRenderer(const Seen& seen, const Vector3& eye, bool shadowPass) {
    const auto& materials = seen.renderer->SharedMaterials();
    const float distance = (seen.bounds.center - eye).SqrMagnitude();
    const std::size_t ranges = seen.mesh->subMeshes.size();
    // Materials past the last sub-mesh draw the last sub-mesh again, over the earlier ones: the bus names a
    // one-part "Cube" for its body and lists glass, then paint.
    const std::size_t slots = std::max(ranges, materials.size());
    for (std::size_t slot = 0; slot < slots; ++slot) {
        const std::size_t sub = std::min(slot, ranges - 1);
        if (seen.mesh->subMeshes[sub].indexCount == 0 || (shadowPass && slot >= ranges)) {
            continue;
        }
        const Material* material = slot < materials.size() ? materials[slot].get() : nullptr;
        Color color = Color::White;
        Color emission = Color::Black;
        std::shared_ptr<Texture> texture;
        if (material != nullptr) {
            // One pass over the handful of colours finds both.
            for (const auto& [name, value] : material->Colors()) {
                if (name == Material::kMainColor) {
                    color = value;
                } else if (name == Material::kEmissionColor) {
                    emission = value;
                }
            }
            texture = material->MainTexture();
        }
        const bool transparent = color.a < 1.0f || Translucent(texture);
        if (shadowPass && transparent && color.a < 0.5f) {
            // Glass and faint panes let the sun through.
            continue;
        }
        const DrawItem item{seen.mesh,
                            static_cast<std::uint32_t>(sub),
                            shadowPass ? 0u : textures_->Get(texture),
                            seen.model,
                            color,
                            emission,
                            distance,
                            false,
                            0.0f,
                            static_cast<std::uint32_t>(slot)};
        (transparent && !shadowPass ? transparent_ : opaque_).push_back(item);
    }
}

void SceneRenderer::CollectItems(std::uint32_t cullingMask, const Matrix4x4& viewProjection,
                                 const Vector3& eye, bool shadowPass) {
    opaque_.clear();
    transparent_.clear();
    const Frustum frustum = Frustum::FromClip(viewProjection);
    RenderStats& stats = stats_;
    for (const Seen& seen : seen_) {
        if ((cullingMask & (1u << static_cast<unsigned>(seen.layer))) == 0) {
            continue;
        }
        if (!shadowPass) {
            ++stats.renderersVisited;
        }
        if (shadowPass && (!StaticBatches::CastsShadows(seen.bounds) || !seen.renderer->CastsShadows())) {
            continue;
        }
        if (!frustum.Intersects(seen.bounds)) {
            if (!shadowPass) {
                ++stats.renderersCulled;
            }
            continue;
        }
        AddRenderer(seen, eye, shadowPass);
    }
    for (const auto& chunk : statics_.Chunks()) {
        if ((cullingMask & (1u << static_cast<unsigned>(chunk->layer))) == 0 ||
            (shadowPass && !chunk->castsShadows) || !frustum.Intersects(chunk->bounds)) {
            continue;
        }
        opaque_.push_back({&chunk->mesh, 0, shadowPass ? 0u : textures_->Get(chunk->texture), &kIdentity,
                           Color::White, Color::Black, chunk->bounds.SqrDistance(eye), true,
                           chunk->bounds.extents.SqrMagnitude(), 0u});
    }
    // The city's chunks first, nearest first, so they hide what lies behind them before it is shaded; then
    // the moving things, grouped so that each run of one mesh range and texture is one instanced draw.
    std::sort(opaque_.begin(), opaque_.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.chunk != b.chunk) {
            return a.chunk;
        }
        if (a.chunk) {
            return a.distance != b.distance ? a.distance < b.distance : a.size < b.size;
        }
        if (a.mesh != b.mesh) {
            return a.mesh < b.mesh;
        }
        if (a.range != b.range) {
            return a.range < b.range;
        }
        if (a.texture != b.texture) {
            return a.texture < b.texture;
        }
        // A material drawn over an earlier one of the same part comes after it.
        return a.slot < b.slot;
    });
    // See-through: the farthest first, so nearer panes blend over what lies behind them.
    std::sort(transparent_.begin(), transparent_.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });
}

// --- [SECTION] Drawing --------------------------------------------------------------------------------

void SceneRenderer::DrawItems(const std::vector<DrawItem>& items, bool shadowPass) {
    if (items.empty()) {
        return;
    }
    instances_.resize(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        InstanceData& instance = instances_[i];
        std::copy(items[i].model->m.begin(), items[i].model->m.end(), instance.model);
        instance.color[0] = items[i].color.r;
        instance.color[1] = items[i].color.g;
        instance.color[2] = items[i].color.b;
        instance.color[3] = items[i].color.a;
        instance.emission[0] = items[i].emission.r;
        instance.emission[1] = items[i].emission.g;
        instance.emission[2] = items[i].emission.b;
        instance.emission[3] = 0.0f;
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // A fresh store each pass, so the driver need not wait for the previous pass to finish reading it.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(InstanceData)),
                 instances_.data(), GL_STREAM_DRAW);
    std::uint32_t boundTexture = ~0u;
    // Asked before anything is bound: the white texture is made (and bound) on first use.
    const std::uint32_t white = textures_->White();
    bool culling = true;
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    std::size_t start = 0;
    while (start < items.size()) {
        const DrawItem& first = items[start];
        std::size_t end = start + 1;
        while (end < items.size() && items[end].mesh == first.mesh && items[end].range == first.range &&
               items[end].texture == first.texture) {
            ++end;
        }
        glBindVertexArray(first.mesh->vertexArray);
        constexpr GLsizei stride = sizeof(InstanceData);
        const std::size_t base = start * sizeof(InstanceData);
        for (GLuint column = 0; column < 4; ++column) {
            glVertexAttribPointer(4 + column, 4, GL_FLOAT, GL_FALSE, stride,
                                  At(base + offsetof(InstanceData, model) + column * 4 * sizeof(float)));
        }
        glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride, At(base + offsetof(InstanceData, color)));
        glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride, At(base + offsetof(InstanceData, emission)));
        if (!shadowPass && first.texture != boundTexture) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, first.texture);
            // Untextured surfaces skip the lookup of the white texture: a sample per pixel saved.
            glUniform1i(texturedUniform_, first.texture != white ? 1 : 0);
            boundTexture = first.texture;
        }
        if (first.mesh->twoSided == culling) {
            culling = !first.mesh->twoSided;
            (culling ? glEnable : glDisable)(GL_CULL_FACE);
        }
        const GpuMesh::Range& range = first.mesh->subMeshes[first.range];
        const auto count = static_cast<GLsizei>(end - start);
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(range.indexCount), GL_UNSIGNED_INT,
                                At(range.firstIndex * sizeof(std::uint32_t)), count);
        const std::uint64_t triangles = static_cast<std::uint64_t>(range.indexCount / 3) * count;
        if (shadowPass) {
            ++stats_.shadowDrawCalls;
            stats_.shadowTriangles += triangles;
        }
        ++stats_.drawCalls;
        stats_.triangles += triangles;
        start = end;
    }
    glBindVertexArray(0);
    glDisable(GL_CULL_FACE);
}

void SceneRenderer::SetLightUniforms(const Camera& camera, const Matrix4x4& viewProjection, bool shadowsOn) {
    const SkyPalette palette = SkyPalette::From(camera.ClearColor());
    const Vector3 sun = light_ != nullptr ? light_->Direction() : DefaultSunDirection();
    Color sunColor = light_ != nullptr ? light_->GetColor() * light_->Intensity() : Color{1.0f, 0.96f, 0.88f};
    sunColor *= kSunStrength;
    const Vector3 eye = camera.GetTransform().Position();
    lit_.Use();
    glUniformMatrix4fv(lit_.Uniform("viewProjection"), 1, GL_FALSE, viewProjection.Data());
    glUniformMatrix4fv(lit_.Uniform("shadowMatrix"), 1, GL_FALSE, shadow_.TextureMatrix().Data());
    glUniform1i(lit_.Uniform("shadowsOn"), shadowsOn ? 1 : 0);
    // A texel and a half along the normal, in metres: enough that a lit face never shadows itself.
    glUniform1f(lit_.Uniform("shadowNormalOffset"), shadow_.TexelSize() * 1.5f);
    glUniform3f(lit_.Uniform("sunDirection"), sun.x, sun.y, sun.z);
    glUniform3f(lit_.Uniform("sunColor"), sunColor.r, sunColor.g, sunColor.b);
    glUniform3f(lit_.Uniform("skyAmbient"), palette.skyAmbient.r, palette.skyAmbient.g, palette.skyAmbient.b);
    glUniform3f(lit_.Uniform("groundAmbient"), palette.groundAmbient.r, palette.groundAmbient.g,
                palette.groundAmbient.b);
    glUniform3f(lit_.Uniform("fogColor"), palette.horizon.r, palette.horizon.g, palette.horizon.b);
    glUniform2f(lit_.Uniform("fogRange"), camera.FarClip() * kFogStart, camera.FarClip());
    glUniform3f(lit_.Uniform("cameraPosition"), eye.x, eye.y, eye.z);
    const Vector3 forward = camera.GetTransform().Forward().Normalized();
    glUniform3f(lit_.Uniform("cameraForward"), forward.x, forward.y, forward.z);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowsOn ? shadow_.Texture() : 0);
    glActiveTexture(GL_TEXTURE0);
}

void SceneRenderer::DrawCamera(Camera& camera, bool first, int width, int height,
                               const RenderSettings& settings) {
    camera.SetAspect(static_cast<float>(width) / static_cast<float>(height));
    // The player's draw distance shortens the camera for this frame only.
    const float farClip = camera.FarClip();
    const float scale = std::isfinite(settings.drawDistanceScale)
                            ? std::clamp(settings.drawDistanceScale, 0.05f, 1.0f)
                            : 1.0f;
    camera.SetFarClip(farClip * scale);
    const Matrix4x4 view = camera.ViewMatrix();
    const Matrix4x4 projection = camera.ProjectionMatrix();
    const Matrix4x4 viewProjection = projection * view;
    const Vector3 eye = camera.GetTransform().Position();

    // The sun's depth first, into its own framebuffer.
    const bool castsShadows = light_ == nullptr || light_->CastsShadows();
    const bool shadowsOn =
        castsShadows && settings.shadowMapSize > 0 && shadow_.Prepare(settings.shadowMapSize);
    if (shadowsOn) {
        shadow_.Fit(camera, light_ != nullptr ? light_->Direction() : DefaultSunDirection(),
                    Mathf::Min(settings.shadowDistance, camera.FarClip()));
        CollectItems(camera.CullingMask(), shadow_.ViewProjection(), eye, true);
        GLint drawTarget = 0;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawTarget);
        glBindFramebuffer(GL_FRAMEBUFFER, shadow_.Framebuffer());
        glViewport(0, 0, shadow_.Size(), shadow_.Size());
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(2.0f, 4.0f);
        depth_.Use();
        glUniformMatrix4fv(depth_.Uniform("viewProjection"), 1, GL_FALSE, shadow_.ViewProjection().Data());
        DrawItems(opaque_, true);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(drawTarget));
        glViewport(0, 0, width, height);
    }

    const SkyPalette palette = SkyPalette::From(camera.ClearColor());
    glDepthMask(GL_TRUE);
    // Depth only, for every camera: the first one's sky covers every pixel its geometry leaves, so a colour
    // clear would only be written over (on the software renderer, once per sample).
    glClear(GL_DEPTH_BUFFER_BIT);

    glEnable(GL_DEPTH_TEST);
    // Equal depths pass, so a material drawn over an earlier one of the same part shows.
    glDepthFunc(GL_LEQUAL);
    CollectItems(camera.CullingMask(), viewProjection, eye, false);
    SetLightUniforms(camera, viewProjection, shadowsOn);
    glDisable(GL_BLEND);
    DrawItems(opaque_, false);
    if (first) {
        // The sky where nothing was drawn: at the far plane, after the geometry, so the pixels it would
        // have shaded under the city are never shaded at all.
        glDepthMask(GL_FALSE);
        sky_.Use();
        const Matrix4x4 inverse = viewProjection.Inverse();
        glUniformMatrix4fv(sky_.Uniform("inverseViewProjection"), 1, GL_FALSE, inverse.Data());
        glUniform3f(sky_.Uniform("cameraPosition"), eye.x, eye.y, eye.z);
        glUniform3f(sky_.Uniform("horizonColor"), palette.horizon.r, palette.horizon.g, palette.horizon.b);
        glUniform3f(sky_.Uniform("zenithColor"), palette.zenith.r, palette.zenith.g, palette.zenith.b);
        glUniform3f(sky_.Uniform("belowColor"), palette.below.r, palette.below.g, palette.below.b);
        glBindVertexArray(emptyVertexArray_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
        ++stats_.drawCalls;
        ++stats_.triangles;
        glDepthMask(GL_TRUE);
    }
    if (!transparent_.empty()) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        lit_.Use();
        DrawItems(transparent_, false);
        glDepthMask(GL_TRUE);
    }
    if (overlay_ != nullptr) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        overlay_->Draw(camera, view, projection);
    }
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    camera.SetFarClip(farClip);
}

void SceneRenderer::Render(int framebufferWidth, int framebufferHeight, const RenderSettings& settings) {
    stats_ = RenderStats{};
    if (framebufferWidth <= 0 || framebufferHeight <= 0) {
        return;
    }
    if (!ready_) {
        // Without shaders (logged by Initialize) the window shows black, not whatever the buffer held.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, framebufferWidth, framebufferHeight);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    Gather();
    targets_.Begin(framebufferWidth, framebufferHeight, settings.multisamples, settings.renderScale);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (cameras_.empty()) {
        // Nothing looks at the world: the window shows black rather than last frame's picture.
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    bool first = true;
    for (Camera* camera : cameras_) {
        DrawCamera(*camera, first, targets_.Width(), targets_.Height(), settings);
        first = false;
    }
    targets_.Present();
    // What the interface pass after this expects to find: no program, no depth test, no culling.
    glUseProgram(0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    // Freeing what died is no hurry; walking every copy each frame would be.
    if (++framesSinceSweep_ >= kFramesPerSweep) {
        framesSinceSweep_ = 0;
        meshes_.Sweep();
        textures_->Sweep();
        for (auto it = textureAlpha_.begin(); it != textureAlpha_.end();) {
            it = it->second.asset.expired() ? textureAlpha_.erase(it) : std::next(it);
        }
    }
}

} // namespace engine
