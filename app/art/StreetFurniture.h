/** @file StreetFurniture.h Street lamps along the pavements, and parks with lawns, trees, paths and benches
 * on the lots the content leaves empty. */
#pragma once

#include <vector>

#include "app/CityNetwork.h"
#include "app/RoadLayout.h"
#include "engine/math/Vector3.h"

namespace engine {
class GameObject;
}

namespace kestrova::art {

class ArtPalette;
class LandmarkPlan;

// All still, merged by the renderer. Lamps stand at the pavement's outer edge every kLampSpacing metres,
// the two sides of a road taking turns, clear of junctions, stops and the railway. Parks take up to
// kMaxParks empty lots of kParkSize metres, the lots found on a grid over the city in a fixed order.
class StreetFurniture {
public:
    static constexpr float kLampSpacing = 40.0f;
    static constexpr int kMaxParks = 4;
    static constexpr float kParkSize = 34.0f;

    StreetFurniture(const CityNetwork& city, const RoadLayout& layout, const LandmarkPlan& landmarks);

    void Build(engine::GameObject* parent, ArtPalette& palette) const;

    // Where lamps and parks go, for the tests.
    const std::vector<engine::Vector3>& Lamps() const { return lamps_; }
    const std::vector<engine::Vector3>& Parks() const { return parks_; }

private:
    bool Clear(const engine::Vector3& point, float radius) const;

    const CityNetwork& city_;
    std::vector<std::vector<engine::Vector3>> roadLines_;
    std::vector<engine::Vector3> railway_;
    std::vector<std::vector<engine::Vector3>> footprints_;
    std::vector<engine::Vector3> lamps_;
    // The side each lamp's arm reaches toward (the road).
    std::vector<engine::Vector3> lampFacing_;
    std::vector<engine::Vector3> parks_;
};

} // namespace kestrova::art
