/** @file Camera.h A viewpoint: field of view, clipping distances, aspect, clear colour, and its matrices. */
#pragma once

#include <cstdint>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/scene/Behaviour.h"

namespace engine {

// Looks along its transform's forward (+Z) with its up as +Y. Values are kept usable as they are set: the
// field of view stays within 0.01 to 179 degrees, the near distance above zero, the far distance beyond
// the near one, the aspect above zero, so the projection is always well formed.
class Camera : public Behaviour {
public:
    static constexpr float kMinimumNearClip = 0.001f;

    // Vertical, in degrees.
    float FieldOfView() const { return fieldOfView_; }
    void SetFieldOfView(float degrees);
    float NearClip() const { return nearClip_; }
    // Pushes the far distance out when it would no longer lie beyond.
    void SetNearClip(float distance);
    float FarClip() const { return farClip_; }
    // Kept just beyond the near distance when set closer.
    void SetFarClip(float distance);
    // Width over height; the front-end sets it from the window.
    float Aspect() const { return aspect_; }
    void SetAspect(float aspect);
    const Color& ClearColor() const { return clearColor_; }
    void SetClearColor(const Color& color) { clearColor_ = color; }
    // Cameras draw in increasing depth, so a higher one draws over a lower one.
    float Depth() const { return depth_; }
    void SetDepth(float depth) { depth_ = depth; }
    // One bit per object layer (0 to 31); all layers by default.
    std::uint32_t CullingMask() const { return cullingMask_; }
    void SetCullingMask(std::uint32_t mask) { cullingMask_ = mask; }
    bool SeesLayer(int layer) const;

    // World to view space: the camera's position to the origin, its forward onto +Z. Scale of the
    // transform is ignored.
    Matrix4x4 ViewMatrix() const;
    // View space to OpenGL clip space (see Matrix4x4::Perspective).
    Matrix4x4 ProjectionMatrix() const;

private:
    float fieldOfView_ = 60.0f;
    float nearClip_ = 0.3f;
    float farClip_ = 1000.0f;
    float aspect_ = 16.0f / 9.0f;
    Color clearColor_{0.45f, 0.62f, 0.80f, 1.0f};
    float depth_ = 0.0f;
    std::uint32_t cullingMask_ = 0xFFFFFFFFu;
};

} // namespace engine
