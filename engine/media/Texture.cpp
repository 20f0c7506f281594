/** @file Texture.cpp */
#include "engine/media/Texture.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Stores an image as bytes while callers work in float colours, converting at the edges. Channels
// are clamped to 0..1 and rounded, so 0.5 is stored as 128 and reads back as about 0.502. pixels_
// is either empty or exactly matches the size, and every change that succeeds raises version_.
std::uint8_t ToByte(float channel) {
    return static_cast<std::uint8_t>(std::lround(Mathf::Clamp01(channel) * 255.0f));
}

float FromByte(std::uint8_t value) {
    return static_cast<float>(value) / 255.0f;
}

// Widens before multiplying, so large sizes do not overflow int. Neither side may be negative.
std::size_t ByteCount(int width, int height) {
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u;
}

} // namespace

Texture::Texture(std::string name, int width, int height)
    : name_(std::move(name)), width_(std::max(width, 0)), height_(std::max(height, 0)) {}

std::shared_ptr<Texture> Texture::Create(std::string name, int width, int height) {
    return std::make_shared<Texture>(std::move(name), width, height);
}

bool Texture::SetPixels(int width, int height, std::vector<std::uint8_t> rgba) {
    // Negative sizes are ruled out first, as ByteCount would turn them into huge numbers. Zero by
    // zero with no bytes is accepted.
    if (width < 0 || height < 0 || rgba.size() != ByteCount(width, height)) {
        return false;
    }
    width_ = width;
    height_ = height;
    pixels_ = std::move(rgba);
    ++version_;
    return true;
}

// Allocates the pixels if there are none yet; with a zero side the texture stays without pixels.
void Texture::Fill(const Color& color) {
    pixels_.resize(ByteCount(width_, height_));
    const std::uint8_t bytes[4] = {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
    for (std::size_t i = 0; i < pixels_.size(); i += 4) {
        std::copy(bytes, bytes + 4, pixels_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    ++version_;
}

void Texture::Resize(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    pixels_.clear();
    ++version_;
}

Color Texture::GetPixel(int x, int y) const {
    if (!HasPixels() || x < 0 || y < 0 || x >= width_ || y >= height_) {
        return Color::White;
    }
    // Four bytes per pixel, row by row: in a texture 4 wide, pixel (1, 2) starts at byte (2 * 4 +
    // 1) * 4 = 36.
    const std::size_t at =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4u;
    return {FromByte(pixels_[at]), FromByte(pixels_[at + 1]), FromByte(pixels_[at + 2]),
            FromByte(pixels_[at + 3])};
}

bool Texture::SetPixel(int x, int y, const Color& color) {
    if (!HasPixels() || x < 0 || y < 0 || x >= width_ || y >= height_) {
        return false;
    }
    const std::size_t at =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4u;
    pixels_[at] = ToByte(color.r);
    pixels_[at + 1] = ToByte(color.g);
    pixels_[at + 2] = ToByte(color.b);
    pixels_[at + 3] = ToByte(color.a);
    // Counts once per pixel written, so for many pixels SetPixels makes a single change.
    ++version_;
    return true;
}

} // namespace engine
