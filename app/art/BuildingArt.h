/** @file BuildingArt.h The look of the content's blocks: buildings of a few sections each, with rows of
 * windows, shop fronts at street level and roofs; props as trees or pillars. */
#pragma once

#include <cstdint>
#include <memory>

#include "app/CityNetwork.h"
#include "engine/math/Color.h"

namespace engine {
class GameObject;
class Mesh;
} // namespace engine

namespace kestrova::art {

class ArtMesh;
class ArtPalette;

// A block's look fills exactly the box the content gives it (its collider), so what the bus meets is what
// the player sees; within it the block is split into sections of their own height and colour, chosen from
// the block's place in the list, so the same content always gives the same street.
class BuildingArt {
public:
    // Sub-meshes of a building: the first wears the block's own colour.
    enum Slot { kWalls, kWallsLight, kWallsDark, kShops, kRoof, kTrim, kTiles, kCount };

    explicit BuildingArt(ArtPalette& palette) : palette_(palette) {}

    // Puts the look of block `index` on its object (already placed and turned as the content says).
    void Block(engine::GameObject* object, const CityNetwork::Block& block, int index) const;
    // The mesh alone, in the block's own space: its foot at the origin.
    static std::shared_ptr<engine::Mesh> BuildingMesh(const engine::Vector3& size, std::uint32_t seed);
    static std::shared_ptr<engine::Mesh> PropMesh(const CityNetwork::Block& block);
    // Whether a prop of this colour reads as a tree.
    static bool LooksLikeTree(const engine::Color& color);

    // One section: walls with a facade band floor by floor over a ground floor of shops, and a roof.
    static void Section(ArtMesh& mesh, const engine::Vector3& centre, const engine::Vector3& size, int facade,
                        int wallSlot, bool shops, bool pitched);

private:
    ArtPalette& palette_;
};

} // namespace kestrova::art
