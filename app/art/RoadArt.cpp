/** @file RoadArt.cpp */
#include "app/art/RoadArt.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/CityNetwork.h"
#include "app/art/ArtMesh.h"
#include "app/art/ArtPalette.h"
#include "app/art/CityTextures.h"
#include "engine/media/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace kestrova::art {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using Kind = CityTextures::Kind;
using Path = RoadLayout::Path;

namespace {

// Sub-meshes of a road's mesh, by what it is painted with.
enum Slot { kAsphalt, kWhitePaint, kPaving, kKerb, kYellowPaint };
// Indexed by Slot, so the two must change together. The footpaths and junctions are painted from
// this list too.
const std::vector<Color> kRoadColors{Color::White,
                                     {0.95f, 0.95f, 0.93f, 1.0f},
                                     Color::White,
                                     {0.92f, 0.92f, 0.90f, 1.0f},
                                     {0.98f, 0.80f, 0.12f, 1.0f}};

// These heights are layers: apron, paving, asphalt, junction, paint, kerb, from the lowest up.
// Where surfaces overlap the higher one is seen, and two at the same height would flicker, so keep
// the order and the gaps when changing one.
constexpr float kPavingHeight = 0.01f;
constexpr float kApronHeight = 0.005f;
constexpr float kAsphaltHeight = 0.02f;
constexpr float kJunctionHeight = 0.025f;
constexpr float kPaintHeight = 0.04f;
constexpr float kKerbHeight = 0.11f;
constexpr float kKerbWidth = 0.25f;
// The inner edge of the white side line, in metres from the centre line; the line is laid outward
// from it.
constexpr float kEdgeLine = 7.6f;
constexpr float kLineWidth = 0.15f;
constexpr float kDash = 3.0f;
// From the start of one dash to the start of the next, so a dash of 3 is followed by a gap of 6.
constexpr float kDashPeriod = 9.0f;
// The centre line is solid over the approach to a junction.
constexpr float kSolidTo = 22.0f;
// Paint and paving keep this far from the railway's line, where the rails and their bed show.
constexpr float kRailClearance = 4.5f;
// A dead end's turning circle, as wide as the U-turn drives.
constexpr float kTurningCircle = 17.0f;

// The circle of asphalt and the ring of paving round it use the same count, so that their edges
// meet.
constexpr int kCircleSides = 32;

// The pavement and kerb round a dead end's circle, as wide as a road's, open where the road comes in (its
// asphalt lies over the paving there; the kerb leaves a gap and the road's own kerbs carry on from it).
void TurningCirclePavement(ArtMesh& mesh, const Vector3& at, const std::vector<Vector3>& roadsOut) {
    // The circle's radius plus the width of a road's pavement, kerb included.
    const float outer = kTurningCircle + (RoadArt::kPavementOuter - RoadArt::kRoadHalfWidth);
    const float kerbOut = kTurningCircle + kKerbWidth;
    const Band paving = CityTextures::BandOf(Kind::Paving, 3.0f);
    const Band concrete = CityTextures::BandOf(Kind::Concrete, 2.0f);
    const auto ring = [&](float angle, float radius, float height) {
        return Vector3{at.x + radius * std::cos(angle), height, at.z + radius * std::sin(angle)};
    };
    // `roadsOut` holds unit directions, so the two products are metres along the road and metres
    // to its side. Without the test on `along`, the far side of the circle, straight behind the
    // road, would lose its kerb as well.
    const auto inRoad = [&](const Vector3& p) {
        for (const Vector3& way : roadsOut) {
            const Vector3 d = p - at;
            const float along = d.x * way.x + d.z * way.z;
            const float across = std::abs(d.x * way.z - d.z * way.x);
            if (along > 0.0f && across < RoadArt::kRoadHalfWidth) {
                return true;
            }
        }
        return false;
    };
    constexpr float kStep = 6.2831853f / static_cast<float>(kCircleSides);
    // The length of one segment's arc, 6.2832 / 32 * 17 or about 3.34 metres. Multiplied by the
    // segment's index it carries the texture on from one segment to the next.
    const float arc = kStep * kTurningCircle;
    for (int i = 0; i < kCircleSides; ++i) {
        const float a0 = kStep * static_cast<float>(i);
        const float a1 = a0 + kStep;
        const float u0 = arc * static_cast<float>(i) / paving.period;
        const float u1 = u0 + arc / paving.period;
        const Vector3 pave[4] = {ring(a0, kTurningCircle, kApronHeight),
                                 ring(a1, kTurningCircle, kApronHeight), ring(a1, outer, kApronHeight),
                                 ring(a0, outer, kApronHeight)};
        const engine::Vector2 paveUvs[4] = {
            {u0, paving.v0}, {u1, paving.v0}, {u1, paving.v1}, {u0, paving.v1}};
        mesh.Slot(kPaving).Quad(pave, Vector3::Up, paveUvs);
        // A kerb segment any part of which would stand on the road's asphalt is left out.
        if (inRoad(ring(a0, kTurningCircle, 0.0f)) || inRoad(ring(a1, kTurningCircle, 0.0f))) {
            continue;
        }
        const Vector3 kerb[4] = {ring(a0, kTurningCircle, kKerbHeight), ring(a1, kTurningCircle, kKerbHeight),
                                 ring(a1, kerbOut, kKerbHeight), ring(a0, kerbOut, kKerbHeight)};
        const float k0 = arc * static_cast<float>(i) / concrete.period;
        const float k1 = k0 + arc / concrete.period;
        const engine::Vector2 kerbUvs[4] = {
            {k0, concrete.v0}, {k1, concrete.v0}, {k1, concrete.v1}, {k0, concrete.v1}};
        mesh.Slot(kKerb).Quad(kerb, Vector3::Up, kerbUvs);
        // The kerb's inner face starts at the height of the circle's asphalt rather than at the
        // ground, where it would be hidden. Its outward direction points to the middle of the
        // circle, from where it is seen.
        const Vector3 foot0 = ring(a0, kTurningCircle, kJunctionHeight);
        const Vector3 foot1 = ring(a1, kTurningCircle, kJunctionHeight);
        mesh.Wall(foot0, foot1, kKerbHeight - kJunctionHeight, concrete, at - (foot0 + foot1) * 0.5f,
                  arc * static_cast<float>(i));
    }
}

// The points of `path` from `from` to `to` metres along it.
std::vector<Vector3> Slice(const Path& path, float from, float to) {
    std::vector<Vector3> out;
    // Callers rely on this for short roads, where the pavement's end can come before its start:
    // they get no points and draw nothing.
    if (to <= from) {
        return out;
    }
    // Both ends are worked out exactly and only points strictly between them are added, so a path
    // point lying on an end is not doubled. With points at 0, 10 and 20 metres, a slice from 5 to
    // 20 gives 5, 10 and 20.
    out.push_back(path.At(from));
    for (std::size_t i = 0; i < path.points.size(); ++i) {
        if (path.distances[i] > from && path.distances[i] < to) {
            out.push_back(path.points[i]);
        }
    }
    out.push_back(path.At(to));
    return out;
}

// A quad lying on the ground between `along0` and `along1` metres of a straight stretch starting at `origin`
// running `way`, from `left` to `right` across.
void GroundQuad(ArtMesh& mesh, const Vector3& origin, const Vector3& way, float along0, float along1,
                float left, float right, float height, const Band& band) {
    // `left` and `right` are both measured along this direction, so left of the centre is negative
    // and `left` must be the smaller.
    const Vector3 side = RightOf(way);
    const Vector3 lift = Vector3::Up * height;
    const Vector3 corners[4] = {
        origin + way * along0 + side * left + lift, origin + way * along1 + side * left + lift,
        origin + way * along1 + side * right + lift, origin + way * along0 + side * right + lift};
    mesh.Flat(corners, Vector3::Up, band);
}

// A square lying flat, its texture laid by the world's x and z so that neighbouring squares join.
void WorldSquare(ArtMesh& mesh, const Vector3& centre, float half, float height, const Band& band) {
    const float x0 = centre.x - half;
    const float x1 = centre.x + half;
    const float z0 = centre.z - half;
    const float z1 = centre.z + half;
    const Vector3 corners[4] = {{x0, height, z0}, {x1, height, z0}, {x1, height, z1}, {x0, height, z1}};
    // Only u follows the world, through x; v spans the band once from edge to edge, whatever the
    // square's size, and so stays inside its own strip of the texture.
    const Vector2 uvs[4] = {{x0 / band.period, band.v0},
                            {x1 / band.period, band.v0},
                            {x1 / band.period, band.v1},
                            {x0 / band.period, band.v1}};
    mesh.Quad(corners, Vector3::Up, uvs);
}

} // namespace

// The shortest distance over the ground from the point to any segment; heights are ignored. A line
// with fewer than two points has no segments and gives 1e9, which reads as far away.
float RoadArt::DistanceToLine(const Vector3& point, const std::vector<Vector3>& line) {
    float best = 1e9f;
    for (std::size_t i = 1; i < line.size(); ++i) {
        const Vector3 a{line[i - 1].x, 0.0f, line[i - 1].z};
        const Vector3 b{line[i].x, 0.0f, line[i].z};
        const Vector3 p{point.x, 0.0f, point.z};
        const Vector3 ab = b - a;
        // Clamping holds the nearest point on the segment: for a segment from (0, 0) to (10, 0)
        // and a point at (13, 4), t becomes 1 and the distance is 5. A segment of no length uses
        // its start, avoiding a division by zero.
        const float t = ab.SqrMagnitude() > 0.0f
                            ? engine::Mathf::Clamp01(Vector3::Dot(p - a, ab) / ab.SqrMagnitude())
                            : 0.0f;
        best = std::min(best, Vector3::Distance(a + ab * t, p));
    }
    return best;
}

RoadArt::RoadArt(const CityNetwork& city, const RoadLayout& layout, ArtPalette& palette)
    : city_(city), layout_(layout), palette_(palette) {
    if (city.railway.points.size() >= 2) {
        railway_ = RoadLayout::Smoothed(city.railway.points);
        // Only the points are replaced; the path's distances are left as they were. Use railway_
        // for DistanceToLine(), not for calls that pair points with distances, such as Slice().
        railway_.points = SimplifyLine(railway_.points, 0.1f);
    }
}

// With no railway nothing is near it, so callers need no test of their own.
bool RoadArt::NearRailway(const Vector3& point, float distance) const {
    return railway_.points.size() >= 2 && DistanceToLine(point, railway_.points) < distance;
}

void RoadArt::Ground(GameObject* ground, const Vector3& size) const {
    ArtMesh mesh;
    const float hx = size.x * 0.5f;
    const float hz = size.z * 0.5f;
    // The corners below are in the object's own space, so its position enters only the texture
    // coordinates. That lets the grass run on unbroken between grounds placed side by side.
    const Vector3 centre = ground->GetTransform().Position();
    const float tile = CityTextures::kGrassMetres;
    // The top face at the ground's surface, its texture laid by the world's x and z.
    const Vector3 corners[4] = {{-hx, size.y * 0.5f, -hz},
                                {hx, size.y * 0.5f, -hz},
                                {hx, size.y * 0.5f, hz},
                                {-hx, size.y * 0.5f, hz}};
    const Vector2 uvs[4] = {{(centre.x - hx) / tile, (centre.z - hz) / tile},
                            {(centre.x + hx) / tile, (centre.z - hz) / tile},
                            {(centre.x + hx) / tile, (centre.z + hz) / tile},
                            {(centre.x - hx) / tile, (centre.z + hz) / tile}};
    mesh.Quad(corners, Vector3::Up, uvs);
    auto* renderer = palette_.Show(ground, mesh.Build("Ground"), {Color::White}, true);
    // Replaces the material Show() gave the renderer, so it has to come after it.
    renderer->SetSharedMaterial(palette_.Ground());
}

// One unit direction for each road end at the junction, pointing away from it. A road that starts
// and ends here adds two, and roads with fewer than two points add none. Callers use the count as
// well: fewer than two means a dead end.
std::vector<Vector3> RoadArt::RoadsOut(int junction) const {
    std::vector<Vector3> out;
    for (std::size_t r = 0; r < city_.roads.size(); ++r) {
        const Path& centre = layout_.CentreLine(static_cast<int>(r));
        if (centre.points.size() < 2) {
            continue;
        }
        const float length = centre.Length();
        // The direction is taken over the first 10 metres, so a tiny first segment does not decide
        // it. A road shorter than 20 metres is probed at its middle: 6 metres in for one of 12.
        const float probe = std::min(10.0f, length * 0.5f);
        if (city_.roads[r].from == junction) {
            out.push_back((centre.At(probe) - centre.At(0.0f)).Normalized());
        }
        if (city_.roads[r].to == junction) {
            out.push_back((centre.At(length - probe) - centre.At(length)).Normalized());
        }
    }
    return out;
}

// Draws the roads first, then the junctions, then the footpaths. Each road and each junction gets
// an object of its own, while the footpaths share one mesh.
void RoadArt::Roads(GameObject* parent) const {
    for (std::size_t r = 0; r < city_.roads.size(); ++r) {
        Road(parent, static_cast<int>(r));
    }
    std::vector<bool> turnsBack(city_.junctions.size(), false);
    for (const RoadLayout::Turn& turn : layout_.Turns()) {
        const auto j = static_cast<std::size_t>(turn.junction);
        // One U-turn among a junction's turns is enough to give it a turning circle.
        turnsBack[j] = turnsBack[j] || turn.kind == RoadLayout::TurnKind::UTurn;
    }
    for (std::size_t j = 0; j < city_.junctions.size(); ++j) {
        Junction(parent, static_cast<int>(j), turnsBack[j]);
    }

    // The pedestrians' own lines, where they leave the roads' pavements.
    std::vector<std::vector<Vector3>> roadLines;
    for (std::size_t r = 0; r < city_.roads.size(); ++r) {
        roadLines.push_back(SimplifyLine(layout_.CentreLine(static_cast<int>(r)).points));
    }
    ArtMesh walks;
    // Chosen before any ribbon is laid, so the paths take the paving's entry in kRoadColors.
    walks.Slot(kPaving);
    for (const std::vector<Vector3>& pavement : city_.pavements) {
        std::vector<Vector3> run;
        // Ends the current run and lays it as a ribbon four metres wide. A run of a single point
        // has no direction and is dropped.
        const auto flush = [&] {
            if (run.size() >= 2) {
                walks.Ribbon(run, -2.0f, 2.0f, kPavingHeight, CityTextures::BandOf(Kind::Paving, 3.0f));
            }
            run.clear();
        };
        for (std::size_t i = 0; i + 1 < pavement.size(); ++i) {
            const float length = Vector3::Distance(pavement[i], pavement[i + 1]);
            // Samples each segment at steps of 2 metres or less, so that the path breaks close to
            // where it meets a road or the railway: 7 metres gives 4 steps of 1.75. The lower
            // bound prevents a division by zero on a segment of no length; the upper one makes the
            // steps longer on segments over 4000 metres.
            const int steps = std::clamp(static_cast<int>(std::ceil(length / 2.0f)), 1, 2000);
            for (int k = 0; k <= steps; ++k) {
                const Vector3 p = Vector3::Lerp(pavement[i], pavement[i + 1], static_cast<float>(k) / steps);
                bool free = !NearRailway(p, kRailClearance);
                for (const std::vector<Vector3>& line : roadLines) {
                    // The path stops 1.5 metres short of the road's own pavement edge.
                    free = free && DistanceToLine(p, line) > kPavementOuter + 1.5f;
                }
                if (free) {
                    // A segment's last sample is also the next one's first. Keeping both would
                    // leave a step of no length in the ribbon.
                    if (run.empty() || Vector3::Distance(run.back(), p) > 1e-3f) {
                        run.push_back(p);
                    }
                } else {
                    flush();
                }
            }
        }
        // Closes the run at the end of each pavement, or the next one would be joined to it.
        flush();
    }
    if (!walks.Empty()) {
        palette_.Part(parent, "Footpaths", walks.Build("Footpaths"), kRoadColors, true);
    }
}

// Builds one road as a single mesh: asphalt along its full length, then pavement, kerb and edge
// line on both sides, then the centre line if traffic runs both ways. Stretches near the railway
// are left out, except for the asphalt.
void RoadArt::Road(GameObject* parent, int road) const {
    const Path& centre = layout_.CentreLine(road);
    if (centre.points.size() < 2) {
        return;
    }
    const CityNetwork::Road& data = city_.roads[static_cast<std::size_t>(road)];
    const float length = centre.Length();
    // The count includes this road itself, so two or more means that another road end meets it
    // there.
    const auto roadsAt = [&](int junction) { return RoadsOut(junction).size(); };
    // Pavements stop where the junction's corner paving takes over; a dead end's stop short of its circle.
    // The road's kerb meets the circle's where the circle crosses the kerb's line.
    const float circleKerb = std::sqrt(kTurningCircle * kTurningCircle - kRoadHalfWidth * kRoadHalfWidth);
    const float paveFrom = roadsAt(data.from) >= 2 ? kPavementOuter : circleKerb;
    // On a very short road this can be less than paveFrom; Slice() then returns nothing and the
    // road has no pavement.
    const float paveTo = length - (roadsAt(data.to) >= 2 ? kPavementOuter : circleKerb);

    ArtMesh mesh;
    mesh.Slot(kAsphalt).Ribbon(SimplifyLine(centre.points), -kRoadHalfWidth, kRoadHalfWidth, kAsphaltHeight,
                               CityTextures::BandOf(Kind::Asphalt, 10.0f));

    // Runs of the stretch [from, to] whose offset line keeps clear of the railway.
    const auto runs = [&](float from, float to, float offset) {
        std::vector<std::vector<Vector3>> out;
        std::vector<Vector3> run;
        // The railway test is made only at the slice's points, so a run can break no more finely
        // than the centre line's points are spaced.
        for (const Vector3& p : Slice(centre, from, to)) {
            const Vector3 way = centre.DirectionAt(centre.Project(p));
            if (NearRailway(p + RightOf(way) * offset, kRailClearance)) {
                if (run.size() >= 2) {
                    // Simplified only after the split, because points removed earlier could not be
                    // tested against the railway.
                    out.push_back(SimplifyLine(run));
                }
                run.clear();
            } else {
                run.push_back(p);
            }
        }
        if (run.size() >= 2) {
            out.push_back(SimplifyLine(run));
        }
        return out;
    };

    for (const float side : {-1.0f, 1.0f}) {
        for (const std::vector<Vector3>& run : runs(paveFrom, paveTo, side * 11.0f)) {
            // The paving reaches 0.3 metres in under the asphalt, which lies higher, so no grass
            // shows in the joint.
            const float inner = side * (kRoadHalfWidth - 0.3f);
            const float outer = side * kPavementOuter;
            // On the left side `outer` is the more negative of the two, so min and max put them
            // back in left to right order for Ribbon().
            mesh.Slot(kPaving).Ribbon(run, std::min(inner, outer), std::max(inner, outer), kPavingHeight,
                                      CityTextures::BandOf(Kind::Paving, 3.0f));
            const float kerbIn = side * kRoadHalfWidth;
            const float kerbOut = side * (kRoadHalfWidth + kKerbWidth);
            mesh.Slot(kKerb).Ribbon(run, std::min(kerbIn, kerbOut), std::max(kerbIn, kerbOut), kKerbHeight,
                                    CityTextures::BandOf(Kind::Concrete, 2.0f));
            // The kerb's face toward the road.
            const std::vector<Vector3> edge = OffsetLine(run, kerbIn);
            for (std::size_t i = 1; i < edge.size(); ++i) {
                const Vector3 a = edge[i - 1] + Vector3::Up * kAsphaltHeight;
                const Vector3 b = edge[i] + Vector3::Up * kAsphaltHeight;
                // Turned against `side`, so the right kerb faces left and the left kerb faces
                // right, both toward the traffic. The wall is 0.09 high, from the asphalt to the
                // kerb's top.
                mesh.Wall(a, b, kKerbHeight - kAsphaltHeight, CityTextures::BandOf(Kind::Concrete, 2.0f),
                          RightOf(b - a) * -side);
            }
        }
        // The edge line, clear of the junctions.
        for (const std::vector<Vector3>& run :
             runs(kRoadHalfWidth, length - kRoadHalfWidth, side * kEdgeLine)) {
            // Laid outward from kEdgeLine, so the paint covers 7.6 to 7.75 metres from the centre
            // on either side.
            const float a = side * kEdgeLine;
            const float b = side * (kEdgeLine + kLineWidth);
            mesh.Slot(kWhitePaint)
                .Ribbon(run, std::min(a, b), std::max(a, b), kPaintHeight, CityTextures::BandOf(Kind::Plain));
        }
    }

    if (!data.oneWay) {
        const auto paint = [&](float from, float to) {
            // Drops stretches under half a metre, including those whose end comes before their
            // start on short roads. Only the middle is tested against the railway, hence the 2
            // metres added to the clearance.
            if (to - from < 0.5f || NearRailway(centre.At((from + to) * 0.5f), kRailClearance + 2.0f)) {
                return;
            }
            mesh.Slot(kWhitePaint)
                .Ribbon(SimplifyLine(Slice(centre, from, to)), -kLineWidth * 0.5f, kLineWidth * 0.5f,
                        kPaintHeight, CityTextures::BandOf(Kind::Plain));
        };
        // The centre line starts half a metre past the zebra that Junction() paints.
        const float first = kZebraFrom + kZebraLength + 0.5f;
        // Up to 44 metres the two solid approaches would meet or overlap, so such a road has one
        // solid line.
        if (length > 2.0f * kSolidTo) {
            paint(first, kSolidTo);
            paint(length - kSolidTo, length - first);
            // Counted, not stepped: a float stepped along a very long road would stop moving.
            const int dashes = std::min(5000, static_cast<int>((length - 2.0f * kSolidTo) / kDashPeriod));
            for (int d = 0; d < dashes; ++d) {
                // Each dash closes its period, so the gap comes first, after the solid line. A
                // road of 80 metres has (80 - 44) / 9 = 4 dashes, starting at 28, 37, 46 and 55;
                // the last ends at 58, just where the far solid line begins, so dashes do not run
                // over it.
                const float s = kSolidTo + kDashPeriod - kDash + kDashPeriod * static_cast<float>(d);
                paint(s, s + kDash);
            }
        } else {
            paint(first, length - first);
        }
    }

    GameObject* object = GameObject::Create("Road " + std::to_string(road), &parent->GetTransform());
    palette_.Show(object, mesh.Build("Road " + std::to_string(road)), kRoadColors, true);
}

// A junction where traffic may turn back gets a circle of asphalt, any other a square as wide as
// the road. Its asphalt lies slightly above the roads', so it covers their ends where they run in
// beneath it.
void RoadArt::Junction(GameObject* parent, int junction, bool turnsBack) const {
    const CityNetwork::Junction& data = city_.junctions[static_cast<std::size_t>(junction)];
    const Vector3 at{data.position.x, 0.0f, data.position.z};
    const std::vector<Vector3> out = RoadsOut(junction);
    ArtMesh mesh;
    mesh.Slot(kAsphalt);
    if (turnsBack) {
        mesh.Cylinder(at, kTurningCircle, kJunctionHeight, kCircleSides, CityTextures::BandOf(Kind::Asphalt));
        // The ring of pavement is for dead ends only; with two roads or more the corners are paved
        // by the square below.
        if (out.size() < 2) {
            TurningCirclePavement(mesh, at, out);
        }
    } else {
        WorldSquare(mesh, at, kRoadHalfWidth, kJunctionHeight, CityTextures::BandOf(Kind::Asphalt, 10.0f));
    }
    if (out.size() >= 2) {
        // The corners between the roads are paved; the asphalt lies over it where the roads run.
        mesh.Slot(kPaving);
        // Laid lowest of all, so this one square can pass under the roads and show only between
        // them.
        WorldSquare(mesh, at, kPavementOuter, kApronHeight, CityTextures::BandOf(Kind::Paving, 3.0f));
        // A zebra across every road into the junction, between it and the stop line.
        mesh.Slot(kWhitePaint);
        for (const Vector3& way : out) {
            // Tested at the middle of the zebra, which is left out whole when the railway is too
            // close; the junction's other roads keep theirs.
            if (NearRailway(at + way * (kZebraFrom + kZebraLength * 0.5f), kRailClearance + 2.0f)) {
                continue;
            }
            constexpr float kStripe = 0.55f;
            // Stripes and gaps are equally wide, so one starts every 1.1 metres. A stripe that
            // would end within 0.6 metres of the asphalt's edge is not begun, so none is cut
            // short.
            for (float across = -kRoadHalfWidth + 0.9f; across + kStripe <= kRoadHalfWidth - 0.6f;
                 across += 2.0f * kStripe) {
                GroundQuad(mesh, at, way, kZebraFrom, kZebraFrom + kZebraLength, across, across + kStripe,
                           kPaintHeight, CityTextures::BandOf(Kind::Plain));
            }
        }
    }
    GameObject* object = GameObject::Create("Junction " + data.id, &parent->GetTransform());
    // The mesh may use only some of the slots, but it is given the whole colour list, as the slots
    // are indices into it.
    palette_.Show(object, mesh.Build("Junction " + data.id), kRoadColors, true);
}

} // namespace kestrova::art
