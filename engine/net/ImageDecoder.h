/** @file ImageDecoder.h Turns downloaded image bytes into a texture's pixels, refusing oversized images
 * before decoding them. */
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

class Texture;

class ImageDecoder {
public:
    // Reads the image's size from its header first: an image over `maxPixels` (width × height) is refused
    // without being decoded, so a small file claiming a huge image costs nothing. On success `into` takes the
    // image's size and its pixels (RGBA, bottom row first); on failure it is unchanged and `error` says why.
    [[nodiscard]] static bool Decode(std::string_view bytes, std::size_t maxPixels, Texture& into,
                                     std::string& error);
};

} // namespace engine
