/** @file RayCastTest.cpp Ray casts against layer masks, and the layer matrix that decides which layers touch.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/physics/RayHit.h"
#include "tests/engine/physics/PhysicsTestKit.h"

namespace {

using engine::GameObject;
using engine::LayerBit;
using engine::TriggerHits;
using engine::Vector3;
using physics_test::PhysicsTest;

// Casts rays at boxes placed so that each distance can be worked out by hand, and drops boxes to
// see which layers touch. Tests build the scene, run at least one step or some seconds, and then
// ask the physics world or read positions. Wall gives a static box without a body, while Zone, Box
// and Ground come from the shared fixture.
class RayCasts : public PhysicsTest {
public:
    using PhysicsTest::Physics;
    using PhysicsTest::Steps;

    GameObject* Wall(const std::string& name, float z, int layer) {
        GameObject* wall = GameObject::Create(name);
        wall->SetLayer(layer);
        wall->GetTransform().SetPosition({0.0f, 0.0f, z});
        // The wall is 1 thick, so a ray coming along +z meets it at z - 0.5: a wall at 5 is hit at
        // 4.5.
        wall->AddComponent<engine::BoxCollider>(Vector3{4.0f, 4.0f, 1.0f});
        return wall;
    }
};

TEST_F(RayCasts, TheClosestColliderOnAMaskedLayerIsHit) {
    // Along +z from the origin: a trigger on layer 9 at 3, walls on layers 3, 9 and 14 at 5, 10 and 15.
    GameObject* trigger = Zone("light zone", {0.0f, 0.0f, 3.0f}, {4.0f, 4.0f, 1.0f});
    // The same layer as "car", so a mask that lets one through lets both through, and only the
    // trigger setting decides between them.
    trigger->SetLayer(9);
    Wall("house", 5.0f, 3);
    Wall("car", 10.0f, 9);
    Wall("barrier", 15.0f, 14);
    // Runs a step between building the scene and casting, so the rays meet colliders the physics
    // step has already seen.
    Steps(1);

    struct Row {
        const char* name;
        // Need not have unit length: "layer 14 only" passes a z of 2 and still expects 14.5, not
        // 7.25. A zero vector expects no hit.
        Vector3 direction;
        float maxDistance;
        engine::LayerMask mask;
        TriggerHits triggers;
        const char* expected; // nullptr: no hit
        float distance;
    };
    const float unlimited = std::numeric_limits<float>::infinity();
    // 0x4200 is 0x200 + 0x4000, bits 9 and 14, so "house" on layer 3 is passed over and "car" at
    // 10 - 0.5 = 9.5 is the nearest left. With triggers included, the zone at 3 - 0.5 = 2.5 comes
    // before it.
    const std::vector<Row> rows = {
        {"every layer", {0.0f, 0.0f, 1.0f}, 100.0f, engine::kAllLayers, TriggerHits::Ignore, "house", 4.5f},
        {"the traffic look-ahead mask",
         {0.0f, 0.0f, 1.0f},
         100.0f,
         0x4200u,
         TriggerHits::Ignore,
         "car",
         9.5f},
        {"layer 14 only", {0.0f, 0.0f, 2.0f}, unlimited, LayerBit(14), TriggerHits::Ignore, "barrier", 14.5f},
        {"triggers asked for", {0.0f, 0.0f, 1.0f}, 100.0f, 0x4200u, TriggerHits::Include, "light zone", 2.5f},
        {"too short", {0.0f, 0.0f, 1.0f}, 4.0f, engine::kAllLayers, TriggerHits::Ignore, nullptr, 0.0f},
        {"a layer nothing is on",
         {0.0f, 0.0f, 1.0f},
         100.0f,
         LayerBit(5),
         TriggerHits::Include,
         nullptr,
         0.0f},
        {"pointing away",
         {0.0f, 0.0f, -1.0f},
         100.0f,
         engine::kAllLayers,
         TriggerHits::Include,
         nullptr,
         0.0f},
        {"no direction", Vector3::Zero, 100.0f, engine::kAllLayers, TriggerHits::Include, nullptr, 0.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<engine::RayHit> hit =
            Physics().CastRay(Vector3::Zero, row.direction, row.maxDistance, row.mask, row.triggers);
        if (row.expected == nullptr) {
            EXPECT_FALSE(hit.has_value());
            continue;
        }
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->collider->Name(), row.expected);
        EXPECT_NEAR(hit->distance, row.distance, 1e-3f);
        // The rays that hit start at the origin and run along +z, so the point's z equals the
        // distance. The normal faces back towards the start.
        EXPECT_NEAR(hit->point.z, row.distance, 1e-3f);
        EXPECT_NEAR(hit->normal.z, -1.0f, 1e-4f);
        EXPECT_EQ(hit->Body(), nullptr);
    }
}

TEST_F(RayCasts, BoxesAreMetExactlyHoweverLargeOrTurned) {
    // A level's ground: 4 km square. Bullet's own convex cast misses parts of it and is centimetres off.
    GameObject* ground = GameObject::Create("ground");
    ground->GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
    ground->AddComponent<engine::BoxCollider>(Vector3{4000.0f, 1.0f, 4000.0f});
    // A wall turned 30 degrees about the vertical, standing at x = 10.
    GameObject* wall = Wall("turned wall", 0.0f, 0);
    wall->GetTransform().SetPositionAndRotation({10.0f, 0.0f, 0.0f},
                                                engine::Quaternion::Euler(0.0f, 30.0f, 0.0f));
    Steps(1);
    // About a hundred rays go down along a diagonal, nearly from corner to corner. Each starts
    // 0.75 above the top face with a reach of 0.8, so a surface off by more than 0.05 downwards
    // would be missed altogether.
    for (float along = -1990.0f; along < 1990.0f; along += 39.7f) {
        const auto hit = Physics().CastRay({along, 0.75f, -along}, {0.0f, -1.0f, 0.0f}, 0.8f);
        ASSERT_TRUE(hit.has_value()) << "at " << along;
        EXPECT_NEAR(hit->distance, 0.75f, 1e-4f) << "at " << along;
        EXPECT_NEAR(hit->normal.y, 1.0f, 1e-5f);
    }
    // Along world x the ray meets the wall's broad face (its local -z side), 9 m out.
    const auto side = Physics().CastRay({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 50.0f);
    ASSERT_TRUE(side.has_value());
    EXPECT_EQ(side->collider->Name(), "turned wall");
    // The face lies half the thickness, 0.5, from the centre. The ray meets it at a slant, so
    // along x that becomes 0.5 / sin 30° = 1, and 10 - 1 = 9.
    EXPECT_NEAR(side->distance, 9.0f, 1e-4f);
    const Vector3 faceNormal = engine::Quaternion::Euler(0.0f, 30.0f, 0.0f) * Vector3{0.0f, 0.0f, -1.0f};
    EXPECT_TRUE(Vector3::Approximately(side->normal, faceNormal, 1e-5f));
    // From inside a box a ray leaves it unhit and meets what lies beyond.
    const auto fromInside = Physics().CastRay({0.0f, -0.5f, 0.0f}, {1.0f, 0.0f, 0.0f}, 50.0f);
    ASSERT_TRUE(fromInside.has_value());
    EXPECT_EQ(fromInside->collider->Name(), "turned wall");
}

TEST_F(RayCasts, APartOfABodyIsHitAsItself) {
    GameObject* bus = GameObject::Create("bus");
    bus->GetTransform().SetPosition({0.0f, 0.0f, 20.0f});
    engine::RigidBody* body = bus->AddComponent<engine::RigidBody>();
    body->SetKinematic(true);
    for (const auto& [name, z] : {std::pair{"front", 2.0f}, std::pair{"rear", -2.0f}}) {
        GameObject* part = GameObject::Create(name, &bus->GetTransform());
        // Local to the bus at z = 20, so the parts are centred at 22 and 18 and span 21 to 23 and
        // 17 to 19.
        part->GetTransform().SetLocalPosition({0.0f, 0.0f, z});
        part->AddComponent<engine::BoxCollider>(Vector3{2.0f, 2.0f, 2.0f});
    }
    Steps(1);
    auto fromBehind = Physics().CastRay(Vector3::Zero, {0.0f, 0.0f, 1.0f}, 100.0f);
    auto fromAhead = Physics().CastRay({0.0f, 0.0f, 40.0f}, {0.0f, 0.0f, -1.0f}, 100.0f);
    ASSERT_TRUE(fromBehind && fromAhead);
    EXPECT_EQ(fromBehind->collider->Name(), "rear");
    // The rear part's near face is at 18 - 1 = 17. The ray from z = 40 comes the other way and
    // meets the front part first, at 23.
    EXPECT_NEAR(fromBehind->distance, 17.0f, 1e-3f);
    EXPECT_EQ(fromAhead->collider->Name(), "front");
    // The collider is on a child without a body of its own, yet the hit gives the body of the bus
    // above it.
    EXPECT_EQ(fromAhead->Body(), body);
}

TEST_F(RayCasts, LayersThatDoNotCollidePassThroughEachOther) {
    EXPECT_TRUE(Physics().LayersCollide(8, 0));
    Physics().SetLayersCollide(8, 0, false);
    // Asked with the layers swapped: a pair has one setting, whichever layer is named first. In
    // the mask of layer 8, only bit 0 is gone.
    EXPECT_FALSE(Physics().LayersCollide(0, 8));
    EXPECT_EQ(Physics().CollisionMask(8), engine::kAllLayers & ~LayerBit(0));
    Ground();
    GameObject* ghost = Box("ghost", {0.0f, 2.0f, 0.0f});
    // Set after the collider and body were added, so a later layer change has to reach the physics
    // world too. The ground and the crate keep the layer they were created with.
    ghost->SetLayer(8);
    GameObject* crate = Box("crate", {3.0f, 2.0f, 0.0f});
    Seconds(1.5f);
    EXPECT_LT(ghost->GetTransform().Position().y, -5.0f);
    // Half the crate's height above the ground's top face at 0, with a small allowance for how
    // contacts settle. The ghost needs to fall 7 m to pass its own check.
    EXPECT_NEAR(crate->GetTransform().Position().y, 0.5f, 0.03f);

    // Moving the crate to the ghost's layer at run time lets it fall too: the pair is dropped.
    crate->SetLayer(8);
    Seconds(1.0f);
    EXPECT_LT(crate->GetTransform().Position().y, -1.0f);
}

TEST_F(RayCasts, AChangedMatrixAlsoEndsTouchesAlreadyMade) {
    Ground();
    GameObject* crate = Box("crate", {0.0f, 0.5f, 0.0f});
    crate->SetLayer(4);
    // Lets the crate rest on the ground first, so the change has to undo a contact already made
    // and not just prevent a new one.
    Seconds(1.0f);
    ASSERT_NEAR(crate->GetTransform().Position().y, 0.5f, 0.03f);
    // Neither object is touched here, only the matrix, so the world itself must drop the contact
    // and let a resting crate move again.
    Physics().SetLayersCollide(4, 0, false);
    Seconds(1.0f);
    EXPECT_LT(crate->GetTransform().Position().y, -1.0f);
}

} // namespace
