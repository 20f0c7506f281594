/** @file ShadowMap.h The sun's depth map: a box fitted around the view near the camera, and its texture. */
#pragma once

#include <cstdint>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"

namespace engine {

class Camera;

// The box is the sphere around the camera's view from its near distance out to the shadow distance, seen
// along the light: its size depends only on the camera's lens, not on where it looks, and its centre moves
// in whole texels, so shadow edges stay still as the camera turns and moves. It reaches a long way back
// towards the light, so a tall building outside the sphere still throws its shadow into it.
class ShadowMap {
public:
    // How far behind the sphere (towards the light), in metres, casters still count.
    static constexpr float kCasterReach = 150.0f;

    ShadowMap() = default;
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    // Makes (or remakes at a new size) the depth texture and its framebuffer; false, logged once, when the
    // driver refuses them.
    [[nodiscard]] bool Prepare(int size);
    // `lightDirection` is the way the light travels (unit length).
    void Fit(const Camera& camera, const Vector3& lightDirection, float shadowDistance);

    // World to the light's clip space: the casters' box (its planes cull them).
    const Matrix4x4& ViewProjection() const { return viewProjection_; }
    // World to the shadow texture's coordinates and depth (0..1).
    const Matrix4x4& TextureMatrix() const { return textureMatrix_; }
    std::uint32_t Texture() const { return depthTexture_; }
    std::uint32_t Framebuffer() const { return framebuffer_; }
    int Size() const { return size_; }
    // The width of one texel in metres, as last fitted.
    float TexelSize() const { return texelSize_; }

    // An orthographic projection of view space (looking along +Z) to OpenGL clip space: x and y within
    // ±halfWidth, z from near to far.
    static Matrix4x4 Orthographic(float halfWidth, float halfHeight, float near, float far);

private:
    void Release();

    std::uint32_t depthTexture_ = 0;
    std::uint32_t framebuffer_ = 0;
    int size_ = 0;
    bool failed_ = false;
    float texelSize_ = 0.0f;
    Matrix4x4 viewProjection_;
    Matrix4x4 textureMatrix_;
};

} // namespace engine
