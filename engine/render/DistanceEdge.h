/** @file DistanceEdge.h How wide a distance field's edge is smoothed, in GLSL, shared by the shaders that
 * draw text and shapes from the glyph atlas. */
#pragma once

// The atlas holds distance fields: 0.5 on an outline. The edge is smoothed over about one screen pixel
// whatever the size a field is drawn at.
//
// Where a field is drawn smaller than it was baked (small text, icons, button corners, a far sign),
// neighbouring pixels sample it texels apart: two pixels either side of a stroke's middle read the same
// value, so fwidth says the field is flat there, the smoothing shrinks to nothing and a stroke about a pixel
// wide that falls between two pixels' centres vanishes (an "n" reads as an "r"). There the field's own slope
// is taken, across one texel, and scaled by the texels a pixel spans: two more reads, only near the edges of
// small things.
//
// A string literal, so that a shader's source can be written as KESTROVA_DISTANCE_EDGE_GLSL R"(...)".
#define KESTROVA_DISTANCE_EDGE_GLSL                                                                          \
    "float DistanceEdgeWidth(sampler2D field, vec2 uv, float d) {\n"                                         \
    "    vec2 texels = vec2(textureSize(field, 0));\n"                                                       \
    "    vec2 across = fwidth(uv) * texels;\n"                                                               \
    "    float texelsPerPixel = 0.5 * (across.x + across.y);\n"                                              \
    "    float coarse = max(fwidth(d) * 0.7, 0.001);\n"                                                      \
    "    if (texelsPerPixel <= 1.0 || d <= 0.05 || d >= 0.95) {\n"                                           \
    "        return coarse;\n"                                                                               \
    "    }\n"                                                                                                \
    "    float slopeX = texture(field, uv + vec2(1.0 / texels.x, 0.0)).r - d;\n"                             \
    "    float slopeY = texture(field, uv + vec2(0.0, 1.0 / texels.y)).r - d;\n"                             \
    "    return max(length(vec2(slopeX, slopeY)) * texelsPerPixel * 0.6, 0.001);\n"                          \
    "}\n"
