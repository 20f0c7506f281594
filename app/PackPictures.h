/** @file PackPictures.h Each pack's picture for the level select: its own part of the city seen from above,
 * with its routes on it. */
#pragma once

#include <cstdint>
#include <vector>

#include "app/ContentSet.h"

namespace kestrova {

// Drawn on the CPU by CityMap (without the authors' labels) once for the whole city, then cut to the
// rectangle round the stops each pack's levels visit, widened to the picture's shape, with that pack's routes
// drawn in. The same content gives the same pictures. About 0.2 s for the shipped city in a debug build.
class PackPictures {
public:
    static constexpr int kWidth = 512;
    static constexpr int kHeight = 384;

    // Red, green, blue, alpha, rows bottom up, of every pack in the content's order; a pack whose levels
    // name no stop of the city gets the whole city.
    static std::vector<std::vector<std::uint8_t>> Draw(const ContentSet& content);
    // Gives every pack of content.levelPacks that has no picture yet its picture, as a texture.
    static void Give(const ContentSet& content);
};

} // namespace kestrova
