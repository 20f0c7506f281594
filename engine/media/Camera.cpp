/** @file Camera.cpp */
#include "engine/media/Camera.h"

#include <cmath>

#include "engine/scene/Transform.h"

namespace engine {

namespace {

// Keeps the lens values within usable limits as they are set, and builds the view and projection
// matrices from them and the transform.
constexpr float kMinimumDepthRange = 0.001f;

} // namespace

void Camera::SetFieldOfView(float degrees) {
    fieldOfView_ = std::isnan(degrees) ? fieldOfView_ : Mathf::Clamp(degrees, 0.01f, 179.0f);
}

void Camera::SetNearClip(float distance) {
    if (std::isnan(distance)) {
        return;
    }
    nearClip_ = Mathf::Max(distance, kMinimumNearClip);
    // The near distance wins: near 1500 with far 1000 moves far to about 1500.001.
    farClip_ = Mathf::Max(farClip_, nearClip_ + kMinimumDepthRange);
}

void Camera::SetFarClip(float distance) {
    if (std::isnan(distance)) {
        return;
    }
    farClip_ = Mathf::Max(distance, nearClip_ + kMinimumDepthRange);
}

void Camera::SetAspect(float aspect) {
    if (aspect > 0.0f && std::isfinite(aspect)) {
        aspect_ = aspect;
    }
}

bool Camera::SeesLayer(int layer) const {
    // The range is tested first because shifting a 32-bit value by 32 or more is undefined.
    return layer >= 0 && layer < 32 && (cullingMask_ & (1u << static_cast<unsigned>(layer))) != 0;
}

Matrix4x4 Camera::ViewMatrix() const {
    const Transform& transform = GetTransform();
    // The translation applies first, bringing the camera to the origin, and then the inverse
    // rotation turns the world around it.
    return Matrix4x4::Rotate(Quaternion::Inverse(transform.Rotation())) *
           Matrix4x4::Translate(-transform.Position());
}

Matrix4x4 Camera::ProjectionMatrix() const {
    return Matrix4x4::Perspective(fieldOfView_, aspect_, nearClip_, farClip_);
}

} // namespace engine
