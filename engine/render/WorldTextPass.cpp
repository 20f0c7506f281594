/** @file WorldTextPass.cpp */
#include "engine/render/WorldTextPass.h"

#include <epoxy/gl.h>

#include <cmath>
#include <cstddef>

#include "engine/math/Mathf.h"
#include "engine/media/Camera.h"
#include "engine/media/TextMesh.h"
#include "engine/render/DistanceEdge.h"
#include "engine/render/FontAtlas.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

// Positions arrive already in world space, since Draw moves each glyph corner there on the CPU.
// One matrix therefore serves texts of different objects, and they can share a single draw call.
constexpr const char* kVertexShader = R"(#version 330 core
in vec3 position;
in vec2 uv;
in vec4 color;
uniform mat4 viewProjection;
out vec2 fragmentUv;
out vec4 fragmentColor;
void main() {
    fragmentUv = uv;
    fragmentColor = color;
    gl_Position = viewProjection * vec4(position, 1.0);
}
)";

// A far sign's letters are drawn much smaller than they were baked: see DistanceEdge.h.
constexpr const char* kFragmentShader = "#version 330 core\n" KESTROVA_DISTANCE_EDGE_GLSL R"(
in vec2 fragmentUv;
in vec4 fragmentColor;
uniform sampler2D atlas;
out vec4 outColor;
void main() {
    float d = texture(atlas, fragmentUv).r;
    float w = DistanceEdgeWidth(atlas, fragmentUv, d);
    float alpha = fragmentColor.a * smoothstep(0.5 - w, 0.5 + w, d);
    if (alpha < 0.01) {
        discard;
    }
    outColor = vec4(fragmentColor.rgb, alpha);
}
)";

// Clamping comes before scaling, so a component above 1 saturates at 255 instead of wrapping round
// in the byte. Rounds to nearest: 0.5 gives 127.5, stored as 128.
std::uint8_t ToByte(float value) {
    return static_cast<std::uint8_t>(std::lround(Mathf::Clamp01(value) * 255.0f));
}

} // namespace

WorldTextPass::~WorldTextPass() {
    if (vertexBuffer_ != 0) {
        glDeleteBuffers(1, &vertexBuffer_);
    }
    if (vertexArray_ != 0) {
        glDeleteVertexArrays(1, &vertexArray_);
    }
}

// May be called again: the program is built anew, but the vertex array and buffer are created only
// once. Attributes 0, 1 and 2 below follow the order of the names given to Build.
bool WorldTextPass::Initialize() {
    if (!program_.Build("World text", kVertexShader, kFragmentShader, {"position", "uv", "color"})) {
        return false;
    }
    if (vertexArray_ == 0) {
        glGenVertexArrays(1, &vertexArray_);
        glGenBuffers(1, &vertexBuffer_);
        glBindVertexArray(vertexArray_);
        // Must be bound before the glVertexAttribPointer calls, because each of them records the
        // buffer bound at that moment into the vertex array.
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offsetof(Vertex, x)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offsetof(Vertex, u)));
        glEnableVertexAttribArray(2);
        // GL_TRUE normalises the colour bytes, so 255 reaches the shader as 1.0.
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offsetof(Vertex, r)));
        glBindVertexArray(0);
    }
    texts_.reserve(64);
    vertices_.reserve(4096);
    return true;
}

void WorldTextPass::Draw(const Camera& camera, const Matrix4x4& view, const Matrix4x4& projection) {
    // Cleared before any early return, so a call that draws nothing reports zeros.
    stats_ = {};
    if (!program_.Valid() || !font_.Loaded() || !Engine::HasCurrent()) {
        return;
    }
    texts_.clear();
    World::Current().FindObjectsOfType<TextMesh>(texts_);
    vertices_.clear();
    for (const TextMesh* text : texts_) {
        const GameObject& object = text->GetGameObject();
        if (text->GetText().empty() || !camera.SeesLayer(object.Layer())) {
            continue;
        }
        // A font size of zero or less counts as kUnitFontSize, at which the em equals the
        // character size. Twice that font size with a character size of 0.5 gives an em of 1.
        const float fontSize = static_cast<float>(text->FontSize() > 0 ? text->FontSize() : kUnitFontSize);
        const float em = text->CharacterSize() * fontSize / static_cast<float>(kUnitFontSize);
        // Written as a negated test so that NaN is skipped along with zero and negative sizes.
        if (!(em > 0.0f)) {
            continue;
        }
        // A box of no size at the object's origin: the anchor picks which of the text's points sits there.
        layout_.Lay(font_, text->GetText(), em, Rect(), text->Anchor(), false);
        const Matrix4x4& toWorld = object.GetTransform().LocalToWorld();
        const Color& color = text->GetColor();
        const std::uint8_t r = ToByte(color.r);
        const std::uint8_t g = ToByte(color.g);
        const std::uint8_t b = ToByte(color.b);
        const std::uint8_t a = ToByte(color.a);
        for (const TextLayout::PlacedGlyph& glyph : layout_.Glyphs()) {
            auto corner = [&](float x, float y, float u, float v) {
                // Glyphs lie in the object's local z = 0 plane, so the text turns, scales and
                // moves with its object.
                const Vector3 p = toWorld.MultiplyPoint3x4(Vector3{x, y, 0.0f});
                return Vertex{p.x, p.y, p.z, u, v, r, g, b, a};
            };
            const Rect& q = glyph.quad;
            const Rect& uv = glyph.uv;
            const Vertex v0 = corner(q.x, q.y, uv.x, uv.y);
            const Vertex v1 = corner(q.x + q.width, q.y, uv.x + uv.width, uv.y);
            const Vertex v2 = corner(q.x + q.width, q.y + q.height, uv.x + uv.width, uv.y + uv.height);
            const Vertex v3 = corner(q.x, q.y + q.height, uv.x, uv.y + uv.height);
            // Two triangles sharing the v0 to v2 diagonal. There is no index buffer, so each glyph
            // costs six vertices: ten glyphs make 60 vertices and 20 triangles.
            vertices_.insert(vertices_.end(), {v0, v1, v2, v0, v2, v3});
        }
    }
    if (vertices_.empty()) {
        return;
    }
    const std::uint32_t atlas = font_.TextureName();
    const std::size_t bytes = vertices_.size() * sizeof(Vertex);
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    // Grows to at least double: from 1000 bytes, a need of 1200 allocates 2000 and a need of 5000
    // allocates 5000. It never shrinks.
    if (bytes > bufferBytes_) {
        bufferBytes_ = std::max(bytes, bufferBytes_ * 2);
    }
    // Passing null asks for fresh storage, so the driver need not wait for an earlier draw still
    // reading the old contents.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bufferBytes_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices_.data());

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Glyphs are tested against the scene's depth but write none, so a quad cannot hide what is
    // drawn behind it later.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha uses GL_ONE for its source so that an opaque target stays opaque: 0.5 over 1.0 gives
    // 0.5 + 0.5 = 1.0, where GL_SRC_ALPHA would leave 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Pulled towards the camera a little, so a text laid flat on a sign's face is not lost in its depth.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -2.0f);
    program_.Use();
    const Matrix4x4 viewProjection = projection * view;
    glUniformMatrix4fv(program_.Uniform("viewProjection"), 1, GL_FALSE, viewProjection.Data());
    glUniform1i(program_.Uniform("atlas"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas);
    // A sampler object left on unit 0 would override the atlas texture's own filtering and
    // wrapping.
    glBindSampler(0, 0);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    // Offset, depth writes and the vertex array binding are put back; depth testing, blending and
    // disabled culling stay as set above.
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    stats_.drawCalls = 1;
    stats_.triangles = vertices_.size() / 3;
}

} // namespace engine
