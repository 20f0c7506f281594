/** @file LandmarkPlan.cpp */
#include "app/art/LandmarkPlan.h"

#include <algorithm>
#include <cmath>

#include "app/art/ArtMesh.h"
#include "app/art/RoadArt.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"

namespace kestrova::art {

using engine::Vector3;

namespace {

// The landmark's front keeps this far from its road's centre line: past the pavement, with a verge.
constexpr float kFrontFromRoad = RoadArt::kPavementOuter + 1.5f;
// Measured from the railway's centre line to the sampled points of a footprint, not from the rails
// or their bed.
constexpr float kRailClearance = 6.0f;
// RoadArt lays its footpaths two metres either side of their line, so this leaves half a metre of
// grass between a path and a landmark.
constexpr float kWalkClearance = 2.5f;
// Added on both sides of a block, so a block 20 wide counts as 22.
constexpr float kBlockMargin = 1.0f;
// Added once to the whole width and depth, so each side of a placed landmark grows by half of it,
// one metre.
constexpr float kLandmarkMargin = 2.0f;

// The turn about y that brings +z round to `direction`: +z itself gives 0, +x gives 90. The
// arguments are x then z because the angle is counted from +z, the side a landmark's front is on.
float HeadingOf(const Vector3& direction) {
    return std::atan2(direction.x, direction.z) * engine::Mathf::Rad2Deg;
}

} // namespace

std::string LandmarkPlan::KindOf(const CityNetwork::Stop& stop) {
    return stop.landmark.empty() ? LandmarkArt::DefaultKind(stop.id) : stop.landmark;
}

// The corners go round the footprint: back left, back right, front right, front left, with the
// front at +z before turning. Fits() interpolates between them by index and Overlap() takes
// neighbours as edges, so the order must stay as it is. The centre's height is dropped.
std::vector<Vector3> LandmarkPlan::Corners(const Vector3& centre, float heading, float width, float depth) {
    const engine::Quaternion turn = engine::Quaternion::Euler(0.0f, heading, 0.0f);
    const Vector3 c{centre.x, 0.0f, centre.z};
    const float hx = width * 0.5f;
    const float hz = depth * 0.5f;
    return {c + turn * Vector3{-hx, 0.0f, -hz}, c + turn * Vector3{hx, 0.0f, -hz},
            c + turn * Vector3{hx, 0.0f, hz}, c + turn * Vector3{-hx, 0.0f, hz}};
}

// Two shapes are apart as soon as one axis shows a gap wider than `margin`. The comparison is
// strict, so footprints that just touch at margin 0 count as overlapping.
bool LandmarkPlan::Overlap(const std::vector<Vector3>& a, const std::vector<Vector3>& b, float margin) {
    // Separating axes: the edge normals of both; convex shapes overlap unless one axis parts them.
    for (const std::vector<Vector3>* shape : {&a, &b}) {
        for (std::size_t i = 0; i < shape->size(); ++i) {
            const Vector3 edge = (*shape)[(i + 1) % shape->size()] - (*shape)[i];
            // Unit length keeps the projections in metres, so that `margin` can be compared with
            // them directly.
            const Vector3 axis = Vector3{-edge.z, 0.0f, edge.x}.Normalized();
            float minA = 1e9f, maxA = -1e9f, minB = 1e9f, maxB = -1e9f;
            for (const Vector3& p : a) {
                minA = std::min(minA, Vector3::Dot(p, axis));
                maxA = std::max(maxA, Vector3::Dot(p, axis));
            }
            for (const Vector3& p : b) {
                minB = std::min(minB, Vector3::Dot(p, axis));
                maxB = std::max(maxB, Vector3::Dot(p, axis));
            }
            if (maxA + margin < minB || maxB + margin < minA) {
                return false;
            }
        }
    }
    return true;
}

// The road lines, the railway and the blocks must all be gathered before the first stop is tried,
// because Fits() reads them. Stops are then served in the city's order: an earlier one takes its
// ground and later ones must work round it, so reordering the stops can move landmarks.
LandmarkPlan::LandmarkPlan(const CityNetwork& city, const RoadLayout& layout) : city_(city) {
    for (std::size_t r = 0; r < city.roads.size(); ++r) {
        roadLines_.push_back(SimplifyLine(layout.CentreLine(static_cast<int>(r)).points));
    }
    // One point makes no line; railway_ then stays empty and Fits() skips its railway test.
    if (city.railway.points.size() >= 2) {
        railway_ = SimplifyLine(RoadLayout::Smoothed(city.railway.points).points, 0.1f);
    }
    // The blocks are grown here, once, which is why Fits() can ask Overlap() for a margin of 0.
    for (const CityNetwork::Block& block : city.blocks) {
        taken_.push_back(Corners(block.position, block.heading, block.size.x + 2.0f * kBlockMargin,
                                 block.size.z + 2.0f * kBlockMargin));
    }

    for (std::size_t s = 0; s < city.stops.size(); ++s) {
        const CityNetwork::Stop& stop = city.stops[s];
        const std::string kind = KindOf(stop);
        const LandmarkArt::Size natural = LandmarkArt::NaturalSize(kind);
        const RoadLayout::Path& road = layout.CentreLine(stop.road);
        // Without two points the road gives no direction to place or turn a landmark by.
        if (road.points.size() < 2) {
            problems_.push_back("stop \"" + stop.id + "\" has no road to stand its " + kind + " beside");
            continue;
        }
        const float along = road.Project(stop.position);
        const Vector3 onRoad = road.At(along);
        const Vector3 way = road.DirectionAt(along);
        const Vector3 right = RightOf(way);
        // The sign tells the side: positive is right of the road's direction, and a stop exactly
        // on the centre line counts as right.
        const float ownSide = Vector3::Dot(stop.position - onRoad, right) >= 0.0f ? 1.0f : -1.0f;
        bool placed = false;
        // The innermost loop changes first, so a landmark is moved up to 30 metres along the road,
        // then across it, before it is made smaller. That is 4 sizes by 2 sides by 7 shifts, at
        // most 56 tries, and the first that fits is kept. At the last scale, 0.55, the depth is
        // 0.55 of its natural size but the width about 0.74.
        for (const float scale : {1.0f, 0.85f, 0.7f, 0.55f}) {
            for (const float side : {ownSide, -ownSide}) {
                for (const float shift : {0.0f, 10.0f, -10.0f, 20.0f, -20.0f, 30.0f, -30.0f}) {
                    Spot spot;
                    spot.stop = static_cast<int>(s);
                    spot.kind = kind;
                    // Width along the road keeps more of its size than depth: the front is what is seen.
                    spot.size = {natural.width * std::sqrt(scale), natural.depth * scale, natural.height};
                    const Vector3 out = right * side;
                    // Only the base point moves with the shift; `out` stays the direction found at
                    // the stop. On a bend the landmark therefore keeps the heading it would have
                    // at the stop, and Fits() decides whether it still clears the road there.
                    const Vector3 base = road.At(along + shift);
                    // Half the depth is added so that the front edge, not the centre, stands at
                    // kFrontFromRoad: a depth of 16 puts the centre 8 metres further out, and a
                    // shallower landmark keeps the same front line.
                    spot.position = base + out * (kFrontFromRoad + spot.size.depth * 0.5f);
                    spot.position.y = 0.0f;
                    spot.heading = HeadingOf(out * -1.0f);
                    if (Fits(spot)) {
                        // The margin goes into the stored corners only, after the fit, so it holds
                        // later landmarks off without making this one harder to place.
                        taken_.push_back(Corners(spot.position, spot.heading,
                                                 spot.size.width + kLandmarkMargin,
                                                 spot.size.depth + kLandmarkMargin));
                        spots_.push_back(spot);
                        placed = true;
                        break;
                    }
                }
                if (placed) {
                    break;
                }
            }
            if (placed) {
                break;
            }
        }
        if (!placed) {
            problems_.push_back("no room beside the road for stop \"" + stop.id + "\"'s " + kind +
                                "; it stands without a landmark");
        }
    }
}

// Tests the spot against the ground already taken, then against the lines. It changes nothing; the
// constructor records the spot once this returns true.
bool LandmarkPlan::Fits(const Spot& spot) const {
    const std::vector<Vector3> corners =
        Corners(spot.position, spot.heading, spot.size.width, spot.size.depth);
    for (const std::vector<Vector3>& other : taken_) {
        if (Overlap(corners, other, 0.0f)) {
            return false;
        }
    }
    // Points over the footprint, edges included, against the lines it must keep clear of.
    for (int i = 0; i <= 6; ++i) {
        // A grid of 7 by 7 points, u across the width and v from back to front. A landmark 20 wide
        // is sampled every 3.3 metres or so, close enough for the clearances below.
        for (int k = 0; k <= 6; ++k) {
            const float u = static_cast<float>(i) / 6.0f;
            const float v = static_cast<float>(k) / 6.0f;
            const Vector3 p = Vector3::Lerp(Vector3::Lerp(corners[0], corners[1], u),
                                            Vector3::Lerp(corners[3], corners[2], u), v);
            for (const std::vector<Vector3>& line : roadLines_) {
                // Half a metre less than kFrontFromRoad, so a landmark on a straight road is not
                // turned down by its own road through rounding.
                if (line.size() >= 2 && RoadArt::DistanceToLine(p, line) < RoadArt::kPavementOuter + 1.0f) {
                    return false;
                }
            }
            if (railway_.size() >= 2 && RoadArt::DistanceToLine(p, railway_) < kRailClearance) {
                return false;
            }
            for (const std::vector<Vector3>& walk : city_.pavements) {
                if (walk.size() >= 2 && RoadArt::DistanceToLine(p, walk) < kWalkClearance) {
                    return false;
                }
            }
        }
    }
    return true;
}

} // namespace kestrova::art
