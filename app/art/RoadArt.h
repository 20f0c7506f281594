/** @file RoadArt.h The look of the roads: asphalt, lane markings, zebra crossings, junctions, kerbs and
 * pavements, the grass ground. */
#pragma once

#include <vector>

#include "app/RoadLayout.h"
#include "engine/math/Vector3.h"

class CityNetwork;

namespace engine {
class GameObject;
}

namespace kestrova::art {

class ArtPalette;

// Everything here lies flat and never moves: it is made static, and the renderer merges it with the
// buildings around it into one draw per neighbourhood. Heights above the ground keep each layer over the
// one below it (metres): paving 0.01, asphalt 0.02, paint 0.04.
class RoadArt {
public:
    static constexpr float kRoadHalfWidth = 8.5f;
    // Pavements run beside every road out to this far from its centre line.
    static constexpr float kPavementOuter = 14.5f;
    // Zebra crossings lie this far from a junction's centre (the near edge), before the stop line.
    static constexpr float kZebraFrom = 9.5f;
    static constexpr float kZebraLength = 3.5f;

    RoadArt(const CityNetwork& city, const RoadLayout& layout, ArtPalette& palette);

    // How far the point lies from the line through `line`'s points, on the ground (heights left out): what
    // keeps lamps, parks and landmarks off the roads, the railway and the paths.
    static float DistanceToLine(const engine::Vector3& point, const std::vector<engine::Vector3>& line);

    // The grass over the ground box's top, `size` across, centred on the object.
    void Ground(engine::GameObject* ground, const engine::Vector3& size) const;
    // Roads, junctions and pavements, as children of `parent`.
    void Roads(engine::GameObject* parent) const;
    // The ends of the roads at the junction, for the crossings and the corners: unit directions out of it.
    std::vector<engine::Vector3> RoadsOut(int junction) const;

private:
    void Road(engine::GameObject* parent, int road) const;
    void Junction(engine::GameObject* parent, int junction, bool turnsBack) const;
    // Whether the point is near the railway's line, where the pavements and markings give way to it.
    bool NearRailway(const engine::Vector3& point, float distance) const;

    const CityNetwork& city_;
    const RoadLayout& layout_;
    ArtPalette& palette_;
    RoadLayout::Path railway_;
};

} // namespace kestrova::art
