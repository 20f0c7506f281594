/** @file SceneShaders.cpp */
#include "engine/render/SceneShaders.h"

namespace engine::scene_shaders {

// Holds the GLSL sources of three programs as raw strings, with the list of vertex attribute names
// they share. In the lit pair the vertex stage builds the model matrix from four attribute columns
// and works out light, fog depth and shadow coordinates, which the fragment stage combines with
// the texture and the shadow map. The depth pair repeats only the position transform, and the sky
// pair makes its triangle without attributes. Only their spelling ties the names in the list to
// the shaders' inputs, so a rename has to be made in both.
const std::vector<std::string>& Attributes() {
    // A name's index is its location: inPosition is 0, the matrix columns are 4 to 7 and
    // inInstanceEmission is 10. A name put in the middle moves those after it, and the vertex
    // layouts must move with them.
    static const std::vector<std::string> names{"inPosition", "inNormal", "inUv",
                                                "inColor",    "inModel0", "inModel1",
                                                "inModel2",   "inModel3", "inInstanceColor",
                                                "inEmission", "inInstanceEmission"};
    return names;
}

// The sun's direction points away from the sun, hence the minus in the dot product; max keeps
// faces turned away at zero. For ambient, n.y of -1..1 becomes 0..1, so a floor gets the sky
// colour, a ceiling the ground colour and a wall an even mix. The shadow lookup starts a little
// off the surface along its normal, which keeps a surface from shadowing itself.
const char* const kLitVertex = R"(#version 330 core
in vec3 inPosition;
in vec3 inNormal;
in vec2 inUv;
in vec4 inColor;
in vec4 inModel0;
in vec4 inModel1;
in vec4 inModel2;
in vec4 inModel3;
in vec4 inInstanceColor;
in vec4 inEmission;
in vec4 inInstanceEmission;
uniform mat4 viewProjection;
uniform mat4 shadowMatrix;
uniform float shadowNormalOffset;
uniform vec3 sunDirection;
uniform vec3 sunColor;
uniform vec3 skyAmbient;
uniform vec3 groundAmbient;
uniform vec3 cameraPosition;
uniform vec3 cameraForward;
out vec2 uv;
out vec4 color;
out vec3 emission;
out vec3 ambient;
out vec3 sunlight;
out float viewDepth;
out vec4 shadowPosition;
void main() {
    mat4 model = mat4(inModel0, inModel1, inModel2, inModel3);
    vec4 world = model * vec4(inPosition, 1.0);
    vec3 n = normalize(mat3(model) * inNormal);
    uv = inUv;
    color = inColor * inInstanceColor;
    // Merged geometry carries its parts' emission per vertex, a moving renderer per instance.
    emission = inEmission.rgb + inInstanceEmission.rgb;
    // Light per vertex: the game's shapes are flat-faced, where that is exact, and the pixels are what the
    // software renderer pays for.
    ambient = mix(groundAmbient, skyAmbient, n.y * 0.5 + 0.5);
    sunlight = sunColor * max(dot(n, -sunDirection), 0.0);
    // Depth along the view, unlike the distance, interpolates exactly across a long triangle.
    viewDepth = dot(world.xyz - cameraPosition, cameraForward);
    shadowPosition = shadowMatrix * vec4(world.xyz + n * shadowNormalOffset, 1.0);
    gl_Position = viewProjection * world;
}
)";

// A point outside the shadow map counts as lit, and a face without sunlight skips the lookup,
// having nothing to lose. Emission is added after the shadow but before the fog, so glowing things
// fade with distance too. With a fog range of 50 to 100, a depth of 75 is half fog; the two ends
// must differ, as their difference is a divisor.
const char* const kLitFragment = R"(#version 330 core
in vec2 uv;
in vec4 color;
in vec3 emission;
in vec3 ambient;
in vec3 sunlight;
in float viewDepth;
in vec4 shadowPosition;
uniform sampler2D mainTexture;
uniform int textured;
uniform sampler2DShadow shadowMap;
uniform int shadowsOn;
uniform vec3 fogColor;
uniform vec2 fogRange;
out vec4 fragment;
float Lit() {
    vec3 p = shadowPosition.xyz / shadowPosition.w;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) {
        return 1.0;
    }
    // One comparison with linear filtering: the driver compares the four nearest texels and blends the
    // results (2x2 PCF). On the software renderer each further tap costs about a tenth of the frame.
    return texture(shadowMap, p);
}
void main() {
    vec4 base = textured != 0 ? texture(mainTexture, uv) * color : color;
    float light = shadowsOn != 0 && sunlight.r + sunlight.g + sunlight.b > 0.0 ? Lit() : 1.0;
    vec3 lit = base.rgb * (ambient + sunlight * light) + emission;
    float fog = clamp((viewDepth - fogRange.x) / (fogRange.y - fogRange.x), 0.0, 1.0);
    fragment = vec4(mix(lit, fogColor, fog), base.a);
}
)";

// Positions take the same path through the model matrix as in the lit program; if the two
// differed, shadows would come away from their casters.
const char* const kDepthVertex = R"(#version 330 core
in vec3 inPosition;
in vec3 inNormal;
in vec2 inUv;
in vec4 inColor;
in vec4 inModel0;
in vec4 inModel1;
in vec4 inModel2;
in vec4 inModel3;
in vec4 inInstanceColor;
uniform mat4 viewProjection;
void main() {
    mat4 model = mat4(inModel0, inModel1, inModel2, inModel3);
    gl_Position = viewProjection * (model * vec4(inPosition, 1.0));
}
)";

// The empty main is enough: depth is written from gl_Position, and there is no colour output.
const char* const kDepthFragment = R"(#version 330 core
void main() {
}
)";

// Vertices 0, 1 and 2 land at (-1,-1), (3,-1) and (-1,3), a triangle that covers the whole screen.
// With z equal to w the depth is exactly 1, so the depth test must let equal values pass for the
// sky to show on cleared pixels.
const char* const kSkyVertex = R"(#version 330 core
out vec2 ndc;
void main() {
    // One triangle over the whole screen, from the vertex number alone.
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    ndc = corner * 2.0 - 1.0;
    gl_Position = vec4(ndc, 1.0, 1.0);
}
)";

const char* const kSkyFragment = R"(#version 330 core
in vec2 ndc;
uniform mat4 inverseViewProjection;
uniform vec3 cameraPosition;
uniform vec3 horizonColor;
uniform vec3 zenithColor;
uniform vec3 belowColor;
out vec4 fragment;
void main() {
    vec4 far = inverseViewProjection * vec4(ndc, 1.0, 1.0);
    vec3 ray = normalize(far.xyz / far.w - cameraPosition);
    float up = ray.y;
    vec3 sky = up >= 0.0 ? mix(horizonColor, zenithColor, smoothstep(0.0, 0.6, up))
                         : mix(horizonColor, belowColor, smoothstep(0.0, 0.25, -up));
    fragment = vec4(sky, 1.0);
}
)";

} // namespace engine::scene_shaders
