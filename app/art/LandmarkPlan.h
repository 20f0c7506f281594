/** @file LandmarkPlan.h Where each stop's landmark stands: beside its road, clear of the roads, the railway,
 * the pavements, the blocks and the other landmarks. */
#pragma once

#include <string>
#include <vector>

#include "app/CityNetwork.h"
#include "app/RoadLayout.h"
#include "app/art/LandmarkArt.h"
#include "engine/math/Vector3.h"

namespace kestrova::art {

// Plain data, worked out from the content alone, so the same city places its landmarks the same way every
// time. Each stop's landmark is tried behind the pavement on the stop's own side of the road, then moved
// along the road, then across it, and then smaller (down to half its size) until it fits; a stop whose
// landmark fits nowhere has none, and Problems() says so.
class LandmarkPlan {
public:
    struct Spot {
        int stop = -1;
        std::string kind;
        engine::Vector3 position; // the middle of its footprint, on the ground
        float heading = 0.0f;     // degrees about y; its front (+z) faces its stop's road
        LandmarkArt::Size size;
    };

    // The kind a stop's landmark is: its own, or the default for its id.
    static std::string KindOf(const CityNetwork::Stop& stop);

    LandmarkPlan(const CityNetwork& city, const RoadLayout& layout);

    const std::vector<Spot>& Spots() const { return spots_; }
    // One line per stop left without a landmark.
    const std::vector<std::string>& Problems() const { return problems_; }

    // The footprint's corners on the ground, for the checks and the tests.
    static std::vector<engine::Vector3> Corners(const engine::Vector3& centre, float heading, float width,
                                                float depth);
    // Whether two footprints (corner lists, convex) overlap once each is grown by `margin`.
    static bool Overlap(const std::vector<engine::Vector3>& a, const std::vector<engine::Vector3>& b,
                        float margin);

private:
    bool Fits(const Spot& spot) const;

    const CityNetwork& city_;
    std::vector<std::vector<engine::Vector3>> roadLines_;
    std::vector<engine::Vector3> railway_;
    std::vector<std::vector<engine::Vector3>> taken_;
    std::vector<Spot> spots_;
    std::vector<std::string> problems_;
};

} // namespace kestrova::art
