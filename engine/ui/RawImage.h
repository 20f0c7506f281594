/** @file RawImage.h An interface picture straight from a texture (a downloaded banner, a level picture). */
#pragma once

#include <memory>

#include "engine/media/Rect.h"
#include "engine/media/Texture.h"
#include "engine/ui/UiGraphic.h"

namespace engine {

// Shows the part of the texture given by the texture-coordinate rectangle (0 to 1 across the texture),
// stretched over its own rectangle. Without a texture it is a plain rectangle of its colour.
class RawImage : public UiGraphic {
public:
    const std::shared_ptr<Texture>& GetTexture() const { return texture_; }
    void SetTexture(std::shared_ptr<Texture> texture) { texture_ = std::move(texture); }
    const Rect& UvRect() const { return uvRect_; }
    void SetUvRect(const Rect& uvRect) { uvRect_ = uvRect; }

private:
    std::shared_ptr<Texture> texture_;
    Rect uvRect_{0.0f, 0.0f, 1.0f, 1.0f};
};

} // namespace engine
