/** @file Sprite.cpp */
#include "engine/media/Sprite.h"

namespace engine {

// Pairs a texture with a pixel rectangle and turns that rectangle into texture coordinates on
// request. The name is read from the texture before the pointer is moved, which relies on name_
// being declared ahead of texture_.
Sprite::Sprite(std::shared_ptr<Texture> texture, const Rect& pixelRect, const Vector2& pivot)
    : name_(texture != nullptr ? texture->Name() : std::string{}), texture_(std::move(texture)),
      pixelRect_(pixelRect), pivot_(pivot) {}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, const Rect& pixelRect,
                                       const Vector2& pivot) {
    return std::make_shared<Sprite>(std::move(texture), pixelRect, pivot);
}

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<Texture> texture, const Vector2& pivot) {
    // Measured before the texture is moved into Create; a later resize does not alter it.
    const Rect whole = texture != nullptr ? Rect(0.0f, 0.0f, static_cast<float>(texture->Width()),
                                                 static_cast<float>(texture->Height()))
                                          : Rect{};
    return Create(std::move(texture), whole, pivot);
}

// Uses the texture's size at the time of the call. In a 128 by 64 texture, the rectangle (32, 16,
// 64, 32) gives (0.25, 0.25, 0.5, 0.5).
Rect Sprite::UvRect() const {
    if (texture_ == nullptr || texture_->Width() <= 0 || texture_->Height() <= 0) {
        return {0.0f, 0.0f, 1.0f, 1.0f};
    }
    const auto width = static_cast<float>(texture_->Width());
    const auto height = static_cast<float>(texture_->Height());
    return {pixelRect_.x / width, pixelRect_.y / height, pixelRect_.width / width,
            pixelRect_.height / height};
}

} // namespace engine
