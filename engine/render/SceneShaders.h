/** @file SceneShaders.h The scene pass's shader sources: lit surfaces, shadow casters and the sky. */
#pragma once

#include <string>
#include <vector>

namespace engine::scene_shaders {

// Attribute locations, in the order GlProgram::Build binds them: the vertex's own four, then the
// instance's matrix columns and colour.
const std::vector<std::string>& Attributes();

// Lambert diffuse from one sun, hemisphere ambient (sky above, ground below), a PCF-filtered shadow map
// and linear fog towards the horizon colour.
extern const char* const kLitVertex;
extern const char* const kLitFragment;
// Depth only, for the shadow map.
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
// A full-screen triangle at the far plane: the gradient from the horizon to the zenith by the view ray's
// height.
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;

} // namespace engine::scene_shaders
