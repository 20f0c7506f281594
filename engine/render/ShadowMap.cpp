/** @file ShadowMap.cpp */
#include "engine/render/ShadowMap.h"

#include <epoxy/gl.h>

#include <cmath>
#include <string>

#include "engine/media/Camera.h"
#include "engine/runtime/Log.h"
#include "engine/scene/Transform.h"

namespace engine {

// Owns a square depth texture with its framebuffer, and works out the matrices that draw casters
// into it and look it up again. Prepare makes the texture for a wanted size; Fit then wraps a
// sphere around the near part of the camera's view and aims an orthographic box at it along the
// light. Fit uses the size Prepare stored to move the box in whole texels, so Prepare should come
// first. Deleting the GL objects needs the context that made them.
ShadowMap::~ShadowMap() {
    Release();
}

void ShadowMap::Release() {
    if (framebuffer_ != 0) {
        glDeleteFramebuffers(1, &framebuffer_);
        framebuffer_ = 0;
    }
    if (depthTexture_ != 0) {
        glDeleteTextures(1, &depthTexture_);
        depthTexture_ = 0;
    }
    // A size of 0 marks that there is no map, and Fit then falls back to its default.
    size_ = 0;
}

// True means the map can be drawn into. A size of 0 or less frees it and returns false, which is
// how shadows are turned off.
bool ShadowMap::Prepare(int size) {
    if (size <= 0) {
        Release();
        return false;
    }
    if (size == size_ && framebuffer_ != 0) {
        return true;
    }
    Release();
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    size = largest > 0 && size > largest ? static_cast<int>(largest) : size;
    glGenTextures(1, &depthTexture_);
    glBindTexture(GL_TEXTURE_2D, depthTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    // With comparison on, linear filtering blends the results of four comparisons, which gives the
    // soft edge the lit shader relies on.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Makes a lookup return the result of a comparison instead of a depth: lit where the tested
    // depth is less than or equal to the stored one. The shader's sampler2DShadow needs this mode.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    // Made in the middle of a frame: the scene's own framebuffer is bound again afterwards.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depthTexture_, 0);
    // There is no colour attachment; with a draw or read buffer still selected, OpenGL 3.3 can
    // report the framebuffer as incomplete.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (!complete) {
        // Prepare may be called again after a failure, so the flag keeps the log to a single
        // message.
        if (!failed_) {
            Log::Error("The shadow map (" + std::to_string(size) +
                       " texels) cannot be made here: the scene is "
                       "drawn without shadows");
            failed_ = true;
        }
        Release();
        return false;
    }
    size_ = size;
    return true;
}

// Maps a box centred on the view axis to clip space, with view z growing away from the eye: for
// near 0 and far 10, z of 0, 5 and 10 become -1, 0 and 1. The half sizes must not be zero, and
// near and far must differ.
Matrix4x4 ShadowMap::Orthographic(float halfWidth, float halfHeight, float near, float far) {
    Matrix4x4 r = Matrix4x4::Zero;
    r(0, 0) = 1.0f / halfWidth;
    r(1, 1) = 1.0f / halfHeight;
    r(2, 2) = 2.0f / (far - near);
    r(2, 3) = -(far + near) / (far - near);
    r(3, 3) = 1.0f;
    return r;
}

void ShadowMap::Fit(const Camera& camera, const Vector3& lightDirection, float shadowDistance) {
    const float nearClip = camera.NearClip();
    // At least one unit of depth is kept, so a shadow distance of 0 still gives a usable slice.
    const float farClip = Mathf::Max(Mathf::Min(shadowDistance, camera.FarClip()), nearClip + 1.0f);
    // The slice's far corners and near corners in view units; the sphere around them, centred on the axis.
    const float tanY = std::tan(camera.FieldOfView() * Mathf::Deg2Rad * 0.5f);
    // The field of view is vertical; the aspect widens it to the horizontal.
    const float tanX = tanY * camera.Aspect();
    const float diagonal2 = tanX * tanX + tanY * tanY;
    // The centre at distance c on the axis that is equally far from the near and far corners.
    float centreDistance = 0.5f * (nearClip + farClip) * (1.0f + diagonal2);
    // In a wide view the equally distant point lies past the far plane, and the far plane's own
    // centre gives a smaller sphere. With both tangents 1, near 1 and far 9, the formula gives 15,
    // capped to 9; the far corners are then 12.7 away and the radius becomes 13.
    centreDistance = Mathf::Min(centreDistance, farClip);
    const float farCorner2 =
        farClip * farClip * diagonal2 + (farClip - centreDistance) * (farClip - centreDistance);
    const float nearCorner2 =
        nearClip * nearClip * diagonal2 + (centreDistance - nearClip) * (centreDistance - nearClip);
    // The radius depends on the lens and distances but not on where the camera looks, so turning
    // the camera does not change the texel size.
    float radius = std::sqrt(Mathf::Max(farCorner2, nearCorner2));
    // Rounded up so the texel size does not wobble with float noise.
    radius = std::ceil(radius);

    const Transform& transform = camera.GetTransform();
    Vector3 centre = transform.Position() + transform.Forward().Normalized() * centreDistance;
    // LookAt cannot build its axes when up is parallel to the view direction, so a nearly vertical
    // light uses another up.
    const Vector3 up = std::fabs(lightDirection.y) > 0.99f ? Vector3::Forward : Vector3::Up;

    // Moves the centre in whole texels of the light's own fixed axes.
    const Matrix4x4 axes = Matrix4x4::LookAt(Vector3::Zero, lightDirection, up);
    // The box is two radii wide: radius 40 over 2048 texels is about 0.04 units each. The 1024
    // avoids dividing by zero before a map exists.
    const float texel = 2.0f * radius / static_cast<float>(size_ > 0 ? size_ : 1024);
    texelSize_ = texel;
    Vector3 inLight = axes.MultiplyPoint3x4(centre);
    // A camera move smaller than a texel usually leaves the box where it was, and a larger one
    // shifts it by whole texels, so shadow edges do not shimmer.
    inLight.x = std::floor(inLight.x / texel) * texel;
    inLight.y = std::floor(inLight.y / texel) * texel;
    centre = axes.Inverse().MultiplyPoint3x4(inLight);

    // The eye is moved back beyond the sphere so that casters between the sun and the visible
    // slice still land in the map. The light direction is scaled by this distance, so it must have
    // unit length.
    const float back = radius + kCasterReach;
    const Matrix4x4 view = Matrix4x4::LookAt(centre - lightDirection * back, centre, up);
    // Depth starts at the eye and ends at the far side of the sphere.
    viewProjection_ = Orthographic(radius, radius, 0.0f, back + radius) * view;
    // Turns clip space's -1..1 into the texture's 0..1, depth included. The scale applies first:
    // -1 becomes -0.5 and then 0, while 1 becomes 1.
    const Matrix4x4 toTexture =
        Matrix4x4::Translate({0.5f, 0.5f, 0.5f}) * Matrix4x4::Scale({0.5f, 0.5f, 0.5f});
    textureMatrix_ = toTexture * viewProjection_;
}

} // namespace engine
