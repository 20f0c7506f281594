/** @file CityTextures.h The city's generated images: one atlas of horizontal bands (asphalt, paving, walls
 * with windows, shop fronts, roofs, ballast...) and a grass tile for the ground. */
#pragma once

#include <memory>

#include "app/art/ArtMesh.h"

namespace engine {
class Texture;
}

namespace kestrova::art {

// Every static part of the city samples the one atlas, so the renderer merges a whole neighbourhood, roads
// and buildings alike, into a draw or two. Each band repeats along u; its v covers the band's height once.
// The images are painted white where the material's colour should show (walls, paving), so one band serves
// every colour of building; only the stripes bake their colours in.
//
// Made once and shared (the same on every run: the noise is a hash of the pixel, no random draw), about
// 2 ms of painting.
class CityTextures {
public:
    enum class Kind {
        Plain,      // white: parts of one colour
        Asphalt,    // grain and patches
        Paving,     // slabs, across a pavement's width
        Concrete,   // kerbs, platforms, steps
        Ballast,    // stones with sleepers, across a track's bed
        Gravel,     // flat roofs
        Flats,      // one floor of homes: two windows with sills
        Offices,    // one floor of offices: a ribbon of glass
        OldWindows, // one floor of an old brick building: tall arched windows
        Shops,      // a ground floor: a shop window with an awning and a door
        Glass,      // a tower's curtain wall
        Tiles,      // pitched roofs
        Grass,      // lawns and parks
        Water,      // the harbour
        Stripes,    // red and white, along u: awnings, barriers
        Brick,      // a plain brick wall
        Count
    };

    static constexpr int kWidth = 256;
    static constexpr int kBandHeight = 64;
    static constexpr int kHeight = kBandHeight * static_cast<int>(Kind::Count);
    static constexpr int kGrassSize = 128;
    // Metres of ground one grass tile covers.
    static constexpr float kGrassMetres = 8.0f;
    // A floor of a building, and the width of one window bay of the facade bands (two bays per turn).
    static constexpr float kFloorHeight = 3.2f;
    static constexpr float kBayWidth = 3.5f;

    // The shared images, painted on first use.
    static const CityTextures& Shared();
    // Paints a fresh set, for the tests and the benchmark.
    static CityTextures Paint();

    // The band of a kind, with the metres one turn of it covers along u.
    static Band BandOf(Kind kind);
    // The same band with another period.
    static Band BandOf(Kind kind, float period);

    std::shared_ptr<engine::Texture> atlas;
    std::shared_ptr<engine::Texture> grass;
};

} // namespace kestrova::art
