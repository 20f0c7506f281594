/** @file StreetFurniture.cpp */
#include "app/art/StreetFurniture.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/art/ArtMesh.h"
#include "app/art/ArtPalette.h"
#include "app/art/CityTextures.h"
#include "app/art/LandmarkPlan.h"
#include "app/art/RoadArt.h"
#include "engine/math/Mathf.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace kestrova::art {

using engine::Color;
using engine::Vector3;
using Tex = CityTextures::Kind;

namespace {

// Chooses where street lamps and small parks stand in a city, then turns those places into meshes.
// The constructor does the choosing once: it gathers simplified road lines, the railway and the
// outlines of blocks and landmarks, then places lamps, then parks. The gathering has to come
// first, because Clear tests points against it. Build only reads the stored places and draws them
// through the helpers here, which pick a slot and add shapes to the mesh they are handed. The
// slots' order is that of the colour list, so the two change together.
enum Slot { kMetal, kLampGlass, kLeaves, kTrunk, kWood, kPath, kLawn };
const std::vector<Color> kColors{{0.25f, 0.27f, 0.29f, 1.0f}, {1.0f, 0.95f, 0.78f, 1.0f},
                                 {0.27f, 0.50f, 0.23f, 1.0f}, {0.42f, 0.30f, 0.20f, 1.0f},
                                 {0.60f, 0.42f, 0.25f, 1.0f}, {0.85f, 0.80f, 0.70f, 1.0f},
                                 {1.0f, 1.0f, 1.0f, 1.0f}};
// Measured from a road's centre line to a lamp's foot. The constructor's distance test against the
// road lines is derived from it too, so a lamp moves together with the limit that admits it.
constexpr float kLampOffset = RoadArt::kPavementOuter - 0.6f;

// Needs a foot on the ground and a level direction of length one toward the road. The post is
// centred at 3.5 and 7 tall, so it ends at 7, where the arm runs out to 1.85 from the foot.
void Lamp(ArtMesh& m, const Vector3& foot, const Vector3& toRoad) {
    // Boxes: as light to draw as a post can be, and a post is thin enough that nobody counts its sides.
    const Band plain = CityTextures::BandOf(Tex::Plain);
    const engine::Quaternion along = engine::Quaternion::LookRotation(toRoad);
    m.Slot(kMetal).Box(foot + Vector3::Up * 3.5f, {0.16f, 7.0f, 0.16f}, plain, along);
    m.Box(foot + toRoad * 0.9f + Vector3::Up * 7.0f, {0.08f, 0.08f, 1.9f}, plain, along);
    m.Box(foot + toRoad * 1.7f + Vector3::Up * 6.95f, {0.35f, 0.16f, 0.7f}, plain, along);
    // The lamp head's underside is at 6.95 - 0.08 = 6.87, so a pane at 6.86 hangs just below it
    // and is not buried in the box.
    const Vector3 glow = foot + toRoad * 1.7f + Vector3::Up * 6.86f;
    const Vector3 side = RightOf(toRoad);
    const Vector3 glass[4] = {glow - side * 0.14f - toRoad * 0.28f, glow - side * 0.14f + toRoad * 0.28f,
                              glow + side * 0.14f + toRoad * 0.28f, glow + side * 0.14f - toRoad * 0.28f};
    m.Slot(kLampGlass).Flat(glass, Vector3::Down, plain);
}

// The proportions make the parts meet at whatever height: the lower crown spans 0.35 to 0.7 of it
// and the upper one 0.7 to 1. The trunk ends at 0.45, inside the leaves, so no gap shows.
void Tree(ArtMesh& m, const Vector3& at, float height) {
    m.Slot(kTrunk).Cylinder(at, 0.2f, height * 0.45f, 4, CityTextures::BandOf(Tex::Plain), 0.0f);
    m.Slot(kLeaves).Cylinder(at + Vector3::Up * (height * 0.35f), height * 0.3f, height * 0.35f, 8,
                             CityTextures::BandOf(Tex::Grass), height * 0.24f);
    m.Cylinder(at + Vector3::Up * (height * 0.7f), height * 0.24f, height * 0.3f, 8,
               CityTextures::BandOf(Tex::Grass), 0.0f);
}

// Built round its own origin with the back at -z, so a sitter looks along the turned +z. The frame
// must be reset at the end, or shapes added later in park coordinates would land relative to this
// bench.
void Bench(ArtMesh& m, const Vector3& at, const engine::Quaternion& turn) {
    const Band plain = CityTextures::BandOf(Tex::Plain);
    m.SetFrame(at, turn);
    m.Slot(kWood).Box({0.0f, 0.45f, 0.0f}, {1.8f, 0.06f, 0.45f}, plain);
    m.Box({0.0f, 0.75f, -0.22f}, {1.8f, 0.35f, 0.05f}, plain);
    m.Slot(kMetal).Box({-0.8f, 0.22f, 0.0f}, {0.06f, 0.45f, 0.4f}, plain);
    m.Box({0.8f, 0.22f, 0.0f}, {0.06f, 0.45f, 0.4f}, plain);
    m.ResetFrame();
}

} // namespace

StreetFurniture::StreetFurniture(const CityNetwork& city, const RoadLayout& layout,
                                 const LandmarkPlan& landmarks)
    : city_(city) {
    // One simplified line per road; each candidate place is measured against them, so fewer points
    // mean less work.
    for (std::size_t r = 0; r < city.roads.size(); ++r) {
        roadLines_.push_back(SimplifyLine(layout.CentreLine(static_cast<int>(r)).points));
    }
    // With fewer than two points there is no line to measure to; railway_ then stays empty and
    // Clear skips its test.
    if (city.railway.points.size() >= 2) {
        railway_ = SimplifyLine(RoadLayout::Smoothed(city.railway.points).points, 0.1f);
    }
    for (const CityNetwork::Block& block : city.blocks) {
        footprints_.push_back(
            LandmarkPlan::Corners(block.position, block.heading, block.size.x, block.size.z));
    }
    for (const LandmarkPlan::Spot& spot : landmarks.Spots()) {
        footprints_.push_back(
            LandmarkPlan::Corners(spot.position, spot.heading, spot.size.width, spot.size.depth));
    }

    // Lamps: along every road, sides in turn, where nothing else stands.
    for (std::size_t r = 0; r < city.roads.size(); ++r) {
        const RoadLayout::Path& centre = layout.CentreLine(static_cast<int>(r));
        const float length = centre.Length();
        // Sides in turn every half spacing, counted rather than stepped (a float stepped along a very long
        // road stops moving), and a bounded count however long the road.
        const int count = std::clamp(static_cast<int>((length - 50.0f) / (kLampSpacing * 0.5f)), 0, 400);
        // A road of 450 gives count 400 / 20 = 20, so 21 places, 20 apart, from 25 to 425. The cap
        // is reached at 8050, and beyond that the gaps widen. The length test is needed because a
        // count clamped to 0 would still try one place on a short road.
        for (int k = 0; k <= count && length > 50.0f; ++k) {
            const float s = 25.0f + (length - 50.0f) * (count > 0 ? static_cast<float>(k) / count : 0.0f);
            const Vector3 way = centre.DirectionAt(s);
            // Even places lie to the right of the road's direction and odd ones to the left, which
            // leaves kLampSpacing between neighbours on one side.
            const float side = k % 2 == 0 ? 1.0f : -1.0f;
            const Vector3 foot = centre.At(s) + RightOf(way) * (side * kLampOffset);
            // A place that fails a test is dropped, not shifted, so the row simply has a gap
            // there.
            bool free = Clear(foot, 1.0f);
            for (const CityNetwork::Stop& stop : city.stops) {
                free = free && Vector3::Distance(stop.position, foot) > 16.0f;
            }
            for (const CityNetwork::Junction& junction : city.junctions) {
                free = free && Vector3::Distance(junction.position, foot) > 24.0f;
            }
            // The lamp's own road is among these lines. Its foot stands kLampOffset from that one,
            // so the limit is half a metre less to let it pass, while a road that crosses or bends
            // nearer still rejects it.
            for (const std::vector<Vector3>& line : roadLines_) {
                free = free && RoadArt::DistanceToLine(foot, line) > kLampOffset - 0.5f;
            }
            if (free) {
                lamps_.push_back({foot.x, 0.0f, foot.z});
                // Negating the side turns the arm back over the road. Build pairs this list with
                // lamps_ by index, so the two must grow together.
                lampFacing_.push_back(RightOf(way) * -side);
            }
        }
    }

    // Parks: empty lots on a grid over the city, taken in order until there are enough.
    Vector3 low{1e9f, 0.0f, 1e9f};
    // The bounds start inside out. Without junctions they stay so, the differences below are
    // negative and no park is tried.
    Vector3 high{-1e9f, 0.0f, -1e9f};
    for (const CityNetwork::Junction& junction : city.junctions) {
        low = {std::min(low.x, junction.position.x), 0.0f, std::min(low.z, junction.position.z)};
        high = {std::max(high.x, junction.position.x), 0.0f, std::max(high.z, junction.position.z)};
    }
    const float half = kParkSize * 0.5f;
    // Lots every 10 m, or fewer over a city so wide that would be too many to try.
    const int columns = std::clamp(static_cast<int>((high.x - low.x - kParkSize) / 10.0f), 0, 200);
    const int rows = std::clamp(static_cast<int>((high.z - low.z - kParkSize) / 10.0f), 0, 200);
    const bool room = high.x - low.x >= kParkSize && high.z - low.z >= kParkSize;
    // Rows go from low z and, within a row, from low x, so the same city yields the same parks.
    // Both loops check the limit, since a row can fill it midway.
    for (int zi = 0; room && zi <= rows && static_cast<int>(parks_.size()) < kMaxParks; ++zi) {
        for (int xi = 0; xi <= columns && static_cast<int>(parks_.size()) < kMaxParks; ++xi) {
            // The first lot's edge lies on the low bound and the last one's on the high bound. A
            // span of 234 leaves 200 to move in, hence 21 columns 10 apart.
            const float x =
                low.x + half +
                (high.x - low.x - kParkSize) * (columns > 0 ? static_cast<float>(xi) / columns : 0.0f);
            const float z = low.z + half +
                            (high.z - low.z - kParkSize) * (rows > 0 ? static_cast<float>(zi) / rows : 0.0f);
            const Vector3 at{x, 0.0f, z};
            const std::vector<Vector3> lot = LandmarkPlan::Corners(at, 0.0f, kParkSize, kParkSize);
            bool free = true;
            for (const std::vector<Vector3>& footprint : footprints_) {
                free = free && !LandmarkPlan::Overlap(lot, footprint, 1.0f);
            }
            // Centres have to be more than 68 apart, which spreads the parks over the city.
            for (const Vector3& park : parks_) {
                free = free && Vector3::Distance(park, at) > kParkSize * 2.0f;
            }
            // Clear judges a spot, not a whole lot, so 25 points 8.5 apart are tried, edges
            // included. Nowhere in the lot is more than about 6 from one of them, so a railway,
            // which must stay 7 away, cannot slip between.
            for (int i = 0; free && i <= 4; ++i) {
                for (int k = 0; free && k <= 4; ++k) {
                    const Vector3 p = at + Vector3{-half + kParkSize * static_cast<float>(i) / 4.0f, 0.0f,
                                                   -half + kParkSize * static_cast<float>(k) / 4.0f};
                    free = Clear(p, 1.0f);
                    for (const std::vector<Vector3>& line : roadLines_) {
                        free = free && RoadArt::DistanceToLine(p, line) > RoadArt::kPavementOuter + 0.5f;
                    }
                }
            }
            if (free) {
                parks_.push_back(at);
            }
        }
    }
}

// Called only while constructing, after railway_ and footprints_ are filled. It does not look at
// roads; the callers measure those themselves. With a radius of 1 the railway must be at least 7
// away and a pavement line at least 2.5.
bool StreetFurniture::Clear(const Vector3& point, float radius) const {
    if (railway_.size() >= 2 && RoadArt::DistanceToLine(point, railway_) < 6.0f + radius) {
        return false;
    }
    for (const std::vector<Vector3>& walk : city_.pavements) {
        if (walk.size() >= 2 && RoadArt::DistanceToLine(point, walk) < 1.5f + radius) {
            return false;
        }
    }
    // A square stands in for the circle. Its corners reach 1.41 times the radius, so the test errs
    // toward refusing.
    const std::vector<Vector3> spot = LandmarkPlan::Corners(point, 0.0f, radius * 2.0f, radius * 2.0f);
    for (const std::vector<Vector3>& footprint : footprints_) {
        if (LandmarkPlan::Overlap(spot, footprint, 0.0f)) {
            return false;
        }
    }
    return true;
}

void StreetFurniture::Build(engine::GameObject* parent, ArtPalette& palette) const {
    ArtMesh lamps;
    // The lamps share one mesh and become a single part, while each park below gets a part of its
    // own.
    for (std::size_t i = 0; i < lamps_.size(); ++i) {
        Lamp(lamps, lamps_[i], lampFacing_[i]);
    }
    if (!lamps.Empty()) {
        palette.Part(parent, "Street lamps", lamps.Build("Street lamps"), kColors, true);
    }
    const float half = kParkSize * 0.5f;
    for (std::size_t p = 0; p < parks_.size(); ++p) {
        const Vector3& at = parks_[p];
        ArtMesh park;
        const Band grass = CityTextures::BandOf(Tex::Grass, 6.0f);
        // The lawn lies slightly above the ground and the path slightly above the lawn, 0.03
        // against 0.045, so the surfaces do not share a plane and flicker.
        const Vector3 lawn[4] = {at + Vector3{-half, 0.03f, -half}, at + Vector3{half, 0.03f, -half},
                                 at + Vector3{half, 0.03f, half}, at + Vector3{-half, 0.03f, half}};
        const engine::Vector2 uvs[4] = {
            {0.0f, grass.v0}, {kParkSize / 6.0f, grass.v0}, {kParkSize / 6.0f, grass.v1}, {0.0f, grass.v1}};
        park.Slot(kLawn).Quad(lawn, Vector3::Up, uvs);
        // A path across on the diagonal, trees round it, benches beside it.
        const std::vector<Vector3> path{at + Vector3{-half + 1.0f, 0.0f, -half + 1.0f},
                                        at + Vector3{half - 1.0f, 0.0f, half - 1.0f}};
        park.Slot(kPath).Ribbon(path, -1.2f, 1.2f, 0.045f, CityTextures::BandOf(Tex::Paving, 3.0f));
        const Vector3 trees[] = {{-10.0f, 0.0f, 6.0f}, {-4.0f, 0.0f, 12.0f},   {8.0f, 0.0f, -9.0f},
                                 {12.0f, 0.0f, -2.0f}, {-12.0f, 0.0f, -11.0f}, {5.0f, 0.0f, 12.5f}};
        // Heights come from the indices, not from random numbers, so a park looks the same at each
        // build. Park 0 gets 7, 9, 11, 8, 10 and 7; the park's number shifts the pattern for the
        // next ones.
        for (std::size_t t = 0; t < std::size(trees); ++t) {
            Tree(park, at + trees[t], 7.0f + static_cast<float>((t * 7 + p * 3) % 5));
        }
        // Turned by 135 degrees, +z points toward +x and -z, which from this bench is toward the
        // path. The other bench, across the path, is turned the opposite way.
        const engine::Quaternion facing = engine::Quaternion::Euler(0.0f, 135.0f, 0.0f);
        Bench(park, at + Vector3{-3.0f, 0.0f, 1.5f}, facing);
        Bench(park, at + Vector3{3.0f, 0.0f, -1.5f}, engine::Quaternion::Euler(0.0f, -45.0f, 0.0f));
        palette.Part(parent, "Park " + std::to_string(p), park.Build("Park"), kColors, true);
    }
}

} // namespace kestrova::art
