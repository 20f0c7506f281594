/** @file FontAtlas.cpp */
#include "engine/render/FontAtlas.h"

#include <epoxy/gl.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/media/DistanceShape.h"
#include "engine/runtime/Log.h"

namespace engine {

namespace {

// Turns a TrueType font into a single-channel atlas of distance fields and keeps its OpenGL copy
// up to date. LoadFromMemory checks the file, draws a solid patch and a rounded corner, then bakes
// .notdef and printable ASCII; Find and ShapeUv add other characters and shapes on first use.
// Place hands out room in rows, and the writers widen a band of dirty rows that TextureName
// uploads. Drawing code should therefore ask for its glyphs and shapes first and call TextureName
// after, or new ones are missing from the texture. Loading again empties the atlas, so glyphs and
// UVs obtained earlier no longer apply.
std::uint32_t Read16(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return (static_cast<std::uint32_t>(bytes[at]) << 8) | bytes[at + 1];
}

// Big-endian like Read16, with the high half first. Neither checks the range: callers must know
// that all the bytes lie inside the file.
std::uint32_t Read32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return (Read16(bytes, at) << 16) | Read16(bytes, at + 2);
}

// Where one table lies, in bytes from the start of the file. CheckTrueType fills it in once the
// range has been checked.
struct Table {
    std::size_t offset = 0;
    std::size_t length = 0;
    bool found = false;
};

// What stb_truetype would otherwise take on trust: every table it reads lies inside the file, and so does
// every glyph the location table points at. An empty string when the file passes.
std::string CheckTrueType(const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() < 12) {
        return "the file is too short to be a font";
    }
    const std::uint32_t version = Read32(bytes, 0);
    if (version != 0x00010000u && version != 0x74727565u /* 'true' */) {
        return "it is not a TrueType font";
    }
    const std::size_t tableCount = Read16(bytes, 4);
    // The header takes 12 bytes and each directory entry 16, so 10 tables need 172 bytes. Passing
    // this lets the loop below read its entries without further checks.
    if (12 + tableCount * 16 > bytes.size()) {
        return "its table directory runs past the end of the file";
    }
    // The order matters: tables[] shares these indices, and the references below pick their table
    // by number.
    const char* names[] = {"cmap", "head", "hhea", "hmtx", "loca", "glyf", "maxp"};
    Table tables[std::size(names)];
    for (std::size_t i = 0; i < tableCount; ++i) {
        const std::size_t entry = 12 + i * 16;
        const std::size_t offset = Read32(bytes, entry + 8);
        const std::size_t length = Read32(bytes, entry + 12);
        // The length is compared with what remains after the offset, since offset + length could
        // wrap where size_t has 32 bits. An offset equal to the file size passes only with a
        // length of zero.
        if (offset > bytes.size() || length > bytes.size() - offset) {
            return "a table runs past the end of the file";
        }
        for (std::size_t n = 0; n < std::size(names); ++n) {
            // If a tag occurs twice, the later entry wins.
            if (std::memcmp(&bytes[entry], names[n], 4) == 0) {
                tables[n] = {offset, length, true};
            }
        }
    }
    for (std::size_t n = 0; n < std::size(names); ++n) {
        if (!tables[n].found) {
            return std::string("it has no ") + names[n] + " table";
        }
    }
    const Table& cmap = tables[0];
    const Table& head = tables[1];
    const Table& hhea = tables[2];
    const Table& hmtx = tables[3];
    const Table& loca = tables[4];
    const Table& glyf = tables[5];
    const Table& maxp = tables[6];
    // These minimums cover the fields read below: head up to byte 51, hhea up to 35, maxp up to 5
    // and cmap up to 3.
    if (head.length < 54 || hhea.length < 36 || maxp.length < 6 || cmap.length < 4) {
        return "a header table is too short";
    }
    // The number of full metrics, each an advance and a bearing of two bytes: 200 of them need 800
    // bytes of hmtx.
    const std::size_t metricCount = Read16(bytes, hhea.offset + 34);
    if (metricCount * 4 > hmtx.length) {
        return "its horizontal metrics are cut short";
    }
    const std::size_t encodingCount = Read16(bytes, cmap.offset + 2);
    if (4 + encodingCount * 8 > cmap.length) {
        return "its character map is cut short";
    }
    for (std::size_t i = 0; i < encodingCount; ++i) {
        // An encoding record has 8 bytes and its subtable offset is the last 4. The offset counts
        // from the start of cmap, so it is compared with the table's length and not the file's.
        const std::size_t subtable = Read32(bytes, cmap.offset + 4 + i * 8 + 4);
        if (subtable + 4 > cmap.length) {
            return "its character map points outside itself";
        }
    }
    const bool longOffsets = Read16(bytes, head.offset + 50) != 0;
    const std::size_t glyphCount = Read16(bytes, maxp.offset + 4);
    // There is one location more than there are glyphs: glyph i runs from location i to location i
    // + 1, so the last glyph needs an end too.
    if ((glyphCount + 1) * (longOffsets ? 4u : 2u) > loca.length) {
        return "its glyph locations are cut short";
    }
    // Locations may repeat, which marks a glyph without an outline, but may not go back, as that
    // would give a negative length. The short form stores half the offset: a stored 300 means byte
    // 600 of glyf.
    std::size_t previous = 0;
    for (std::size_t i = 0; i <= glyphCount; ++i) {
        const std::size_t at =
            longOffsets ? Read32(bytes, loca.offset + i * 4) : Read16(bytes, loca.offset + i * 2) * 2u;
        if (at < previous || at > glyf.length) {
            return "a glyph lies outside the glyph table";
        }
        previous = at;
    }
    return {};
}

} // namespace

// stb_truetype keeps a pointer into the font's bytes instead of copying them, so the two live and
// die together. The bytes must not be resized or replaced once info is set up.
struct FontAtlas::Face {
    std::vector<std::uint8_t> bytes;
    stbtt_fontinfo info{};
};

FontAtlas::FontAtlas() = default;

// A texture exists only after TextureName has run. If it has, the OpenGL context must still be
// current here; if not, no OpenGL call is made.
FontAtlas::~FontAtlas() {
    if (texture_ != 0) {
        glDeleteTextures(1, &texture_);
    }
}

bool FontAtlas::Load(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        loaded_ = false;
        Log::Error("Font " + path +
                   " cannot be opened: the game's text needs it (reinstall the game's content).");
        return false;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return LoadFromMemory(std::move(bytes), path);
}

// loaded_ stays false until the new atlas is ready, so a failed load leaves the object unloaded
// even if an earlier font was in use. The name is used in messages alone.
bool FontAtlas::LoadFromMemory(std::vector<std::uint8_t> bytes, const std::string& name) {
    loaded_ = false;
    name_ = name;
    if (const std::string fault = CheckTrueType(bytes); !fault.empty()) {
        Log::Error("Font " + name + " is damaged: " + fault + ".");
        return false;
    }
    auto face = std::make_unique<Face>();
    face->bytes = std::move(bytes);
    // The bytes are already in their final place, because info will point at them. Moving the
    // unique_ptr into face_ later does not move the Face itself.
    if (stbtt_InitFont(&face->info, face->bytes.data(), 0) == 0) {
        Log::Error("Font " + name + " is damaged: its tables cannot be read.");
        return false;
    }
    // Index 0 is the .notdef glyph, so it means the font does not map the letter.
    if (stbtt_FindGlyphIndex(&face->info, 'A') == 0) {
        Log::Error("Font " + name + " has no Latin letters.");
        return false;
    }
    face_ = std::move(face);
    scale_ = stbtt_ScaleForPixelHeight(&face_->info, kBakeHeightPixels);
    int ascent = 0;
    int descent = 0;
    int lineGap = 0;
    stbtt_GetFontVMetrics(&face_->info, &ascent, &descent, &lineGap);
    // Metrics are kept as fractions of the bake height, so a caller multiplies them by its text
    // size. The scale makes ascent minus descent equal that height: with ascent 800, descent -200
    // and line gap 100 in font units, the results are 0.8, -0.2 and 1.1.
    const float toEm = scale_ / kBakeHeightPixels;
    ascent_ = static_cast<float>(ascent) * toEm;
    descent_ = static_cast<float>(descent) * toEm;
    lineHeight_ = static_cast<float>(ascent - descent + lineGap) * toEm;

    pixels_.assign(static_cast<std::size_t>(kAtlasSize) * kAtlasSize, 0);
    // The solid patch first, in the bottom left corner, then the rounded corner beside it.
    for (int y = 0; y < 4; ++y) {
        std::fill_n(pixels_.begin() + y * kAtlasSize, 4, std::uint8_t{255});
    }
    // A quarter disc whose centre is the patch's top right texel corner: the field falls linearly with the
    // distance from the centre, 0.5 on the arc, so the text shader smooths its edge at any drawn size. The
    // field goes on for a margin around the patch, so the derivatives the shader takes at a quad's edge see
    // the same slope rather than the atlas's empty texels (which would show as a faint seam).
    for (int y = 0; y < kCornerTexels + 2 * kCornerMargin; ++y) {
        for (int x = 0; x < kCornerTexels + 2 * kCornerMargin; ++x) {
            const float dx =
                static_cast<float>(kCornerTexels + kCornerMargin) - (static_cast<float>(x) + 0.5f);
            const float dy =
                static_cast<float>(kCornerTexels + kCornerMargin) - (static_cast<float>(y) + 0.5f);
            // Gives 1 at the centre, 0.5 at a distance of kCornerTexels and 0 at twice that, where
            // the clamp takes over. On the arc 127.5 rounds to 128, the same edge value Bake uses
            // for glyphs.
            const float value =
                1.0f - 0.5f * std::sqrt(dx * dx + dy * dy) / static_cast<float>(kCornerTexels);
            pixels_[static_cast<std::size_t>(y) * kAtlasSize + kCornerX + x] =
                static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
        }
    }
    // Packing goes on to the right of the corner, one empty texel away. The shelf is already as
    // high as the corner, so the next shelf starts clear of it.
    shelfX_ = kCornerX + kCornerTexels + 2 * kCornerMargin + 1;
    shelfY_ = 0;
    shelfHeight_ = kCornerTexels + 2 * kCornerMargin + 1;
    // All rows count as dirty, so a texture left from an earlier load is overwritten completely on
    // the next TextureName.
    dirtyMinY_ = 0;
    dirtyMaxY_ = kAtlasSize;
    others_.clear();
    shapes_.clear();
    asciiBaked_.fill(false);
    glyphCount_ = 0;
    fullLogged_ = false;
    // Has to come before the loop below, because Find returns notdef_ without baking while this is
    // false. Likewise .notdef is baked first, since Find copies it for characters the font lacks.
    loaded_ = true;

    Bake(0xFFFFFFFFu, notdef_); // no font maps that: the .notdef glyph
    for (char32_t c = 32; c < 127; ++c) {
        Find(c);
    }
    return true;
}

// The middle 2 x 2 texels of the 4 x 4 patch. The ring left around them keeps linear filtering
// from mixing in empty texels at the edge.
Rect FontAtlas::SolidUv() const {
    const float texel = 1.0f / static_cast<float>(kAtlasSize);
    return {texel, texel, 2.0f * texel, 2.0f * texel};
}

Rect FontAtlas::CornerUv() const {
    const float texel = 1.0f / static_cast<float>(kAtlasSize);
    return {static_cast<float>(kCornerX + kCornerMargin) * texel, static_cast<float>(kCornerMargin) * texel,
            static_cast<float>(kCornerTexels) * texel, static_cast<float>(kCornerTexels) * texel};
}

// The place is remembered by the shape's Id, so its field is copied once per load. The field must
// hold size x size bytes, and its rows are taken in the order given, without the flip Bake makes.
Rect FontAtlas::ShapeUv(const DistanceShape& shape) {
    if (!loaded_ || shape.Size() <= 0) {
        return {};
    }
    if (auto found = shapes_.find(shape.Id()); found != shapes_.end()) {
        return found->second;
    }
    const int size = shape.Size();
    int atX = 0;
    int atY = 0;
    Rect uv;
    if (Place(size, size, atX, atY)) {
        for (int row = 0; row < size; ++row) {
            std::memcpy(&pixels_[static_cast<std::size_t>(atY + row) * kAtlasSize + atX],
                        shape.Field().data() + static_cast<std::ptrdiff_t>(row) * size,
                        static_cast<std::size_t>(size));
        }
        if (dirtyMinY_ == dirtyMaxY_) {
            dirtyMinY_ = atY;
            dirtyMaxY_ = atY + size;
        } else {
            dirtyMinY_ = std::min(dirtyMinY_, atY);
            dirtyMaxY_ = std::max(dirtyMaxY_, atY + size);
        }
        // Half a texel in, so no neighbour blends into the edge.
        const float texel = 1.0f / static_cast<float>(kAtlasSize);
        // A shape of 32 texels placed at x = 10 is sampled from 10.5 to 41.5, a width of 31
        // texels.
        uv = Rect((static_cast<float>(atX) + 0.5f) * texel, (static_cast<float>(atY) + 0.5f) * texel,
                  (static_cast<float>(size) - 1.0f) * texel, (static_cast<float>(size) - 1.0f) * texel);
    } else if (!fullLogged_) {
        fullLogged_ = true;
        Log::Warning("Font " + name_ + ": the glyph atlas is full; the shape " + shape.Name() +
                     " is not shown.");
    }
    // An empty rectangle is stored as well, so a shape that found no room is not tried again until
    // the next load.
    shapes_.emplace(shape.Id(), uv);
    return uv;
}

// Answers from the cache or bakes on the first request. A character that the font lacks or the
// atlas has no room for is stored as a copy of .notdef, so it is not tried again. ASCII has a flat
// array because it is asked for most directly: the code point is the index.
const FontAtlas::Glyph& FontAtlas::Find(char32_t codepoint) {
    if (!loaded_) {
        return notdef_;
    }
    if (codepoint < 128) {
        if (!asciiBaked_[codepoint]) {
            asciiBaked_[codepoint] = true;
            if (!Bake(codepoint, ascii_[codepoint])) {
                ascii_[codepoint] = notdef_;
            }
        }
        return ascii_[codepoint];
    }
    if (auto found = others_.find(codepoint); found != others_.end()) {
        return found->second;
    }
    Glyph glyph;
    if (!Bake(codepoint, glyph)) {
        glyph = notdef_;
    }
    return others_.emplace(codepoint, glyph).first->second;
}

// Takes glyph indices, not characters, and returns a fraction of the bake height to add to the
// left glyph's advance. Index 0 is .notdef, whose box gets no kerning.
float FontAtlas::Kerning(int leftIndex, int rightIndex) const {
    if (!loaded_ || leftIndex == 0 || rightIndex == 0) {
        return 0.0f;
    }
    return static_cast<float>(stbtt_GetGlyphKernAdvance(&face_->info, leftIndex, rightIndex)) * scale_ /
           kBakeHeightPixels;
}

// Fills shelves from left to right and opens a new one above when the width no longer fits. A
// field of 20 x 30 placed at shelfX_ 100 moves it to 121 and makes the shelf at least 31 high; the
// extra texel stops linear filtering from blending neighbours. On false x and y are untouched, and
// a smaller field may still fit later. Space is not given back until the next load.
bool FontAtlas::Place(int width, int height, int& x, int& y) {
    if (shelfX_ + width > kAtlasSize) {
        shelfY_ += shelfHeight_;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    if (width > kAtlasSize || shelfY_ + height > kAtlasSize) {
        return false;
    }
    x = shelfX_;
    y = shelfY_;
    shelfX_ += width + 1;
    shelfHeight_ = std::max(shelfHeight_, height + 1);
    return true;
}

// Fills the glyph's metrics, then its field and place in the atlas. False means that the font does
// not map the character or that the atlas is full; the glyph may then be half filled, so Find
// replaces it with notdef_. The code 0xFFFFFFFF asks for .notdef itself.
bool FontAtlas::Bake(char32_t codepoint, Glyph& glyph) {
    const int index =
        codepoint == 0xFFFFFFFFu ? 0 : stbtt_FindGlyphIndex(&face_->info, static_cast<int>(codepoint));
    if (index == 0 && codepoint != 0xFFFFFFFFu) {
        return false; // the caller shows .notdef
    }
    glyph = {};
    glyph.index = index;
    const float toEm = 1.0f / kBakeHeightPixels;
    int advance = 0;
    int bearing = 0;
    stbtt_GetGlyphHMetrics(&face_->info, index, &advance, &bearing);
    glyph.advance = static_cast<float>(advance) * scale_ * toEm;
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    // The ink box is the outline alone, without the padding that quad and uv include. It stays
    // empty for a glyph with no outline.
    if (stbtt_GetGlyphBox(&face_->info, index, &x0, &y0, &x1, &y1) != 0 && x1 > x0 && y1 > y0) {
        glyph.ink =
            Rect::FromMinMax(Vector2{static_cast<float>(x0), static_cast<float>(y0)} * (scale_ * toEm),
                             Vector2{static_cast<float>(x1), static_cast<float>(y1)} * (scale_ * toEm));
    }
    int width = 0;
    int height = 0;
    int xOffset = 0;
    int yOffset = 0;
    constexpr unsigned char kOnEdge = 128;
    // The value falls from 128 on the outline to 0 at kPaddingPixels outside it, and reads 64
    // halfway. The padding therefore holds the whole outer slope.
    constexpr float kValuePerPixel = 128.0f / static_cast<float>(kPaddingPixels);
    unsigned char* field = stbtt_GetGlyphSDF(&face_->info, scale_, index, kPaddingPixels, kOnEdge,
                                             kValuePerPixel, &width, &height, &xOffset, &yOffset);
    if (field == nullptr) {
        ++glyphCount_;
        return true; // a space: an advance and nothing to draw
    }
    int atX = 0;
    int atY = 0;
    if (!Place(width, height, atX, atY)) {
        stbtt_FreeSDF(field, nullptr);
        if (!fullLogged_) {
            fullLogged_ = true;
            Log::Warning("Font " + name_ + ": the glyph atlas is full; further characters show as boxes.");
        }
        return false;
    }
    // The field comes top row first; the atlas keeps rows bottom up, as textures do.
    for (int row = 0; row < height; ++row) {
        // With atY 5 and height 10, field row 0 goes to atlas row 14 and row 9 to row 5.
        std::memcpy(&pixels_[static_cast<std::size_t>(atY + height - 1 - row) * kAtlasSize + atX],
                    field + static_cast<std::ptrdiff_t>(row) * width, static_cast<std::size_t>(width));
    }
    stbtt_FreeSDF(field, nullptr);
    // Equal bounds mean nothing is waiting, so the band starts anew; otherwise it grows to cover
    // both areas. The upper bound is exclusive.
    if (dirtyMinY_ == dirtyMaxY_) {
        dirtyMinY_ = atY;
        dirtyMaxY_ = atY + height;
    } else {
        dirtyMinY_ = std::min(dirtyMinY_, atY);
        dirtyMaxY_ = std::max(dirtyMaxY_, atY + height);
    }
    const float left = static_cast<float>(xOffset);
    // stb_truetype counts y downwards from the baseline, while the quad counts upwards. An offset
    // of -40 with a height of 50 puts the top at 40 and the bottom at -10, before the division by
    // the bake height.
    const float top = static_cast<float>(-yOffset);
    glyph.quad = Rect(left * toEm, (top - static_cast<float>(height)) * toEm,
                      static_cast<float>(width) * toEm, static_cast<float>(height) * toEm);
    const float texel = 1.0f / static_cast<float>(kAtlasSize);
    glyph.uv = Rect(static_cast<float>(atX) * texel, static_cast<float>(atY) * texel,
                    static_cast<float>(width) * texel, static_cast<float>(height) * texel);
    ++glyphCount_;
    return true;
}

// Needs a current OpenGL context. The first call creates the texture from the whole atlas; later
// ones send just the dirty rows, at full width, so a band from 40 to 72 sends 32 rows. When
// nothing changed the texture is not bound, so callers must bind the returned name themselves.
std::uint32_t FontAtlas::TextureName() {
    if (!loaded_) {
        return 0;
    }
    // Rows are one byte per texel and tightly packed, while OpenGL's default expects each row to
    // start on a multiple of four bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (texture_ == 0) {
        glGenTextures(1, &texture_);
        glBindTexture(GL_TEXTURE_2D, texture_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlasSize, kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE,
                     pixels_.data());
        // The texture has no mipmaps, and OpenGL's default minifying filter would treat it as
        // incomplete without them.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        dirtyMinY_ = dirtyMaxY_ = 0;
    } else if (dirtyMaxY_ > dirtyMinY_) {
        glBindTexture(GL_TEXTURE_2D, texture_);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, dirtyMinY_, kAtlasSize, dirtyMaxY_ - dirtyMinY_, GL_RED,
                        GL_UNSIGNED_BYTE, &pixels_[static_cast<std::size_t>(dirtyMinY_) * kAtlasSize]);
        dirtyMinY_ = dirtyMaxY_ = 0;
    }
    return texture_;
}

} // namespace engine
