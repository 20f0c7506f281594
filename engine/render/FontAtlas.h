/** @file FontAtlas.h A TrueType font as a signed-distance glyph atlas: one texture for every size on screen.
 */
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/media/Rect.h"

namespace engine {

class DistanceShape;

// Glyphs are baked once, as distance fields at one size, and drawn at any size by the same shader, so an
// interface text, a tweened caption and a licence plate share one texture and one draw call. The printable
// ASCII glyphs are baked when the font loads; any other character the first time it is asked for (an accented
// name, the .notdef box for a character the font lacks). A steady frame asks only for glyphs it already has
// and allocates nothing.
//
// Metrics are in ems: multiply by the pixel (or world) height of the font. Y is up, the pen on the baseline.
//
// The file is checked before stb_truetype reads it (its table directory and glyph locations within the
// file), since stb_truetype trusts offsets and would read outside a damaged file. The atlas texture needs
// a current OpenGL 3.3 core context; everything else works without one (measuring in a headless test).
class FontAtlas {
public:
    struct Glyph {
        float advance = 0.0f;
        // The textured quad around the pen position, the distance field's margin included.
        Rect quad;
        // The glyph's outline box alone: where its pixels can land. Empty for a space.
        Rect ink;
        Rect uv;
        int index = 0;
    };

    FontAtlas();
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    // False, with one error line naming the file and what is wrong, for a file that is missing, not a
    // TrueType font or damaged; the atlas then stays empty.
    [[nodiscard]] bool Load(const std::string& path);
    [[nodiscard]] bool LoadFromMemory(std::vector<std::uint8_t> bytes, const std::string& name);
    bool Loaded() const { return loaded_; }
    const std::string& Name() const { return name_; }

    // Bakes the glyph on first use. Characters beyond a full atlas show as the .notdef box (logged once).
    const Glyph& Find(char32_t codepoint);
    // The extra advance between two glyphs (their Glyph::index), in ems; usually negative ("AV" closes up).
    float Kerning(int leftIndex, int rightIndex) const;
    float Ascent() const { return ascent_; }
    // Negative: below the baseline.
    float Descent() const { return descent_; }
    // Baseline to baseline.
    float LineHeight() const { return lineHeight_; }

    // A patch of the atlas inside every outline (the field holds 0.5 on an outline, more inside), so plain
    // rectangles batch with text.
    Rect SolidUv() const;
    // A quarter disc as a distance field, the disc's centre at the patch's top right: drawn over a corner's
    // square (mirrored for the other corners), it rounds a rectangle in the same batch as text.
    Rect CornerUv() const;
    // Where a shape's field lies in the atlas, placed on first use like a glyph (and uploaded with the next
    // TextureName); an empty rectangle for an empty shape or a full atlas (logged once).
    Rect ShapeUv(const DistanceShape& shape);

    int AtlasSize() const { return kAtlasSize; }
    // The GL texture name (one channel), uploading what was baked since the last call.
    std::uint32_t TextureName();
    // The baked distance field, one byte per texel, rows bottom up like the texture.
    const std::vector<std::uint8_t>& AtlasPixels() const { return pixels_; }
    int GlyphCount() const { return glyphCount_; }

private:
    static constexpr int kAtlasSize = 1024;
    static constexpr float kBakeHeightPixels = 48.0f;
    static constexpr int kPaddingPixels = 6;
    static constexpr int kCornerX = 6;
    static constexpr int kCornerTexels = 32;
    static constexpr int kCornerMargin = 4;

    bool Bake(char32_t codepoint, Glyph& glyph);
    bool Place(int width, int height, int& x, int& y);

    struct Face;
    std::unique_ptr<Face> face_;
    std::string name_;
    bool loaded_ = false;
    float scale_ = 0.0f; // font units to bake pixels
    float ascent_ = 0.0f;
    float descent_ = 0.0f;
    float lineHeight_ = 0.0f;

    std::array<Glyph, 128> ascii_{};
    std::array<bool, 128> asciiBaked_{};
    std::unordered_map<char32_t, Glyph> others_;
    std::unordered_map<std::uint64_t, Rect> shapes_;
    Glyph notdef_;
    int glyphCount_ = 0;
    bool fullLogged_ = false;

    std::vector<std::uint8_t> pixels_;
    int shelfX_ = 0;
    int shelfY_ = 0;
    int shelfHeight_ = 0;
    int dirtyMinY_ = 0;
    int dirtyMaxY_ = 0; // exclusive; equal to dirtyMinY_ when nothing waits for upload
    std::uint32_t texture_ = 0;
};

} // namespace engine
