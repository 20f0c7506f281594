/** @file WorldTextPass.h Draws the 3D texts (licence plates, signs) into each camera's view. */
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/GlProgram.h"
#include "engine/render/RenderStats.h"
#include "engine/render/TextLayout.h"
#include "engine/render/WorldOverlayPass.h"

namespace engine {

class FontAtlas;
class TextMesh;

// Every active TextMesh whose layer the camera sees, with the interface's font atlas, in one draw call:
// depth-tested against the scene (without writing depth, so texts over texts blend), alpha blended, seen
// from both sides. The em of a text is CharacterSize() world units times FontSize() / kUnitFontSize (a font
// size of 0 counts as kUnitFontSize), so a character size of 0.1 gives letters about 7 cm tall.
//
// The font is borrowed (the UiRenderer's). Needs a current OpenGL 3.3 core context from Initialize on, and
// for the destructor. A steady frame allocates nothing.
class WorldTextPass : public WorldOverlayPass {
public:
    static constexpr int kUnitFontSize = 10;

    explicit WorldTextPass(FontAtlas& font) : font_(font) {}
    ~WorldTextPass() override;
    WorldTextPass(const WorldTextPass&) = delete;
    WorldTextPass& operator=(const WorldTextPass&) = delete;

    // False, logged, when the shader does not build; Draw then draws nothing.
    [[nodiscard]] bool Initialize();
    void Draw(const Camera& camera, const Matrix4x4& view, const Matrix4x4& projection) override;

    // What the last Draw cost.
    const RenderStats& Stats() const { return stats_; }

private:
    struct Vertex {
        float x, y, z, u, v;
        std::uint8_t r, g, b, a;
    };

    FontAtlas& font_;
    TextLayout layout_;
    GlProgram program_;
    std::uint32_t vertexArray_ = 0;
    std::uint32_t vertexBuffer_ = 0;
    std::size_t bufferBytes_ = 0;
    std::vector<TextMesh*> texts_;
    std::vector<Vertex> vertices_;
    RenderStats stats_;
};

} // namespace engine
