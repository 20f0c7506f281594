/** @file CityBuilder.cpp The city's objects, made in the order their set-ups need: everything under one root
 * that is switched on last, so every component starts with its fields filled. */
#include "app/CityBuilder.h"

#include "engine/media/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <utility>

#include "app/LevelTraffic.h"
#include "app/art/ArtPalette.h"
#include "app/art/BuildingArt.h"
#include "app/art/CarArt.h"
#include "app/art/FigureArt.h"
#include "app/art/LandmarkArt.h"
#include "app/art/LandmarkPlan.h"
#include "app/art/RailArt.h"
#include "app/art/RoadArt.h"
#include "app/art/SignalArt.h"
#include "app/art/StopArt.h"
#include "app/art/StreetFurniture.h"
#include "app/art/TrainArt.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/media/Animation.h"
#include "engine/media/AnimationClip.h"
#include "engine/media/Material.h"
#include "engine/media/Mesh.h"
#include "engine/media/MeshRenderer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/runtime/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/sound/AudioLibrary.h"
#include "traffic/BaseParkingGate.h"
#include "traffic/BezierPoint.h"
#include "traffic/Pedestrian.h"
#include "traffic/PrefabPoolManager.h"
#include "traffic/RoadTrafficLight.h"
#include "traffic/TrafficCar.h"
#include "traffic/TrafficLightGroup.h"
#include "traffic/TrafficLightHandler.h"
#include "traffic/TrafficManager.h"
#include "traffic/TrafficTrain.h"
#include "traffic/TrafficTrainCart.h"
#include "traffic/TrainApproachTrigger.h"
#include "traffic/TrainDispatcher.h"
#include "traffic/TrainStopHandler.h"
#include "traffic/TrainTrafficLight.h"
#include "traffic/WayPoint.h"
#include "traffic/WayPointManager.h"

namespace kestrova {

using engine::Color;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using Path = RoadLayout::Path;

namespace {

// --- Sizes of what the city is made of ------------------------------------------------------------------

constexpr float kRoadHalfWidth = 8.5f;
// Beyond everything the content places, so the bus never reaches the edge of the ground.
constexpr float kGroundMargin = 200.0f;
// Car waypoints lie this far apart along a lane: a spawn point an agent is leaving or heading for is
// refused, so the density of waypoints bounds how many cars the network takes.
constexpr float kCarWayPointSpacing = 10.0f;
// A target rather than an exact step, since Stations rounds the number of steps to fit the path. A
// 23 m pavement gets five steps of 4.6 m, not four of 5 m and a short one.
constexpr float kWalkWayPointSpacing = 5.0f;
constexpr float kTrackWayPointSpacing = 20.0f;
// Pedestrians keep to the right of the pavement's line, either way.
constexpr float kWalkOffset = 0.8f;
// Light posts stand this far right of the lane they serve.
constexpr float kPostOffset = 5.0f;
// A curve's points are kept as bezier points only where a line between two waypoints bends more than this.
constexpr float kStraightEnough = 0.05f;

// Only for indices known not to be negative: -1 would turn into a huge position far past the end
// of the vector.
std::size_t Index(int i) {
    return static_cast<std::size_t>(i);
}

// The cross product with Up drops any slope, so the result lies flat. Travel along +z gives +x,
// and travel along +x gives -z. A direction straight up or down has no right-hand side and must
// not be passed.
Vector3 RightOf(const Vector3& direction) {
    return Vector3::Cross(Vector3::Up, direction).Normalized();
}

// Degrees clockwise seen from above, from +z: (0, 0, 1) gives 0, (1, 0, 0) gives 90 and (-1, 0, 0)
// gives -90. Height plays no part. The arguments are x then z, the reverse of the usual atan2
// order, because the angle is measured from the z axis.
float HeadingOf(const Vector3& direction) {
    return std::atan2(direction.x, direction.z) * engine::Mathf::Rad2Deg;
}

// A light's negative local x is the way through it that counts as running it, and its local z points to
// the right of the lane, so its zone's x size runs along the lane.
Quaternion LightRotation(const Vector3& travel) {
    // For travel along +z the heading is 0 and the turn 90 degrees: local z then points to world
    // +x, the right of the lane, and local x to world -z, which leaves -x pointing the way the
    // traffic goes. Post and ZoneLight place things by these axes, so a change here moves the
    // posts and stop lines too.
    return Quaternion::Euler(0.0f, HeadingOf(travel) + 90.0f, 0.0f);
}

// --- Meshes
// -------------------------------------------------------------------------------------------------

std::shared_ptr<engine::Mesh> MakeMesh(std::string name, std::vector<Vector3> vertices,
                                       std::vector<Vector3> normals, std::vector<std::uint32_t> triangles) {
    // The three lists belong together: the normals run parallel to the vertices, and the triangles
    // index into them.
    auto mesh = engine::Mesh::Create(std::move(name));
    (void)mesh->SetVertices(std::move(vertices));
    (void)mesh->SetNormals(std::move(normals));
    (void)mesh->SetTriangles(std::move(triangles));
    return mesh;
}

// Appends one flat face to the lists. It adds four corners of its own even where a neighbouring
// face has the same points, because each face needs its own normal for a hard edge. The corners
// must follow one another round the face; two opposite ones next to each other would fold it.
void Quad(std::vector<Vector3>& vertices, std::vector<Vector3>& normals,
          std::vector<std::uint32_t>& triangles, const Vector3 (&corners)[4], const Vector3& normal) {
    // Taken before the corners are added, so the indices point at this face's own vertices. The
    // second face of a mesh starts at 4 and adds 4, 5, 6 and 4, 6, 7.
    const auto base = static_cast<std::uint32_t>(vertices.size());
    for (const Vector3& corner : corners) {
        vertices.push_back(corner);
        normals.push_back(normal);
    }
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) {
        triangles.push_back(base + i);
    }
}

// Six faces from Quad, two for each axis, which makes 24 vertices and 36 indices. The size is the
// full extent, halved inside, and the centre shifts the whole box within the object's own space.
std::shared_ptr<engine::Mesh> BoxMesh(const std::string& name, const Vector3& size,
                                      const Vector3& centre = {}) {
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<std::uint32_t> triangles;
    const Vector3 h = size * 0.5f;
    const Vector3 axes[3] = {Vector3::Right, Vector3::Up, Vector3::Forward};
    const float half[3] = {h.x, h.y, h.z};
    for (int a = 0; a < 3; ++a) {
        // The face's normal and the two axes that span it, taken in a cycle: for the y axis (a =
        // 1) the spanning axes are z and x. The half sizes are picked by the same cycle, so they
        // must change together with the axes.
        const Vector3& n = axes[a];
        const Vector3& u = axes[(a + 1) % 3];
        const Vector3& v = axes[(a + 2) % 3];
        const float hu = half[(a + 1) % 3];
        const float hv = half[(a + 2) % 3];
        for (const float side : {1.0f, -1.0f}) {
            const Vector3 face = centre + n * (half[a] * side);
            const float flip = side;
            const Vector3 corners[4] = {face - u * hu - v * (hv * flip), face - u * hu + v * (hv * flip),
                                        face + u * hu + v * (hv * flip), face + u * hu - v * (hv * flip)};
            Quad(vertices, normals, triangles, corners, n * side);
        }
    }
    return MakeMesh(name, std::move(vertices), std::move(normals), std::move(triangles));
}

// The same line `offset` to the right of its way.
std::vector<Vector3> Offset(const std::vector<Vector3>& line, float offset) {
    // Each point moves by the direction between its two neighbours, which averages the way in and
    // the way out at a bend; the first and last points use the one segment they have. At a
    // right-angled corner an offset of 0.8 m therefore ends up about 0.57 m from either leg, not
    // 0.8 m.
    std::vector<Vector3> out;
    out.reserve(line.size());
    for (std::size_t i = 0; i < line.size(); ++i) {
        // The clamped indices keep the ends inside the line. A line of one point, or a point whose
        // neighbours coincide, gives a zero direction, and that point stays where it is instead of
        // moving along an undefined side.
        const Vector3 ahead = line[std::min(i + 1, line.size() - 1)] - line[i > 0 ? i - 1 : 0];
        out.push_back(line[i] + (ahead.SqrMagnitude() > 0.0f ? RightOf(ahead) : Vector3::Zero) * offset);
    }
    return out;
}

// Builds the running distances beside the points, one for each point and starting at 0. Points at
// z = 0, 3 and 7 give 0, 3 and 7. Connect reads the two lists by the same index, so they must stay
// the same length.
Path ToPath(std::vector<Vector3> points) {
    Path path;
    path.points = std::move(points);
    float along = 0.0f;
    for (std::size_t i = 0; i < path.points.size(); ++i) {
        along += i > 0 ? Vector3::Distance(path.points[i - 1], path.points[i]) : 0.0f;
        path.distances.push_back(along);
    }
    return path;
}

// Distances along a path where waypoints go: its start, about every `spacing`, and its end.
std::vector<float> Stations(float length, float spacing) {
    // At least one step, so there are two stations or more even on a path shorter than half the
    // spacing; Chain's callers rely on that when they take the front and back of a chain. With a
    // spacing of 10, a length of 47 gives five steps of 9.4 m, and a length of 3 gives just 0 and
    // 3.
    const int steps = std::max(1, static_cast<int>(std::round(length / spacing)));
    std::vector<float> at;
    for (int i = 0; i <= steps; ++i) {
        at.push_back(length * static_cast<float>(i) / static_cast<float>(steps));
    }
    return at;
}

// --- The builder
// --------------------------------------------------------------------------------------------

class Builder {
public:
    // The content and the clips are borrowed and must outlive the builder. The clips may be null;
    // the code that fetches a sound checks for it and leaves the sound out.
    Builder(const ContentSet& content, const engine::AudioLibrary* clips)
        : content_(content), city_(content.city), clips_(clips) {}

    // The steps lean on one another. The layout comes first because the steps after it read it.
    // Network runs before Railway, which hangs its tracks under the network's object, and Managers
    // runs last because it gathers the network, the light groups and the crossing that the earlier
    // steps left in the fields.
    CityParts Build() {
        CityBuilder::ConfigureLayers();
        // The parts share ownership of the layout, so it lives on with the result; layout_ is a
        // plain pointer to the same object for use while building.
        parts_.layout = std::make_shared<const RoadLayout>(city_);
        layout_ = parts_.layout.get();
        root_ = GameObject::Create("City");
        root_->SetActive(false);
        parts_.root = root_;
        (void)PrefabPoolManager::Instance();

        // What these four build never moves or switches off, so the renderer merges it by neighbourhood.
        still_ = true;
        Ground();
        Roads();
        Blocks();
        Stops();
        Landmarks();
        // From here on Show marks its objects as not static. The stop lines, which are made later
        // but never move, are marked by ZoneLight itself.
        still_ = false;
        Network();
        Lights();
        Railway();
        Managers();
        root_->SetActive(true);
        return parts_;
    }

private:
    // --- Helpers ---------------------------------------------------------------------------------------

    GameObject* Group(const std::string& name, GameObject* parent = nullptr) {
        // Without a parent the group goes right under the city's root. As the root is inactive
        // while the city is built, so is whatever hangs below it.
        return GameObject::Create(name, &(parent != nullptr ? parent : root_)->GetTransform());
    }

    // One material for each colour, so objects of equal colour share it and a later change to that
    // material would show on all of them. Colours match only when all four components, alpha
    // included, are exactly equal.
    std::shared_ptr<engine::Material> Paint(const Color& color) {
        const auto key = std::make_tuple(color.r, color.g, color.b, color.a);
        auto found = materials_.find(key);
        if (found != materials_.end()) {
            return found->second;
        }
        auto material = engine::Material::Create("City " + std::to_string(materials_.size()));
        material->SetMainColor(color);
        materials_.emplace(key, material);
        return material;
    }

    engine::MeshRenderer* Show(GameObject* object, std::shared_ptr<engine::Mesh> mesh, const Color& color) {
        auto* renderer = object->AddComponent<engine::MeshRenderer>();
        renderer->SetMesh(std::move(mesh));
        renderer->SetSharedMaterial(Paint(color));
        // Overwrites whatever the object was marked before, so a caller that wants something other
        // than still_ has to set it after this call.
        object->SetStatic(still_);
        return renderer;
    }

    // A child object showing a mesh, at `local` in its parent.
    engine::MeshRenderer* Part(GameObject* parent, const std::string& name,
                               std::shared_ptr<engine::Mesh> mesh, const Color& color,
                               const Vector3& local = {}) {
        GameObject* object = GameObject::Create(name, &parent->GetTransform());
        object->GetTransform().SetLocalPosition(local);
        return Show(object, std::move(mesh), color);
    }

    // The position is in the world, not relative to the parent. The three flags say who may use
    // the point; each chain of the city sets just one of them, so cars, walkers and trains keep to
    // their own points though they share one network.
    Traffic::WayPoint* Point(GameObject* parent, const std::string& name, const Vector3& position, bool cars,
                             bool walkers, bool trains) {
        GameObject* object = GameObject::Create(name, &parent->GetTransform());
        object->GetTransform().SetPosition(position);
        auto* point = object->AddComponent<Traffic::WayPoint>();
        point->AllowCars = cars;
        point->AllowPedestrians = walkers;
        point->AllowTrains = trains;
        return point;
    }

    // A line from `from` to `to` through the points of `path` between `begin` and `end` metres, kept only
    // where the path bends off the straight line between the two.
    void Connect(Traffic::WayPoint* from, Traffic::WayPoint* to, const Path& path, float begin, float end) {
        // The line goes one way and is stored on its starting point; a way back needs a second
        // call with the ends swapped.
        Traffic::WayPointManager::Line line;
        line.Start = from;
        line.End = to;
        const Vector3 a = from->Position();
        const Vector3 b = to->Position();
        std::vector<Vector3> inner;
        bool bends = false;
        for (std::size_t i = 0; i < path.points.size(); ++i) {
            // The margin of 5 cm leaves out path points that coincide with the two waypoints. When
            // begin and end are both 0, as for the turn-backs of a pavement, no point passes and
            // the line stays straight.
            if (path.distances[i] > begin + 0.05f && path.distances[i] < end - 0.05f) {
                inner.push_back(path.points[i]);
                const Vector3 chord = b - a;
                // How far along the straight line the nearest place to this point is, from 0 to 1.
                // From (0, 0, 0) to (0, 0, 10), a point at (0.3, 0, 5) gives t = 0.5 and lies 0.3
                // m off, which is more than kStraightEnough, so the line counts as bent. Two
                // waypoints in the same place would divide by zero, hence the test.
                const float t = chord.SqrMagnitude() > 0.0f
                                    ? engine::Mathf::Clamp01(Vector3::Dot(path.points[i] - a, chord) /
                                                             chord.SqrMagnitude())
                                    : 0.0f;
                bends = bends || Vector3::Distance(a + chord * t, path.points[i]) > kStraightEnough;
            }
        }
        // One point off the straight line is enough to keep all the inner points, including those
        // that lie on it, so the curve keeps its whole shape.
        if (bends) {
            for (const Vector3& bend : inner) {
                GameObject* object = GameObject::Create("Bend", &from->GetTransform());
                object->GetTransform().SetPosition(bend);
                line.bPoints.emplace_back(object->AddComponent<Traffic::BezierPoint>(bend));
            }
        }
        from->Lines.push_back(std::move(line));
    }

    // Waypoints along a path, each joined to the next; the first and last included.
    std::vector<Traffic::WayPoint*> Chain(GameObject* parent, const std::string& name, const Path& path,
                                          float spacing, bool cars, bool walkers, bool trains) {
        // The returned points are in the order of travel and number at least two, so front and
        // back are the two ends of the path. The lines run only forwards; a caller that wants a
        // loop or a junction has to join the ends itself.
        const std::vector<float> stations = Stations(path.Length(), spacing);
        std::vector<Traffic::WayPoint*> points;
        for (std::size_t i = 0; i < stations.size(); ++i) {
            points.push_back(
                Point(parent, name + " " + std::to_string(i), path.At(stations[i]), cars, walkers, trains));
            if (i > 0) {
                Connect(points[i - 1], points[i], path, stations[i - 1], stations[i]);
            }
        }
        return points;
    }

    Vector3 Extent(bool upper) const {
        // Starts far out on the opposite side, so the first point taken replaces it: the upper
        // corner starts at -1e9 and grows, the lower one at 1e9 and shrinks. Height is not
        // measured and stays 0.
        Vector3 bound = upper ? Vector3{-1e9f, 0.0f, -1e9f} : Vector3{1e9f, 0.0f, 1e9f};
        const auto take = [&](const Vector3& p) {
            bound.x = upper ? std::max(bound.x, p.x) : std::min(bound.x, p.x);
            bound.z = upper ? std::max(bound.z, p.z) : std::min(bound.z, p.z);
        };
        for (const CityNetwork::Junction& junction : city_.junctions) {
            take(junction.position);
        }
        for (const CityNetwork::Road& road : city_.roads) {
            for (const Vector3& bend : road.bend) {
                take(bend);
            }
        }
        for (const CityNetwork::Block& block : city_.blocks) {
            take(block.position);
        }
        for (const std::vector<Vector3>& pavement : city_.pavements) {
            for (const Vector3& p : pavement) {
                take(p);
            }
        }
        for (const Vector3& p : city_.railway.points) {
            take(p);
        }
        return bound;
    }

    // --- The ground, roads, blocks and stops -----------------------------------------------------------

    void Ground() {
        const Vector3 low = Extent(false);
        const Vector3 high = Extent(true);
        // The margin is added at both ends, hence twice. Content from x = -300 to x = 500 gives a
        // ground 1200 m wide with its middle at x = 100.
        const Vector3 size{high.x - low.x + 2.0f * kGroundMargin, 1.0f,
                           high.z - low.z + 2.0f * kGroundMargin};
        GameObject* ground = Group("Ground");
        ground->SetLayer(CityLayers::kGround);
        // The slab is 1 m thick and its middle lies half a metre down, which puts its top at
        // height 0, the level the other objects stand on.
        ground->GetTransform().SetPosition({(low.x + high.x) * 0.5f, -0.5f, (low.z + high.z) * 0.5f});
        ground->AddComponent<engine::BoxCollider>(size);
        art::RoadArt(city_, *layout_, palette_).Ground(ground, size);
    }

    void Roads() {
        art::RoadArt(city_, *layout_, palette_).Roads(Group("Roads"));
    }

    void Blocks() {
        GameObject* blocks = Group("Blocks");
        for (std::size_t b = 0; b < city_.blocks.size(); ++b) {
            const CityNetwork::Block& data = city_.blocks[b];
            const bool box = data.shape == CityNetwork::Block::Shape::Box;
            GameObject* block = Group((box ? "Building " : "Prop ") + std::to_string(b), blocks);
            block->SetLayer(CityLayers::kGround);
            block->GetTransform().SetPosition(data.position);
            block->GetTransform().SetRotation(Quaternion::Euler(0.0f, data.heading, 0.0f));
            // A block's position is at its foot, so its collider is raised by half the height.
            // Centred on the position instead, half of it would be under the ground.
            const Vector3 middle{0.0f, data.size.y * 0.5f, 0.0f};
            if (box) {
                block->AddComponent<engine::BoxCollider>(data.size, middle);
            } else {
                // A capsule has a half ball at each end and cannot be lower than two radii. A prop
                // of 1 by 5 by 1 m has a radius of 0.5 and becomes a capsule; one of 4 by 2 by 4 m
                // has a radius of 2, would need 4 m of height, and gets a box.
                const float radius = std::max(data.size.x, data.size.z) * 0.5f;
                if (data.size.y >= 2.0f * radius) {
                    block->AddComponent<engine::CapsuleCollider>(radius, data.size.y, engine::CapsuleAxis::Y,
                                                                 middle);
                } else {
                    block->AddComponent<engine::BoxCollider>(data.size, middle);
                }
            }
            art::BuildingArt(palette_).Block(block, data, static_cast<int>(b));
        }
    }

    // A marked bay, a shelter and a sign by every stop, where its passengers wait.
    void Stops() {
        GameObject* stops = Group("Stops");
        const art::StopArt look(palette_);
        for (const CityNetwork::Stop& stop : city_.stops) {
            GameObject* spot = Group("Stop " + stop.id, stops);
            spot->GetTransform().SetPosition(stop.position);
            spot->GetTransform().SetRotation(Quaternion::Euler(0.0f, stop.heading, 0.0f));
            look.Stop(spot, stop);
        }
    }

    // The building each stop is known by, then the lamps and parks around them.
    void Landmarks() {
        const art::LandmarkPlan plan(city_, *layout_);
        // Problems are only logged. The spots the plan did find are still built, so a fault in the
        // content costs a landmark and not the whole city.
        for (const std::string& problem : plan.Problems()) {
            engine::Log::Warning("city.json: " + problem);
        }
        GameObject* landmarks = Group("Landmarks");
        const art::LandmarkArt look(palette_);
        for (const art::LandmarkPlan::Spot& spot : plan.Spots()) {
            const CityNetwork::Stop& stop = city_.stops[Index(spot.stop)];
            GameObject* object = Group("Landmark " + stop.id, landmarks);
            object->SetLayer(CityLayers::kGround);
            object->GetTransform().SetPosition(spot.position);
            object->GetTransform().SetRotation(Quaternion::Euler(0.0f, spot.heading, 0.0f));
            look.Build(object, spot.kind, spot.size, art::StopArt::DisplayName(stop.id));
        }
        art::StreetFurniture(city_, *layout_, plan).Build(Group("Street furniture"), palette_);
    }

    // --- The traffic's network -------------------------------------------------------------------------

    void Network() {
        GameObject* object = Group("Traffic Network");
        network_ = object->AddComponent<Traffic::WayPointManager>();
        parts_.network = network_;

        GameObject* lanes = Group("Lanes", object);
        const std::vector<RoadLayout::Lane>& all = layout_->Lanes();
        // Both lists are indexed by lane number, so that a turn, which names its lanes by number,
        // can find the waypoints it joins.
        laneStarts_.resize(all.size(), nullptr);
        laneEnds_.resize(all.size(), nullptr);
        for (std::size_t l = 0; l < all.size(); ++l) {
            const RoadLayout::Lane& lane = all[l];
            GameObject* parent = Group("Lane " + std::to_string(l), lanes);
            const std::vector<Traffic::WayPoint*> chain = Chain(
                parent, "Lane " + std::to_string(l), lane.path, kCarWayPointSpacing, true, false, false);
            laneStarts_[l] = chain.front();
            laneEnds_[l] = chain.back();
            // Not at the stop line, and not on the railway.
            for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
                // A negative crossing marks a lane that does not meet the railway, and all its
                // points but the last are listed. Elsewhere a point is left out when it is within
                // the stop line's distance plus 4 m of the tracks, on either side. It stays in the
                // chain all the same, so cars still drive through it.
                const float at = lane.path.Project(chain[i]->Position());
                if (lane.crossing < 0.0f ||
                    std::fabs(at - lane.crossing) > CityBuilder::kCrossingStopLine + 4.0f) {
                    network_->TrafficCarWayPointList.emplace_back(chain[i]);
                }
            }
        }
        // A second pass, because a turn may lead into a lane with a higher number than its own;
        // the ends of all lanes must exist before any are joined. The whole of the turn's path is
        // used, from the last point of one lane to the first of the next.
        for (const RoadLayout::Turn& turn : layout_->Turns()) {
            Connect(laneEnds_[Index(turn.fromLane)], laneStarts_[Index(turn.toLane)], turn.path, 0.0f,
                    turn.path.Length());
        }

        GameObject* walks = Group("Pavements", object);
        for (std::size_t p = 0; p < city_.pavements.size(); ++p) {
            // A single point has no direction and so no right-hand side. The names keep the
            // content's own numbering, so a skipped pavement leaves a gap in it.
            if (city_.pavements[p].size() < 2) {
                continue;
            }
            // Each way on its own side of the line, turning back at the ends.
            std::vector<Vector3> line = city_.pavements[p];
            const Path there = ToPath(Offset(line, kWalkOffset));
            // Reversing the line turns its right-hand side round, so the same offset puts the way
            // back on the other side. For a pavement along +z at x = 0, walkers go out at x = 0.8
            // and return at x = -0.8.
            std::reverse(line.begin(), line.end());
            const Path back = ToPath(Offset(line, kWalkOffset));
            const std::string name = "Pavement " + std::to_string(p);
            GameObject* parent = Group(name, walks);
            const std::vector<Traffic::WayPoint*> a =
                Chain(parent, name + " a", there, kWalkWayPointSpacing, false, true, false);
            const std::vector<Traffic::WayPoint*> b =
                Chain(parent, name + " b", back, kWalkWayPointSpacing, false, true, false);
            // These two lines close the pair into a loop, each stepping straight across from the
            // end of one way to the start of the other, about 1.6 m. Without them a walker would
            // reach the last point and find no line to follow.
            Connect(a.back(), b.front(), ToPath({a.back()->Position(), b.front()->Position()}), 0.0f, 0.0f);
            Connect(b.back(), a.front(), ToPath({b.back()->Position(), a.front()->Position()}), 0.0f, 0.0f);
            for (const std::vector<Traffic::WayPoint*>* side : {&a, &b}) {
                for (Traffic::WayPoint* point : *side) {
                    network_->PedestriansWayPointList.emplace_back(point);
                }
            }
        }
    }

    // --- Junction lights -------------------------------------------------------------------------------

    // A post at the roadside with a lamp per colour, under a light whose local frame LightRotation gives.
    GameObject* Post(GameObject* light, const std::string& name) {
        // Local -x is the way of travel, so half a zone along it from the middle of the zone is
        // the stop line; local +z is the right-hand side, where the roadside is.
        GameObject* post = GameObject::Create(name, &light->GetTransform());
        post->GetTransform().SetLocalPosition({-CityBuilder::kLightZone * 0.5f, 0.0f, kPostOffset});
        return post;
    }

    // The zone over the last kLightZone metres of the lane, the stop line at its far end, as wide as the lane
    // and no wider: a bus in the lane beside, or swinging wide out of a turn, is not taken for one running
    // the light.
    template <class Light>
    Light* ZoneLight(GameObject* parent, const std::string& name, const RoadLayout::Lane& lane,
                     float stopLine) {
        // The direction is read at the stop line while the zone's middle lies half a zone before
        // it. On a curved lane the box is therefore lined up with the road at the stop line. Light
        // may be any component with a border field for the transform of its painted line.
        const Vector3 travel = lane.path.DirectionAt(stopLine);
        GameObject* object = GameObject::Create(name, &parent->GetTransform());
        object->SetLayer(CityLayers::kRoadZones);
        object->GetTransform().SetPosition(lane.path.At(stopLine - CityBuilder::kLightZone * 0.5f));
        object->GetTransform().SetRotation(LightRotation(travel));
        object
            ->AddComponent<engine::BoxCollider>(
                Vector3{CityBuilder::kLightZone, 3.0f, RoadLayout::kLaneOffset + 0.5f},
                Vector3{0.0f, 1.5f, 0.0f})
            ->SetTrigger(true);
        Light* light = object->AddComponent<Light>();
        GameObject* border = GameObject::Create("Stop line", &object->GetTransform());
        // Back from the middle of the zone to its far end, which is the stop line the caller asked
        // for.
        border->GetTransform().SetLocalPosition({-CityBuilder::kLightZone * 0.5f, 0.0f, 0.0f});
        // Painted over the asphalt, the width of the lane; it never moves.
        Show(border,
             BoxMesh("Stop line", {0.45f, 0.02f, 2.0f * RoadLayout::kLaneOffset - 0.4f}, {0.0f, 0.04f, 0.0f}),
             {0.95f, 0.95f, 0.93f, 1.0f});
        // Must follow Show, which has just set the mark from still_, and that is false by the time
        // the lights are built.
        border->SetStatic(true);
        light->border = &border->GetTransform();
        return light;
    }

    void Lights() {
        GameObject* lights = Group("Traffic Lights");
        // Sized for all junctions and lanes before any light is made, so both can be read by
        // index. A junction without lights keeps an empty list, and a lane without a light keeps
        // null.
        parts_.junctionGroups.resize(city_.junctions.size());
        parts_.laneLights.assign(layout_->Lanes().size(), nullptr);
        for (std::size_t j = 0; j < city_.junctions.size(); ++j) {
            const CityNetwork::Junction& junction = city_.junctions[j];
            if (junction.lightGroups.empty()) {
                continue;
            }
            GameObject* parent = Group("Lights " + junction.id, lights);
            std::vector<Traffic::TrafficLightGroup*>& groups = parts_.junctionGroups[j];
            for (const CityNetwork::LightGroup& data : junction.lightGroups) {
                groups.push_back(
                    Group(junction.id + " " + data.id, parent)->AddComponent<Traffic::TrafficLightGroup>());
                allGroups_.push_back(groups.back());
            }
            // Runs once all groups of the junction exist, because a group may cancel one that is
            // listed after it. Groups are matched by id within the same junction, and a name that
            // fits none adds nothing. The relation is stored on the cancelling group alone; for it
            // to hold both ways, the content must name it on both.
            for (std::size_t g = 0; g < groups.size(); ++g) {
                for (const std::string& cancelled : junction.lightGroups[g].cancels) {
                    for (std::size_t other = 0; other < groups.size(); ++other) {
                        if (junction.lightGroups[other].id == cancelled) {
                            groups[g]->cancelsOutTheseTrafficGroups.emplace_back(groups[other]);
                        }
                    }
                }
            }
            for (std::size_t l = 0; l < layout_->Lanes().size(); ++l) {
                const RoadLayout::Lane& lane = layout_->Lanes()[l];
                if (lane.toJunction != static_cast<int>(j)) {
                    continue;
                }
                const char side = RoadLayout::ApproachSide(lane);
                // A group serves an approach when its id contains the letter of that side, upper
                // and lower case being different: a group with the id NS would take lanes whose
                // side is N or S. A lane may belong to several groups, and the same light is then
                // added to each.
                std::vector<Traffic::TrafficLightGroup*> members;
                for (std::size_t g = 0; g < groups.size(); ++g) {
                    if (junction.lightGroups[g].id.find(side) != std::string::npos) {
                        members.push_back(groups[g]);
                    }
                }
                // The junction's remaining approaches are still built. This lane's entry in
                // laneLights stays null, so whoever reads it has to expect that.
                if (members.empty()) {
                    engine::Log::Warning("city.json: no light group of junction " + junction.id +
                                         " names the approach from the " + std::string(1, side) + " (road " +
                                         std::to_string(lane.road) + "); it has no light");
                    continue;
                }
                auto* light =
                    ZoneLight<Traffic::RoadTrafficLight>(parent,
                                                         "Light " + junction.id + " " + std::string(1, side) +
                                                             " road " + std::to_string(lane.road),
                                                         lane, lane.path.Length());
                GameObject* post = Post(&light->GetGameObject(), "Post");
                // The arm reaches over the middle of the lane.
                const art::SignalArt::Lamps lamps = signals_.RoadLight(post, kPostOffset);
                for (engine::MeshRenderer* lamp : lamps.red) {
                    light->redLights.emplace_back(lamp);
                }
                for (engine::MeshRenderer* lamp : lamps.green) {
                    light->greenLights.emplace_back(lamp);
                }
                for (Traffic::TrafficLightGroup* group : members) {
                    group->theTrafficLightsOfThisGroup.emplace_back(light);
                }
                parts_.laneLights[l] = light;
            }
        }
    }

    // --- The railway ----------------------------------------------------------------------------------

    void Railway() {
        // Filled before the early return, so the list has an entry for each lane even in a city
        // without a railway.
        parts_.crossingLights.assign(layout_->Lanes().size(), nullptr);
        const CityNetwork::Railway& rail = city_.railway;
        if (rail.points.size() < 2) {
            return;
        }
        GameObject* railway = Group("Railway");
        // The crossing and both tracks are measured on this smoothed line and not on the content's
        // raw points, so they agree with the rails that are drawn.
        const Path line = RoadLayout::Smoothed(rail.points);
        std::vector<Vector3> reversed = line.points;
        std::reverse(reversed.begin(), reversed.end());
        // Each track lies to the right of its own direction, so trains keep right as the cars do.
        // Distances on the second track are counted from the other end of the railway, which is
        // why it projects the crossing for itself further down.
        const Path tracks[2] = {ToPath(Offset(line.points, CityBuilder::kTrackOffset)),
                                ToPath(Offset(reversed, CityBuilder::kTrackOffset))};
        const float crossingAlong = line.Project(rail.crossing);
        const Vector3 crossingAt = line.At(crossingAlong);
        const Vector3 trackWay = line.DirectionAt(crossingAlong);

        // The crossing's zone: both tracks, over the road's width along them.
        GameObject* crossingObject = Group("Level crossing", railway);
        crossingObject->SetLayer(CityLayers::kRailZones);
        crossingObject->GetTransform().SetPosition(crossingAt);
        crossingObject->GetTransform().SetRotation(Quaternion::LookRotation(trackWay));
        float across = 1.0f;
        // The length of the cross product of two unit directions is the sine of the angle between
        // them: 1 where road and track meet squarely, 0.5 at 30 degrees. The floor of 0.2 keeps
        // the division below from growing without limit when they run almost side by side. A road
        // with no usable centre line counts as square.
        if (const RoadLayout::Path& road = layout_->CentreLine(rail.crossingRoad); road.points.size() >= 2) {
            across = std::max(
                0.2f, Vector3::Cross(road.DirectionAt(road.Project(crossingAt)), trackWay).Magnitude());
        }
        // The more slanting the crossing, the longer the stretch of track the road covers. The
        // road is 17 m wide, so a square crossing gets 17 + 4 = 21 m and one at 30 degrees 34 + 4
        // = 38 m; at the floor of 0.2 it would be 89 m, and the cap makes that 60 m.
        const float zoneLength = std::min(60.0f, 2.0f * kRoadHalfWidth / across + 4.0f);
        crossingObject
            ->AddComponent<engine::BoxCollider>(
                Vector3{2.0f * CityBuilder::kTrackOffset + 4.0f, 4.0f, zoneLength}, Vector3{0.0f, 2.0f, 0.0f})
            ->SetTrigger(true);
        auto* handler = crossingObject->AddComponent<Traffic::TrainStopHandler>();
        parts_.crossing = handler;
        parts_.crossingGroup =
            Group("Level crossing lights", railway)->AddComponent<Traffic::TrafficLightGroup>();
        // The crossing's group joins those of the junctions, so Managers hands it to the light
        // handler with them. The stop handler holds the same group.
        allGroups_.push_back(parts_.crossingGroup);
        handler->trainLights = parts_.crossingGroup;

        const Color ballast = Color::White;
        const Color steel{0.62f, 0.62f, 0.65f, 1.0f};
        GameObject* network = Group("Tracks", &network_->GetGameObject());
        for (int t = 0; t < 2; ++t) {
            const Path& track = tracks[t];
            const std::string name = t == 0 ? "Track out" : "Track back";
            GameObject* shown = Group(name, railway);
            palette_.Show(shown, art::RailArt::TrackMesh(track.points), {ballast, steel}, true);
            const std::vector<Traffic::WayPoint*> chain =
                Chain(Group(name, network), name, track, kTrackWayPointSpacing, false, false, true);
            // Only the start of the track is listed, unlike the lists for cars and walkers, which
            // take points all along the way. The rest of the track is reached through the lines
            // from this point.
            network_->TrainWayPointList.emplace_back(chain.front());

            // Measured along this track's own direction, so the zone comes before the crossing for
            // trains on either track. If the crossing is too near the start for the full distance,
            // the zone is placed 5 m in, so it does not fall off the beginning of the track.
            const float approach = std::max(5.0f, track.Project(crossingAt) - CityBuilder::kApproachDistance);
            GameObject* zone = Group(name + " approach", railway);
            zone->SetLayer(CityLayers::kRailZones);
            zone->GetTransform().SetPosition(track.At(approach));
            zone->GetTransform().SetRotation(Quaternion::LookRotation(track.DirectionAt(approach)));
            zone->AddComponent<engine::BoxCollider>(Vector3{3.5f, 4.0f, 4.0f}, Vector3{0.0f, 2.0f, 0.0f})
                ->SetTrigger(true);
            // Both tracks report to the same handler, since one crossing serves the two of them.
            zone->AddComponent<Traffic::TrainApproachTrigger>()->crossing = handler;
        }

        // On the road: a light and a gate before the tracks on every lane that crosses them.
        for (int l : layout_->LanesOf(rail.crossingRoad)) {
            const RoadLayout::Lane& lane = layout_->Lanes()[Index(l)];
            if (lane.crossing < 0.0f) {
                continue;
            }
            // The lane's distances grow in its direction of travel, so subtracting gives a place
            // before the tracks for both directions of the road.
            const float stopLine = lane.crossing - CityBuilder::kCrossingStopLine;
            auto* light = ZoneLight<Traffic::TrainTrafficLight>(
                railway,
                "Crossing light road " + std::to_string(lane.road) + (lane.forward ? " out" : " back"), lane,
                stopLine);
            GameObject* post = Post(&light->GetGameObject(), "Post");
            // Each lamp gets a group to itself, where a junction light sorts its lamps into a red
            // and a green list.
            for (engine::MeshRenderer* lamp : signals_.CrossingLight(post)) {
                Traffic::TrainTrafficLight::TrafficLightGroup lamps;
                lamps.lights.emplace_back(lamp);
                light->lightGroups.push_back(std::move(lamps));
            }
            if (clips_ != nullptr) {
                light->bellSound = clips_->Get("crossing_bell");
            }
            parts_.crossingGroup->theTrafficLightsOfThisGroup.emplace_back(light);
            parts_.crossingLights[Index(l)] = light;

            // The bar swings up from across the lane about the road's way.
            const float gateAt = lane.crossing - CityBuilder::kCrossingGate;
            const Vector3 travel = lane.path.DirectionAt(gateAt);
            GameObject* gateObject =
                Group("Gate road " + std::to_string(lane.road) + (lane.forward ? " out" : " back"), railway);
            // The post stands to the right of the lane, and the gate's z axis follows the road.
            // The bar's turn about z therefore swings it up and down across the lane, not round
            // along the road.
            gateObject->GetTransform().SetPosition(lane.path.At(gateAt) + RightOf(travel) * kPostOffset);
            gateObject->GetTransform().SetRotation(Quaternion::LookRotation(travel));
            GameObject* bar = GameObject::Create("Bar", &gateObject->GetTransform());
            bar->GetTransform().SetLocalPosition({0.0f, 1.0f, 0.0f});
            // From the post back to the middle of the lane is kPostOffset, and half the lane's
            // width is kLaneOffset more. The bar ends half a metre short of the lane's far edge.
            const float reach = kPostOffset + RoadLayout::kLaneOffset - 0.5f;
            signals_.Gate(gateObject, bar, reach);
            auto* gate = gateObject->AddComponent<BaseParkingGate>();
            gate->parkingGate = &bar->GetTransform();
            gate->closedRotation = Vector3::Zero;
            // The bar points to the left, and the sign of the turn that raises its tip depends on
            // how the engine turns about z. Trying 85 degrees on a left-pointing vector and
            // looking at its height settles it: if the tip goes down, -85 is used.
            const float lift =
                (Quaternion::Euler(0.0f, 0.0f, 85.0f) * Vector3::Left).y > 0.0f ? 85.0f : -85.0f;
            gate->openedRotation = {0.0f, 0.0f, lift};
            gate->currentlyOpened = true;
            gate->timeInSecondsToStayOpen = 0.0f;
            handler->allParkingGates.emplace_back(gate);
            parts_.gates.push_back(gate);
        }
    }

    // --- Templates and managers ------------------------------------------------------------------------

    std::vector<engine::Handle<Traffic::TrafficClass>> CarTemplates() {
        // One row for each template. The size serves both the collider and the drawn body, so the
        // two cannot drift apart, and the speed becomes the car's movement speed.
        struct Kind {
            const char* name;
            Color color;
            Vector3 size;
            float speed;
            art::CarBody body;
        };
        const Kind kinds[] = {
            {"Traffic Car red", {0.80f, 0.15f, 0.12f, 1.0f}, {1.8f, 1.45f, 4.2f}, 10.5f,
             art::CarBody::Hatchback},
            {"Traffic Car blue", {0.15f, 0.30f, 0.75f, 1.0f}, {1.85f, 1.5f, 4.6f}, 10.0f,
             art::CarBody::Saloon},
            {"Traffic Car white", {0.92f, 0.92f, 0.90f, 1.0f}, {1.9f, 1.5f, 4.4f}, 9.5f, art::CarBody::Taxi},
            {"Traffic Car green", {0.20f, 0.55f, 0.30f, 1.0f}, {1.75f, 1.4f, 3.9f}, 11.0f,
             art::CarBody::Hatchback},
            {"Traffic Van yellow", {0.95f, 0.78f, 0.15f, 1.0f}, {2.0f, 2.2f, 5.2f}, 8.5f, art::CarBody::Van},
        };
        // Null without an audio library. The cars are then still made, but without an audio
        // source.
        std::shared_ptr<engine::AudioClip> horn = clips_ != nullptr ? clips_->Get("bus_horn") : nullptr;
        std::vector<engine::Handle<Traffic::TrafficClass>> made;
        for (const Kind& kind : kinds) {
            // A template belongs to the world and not to the city's root, so it is not among the
            // objects that Build switches on at the end.
            GameObject* object = engine::World::Current().CreateTemplate(kind.name);
            object->SetLayer(CityLayers::kVehicles);
            object->AddComponent<engine::BoxCollider>(kind.size, Vector3{0.0f, kind.size.y * 0.5f, 0.0f});
            auto* body = object->AddComponent<engine::RigidBody>();
            // Kinematic and without gravity: the car is moved by its own component, and neither
            // falling nor being hit shifts it.
            body->SetKinematic(true);
            body->SetUseGravity(false);
            auto* car = object->AddComponent<Traffic::TrafficCar>();
            car->movementSpeed = kind.speed;
            car->rotationSpeed = 6.0f;
            car->speedIncreasePerSecond = 5.0f;
            // The look-ahead reaches a second of driving; looking twice a second keeps a car from closing
            // that gap unseen.
            car->baseTimetillNextRaycast = 0.5f;
            car->timeTillNextRayCast = 0.5f;
            car->hornSound = horn;
            car->chanceOfHornSound = 0.3f;
            if (horn != nullptr) {
                // Its horn's source comes with the template, so no car makes one in the middle of play.
                auto* source = object->AddComponent<engine::AudioSource>();
                source->SetPlayOnActivation(false);
                source->SetClip(horn);
                car->myAudioSource = source;
            }
            (void)art::BuildCarArt(object, kind.body, kind.size, kind.color, car);
            made.emplace_back(car);
        }
        return made;
    }

    std::vector<engine::Handle<Traffic::TrafficClass>> PedestrianTemplates() {
        std::vector<ContentSet::FigureData> figures;
        for (const ContentSet::FigureData& figure : content_.figures) {
            if (figure.passenger) {
                figures.push_back(figure);
            }
        }
        // Content without a passenger figure still gets one template, so the list of pedestrians
        // is never empty.
        if (figures.empty()) {
            figures.push_back(ContentSet::FigureData{"walker"});
        }
        std::vector<engine::Handle<Traffic::TrafficClass>> made;
        for (std::size_t f = 0; f < figures.size(); ++f) {
            const ContentSet::FigureData& figure = figures[f];
            GameObject* object = engine::World::Current().CreateTemplate("Pedestrian " + figure.id);
            object->AddComponent<engine::Animation>();
            auto* walker = object->AddComponent<Traffic::Pedestrian>();
            using engine::AnimationClip;
            walker->idleAnimations = {AnimationClip::Create("idle", figure.idleSeconds)};
            walker->walkAnimations = {AnimationClip::Create("walk", figure.walkSeconds)};
            // The panic clips are the walk made shorter, so the steps come faster: a walk of 1 s
            // gives 0.7 s for the hurried walk and 0.5 s for the run.
            walker->walkPanicAnimations = {AnimationClip::Create("walk panic", figure.walkSeconds * 0.7f)};
            walker->runPanicAnimations = {AnimationClip::Create("run panic", figure.walkSeconds * 0.5f)};
            // Neighbouring figures differ a little in pace: 1.2, 1.3, 1.4 and 1.5, and the fifth
            // starts at 1.2 again.
            walker->movementSpeed = 1.2f + 0.1f * static_cast<float>(f % 4);
            walker->rotationSpeed = 8.0f;
            (void)art::BuildFigureArt(object, figure.id, true, walker);
            made.emplace_back(walker);
        }
        return made;
    }

    engine::Handle<Traffic::TrafficClass> TrainTemplate() {
        // Shared by the carts and the locomotive, so both get the same layer, which the rail zones
        // react to, and a collider that stands on the object's origin.
        const auto body = [](GameObject* object, const Vector3& size) {
            object->SetLayer(CityLayers::kTrains);
            object->AddComponent<engine::BoxCollider>(size, Vector3{0.0f, size.y * 0.5f, 0.0f});
            auto* rigid = object->AddComponent<engine::RigidBody>();
            rigid->SetKinematic(true);
            rigid->SetUseGravity(false);
        };
        std::vector<engine::Handle<Traffic::TrafficTrainCart>> carts;
        const std::pair<const char*, Color> cartKinds[] = {{"Train Cart red", {0.6f, 0.15f, 0.1f, 1.0f}},
                                                           {"Train Cart grey", {0.5f, 0.52f, 0.55f, 1.0f}}};
        for (const auto& [name, color] : cartKinds) {
            GameObject* object = engine::World::Current().CreateTemplate(name);
            const Vector3 size{2.9f, 3.4f, 12.0f};
            body(object, size);
            // Chosen by whether a cart has been made yet, so the order of cartKinds matters: the
            // first becomes the coach and the second the tanker.
            const art::TrainArt::Kind kind =
                carts.empty() ? art::TrainArt::Kind::Coach : art::TrainArt::Kind::Tanker;
            palette_.Show(object, art::TrainArt::Mesh(kind, {size.x, size.y + 0.3f, size.z}, 0.9f),
                          art::TrainArt::Colors(kind, color), false);
            carts.emplace_back(object->AddComponent<Traffic::TrafficTrainCart>());
        }
        GameObject* object = engine::World::Current().CreateTemplate("Traffic Train");
        const Vector3 size{2.9f, 3.8f, 14.0f};
        body(object, size);
        const auto locomotive = art::TrainArt::Kind::Locomotive;
        palette_.Show(object, art::TrainArt::Mesh(locomotive, {size.x, size.y + 0.3f, size.z}, 0.9f),
                      art::TrainArt::Colors(locomotive, {0.15f, 0.3f, 0.55f, 1.0f}), false);
        auto* train = object->AddComponent<Traffic::TrafficTrain>();
        train->movementSpeed = 12.0f;
        train->rotationSpeed = 8.0f;
        train->delayTimer = 2.0f;
        const CityNetwork::Railway& rail = city_.railway;
        train->minAmountOfCarts = rail.minCarts;
        // The draw leaves its upper end out; the content's maximum is a count a train may have.
        train->maxAmountOfCarts = rail.maxCarts + 1;
        train->typeOfCartsForThisTrain = carts;
        return engine::Handle<Traffic::TrafficClass>(train);
    }

    void Managers() {
        GameObject* lights = Group("Traffic Light Handler");
        auto* handler = lights->AddComponent<Traffic::TrafficLightHandler>();
        handler->timeTillTrafficLightsAreSwitched = 6.0f;
        // Needs the lists from both Lights and Railway, so it has to run after them.
        for (Traffic::TrafficLightGroup* group : allGroups_) {
            handler->allTrafficGroups.emplace_back(group);
        }
        parts_.lights = handler;
        // Null in a city without a railway, where there is no crossing to tell about the lights.
        if (parts_.crossing != nullptr) {
            parts_.crossing->theTrafficLightHandler = handler;
        }

        GameObject* traffic = Group("Traffic");
        auto* manager = traffic->AddComponent<Traffic::TrafficManager>();
        manager->theWayPointManager = network_;
        manager->carTraffic.prefabs = CarTemplates();
        manager->pedestrianTraffic.prefabs = PedestrianTemplates();
        // Both groups start with a count of zero: the templates are ready, but this step asks for
        // no cars or walkers.
        for (Traffic::TrafficManager::TrafficGroup* group :
             {&manager->carTraffic, &manager->pedestrianTraffic}) {
            group->MinAmount = 0;
            group->MaxAmount = 0;
        }
        // The same test as the one that ends Railway early, so a train template exists only where
        // there are tracks for it.
        if (city_.railway.points.size() >= 2) {
            manager->trainTraffic.prefabs = {TrainTemplate()};
        }
        parts_.traffic = manager;

        GameObject* trains = Group("Trains");
        auto* dispatcher = trains->AddComponent<Traffic::TrainDispatcher>();
        dispatcher->theTrafficManager = manager;
        dispatcher->maxTrains = city_.railway.maxTrains;
        dispatcher->baseTimeTillNextTrain = city_.railway.secondsBetweenTrains;
        // The first wait is half the usual one: with 60 s between trains, the first is due after
        // 30 s. LevelTraffic receives the same value below, so this has to be set before it is
        // read there.
        dispatcher->timeTillNextTrain = 0.5f * city_.railway.secondsBetweenTrains;
        parts_.trains = dispatcher;

        // After the manager, so that its restart listener is registered after the manager's.
        auto* level = traffic->AddComponent<LevelTraffic>(&content_);
        level->traffic = manager;
        level->trains = dispatcher;
        level->crossing = parts_.crossing;
        level->firstTrainSeconds = dispatcher->timeTillNextTrain;
        parts_.levelTraffic = level;
    }

    const ContentSet& content_;
    const CityNetwork& city_;
    const engine::AudioLibrary* clips_;
    // Filled step by step and returned as a copy. The objects it points to belong to the world, so
    // they stay when the builder goes.
    CityParts parts_;
    const RoadLayout* layout_ = nullptr;
    GameObject* root_ = nullptr;
    Traffic::WayPointManager* network_ = nullptr;
    // Whether what Show makes now is marked static.
    bool still_ = false;
    std::vector<Traffic::WayPoint*> laneStarts_;
    std::vector<Traffic::WayPoint*> laneEnds_;
    // The groups of all junctions in the order they are made, followed by the level crossing's.
    std::vector<Traffic::TrafficLightGroup*> allGroups_;
    std::map<std::tuple<float, float, float, float>, std::shared_ptr<engine::Material>> materials_;
    art::ArtPalette palette_;
    // Built from palette_, so it must stay declared after it: members are set up in the order of
    // their declaration.
    art::SignalArt signals_{palette_};
};

} // namespace

void CityBuilder::ConfigureLayers() {
    engine::PhysicsWorld& physics = engine::PhysicsWorld::Current();
    // Goes through all 32 layers and sets each pair outright, so the result does not depend on
    // earlier settings. Trains alone meet the rail zones; a car or bus on the crossing does not
    // set them off.
    for (int layer = 0; layer < 32; ++layer) {
        physics.SetLayersCollide(CityLayers::kRailZones, layer, layer == CityLayers::kTrains);
    }
    // A train passing over the crossing would otherwise enter the zones of the road's lights,
    // which are meant for road traffic.
    physics.SetLayersCollide(CityLayers::kRoadZones, CityLayers::kTrains, false);
}

CityParts CityBuilder::Build(const ContentSet& content, const engine::AudioLibrary* clips) {
    // The builder lasts for this one call. Its lookup lists go with it, while the shared materials
    // live on in the renderers that use them.
    return Builder(content, clips).Build();
}

} // namespace kestrova
