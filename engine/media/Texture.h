/** @file Texture.h An image asset: a name, a size and, once loaded or drawn, its RGBA pixels. */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Color.h"

namespace engine {

// Shared between everything that shows it (materials, sprites, raw images) through std::shared_ptr. A texture
// may have a size and no pixels yet: a download target, or a texture whose image the renderer loads later.
// Pixels are RGBA8, rows from the bottom up (pixel 0, 0 is the bottom left, as on screen); image loaders,
// which read files top row first, flip while loading.
class Texture {
public:
    Texture(std::string name, int width, int height);
    static std::shared_ptr<Texture> Create(std::string name, int width, int height);

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    int Width() const { return width_; }
    int Height() const { return height_; }

    bool HasPixels() const { return !pixels_.empty(); }
    // Width × height × 4 bytes, or empty.
    const std::vector<std::uint8_t>& Pixels() const { return pixels_; }
    // Replaces the size and the pixels together (a downloaded image brings its own size). Refused, with
    // nothing changed, when `rgba` does not hold exactly width × height × 4 bytes.
    [[nodiscard]] bool SetPixels(int width, int height, std::vector<std::uint8_t> rgba);
    // Gives the texture pixels of one colour at its present size.
    void Fill(const Color& color);
    // A new size without pixels.
    void Resize(int width, int height);
    // Opaque white outside the texture or while it has no pixels, so a tint over a missing image shows as
    // the tint itself.
    Color GetPixel(int x, int y) const;
    // Refused outside the texture and while it has no pixels.
    [[nodiscard]] bool SetPixel(int x, int y, const Color& color);

    // Grows with every change, so a renderer can tell when to upload the pixels again.
    std::uint32_t Version() const { return version_; }

private:
    std::string name_;
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
    std::uint32_t version_ = 0;
};

} // namespace engine
