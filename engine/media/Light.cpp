/** @file Light.cpp */
#include "engine/media/Light.h"

#include <cmath>

#include "engine/scene/Transform.h"

namespace engine {

// Raises a negative intensity to zero, ignores a non-finite one, and takes the light's direction
// from its transform.
void Light::SetIntensity(float intensity) {
    if (std::isfinite(intensity)) {
        intensity_ = Mathf::Max(intensity, 0.0f);
    }
}

Vector3 Light::Direction() const {
    return GetTransform().Forward().Normalized();
}

} // namespace engine
