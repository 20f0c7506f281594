/** @file RigidBodyTest.cpp Bodies fall and rest, follow their transforms and leave with their object. */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"
#include "tests/engine/physics/PhysicsTestKit.h"

namespace {

using engine::BoxCollider;
using engine::GameObject;
using engine::RigidBody;
using engine::Vector3;
using physics_test::PhysicsTest;

// Drops, slides, pushes and holds bodies in a simulated world, then compares transforms,
// velocities and the world's object count with expected values. Tests build objects through the
// fixture's helpers, or by hand where the order of adding components matters, and advance time
// with Steps or Seconds before reading results back. Distances worked out in metres rest on a step
// of 0.02 s, which follows from the test where ten steps at 1 m/s cover 0.2 m.
class RigidBodies : public PhysicsTest {
public:
    using PhysicsTest::Body;
    using PhysicsTest::Box;
    using PhysicsTest::Ground;

    // Flat road of two triangles, 60 m square, at y = 0.
    GameObject* MeshGround() {
        auto mesh = std::make_shared<engine::TriangleMesh>();
        mesh->vertices = {
            {-30.0f, 0.0f, -30.0f}, {30.0f, 0.0f, -30.0f}, {30.0f, 0.0f, 30.0f}, {-30.0f, 0.0f, 30.0f}};
        // Both triangles are wound so that the cross product of the edges from their first corner
        // points up: for 0, 2, 1 the edges (60, 0, 60) and (60, 0, 0) give a positive y. Swapping
        // two indices would turn a face downwards.
        mesh->indices = {0, 2, 1, 0, 3, 2};
        GameObject* road = GameObject::Create("road");
        road->AddComponent<engine::MeshCollider>(mesh);
        return road;
    }
};

// Each shape is dropped on both kinds of ground. The expected height is that of the object's
// origin above the lowest point of its collider, so it can be zero or negative.
TEST_F(RigidBodies, FallAndRestAtTheHeightOfTheirShape) {
    struct Row {
        const char* name;
        std::function<void(GameObject&)> build; // adds colliders to an object that already has its body
        float restingY;                         // of the object's origin
    };
    const std::vector<Row> rows = {
        {"unit box",
         [](GameObject& o) {
             o.AddComponent<BoxCollider>(Vector3{1.0f, 1.0f, 1.0f});
         },
         0.5f},
        {"sphere", [](GameObject& o) { o.AddComponent<engine::SphereCollider>(0.5f); }, 0.5f},
        {"upright capsule 2 m, held upright",
         [](GameObject& o) {
             // The height of 2 m includes the round ends, so the origin rests at 1.0. If the
             // radius came on top, it would rest at 1.4.
             o.AddComponent<engine::CapsuleCollider>(0.4f, 2.0f, engine::CapsuleAxis::Y);
             // A capsule standing on its round end could tip over and settle at its radius of 0.4,
             // so its rotation is frozen.
             o.GetComponent<RigidBody>()->SetConstraints(engine::BodyConstraints::FreezeRotation);
         },
         1.0f},
        {"capsule lying along z",
         [](GameObject& o) { o.AddComponent<engine::CapsuleCollider>(0.4f, 2.0f, engine::CapsuleAxis::Z); },
         0.4f},
        {"capsule lying along x",
         [](GameObject& o) { o.AddComponent<engine::CapsuleCollider>(0.3f, 3.0f, engine::CapsuleAxis::X); },
         0.3f},
        {"box raised by its centre",
         [](GameObject& o) {
             // The centre is 1 m above the origin and the box reaches 0.5 m below its centre. The
             // underside is therefore at origin + 0.5, and the origin comes to rest at -0.5, below
             // the ground surface.
             o.AddComponent<BoxCollider>(Vector3{1.0f, 1.0f, 1.0f}, Vector3{0.0f, 1.0f, 0.0f});
         },
         -0.5f},
        {"box on a child object",
         [](GameObject& o) {
             GameObject* child = GameObject::Create("part", &o.GetTransform());
             // The offset of 0.25 less half the box height, also 0.25, puts the underside level
             // with the parent's origin, hence a resting height of 0. The row passes only if the
             // parent's body carries a collider found on a child.
             child->GetTransform().SetLocalPosition({0.0f, 0.25f, 0.0f});
             child->AddComponent<BoxCollider>(Vector3{2.0f, 0.5f, 1.0f});
         },
         0.0f},
        {"box on a scaled object",
         [](GameObject& o) {
             // Scale applies to the collider too: half of 1 m times 2 gives a resting height of
             // 1.0.
             o.GetTransform().SetLocalScale({2.0f, 2.0f, 2.0f});
             o.AddComponent<BoxCollider>(Vector3{1.0f, 1.0f, 1.0f});
         },
         1.0f},
    };
    for (bool meshGround : {false, true}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + (meshGround ? " on the mesh road" : " on the ground box"));
            GameObject* ground = meshGround ? MeshGround() : Ground();
            GameObject* object = GameObject::Create(row.name);
            object->GetTransform().SetPosition({0.0f, 3.0f, 0.0f});
            object->AddComponent<RigidBody>()->SetMass(2.0f);
            row.build(*object);
            Seconds(3.0f);
            EXPECT_NEAR(object->GetTransform().Position().y, row.restingY, 0.03f);
            EXPECT_NEAR(object->GetTransform().Position().x, 0.0f, 0.01f);
            EXPECT_LT(Body(object).Velocity().Magnitude(), 0.05f);
            // Both objects go before the next row, or later shapes would land on leftovers at the
            // same spot. The zero count after the loops confirms that the physics objects went
            // with them.
            engine::DestroyImmediate(object);
            engine::DestroyImmediate(ground);
        }
    }
    EXPECT_EQ(Physics().ObjectCount(), 0);
}

TEST_F(RigidBodies, ABoxSlidingOverARoadMeshKeepsToItsLineAcrossTheSeams) {
    // A 40 m square of 1 m cells, two triangles each: a slide crosses a seam every few centimetres.
    auto mesh = std::make_shared<engine::TriangleMesh>();
    constexpr int cells = 40;
    // A side has one more vertex than it has cells, so the grid is 41 by 41 and runs from -20 to
    // 20 in x and z.
    for (int z = 0; z <= cells; ++z) {
        for (int x = 0; x <= cells; ++x) {
            mesh->vertices.push_back(
                {static_cast<float>(x - cells / 2), 0.0f, static_cast<float>(z - cells / 2)});
        }
    }
    for (std::uint32_t z = 0; z < cells; ++z) {
        for (std::uint32_t x = 0; x < cells; ++x) {
            // Vertices are stored in rows along x, so c is the corner one row further in z than a.
            // For x = 2 and z = 1, a is 43 and c is 84. Both triangles of the cell face up.
            const std::uint32_t a = z * (cells + 1) + x;
            const std::uint32_t c = a + cells + 1;
            mesh->indices.insert(mesh->indices.end(), {a, c, a + 1, a + 1, c, c + 1});
        }
    }
    GameObject::Create("road")->AddComponent<engine::MeshCollider>(mesh);
    GameObject* crate = Box("crate", {-15.0f, 0.5f, -15.0f}, {1.0f, 1.0f, 1.0f}, 50.0f);
    // The crate settles first, so that its contact with the road is not counted as a bump.
    Seconds(0.5f);
    // Unit length makes the speed exactly 7 m/s and lets the cross product below read directly as
    // metres per second. In 150 steps, or 3 s, the crate covers at most about 21 m, which takes it
    // to roughly x = 2.5 and z = -3.4, still well inside the road.
    const Vector3 heading = Vector3{3.0f, 0.0f, 2.0f}.Normalized();
    Body(crate).SetVelocity(heading * 7.0f);
    float bump = 0.0f;
    float drift = 0.0f;
    for (int step = 0; step < 150; ++step) {
        Steps(1);
        const Vector3 v = Body(crate).Velocity();
        bump = std::fmax(bump, std::fabs(v.y));
        // The y part of the cross product is zero while the velocity is parallel to the heading
        // and grows with the part at right angles to it. The largest value over the slide is kept,
        // so a short kick at one seam is not hidden by a good final state.
        drift = std::fmax(drift, std::fabs(Vector3::Cross(heading, v).y)); // sideways, along the road
    }
    EXPECT_LT(bump, 0.3f);
    EXPECT_LT(drift, 0.1f);
    EXPECT_NEAR(crate->GetTransform().Position().y, 0.5f, 0.03f);
}

TEST_F(RigidBodies, ABodyAddedAfterItsColliderTakesItOver) {
    Ground();
    GameObject* box = GameObject::Create("box");
    box->GetTransform().SetPosition({0.0f, 2.0f, 0.0f});
    box->AddComponent<BoxCollider>();
    Steps(5);
    EXPECT_FLOAT_EQ(box->GetTransform().Position().y, 2.0f) << "a lone collider is static";
    // Taken while the collider is still static, so a second physics object created for the body
    // would show up as one more.
    const int objects = Physics().ObjectCount();
    box->AddComponent<RigidBody>();
    EXPECT_EQ(Physics().ObjectCount(), objects) << "the collider's static object became the body";
    Seconds(2.0f);
    EXPECT_NEAR(box->GetTransform().Position().y, 0.5f, 0.03f);
}

TEST_F(RigidBodies, ABodyAddedBelowAnotherTakesTheCollidersUnderIt) {
    // A kinematic crane holding a crate: the crate's collider is a part of the crane until the crate gets
    // a body of its own, and then it falls while the crane stays.
    Ground();
    GameObject* crane = Box("crane", {0.0f, 5.0f, 0.0f});
    Body(crane).SetKinematic(true);
    GameObject* crate = GameObject::Create("crate", &crane->GetTransform());
    crate->GetTransform().SetLocalPosition({3.0f, 0.0f, 0.0f});
    crate->AddComponent<BoxCollider>();
    Seconds(0.5f);
    // A collider without a body on its own object belongs to the one on its parent. The test stops
    // here if that fails, since the handover below would prove nothing.
    ASSERT_EQ(crate->GetComponent<BoxCollider>()->AttachedBody(), &Body(crane));
    EXPECT_FLOAT_EQ(crate->GetTransform().Position().y, 5.0f);
    crate->AddComponent<RigidBody>();
    EXPECT_EQ(crate->GetComponent<BoxCollider>()->AttachedBody(), crate->GetComponent<RigidBody>());
    Seconds(2.0f);
    EXPECT_NEAR(crate->GetTransform().Position().y, 0.5f, 0.03f);
    EXPECT_FLOAT_EQ(crane->GetTransform().Position().y, 5.0f);
    // The crane's own shape no longer reaches out to where the crate hung: a ball dropped there lands on
    // the crate on the ground.
    GameObject* ball = Box("ball", {3.0f, 8.0f, 0.0f}, {0.5f, 0.5f, 0.5f});
    Seconds(2.0f);
    EXPECT_LT(ball->GetTransform().Position().y, 2.0f);
}

TEST_F(RigidBodies, DeactivatedBodyLeavesTheWorldAndComesBackWhereItWas) {
    Ground();
    GameObject* box = Box("box", {0.0f, 10.0f, 0.0f});
    Seconds(0.5f);
    const float y = box->GetTransform().Position().y;
    // Makes sure the box has really fallen, so that coming back at y differs from coming back at
    // its starting height of 10.
    ASSERT_LT(y, 9.0f);
    const int objects = Physics().ObjectCount();
    box->SetActive(false);
    EXPECT_EQ(Physics().ObjectCount(), objects - 1);
    Seconds(1.0f);
    EXPECT_FLOAT_EQ(box->GetTransform().Position().y, y);
    box->SetActive(true);
    Seconds(3.0f);
    EXPECT_NEAR(box->GetTransform().Position().y, 0.5f, 0.03f);
    // The count ends where deactivation had left it: one object less, with nothing left over from
    // the switch off and on.
    engine::DestroyImmediate(box);
    EXPECT_EQ(Physics().ObjectCount(), objects - 1);
}

TEST_F(RigidBodies, MovingTheTransformPlacesADynamicBodyAndKeepsItsVelocity) {
    GameObject* box = Box("box", {0.0f, 0.0f, 0.0f});
    Body(box).SetUseGravity(false);
    Body(box).SetVelocity({1.0f, 0.0f, 0.0f});
    Steps(10);
    // This also sets x back to 0, so the final 0.2 comes from the ten later steps alone: 10 * 0.02
    // s * 1 m/s. A velocity lost in the move would leave x at 0.
    box->GetTransform().SetPosition({0.0f, 50.0f, 0.0f});
    Steps(10);
    EXPECT_NEAR(box->GetTransform().Position().x, 0.2f, 1e-3f);
    EXPECT_NEAR(box->GetTransform().Position().y, 50.0f, 1e-4f);
    EXPECT_NEAR(Body(box).Velocity().x, 1.0f, 1e-4f);
}

TEST_F(RigidBodies, KinematicBodyIsDrivenToPosesAndPushesWhatIsInItsWay) {
    Ground();
    GameObject* pusher = Box("pusher", {-3.0f, 0.5f, 0.0f}, {1.0f, 1.0f, 2.0f});
    Body(pusher).SetKinematic(true);
    GameObject* crate = Box("crate", {0.0f, 0.5f, 0.0f});
    Steps(5);
    const float speed = 2.0f; // metres per second along x
    float x = -3.0f;
    for (int step = 0; step < 100; ++step) {
        // Each step moves the target by 2.0 * 0.02 = 0.04 m, so after 100 steps the pusher has
        // gone from -3 to 1.
        x += speed * kStep;
        Body(pusher).MoveTo({x, 0.5f, 0.0f}, engine::Quaternion::Identity);
        Steps(1);
        ASSERT_NEAR(pusher->GetTransform().Position().x, x, 1e-5f) << "the transform follows after the step";
    }
    // Velocity was never set here: it follows from the distance between poses, 0.04 m in 0.02 s.
    EXPECT_NEAR(Body(pusher).Velocity().x, speed, 1e-3f);
    EXPECT_NEAR(pusher->GetTransform().Position().y, 0.5f, 1e-5f) << "no gravity on a kinematic body";
    // Two unit boxes in contact have centres 1 m apart, and 0.9 leaves some slack. The crate must
    // end beyond about 1.9, having started at 0.
    EXPECT_GT(crate->GetTransform().Position().x, x + 0.9f) << "the crate was pushed ahead of it";
}

TEST_F(RigidBodies, SwitchingToKinematicStopsAndHoldsTheBody) {
    GameObject* box = Box("box", {0.0f, 10.0f, 0.0f});
    Seconds(0.5f);
    Body(box).SetKinematic(true);
    // The height is read after the switch and before any further step, so even one more step of
    // falling would show.
    const float y = box->GetTransform().Position().y;
    Seconds(1.0f);
    EXPECT_FLOAT_EQ(box->GetTransform().Position().y, y);
    EXPECT_EQ(Body(box).Velocity(), Vector3::Zero);
    // The body starts again from rest, and half a second of free fall is more than the 0.5 m asked
    // for.
    Body(box).SetKinematic(false);
    Seconds(0.5f);
    EXPECT_LT(box->GetTransform().Position().y, y - 0.5f);
}

TEST_F(RigidBodies, ConstraintsAndGravityHoldTheirAxes) {
    GameObject* frozen = Box("frozen", {0.0f, 0.0f, 0.0f});
    // Gravity stays on for this body, so its steady height comes from the frozen axis. The
    // velocity along x is not frozen and must still carry it 1 m in one second.
    Body(frozen).SetConstraints(engine::BodyConstraints::FreezeRotation |
                                engine::BodyConstraints::FreezePositionY);
    Body(frozen).SetVelocity({1.0f, 0.0f, 0.0f});
    Body(frozen).SetAngularVelocity({0.0f, 3.0f, 0.0f});
    GameObject* floating = Box("floating", {10.0f, 0.0f, 0.0f});
    Body(floating).SetUseGravity(false);
    Seconds(1.0f);
    EXPECT_NEAR(frozen->GetTransform().Position().x, 1.0f, 1e-3f);
    EXPECT_NEAR(frozen->GetTransform().Position().y, 0.0f, 1e-5f);
    EXPECT_TRUE(
        engine::Quaternion::Approximately(frozen->GetTransform().Rotation(), engine::Quaternion::Identity));
    EXPECT_EQ(floating->GetTransform().Position(), (Vector3{10.0f, 0.0f, 0.0f}));
}

TEST_F(RigidBodies, RefusesAMassOfZero) {
    RigidBody& body = Body(Box("box", {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, 3.0f));
    // The setter refuses the value instead of clamping it: the earlier mass of 3 stays and one
    // warning is logged.
    body.SetMass(0.0f);
    EXPECT_FLOAT_EQ(body.Mass(), 3.0f);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "mass must be above zero"), 1);
}

TEST_F(RigidBodies, ACopiedBodyTakesTheConfigurationNotTheMotion) {
    GameObject* original = engine::World::Current().CreateTemplate("crate");
    original->AddComponent<BoxCollider>();
    RigidBody* body = original->AddComponent<RigidBody>();
    body->SetMass(40.0f);
    // An unusual centre of mass, so that a copy which worked out its own from the collider would
    // not match.
    body->SetCenterOfMass({0.0f, -0.2f, 0.0f});
    GameObject& copy = physics_test::Need(
        engine::Instantiate(*original, Vector3{0.0f, 5.0f, 0.0f}, engine::Quaternion::Identity));
    const RigidBody* copied = copy.GetComponent<RigidBody>();
    ASSERT_NE(copied, nullptr);
    EXPECT_FLOAT_EQ(copied->Mass(), 40.0f);
    EXPECT_EQ(copied->CenterOfMass(), (Vector3{0.0f, -0.2f, 0.0f}));
    // The copy must fall from 5 to below 4 while the template, which has the same components,
    // stays at 0.
    Seconds(0.5f);
    EXPECT_LT(copy.GetTransform().Position().y, 4.0f);
    EXPECT_FLOAT_EQ(original->GetTransform().Position().y, 0.0f) << "the template never simulates";
}

} // namespace
