/** @file Sprite.h A region of a texture with a pivot: what an interface image shows. */
#pragma once

#include <memory>
#include <string>

#include "engine/math/Vector2.h"
#include "engine/media/Rect.h"
#include "engine/media/Texture.h"

namespace engine {

// A shared asset, like the texture it points into. The rectangle is in texture pixels from the bottom left;
// the pivot is a fraction of that rectangle (0.5, 0.5 is its centre).
class Sprite {
public:
    Sprite(std::shared_ptr<Texture> texture, const Rect& pixelRect, const Vector2& pivot = {0.5f, 0.5f});
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, const Rect& pixelRect,
                                          const Vector2& pivot = {0.5f, 0.5f});
    // The whole texture at its present size.
    static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<Texture> texture,
                                               const Vector2& pivot = {0.5f, 0.5f});

    // The texture's name unless set.
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    const std::shared_ptr<Texture>& GetTexture() const { return texture_; }
    const Rect& PixelRect() const { return pixelRect_; }
    const Vector2& Pivot() const { return pivot_; }
    // The pivot in pixels from the rectangle's bottom left.
    Vector2 PixelPivot() const { return Vector2::Scale(pixelRect_.Size(), pivot_); }
    Vector2 Size() const { return pixelRect_.Size(); }
    // The rectangle in texture coordinates (0 to 1 across the texture); the whole range without a texture
    // or for a texture of no size.
    Rect UvRect() const;

private:
    std::string name_;
    std::shared_ptr<Texture> texture_;
    Rect pixelRect_;
    Vector2 pivot_;
};

} // namespace engine
