/** @file LandmarkArt.h The building each stop is known by: a station, a school, a hospital, a market... made
 * to the kind the content names, so a player learns the city by its landmarks. */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace engine {
class GameObject;
class Mesh;
} // namespace engine

namespace kestrova::art {

class ArtPalette;

// A landmark is made in its own space: its footprint centred on the origin, `width` along x and `depth` along
// z, its front (entrance and name) facing +z, toward the stop's road. Every kind fits the footprint it is
// given down to half its natural size, so a landmark squeezed between blocks still reads as what it is.
class LandmarkArt {
public:
    struct Size {
        float width = 20.0f;
        float depth = 16.0f;
        // The height of its main mass, for its collider.
        float height = 10.0f;
    };

    // Every kind a stop may name, in the order the content's documentation lists them.
    static const std::vector<std::string>& Kinds();
    static bool IsKind(const std::string& kind);
    // The kind a stop without one gets: the first kind its id names ("fish_market" a market, "town_hall" a
    // town hall, "old_mill" a mill), else a shop.
    static std::string DefaultKind(const std::string& stopId);
    // The footprint a kind is made to before it is fitted in.
    static Size NaturalSize(const std::string& kind);

    explicit LandmarkArt(ArtPalette& palette) : palette_(palette) {}

    // The landmark of `kind` on `object` (placed and turned), fitted to `size`, with `name` on its front.
    void Build(engine::GameObject* object, const std::string& kind, const Size& size,
               const std::string& name) const;
    // Its mesh alone, and the colours of its sub-meshes.
    static std::shared_ptr<engine::Mesh> Mesh(const std::string& kind, const Size& size);
    static const std::vector<engine::Color>& Colors();

private:
    ArtPalette& palette_;
};

} // namespace kestrova::art
