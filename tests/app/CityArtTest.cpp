/** @file CityArtTest.cpp The city's generated look: the same content gives the same look, the still parts are
 * merged and the moving ones are not, every stop's landmark stands clear of what the city already holds. */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/CityBuilder.h"
#include "app/CityNetwork.h"
#include "app/ContentLoader.h"
#include "app/RoadLayout.h"
#include "app/art/ArtPalette.h"
#include "app/art/CityTextures.h"
#include "app/art/LandmarkArt.h"
#include "app/art/LandmarkPlan.h"
#include "app/art/RoadArt.h"
#include "app/art/StopArt.h"
#include "app/art/StreetFurniture.h"
#include "engine/media/Material.h"
#include "engine/media/Mesh.h"
#include "engine/media/MeshRenderer.h"
#include "engine/media/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "tests/app/ShippedContent.h"
#include "tests/support/EngineTest.h"
#include "traffic/BaseParkingGate.h"
#include "traffic/RoadTrafficLight.h"
#include "traffic/TrainTrafficLight.h"

namespace city_art_test {

using engine::GameObject;
using engine::Vector3;
using kestrova::art::CityTextures;
using kestrova::art::LandmarkArt;
using kestrova::art::LandmarkPlan;

// The content is loaded once, on the first call, and shared by the tests below, so none may change
// it. A failed load is reported with EXPECT because gtest's ASSERT needs a function that returns
// void; the caller still gets whatever the loader holds.
const ContentSet& Shipped() {
    static const ContentSet content = [] {
        ContentLoader loader;
        EXPECT_TRUE(loader.LoadAndValidate(app_testing::ContentDirectory()));
        // The lambda returns by value, so the content outlives the loader, which dies here.
        return loader.Content();
    }();
    return content;
}

// What a renderer shows, reduced to numbers: where it is, its mesh and its colours.
std::uint64_t Fingerprint(const engine::MeshRenderer& renderer) {
    // Each value is folded into the running hash in turn, so the order of the values counts as
    // well as the values themselves. Unsigned overflow wraps, which keeps the result well defined.
    std::uint64_t hash = 1469598103934665603ull;
    const auto mix = [&hash](float value) {
        // The float's raw bits are hashed, with no tolerance: two builds must agree to the last
        // bit, and even 0.0 and -0.0 count as different.
        std::uint32_t bits = 0;
        static_assert(sizeof bits == sizeof value);
        __builtin_memcpy(&bits, &value, sizeof bits);
        hash = (hash ^ bits) * 1099511628211ull;
    };
    const Vector3 at = renderer.GetTransform().Position();
    mix(at.x);
    mix(at.y);
    mix(at.z);
    // A renderer without a mesh is still told apart by its position and colours.
    if (const auto& mesh = renderer.GetMesh()) {
        for (const Vector3& v : mesh->Vertices()) {
            mix(v.x);
            mix(v.y);
            mix(v.z);
        }
        for (const engine::Vector2& uv : mesh->Uvs()) {
            mix(uv.x);
            mix(uv.y);
        }
        for (int sub = 0; sub < mesh->SubMeshCount(); ++sub) {
            // Only the number of indices in each submesh goes in, not the indices, so a change of
            // triangle order alone leaves the fingerprint as it was.
            mix(static_cast<float>(mesh->Triangles(sub).size()));
        }
    }
    for (const auto& material : renderer.SharedMaterials()) {
        // An empty material slot counts as black, so it still adds its four values and keeps the
        // later slots in step.
        const engine::Color c = material != nullptr ? material->MainColor() : engine::Color::Black;
        mix(c.r);
        mix(c.g);
        mix(c.b);
        mix(c.a);
    }
    return hash;
}

// The base for tests that build game objects. Those that only plan from plain data use TEST and
// need no fixture.
class CityArt : public testing_support::EngineTest {
protected:
    // One fingerprint per renderer, in the order the search under the root finds them, so
    // comparing two looks also compares how many renderers there are and their order.
    std::vector<std::uint64_t> LookOf(const kestrova::CityParts& parts) {
        std::vector<engine::MeshRenderer*> renderers;
        parts.root->GetComponentsInChildren(renderers, true);
        std::vector<std::uint64_t> look;
        for (const engine::MeshRenderer* renderer : renderers) {
            look.push_back(Fingerprint(*renderer));
        }
        return look;
    }
};

TEST_F(CityArt, TheSameContentGivesTheSameLookEveryTime) {
    // Paint is called twice instead of taking the Shared set, so that two separate results are
    // compared byte by byte.
    const CityTextures first = CityTextures::Paint();
    const CityTextures second = CityTextures::Paint();
    EXPECT_EQ(first.atlas->Pixels(), second.atlas->Pixels());
    EXPECT_EQ(first.grass->Pixels(), second.grass->Pixels());

    const kestrova::CityParts once = kestrova::CityBuilder::Build(Shipped());
    const std::vector<std::uint64_t> look = LookOf(once);
    // The first city goes before the second is built, so the two never stand in the world
    // together. The look survives this because it holds plain numbers, not pointers into the city.
    engine::DestroyImmediate(once.root);
    const kestrova::CityParts again = kestrova::CityBuilder::Build(Shipped());
    // Without this, two cities with no renderers at all would compare equal and pass.
    EXPECT_GT(look.size(), 100u);
    EXPECT_EQ(LookOf(again), look);
}

TEST_F(CityArt, TheAtlasIsOpaqueSoWhatUsesItIsMerged) {
    // The renderer draws a see-through texture one renderer at a time: a single clear pixel would cost the
    // city its merged draws.
    const CityTextures& textures = CityTextures::Shared();
    for (const auto* texture : {textures.atlas.get(), textures.grass.get()}) {
        SCOPED_TRACE(texture->Name());
        ASSERT_TRUE(texture->HasPixels());
        const std::vector<std::uint8_t>& pixels = texture->Pixels();
        int clear = 0;
        // Pixels are four bytes each with the alpha last, so starting at 3 and stepping by 4 reads
        // the alpha alone.
        for (std::size_t i = 3; i < pixels.size(); i += 4) {
            // The clear pixels are counted and checked once, so a bad texture gives one failure
            // with a total instead of one for each pixel.
            clear += pixels[i] < 255 ? 1 : 0;
        }
        EXPECT_EQ(clear, 0);
    }
}

TEST_F(CityArt, WhatMovesOrSwitchesIsNotMergedAndTheStreetIs) {
    // The moving parts are gathered first, from gates, road lights and crossing lights, then
    // checked in one loop. The static flag stands for merging here: it must be off for these and
    // on for the street groups.
    const kestrova::CityParts parts = kestrova::CityBuilder::Build(Shipped());
    std::vector<engine::MeshRenderer*> moving;
    for (const BaseParkingGate* gate : parts.gates) {
        gate->parkingGate.Get()->GetGameObject().GetComponentsInChildren(moving, true);
    }
    // Checked before the lamps are added, so it proves that the gates themselves supplied
    // renderers.
    ASSERT_FALSE(moving.empty());
    int roadLamps = 0;
    for (const Traffic::RoadTrafficLight* light : parts.laneLights) {
        // The list of lane lights can hold null entries, which are passed over.
        if (light == nullptr) {
            continue;
        }
        ASSERT_EQ(light->redLights.size(), light->greenLights.size());
        for (const auto* lamps : {&light->redLights, &light->greenLights}) {
            for (const auto& lamp : *lamps) {
                ASSERT_NE(lamp.Get(), nullptr);
                moving.push_back(lamp.Get());
                ++roadLamps;
                EXPECT_TRUE(lamp.Get()->SharedMaterial()->HasColor("_EmissionColor")) << "a lit lamp glows";
            }
        }
        EXPECT_GT(light->redLights.front().Get()->GetTransform().Position().y,
                  light->greenLights.front().Get()->GetTransform().Position().y)
            << "red over green";
    }
    // If every entry were null the loop above would check nothing, so at least one lamp must have
    // been seen.
    EXPECT_GT(roadLamps, 0);
    for (const Traffic::TrainTrafficLight* light : parts.crossingLights) {
        if (light != nullptr) {
            for (const auto& group : light->lightGroups) {
                for (const auto& lamp : group.lights) {
                    moving.push_back(lamp.Get());
                }
            }
        }
    }
    for (const engine::MeshRenderer* renderer : moving) {
        EXPECT_FALSE(renderer->GetGameObject().IsStatic()) << renderer->GetGameObject().Name();
    }
    // These names must match the groups the builder puts under the city's root. Renaming one there
    // fails the ASSERT below, before the missing group is used.
    for (const char* still : {"Roads", "Blocks", "Stops", "Landmarks"}) {
        engine::Transform* group = parts.root->GetTransform().Find(still);
        ASSERT_NE(group, nullptr) << still;
        std::vector<engine::MeshRenderer*> renderers;
        group->GetGameObject().GetComponentsInChildren(renderers, true);
        EXPECT_FALSE(renderers.empty()) << still;
        for (const engine::MeshRenderer* renderer : renderers) {
            EXPECT_TRUE(renderer->GetGameObject().IsStatic())
                << still << ": " << renderer->GetGameObject().Name();
        }
    }
}

// --- Landmarks -----------------------------------------------------------------------------------------

TEST(Landmarks, AStopWithoutAKindTakesTheOneItsIdNames) {
    // The rows cover an id whose last word is the kind, one that is the kind as a whole, capitals,
    // related words such as quay for harbour, and an id with words after the kind:
    // park_lane_school is a park.
    const struct {
        const char* id;
        const char* kind;
    } rows[] = {
        {"fish_market", "market"},  {"old_mill", "mill"},
        {"town_hall", "town_hall"}, {"Central_Station", "station"},
        {"north_quay", "harbour"},  {"rose_garden", "park"},
        {"bakery", "shop"},         {"park_lane_school", "park"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(LandmarkArt::DefaultKind(row.id), row.kind) << row.id;
        // Whatever kind an id leads to must itself be one the art accepts.
        EXPECT_TRUE(LandmarkArt::IsKind(row.kind));
    }
    EXPECT_FALSE(LandmarkArt::IsKind("castle"));
    EXPECT_FALSE(LandmarkArt::IsKind(""));
}

TEST(Landmarks, ASignReadsTheStopsIdAsWords) {
    // Underscores at the start, at the end or doubled leave no stray blanks: _odd__id_ reads Odd
    // Id. An empty id gives an empty sign.
    const struct {
        const char* id;
        const char* name;
    } rows[] = {{"fish_market", "Fish Market"}, {"station", "Station"}, {"_odd__id_", "Odd Id"}, {"", ""}};
    for (const auto& row : rows) {
        EXPECT_EQ(kestrova::art::StopArt::DisplayName(row.id), row.name) << row.id;
    }
}

TEST(Landmarks, EveryShippedStopHasOneClearOfTheRoadsTheBlocksTheRailwayAndEachOther) {
    const CityNetwork& city = Shipped().city;
    const kestrova::RoadLayout layout(city);
    const LandmarkPlan plan(city, layout);
    // Reading front() of an empty list would be undefined, but gtest evaluates the streamed
    // message only when the check fails, and then there is a problem to show.
    EXPECT_TRUE(plan.Problems().empty()) << plan.Problems().front();
    ASSERT_EQ(plan.Spots().size(), city.stops.size());
    std::vector<std::vector<Vector3>> placed;
    for (const LandmarkPlan::Spot& spot : plan.Spots()) {
        // A spot refers to its stop by index into the city's list, not by id.
        const CityNetwork::Stop& stop = city.stops[static_cast<std::size_t>(spot.stop)];
        SCOPED_TRACE(stop.id);
        EXPECT_EQ(spot.kind, stop.landmark);
        EXPECT_LT(Vector3::Distance(spot.position, stop.position), 90.0f) << "near its stop";
        // The footprint is the landmark's turned rectangle on the ground, made by the same helper
        // as the block corners below, so the two can be compared directly.
        const std::vector<Vector3> footprint =
            LandmarkPlan::Corners(spot.position, spot.heading, spot.size.width, spot.size.depth);
        for (const CityNetwork::Block& block : city.blocks) {
            EXPECT_FALSE(LandmarkPlan::Overlap(
                footprint, LandmarkPlan::Corners(block.position, block.heading, block.size.x, block.size.z),
                0.0f));
        }
        // Each footprint is held against those placed before it, which tests every pair once and
        // never a footprint against itself.
        for (const std::vector<Vector3>& other : placed) {
            EXPECT_FALSE(LandmarkPlan::Overlap(footprint, other, 0.0f));
        }
        placed.push_back(footprint);
        // Its front faces its road: the road's centre line is ahead of the front, not behind the back.
        const Vector3 front =
            spot.position + engine::Quaternion::Euler(0.0f, spot.heading, 0.0f) * Vector3::Forward;
        // The front point lies one unit ahead of the centre along the heading. Each point is
        // projected onto the centre line of the stop's own road, and the front must be the nearer
        // of the two; a landmark turned round would be further off.
        const kestrova::RoadLayout::Path& road = layout.CentreLine(stop.road);
        EXPECT_LT(Vector3::Distance(front, road.At(road.Project(front))),
                  Vector3::Distance(spot.position, road.At(road.Project(spot.position))));
        // Every road counts here, not just the stop's own, since a landmark near a corner could
        // reach into another street.
        for (int r = 0; r < static_cast<int>(city.roads.size()); ++r) {
            const kestrova::RoadLayout::Path& line = layout.CentreLine(r);
            for (const Vector3& corner : footprint) {
                EXPECT_GT(Vector3::Distance(corner, line.At(line.Project(corner))), 14.5f) << "road " << r;
            }
        }
    }
}

TEST(Landmarks, AStopWithNoRoomLeftHasNoneAndIsToldOf) {
    // A street walled in by blocks on both sides: nothing fits beside it, whatever the size.
    CityNetwork city;
    // One straight road along the x axis, 200 long, with its centre line at z = 0. The stop below
    // lies on the negative z side.
    city.junctions = {{"a", {0.0f, 0.0f, 0.0f}, {}}, {"b", {200.0f, 0.0f, 0.0f}, {}}};
    city.roads = {{0, 1, false, {}}};
    CityNetwork::Stop stop;
    stop.id = "crowded_station";
    stop.road = 0;
    stop.position = {100.0f, 0.0f, -6.0f};
    stop.heading = 90.0f;
    city.stops.push_back(stop);
    for (const float side : {-1.0f, 1.0f}) {
        CityNetwork::Block wall;
        // A wall centred at z = 80 and 120 deep spans 20 to 140, and its 400 of width runs from x
        // = -100 to 300, past both ends of the road. That leaves only 20 between the centre line
        // and the wall on either side.
        wall.position = {100.0f, 0.0f, side * 80.0f};
        wall.size = {400.0f, 10.0f, 120.0f};
        city.blocks.push_back(wall);
    }
    const kestrova::RoadLayout layout(city);
    const LandmarkPlan plan(city, layout);
    EXPECT_TRUE(plan.Spots().empty());
    // ASSERT, because the lines below read the first problem.
    ASSERT_EQ(plan.Problems().size(), 1u);
    EXPECT_NE(plan.Problems().front().find("crowded_station"), std::string::npos);
    EXPECT_NE(plan.Problems().front().find("station"), std::string::npos);

    // With the blocks gone it stands at full size on the stop's side, its front behind the pavement.
    city.blocks.clear();
    // The layout is used again as it stands, since removing blocks does not alter the roads.
    const LandmarkPlan open(city, layout);
    ASSERT_EQ(open.Spots().size(), 1u);
    const LandmarkArt::Size natural = LandmarkArt::NaturalSize("station");
    EXPECT_FLOAT_EQ(open.Spots().front().size.width, natural.width);
    // The stop's side is negative z, so the centre must lie at least half a depth beyond -15.5.
    // With a depth of 20, say, that is -25.5, which puts the front edge at -15.5; the 0.01 allows
    // for rounding.
    EXPECT_LT(open.Spots().front().position.z, -15.5f - natural.depth * 0.5f + 0.01f);
}

TEST(StreetFurniture, ACityOfOneVeryLongRoadGetsABoundedNumberOfLampsAndParks) {
    CityNetwork city;
    // The road is 20000 long, so at most 401 lamps works out at about one for every 50 units. The
    // lower bound makes sure that the limit still leaves the road lit.
    city.junctions = {{"a", {0.0f, 0.0f, 0.0f}, {}}, {"b", {20000.0f, 0.0f, 0.0f}, {}}};
    city.roads = {{0, 1, false, {}}};
    const kestrova::RoadLayout layout(city);
    const LandmarkPlan plan(city, layout);
    const kestrova::art::StreetFurniture furniture(city, layout, plan);
    EXPECT_GT(furniture.Lamps().size(), 100u);
    EXPECT_LE(furniture.Lamps().size(), 401u);
    EXPECT_LE(furniture.Parks().size(), static_cast<std::size_t>(kestrova::art::StreetFurniture::kMaxParks));
    for (const Vector3& lamp : furniture.Lamps()) {
        // The road runs along z = 0, so the size of a lamp's z is its distance from the centre
        // line, whichever side it stands on.
        EXPECT_NEAR(std::fabs(lamp.z), 13.9f, 0.01f) << "at the pavement's outer edge";
    }
}

TEST_F(CityArt, ADeadEndIsPavedAndKerbedRoundItsCircleButOpenWhereItsRoadComesIn) {
    // Two roads round a corner: both far ends are dead ends, their roads coming in from different sides.
    CityNetwork city;
    for (const auto& [id, at] : {std::pair<const char*, Vector3>{"west", {0.0f, 0.0f, 0.0f}},
                                 {"corner", {150.0f, 0.0f, 0.0f}},
                                 {"north", {150.0f, 0.0f, 150.0f}}}) {
        CityNetwork::Junction junction;
        junction.id = id;
        junction.position = at;
        city.junctions.push_back(junction);
    }
    // The roads join west to corner and corner to north. The corner has two roads, so only
    // junctions 0 and 2 are dead ends.
    city.roads.resize(2);
    city.roads[0].from = 0;
    city.roads[0].to = 1;
    city.roads[1].from = 1;
    city.roads[1].to = 2;
    const kestrova::RoadLayout layout(city);
    kestrova::art::ArtPalette palette;
    GameObject* root = GameObject::Create("Roads");
    kestrova::art::RoadArt(city, layout, palette).Roads(root);
    std::vector<engine::MeshRenderer*> renderers;
    root->GetComponentsInChildren(renderers, true);

    // Each dead end is paired with the direction from its centre toward its road: +x from west,
    // and -z from north, whose road comes up from z = 0 to z = 150.
    const std::pair<int, Vector3> deadEnds[] = {{0, {1.0f, 0.0f, 0.0f}}, {2, {0.0f, 0.0f, -1.0f}}};
    for (const auto& [junction, way] : deadEnds) {
        const CityNetwork::Junction& data = city.junctions[static_cast<std::size_t>(junction)];
        const std::string name = "Junction " + data.id;
        SCOPED_TRACE(name);
        const engine::Mesh* mesh = nullptr;
        for (const engine::MeshRenderer* renderer : renderers) {
            // The mesh is found by the name RoadArt gives the junction's object, so that name is
            // part of what this test relies on.
            if (renderer->GetGameObject().Name() == name) {
                mesh = renderer->GetMesh().get();
            }
        }
        ASSERT_NE(mesh, nullptr);
        bool pavedToward[8] = {};
        int kerbs = 0;
        for (const Vector3& v : mesh->Vertices()) {
            const float dx = v.x - data.position.x;
            const float dz = v.z - data.position.z;
            const float radius = std::hypot(dx, dz);
            // Only vertices at ground level in the ring between 16.9 and 23.1 from the centre
            // count as pavement.
            if (v.y < 0.01f && radius > 16.9f && radius < 23.1f) {
                // atan2 gives -pi to pi, shifted and scaled here to 0 to 1. A vertex at dx = 0, dz
                // = 20 has the angle pi/2, so turn is 0.75 and it falls in octant 6.
                const float turn = (std::atan2(dz, dx) + 3.14159265f) / (2.0f * 3.14159265f);
                // A vertex straight toward -x can give a turn of exactly 1, which would be octant
                // 8, past the end of the array; the min keeps it in 7.
                pavedToward[std::min(7, static_cast<int>(turn * 8.0f))] = true;
            }
            // Kerb vertices are picked out by their height alone, so changing the kerb height in
            // the road art means changing 0.11 here too.
            if (std::fabs(v.y - 0.11f) < 1e-4f) {
                ++kerbs;
                // along is the distance toward the road and across the distance to the side of its
                // centre line. For north, a vertex at dx = 2, dz = -20 has along 20 and across 2,
                // so it stands in the road's mouth if the half width is more than 2.
                const float along = dx * way.x + dz * way.z;
                const float across = std::fabs(dx * way.z - dz * way.x);
                EXPECT_FALSE(along > 0.0f && across < kestrova::art::RoadArt::kRoadHalfWidth)
                    << "a kerb across the road at " << dx << ", " << dz;
            }
        }
        for (int octant = 0; octant < 8; ++octant) {
            EXPECT_TRUE(pavedToward[octant]) << "no pavement in the circle's octant " << octant;
        }
        // This counts vertices, not kerb stones. It also keeps the check above from passing just
        // because there is no kerb at all.
        EXPECT_GT(kerbs, 40) << "a kerb round most of the circle";
    }
    // The meshes read above belong to renderers under this root, so it goes only after the last
    // check.
    engine::DestroyImmediate(root);
}

} // namespace city_art_test
