/** @file StopArt.h The look of a bus stop: the marked bay on the road, the shelter with its bench, the sign
 * with the stop's name, and the docking markers of the stop the bus drives to next. */
#pragma once

#include <memory>
#include <string>

#include "app/CityNetwork.h"

namespace engine {
class GameObject;
class Material;
class Mesh;
} // namespace engine

namespace kestrova::art {

class ArtPalette;

// In the stop's own space: +z along its heading, +x to the right (toward the kerb, which lies 2.5 m out
// on a stop 6 m beside its road's centre line, as the shipped stops are).
class StopArt {
public:
    explicit StopArt(ArtPalette& palette) : palette_(palette) {}

    // Bay, shelter and sign under `spot`, which stands where the stop is, turned to its heading.
    void Stop(engine::GameObject* spot, const CityNetwork::Stop& stop) const;

    // How a sign writes a stop's id: "fish_market" reads "Fish Market".
    static std::string DisplayName(const std::string& id);

    // A docking zone's marker, a glowing box the size of the zone with its footprint on the road, under the
    // zone's object. It shows while the zone's stop is the next one, because the level switches the stop's
    // objects on only then.
    static void DockingMarker(engine::GameObject* zone, const CityNetwork::Box& box);

private:
    ArtPalette& palette_;
};

} // namespace kestrova::art
