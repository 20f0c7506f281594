/** @file ImageDecoder.cpp */
#include "engine/net/ImageDecoder.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include <stb_image.h>

#include "engine/media/Texture.h"

namespace engine {

// Checks an image in two stages, header first and then pixels, so the size limit applies before
// stb_image decodes anything. The decoded rows are flipped into a buffer of their own, and the
// texture is touched only in the last step.
bool ImageDecoder::Decode(std::string_view bytes, std::size_t maxPixels, Texture& into, std::string& error) {
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        error = "the answer is not an image";
        return false;
    }
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    int width = 0;
    int height = 0;
    int channels = 0;
    if (stbi_info_from_memory(data, length, &width, &height, &channels) == 0 || width <= 0 || height <= 0) {
        error = "the answer is not an image";
        return false;
    }
    // Multiplied in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and slip under the limit.
    if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > maxPixels) {
        error = "the image is " + std::to_string(width) + " x " + std::to_string(height) +
                " pixels, more than the " + std::to_string(maxPixels) + " allowed";
        return false;
    }
    int decodedWidth = 0;
    int decodedHeight = 0;
    // The last argument asks for four bytes a pixel whatever the file holds; channels still
    // receives the file's own count.
    stbi_uc* pixels = stbi_load_from_memory(data, length, &decodedWidth, &decodedHeight, &channels, 4);
    if (pixels == nullptr) {
        error = std::string("the image could not be decoded: ") + stbi_failure_reason();
        return false;
    }
    // The copy below is sized from the header's width and height, so a smaller decoded image would
    // be read past its end.
    if (decodedWidth != width || decodedHeight != height) {
        stbi_image_free(pixels);
        error = "the image's header and its pixels disagree on its size";
        return false;
    }
    // Files store the top row first; textures keep the bottom row first.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> rgba(rowBytes * static_cast<std::size_t>(height));
    for (int row = 0; row < height; ++row) {
        // With a height of 3, row 0 lands in row 2 and row 2 in row 0.
        std::memcpy(rgba.data() + static_cast<std::size_t>(height - 1 - row) * rowBytes,
                    pixels + static_cast<std::size_t>(row) * rowBytes, rowBytes);
    }
    stbi_image_free(pixels);
    if (!into.SetPixels(width, height, std::move(rgba))) {
        error = "the texture refused the image";
        return false;
    }
    return true;
}

} // namespace engine
