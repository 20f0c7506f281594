/** @file WorldOverlayPass.h A pass drawn into a camera's view after its opaque and transparent geometry. */
#pragma once

#include "engine/math/Matrix4x4.h"

namespace engine {

class Camera;

// The 3D texts (licence plates, stop signs) go through this, so the scene pass need not know fonts. Called
// once per drawn camera with that camera's matrices, the depth buffer of the scene still bound and blending
// on.
class WorldOverlayPass {
public:
    virtual ~WorldOverlayPass() = default;
    virtual void Draw(const Camera& camera, const Matrix4x4& view, const Matrix4x4& projection) = 0;
};

} // namespace engine
