/** @file HeldBodyTest.cpp Kinematic bodies that nothing could touch are held out of Bullet's step: rays meet
 * them exactly as inside Bullet, and triggers and dynamic bodies see them in the same steps as before. */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "tests/engine/physics/PhysicsTestKit.h"

namespace {

using engine::GameObject;
using engine::LayerBit;
using engine::Quaternion;
using engine::Vector3;
using physics_test::PhysicsTest;

class HeldBodies : public PhysicsTest {
protected:
    GameObject* Car(const std::string& name, const Vector3& position, float yaw, int layer = 0,
                    const Vector3& centre = {0.0f, 0.75f, 0.0f}, engine::Transform* parent = nullptr) {
        return KinematicCar(name, layer, position, yaw, centre, parent);
    }

    using Answer = physics_test::RayAnswer;
    struct Ray {
        const char* what;
        Vector3 origin;
        Vector3 direction;
        float reach;
        engine::LayerMask mask;
    };
    Answer Cast(const Ray& ray) {
        return Answer::Of(Physics().CastRay(ray.origin, ray.direction, ray.reach, ray.mask));
    }
};

// The same rays against the same bodies, first while they are held, then once a trigger over all of them
// has brought them into Bullet: every answer is the same to the last bit.
TEST_F(HeldBodies, RaysMeetThemExactlyAsInsideBullet) {
    GameObject* pool = GameObject::Create("pool");
    pool->GetTransform().SetPosition({3.0f, 0.0f, -2.0f});
    pool->GetTransform().SetRotation(Quaternion::Euler(0.0f, 17.0f, 0.0f));
    Car("straight", {0.0f, 0.0f, 10.0f}, 0.0f);
    Car("turned", {4.0f, 0.0f, 20.0f}, 33.0f);
    Car("lone", {-6.0f, 0.5f, 15.0f}, 90.0f, 0, Vector3::Zero);
    Car("other layer", {0.0f, 0.0f, 30.0f}, 0.0f, 9);
    Car("under the pool", {-3.0f, 0.0f, 40.0f}, 200.0f, 0, {0.0f, 0.75f, 0.0f}, &pool->GetTransform());
    Car("far away", {900.0f, 0.0f, -700.0f}, 45.0f);
    Steps(3);
    ASSERT_EQ(Physics().HeldBodyCount(), 6) << "nothing could touch them";

    const Ray rays[] = {
        {"along the street, the nearest car",
         {0.0f, 1.0f, 0.0f},
         Vector3::Forward,
         100.0f,
         engine::kAllLayers},
        {"a glancing hit on a turned car",
         {2.0f, 1.0f, 0.0f},
         Vector3{0.1f, 0.0f, 1.0f},
         50.0f,
         engine::kAllLayers},
        {"a car whose box is its body's own shape",
         {-6.0f, 1.0f, 0.0f},
         Vector3::Forward,
         40.0f,
         engine::kAllLayers},
        {"a layer the mask leaves out is passed", {0.0f, 1.0f, 25.0f}, Vector3::Forward, 20.0f, ~LayerBit(9)},
        {"only that layer", {0.0f, 1.0f, 0.0f}, Vector3::Forward, 100.0f, LayerBit(9)},
        {"a car under a turned parent", {-10.0f, 1.0f, 40.3f}, Vector3::Right, 30.0f, engine::kAllLayers},
        {"from inside a car it passes out unhit",
         {0.0f, 1.0f, 10.0f},
         Vector3::Forward,
         5.0f,
         engine::kAllLayers},
        {"too short to reach", {0.0f, 1.0f, 0.0f}, Vector3::Forward, 7.0f, engine::kAllLayers},
        {"down onto a roof", {4.0f, 10.0f, 20.0f}, Vector3::Down, 20.0f, engine::kAllLayers},
        {"a kilometre long, across the city",
         {-500.0f, 1.0f, 20.5f},
         Vector3::Right,
         2000.0f,
         engine::kAllLayers},
        {"without end, to the far car",
         {0.0f, 1.0f, 0.0f},
         Vector3{900.0f, 0.0f, -700.0f},
         engine::Mathf::Infinity,
         engine::kAllLayers},
        {"through an empty street", {50.0f, 1.0f, 0.0f}, Vector3::Forward, 100.0f, engine::kAllLayers},
    };
    std::vector<Answer> held;
    for (const Ray& ray : rays) {
        held.push_back(Cast(ray));
    }
    Zone("everything", {0.0f, 0.0f, 0.0f}, {4000.0f, 100.0f, 4000.0f});
    Steps(1);
    ASSERT_EQ(Physics().HeldBodyCount(), 0) << "a trigger over them all could touch each";
    for (std::size_t i = 0; i < std::size(rays); ++i) {
        const Answer bullet = Cast(rays[i]);
        EXPECT_EQ(held[i].hit, bullet.hit) << rays[i].what;
        EXPECT_EQ(held[i].collider, bullet.collider) << rays[i].what;
        EXPECT_EQ(held[i].distance, bullet.distance) << rays[i].what;
        EXPECT_EQ(held[i].point, bullet.point) << rays[i].what;
        EXPECT_EQ(held[i].normal, bullet.normal) << rays[i].what;
    }
    EXPECT_TRUE(held[0].hit && held[0].collider == "straight");
    EXPECT_FALSE(held[6].hit);
    EXPECT_TRUE(held[10].hit && held[10].collider == "far away");
}

// A held car that its transform moves is met where it stands after the next step, as a car in Bullet is.
TEST_F(HeldBodies, AMovedHeldCarIsMetWhereTheStepPlacedIt) {
    GameObject* car = Car("car", {0.0f, 0.0f, 10.0f}, 0.0f);
    Steps(2);
    ASSERT_EQ(Physics().HeldBodyCount(), 1);
    car->GetTransform().SetPosition({0.0f, 0.0f, 30.0f});
    const auto distance = [&] {
        const auto hit = Physics().CastRay({0.0f, 1.0f, 0.0f}, Vector3::Forward, 100.0f);
        return hit.has_value() ? hit->distance : -1.0f;
    };
    EXPECT_NEAR(distance(), 10.0f - 2.1f, 1e-4f) << "until the step, where the last step placed it";
    Steps(1);
    EXPECT_NEAR(distance(), 30.0f - 2.1f, 1e-4f);
    car->SetActive(false);
    EXPECT_LT(distance(), 0.0f) << "switched off, it is gone at once";
    EXPECT_EQ(Physics().HeldBodyCount(), 0);
}

// One car kept in Bullet by a trigger it carries (on a layer the zones ignore), one held while it is far
// from everything, each driven the same way through a zone of its own: the zones see them come and go in
// the same steps.
TEST_F(HeldBodies, TriggersSeeThemComeAndGoInTheSameStepsAsFromInsideBullet) {
    constexpr int kRiderLayer = 5;
    Physics().SetLayersCollide(kRiderLayer, 0, false);
    struct Case {
        const char* what;
        std::vector<float> xs; // the car's x, relative to its zone, step by step
    };
    const auto drive = [](float from, float to, float perStep) {
        std::vector<float> xs;
        for (float x = from; perStep > 0.0f ? x <= to : x >= to; x += perStep) {
            xs.push_back(x);
        }
        return xs;
    };
    std::vector<Case> cases = {
        {"slowly through", drive(-15.0f, 15.0f, 0.15f)},
        {"fast through", drive(-40.0f, 40.0f, 1.3f)},
        {"back the other way", drive(20.0f, -20.0f, -0.4f)},
        {"placed in, then away", {-40.0f, -40.0f, 0.0f, 0.0f, 0.0f, 40.0f, 40.0f, 40.0f, 0.5f, 0.5f, -30.0f}},
    };
    std::vector<float> stopAndGo = drive(-12.0f, 0.0f, 0.2f);
    stopAndGo.insert(stopAndGo.end(), 40, 0.0f);
    for (const float x : drive(0.0f, 12.0f, 0.2f)) {
        stopAndGo.push_back(x);
    }
    cases.push_back({"stops inside, then drives on", stopAndGo});

    int caseIndex = 0;
    for (const Case& c : cases) {
        const float base = 1000.0f * static_cast<float>(++caseIndex);
        const Vector3 keptZone{base, 0.0f, 0.0f};
        const Vector3 heldZone{base, 0.0f, 500.0f};
        GameObject* zones[] = {Zone("kept zone", keptZone, {6.0f, 3.0f, 3.5f}),
                               Zone("held zone", heldZone, {6.0f, 3.0f, 3.5f})};
        (void)Probe(zones[0]);
        (void)Probe(zones[1]);
        GameObject* kept = Car("kept", keptZone + Vector3{c.xs.front(), 0.0f, 0.0f}, 90.0f);
        GameObject* rider = GameObject::Create("rider", &kept->GetTransform());
        rider->SetLayer(kRiderLayer);
        rider->AddComponent<engine::BoxCollider>(Vector3{0.2f, 0.2f, 0.2f})->SetTrigger(true);
        GameObject* held = Car("held", heldZone + Vector3{c.xs.front(), 0.0f, 0.0f}, 90.0f);
        std::vector<std::string> seen[2];
        bool everHeld = false;
        for (std::size_t step = 0; step < c.xs.size(); ++step) {
            kept->GetTransform().SetPosition(keptZone + Vector3{c.xs[step], 0.0f, 0.0f});
            held->GetTransform().SetPosition(heldZone + Vector3{c.xs[step], 0.0f, 0.0f});
            Steps(1);
            everHeld = everHeld || Physics().HeldBodyCount() > 0;
            for (int z = 0; z < 2; ++z) {
                for (std::string& line : Probe(zones[z]).lines) {
                    seen[z].push_back(std::to_string(step) + " " + line.substr(0, line.find(' ')));
                }
                Probe(zones[z]).lines.clear();
            }
        }
        EXPECT_EQ(seen[0], seen[1]) << c.what;
        EXPECT_FALSE(seen[0].empty()) << c.what << ": the car went through its zone";
        EXPECT_TRUE(everHeld) << c.what << ": the car far from its zone was held";
        for (GameObject* object : {zones[0], zones[1], kept, held}) {
            engine::DestroyImmediate(object);
        }
    }
}

// A dynamic body coming at a held car: the car is back in Bullet before they meet, and both hear of it.
TEST_F(HeldBodies, ADynamicBodyMeetsAHeldCarAsAnyOther) {
    GameObject* car = Car("car", {0.0f, 0.0f, 0.0f}, 0.0f);
    (void)Probe(car);
    Steps(2);
    ASSERT_EQ(Physics().HeldBodyCount(), 1);
    GameObject* ball = Box("ball", {0.0f, 0.75f, -40.0f});
    (void)Probe(ball);
    Body(ball).SetUseGravity(false);
    Body(ball).SetVelocity({0.0f, 0.0f, 15.0f});
    Steps(1);
    EXPECT_EQ(Physics().HeldBodyCount(), 1) << "still far";
    for (int step = 0; step < 150 && Probe(car).lines.empty(); ++step) {
        Steps(1);
    }
    EXPECT_EQ(Probe(car).lines, (std::vector<std::string>{"collision ball"}));
    EXPECT_EQ(Probe(ball).lines, (std::vector<std::string>{"collision car"}));
    EXPECT_EQ(Physics().HeldBodyCount(), 0);
}

// What lies under a ray straight down onto the ground at x, z: the collider's name, or "" for none.
std::string Below(engine::PhysicsWorld& physics, float x, float z) {
    const auto hit = physics.CastRay({x, 20.0f, z}, Vector3::Down, 40.0f);
    return hit.has_value() ? hit->collider->Name() : std::string();
}

// A held car's world pose changes without its own transform being set: an ancestor moves or turns, or the
// car changes parents. After the next step it is met where it stands now, and no longer where it stood.
TEST_F(HeldBodies, ACarMovedByItsAncestorsOrANewParentIsMetWhereItStandsAfterTheStep) {
    struct Case {
        const char* what;
        void (*change)(engine::Transform& group, engine::Transform& pool, engine::Transform& car);
    };
    const Case cases[] = {
        {"the parent moves",
         [](auto&, auto& pool, auto&) {
             pool.SetPosition(pool.Position() + Vector3{30, 0, 0});
         }},
        {"the grandparent turns",
         [](auto& group, auto&, auto&) { group.SetRotation(Quaternion::Euler(0.0f, 90.0f, 0.0f)); }},
        {"the grandparent moves twice",
         [](auto& group, auto&, auto&) {
             group.SetPosition(group.Position() + Vector3{0, 0, 30});
             group.SetPosition(group.Position() + Vector3{0, 0, 30});
         }},
        {"put under another parent, its local pose kept",
         [](auto& group, auto&, auto& car) { car.SetParent(&group, false); }},
        {"taken out to the root, its local pose kept",
         [](auto&, auto&, auto& car) { car.SetParent(nullptr, false); }},
    };
    float base = 0.0f;
    for (const Case& c : cases) {
        base += 1000.0f;
        GameObject* group = GameObject::Create("group");
        group->GetTransform().SetPosition({base, 0.0f, 0.0f});
        GameObject* pool = GameObject::Create("pool", &group->GetTransform());
        pool->GetTransform().SetLocalPosition({0.0f, 0.0f, 40.0f});
        GameObject* car =
            Car("car", {base + 10.0f, 0.0f, 50.0f}, 0.0f, 0, {0.0f, 0.75f, 0.0f}, &pool->GetTransform());
        Steps(2);
        ASSERT_EQ(Physics().HeldBodyCount(), 1) << c.what;
        const Vector3 before = car->GetTransform().Position();
        ASSERT_EQ(Below(Physics(), before.x, before.z), "car") << c.what;
        c.change(group->GetTransform(), pool->GetTransform(), car->GetTransform());
        const Vector3 after = car->GetTransform().Position();
        ASSERT_GT(Vector3::Distance(before, after), 10.0f) << c.what;
        Steps(1);
        EXPECT_EQ(Physics().HeldBodyCount(), 1) << c.what;
        EXPECT_EQ(Below(Physics(), after.x, after.z), "car") << c.what;
        EXPECT_EQ(Below(Physics(), before.x, before.z), "") << c.what;
        engine::DestroyImmediate(car);
        engine::DestroyImmediate(group);
    }
}

// Whatever happens to a held car between two steps, the step after finds it where it is, or not at all.
TEST_F(HeldBodies, ACarChangedBetweenStepsIsMetAsItIsAtTheNextStep) {
    struct Case {
        const char* what;
        // Changes the car standing at 0, 0, 0; says where it should then be met, or null when nowhere.
        std::optional<Vector3> (*change)(GameObject& car);
        int held; // held afterwards, or -1 for either
    };
    const Case cases[] = {
        {"moved and moved back",
         [](GameObject& car) -> std::optional<Vector3> {
             car.GetTransform().SetPosition({40.0f, 0.0f, 0.0f});
             car.GetTransform().SetPosition({0.0f, 0.0f, 0.0f});
             return Vector3::Zero;
         },
         1},
        {"moved and destroyed",
         [](GameObject& car) -> std::optional<Vector3> {
             car.GetTransform().SetPosition({40.0f, 0.0f, 0.0f});
             engine::DestroyImmediate(&car);
             return std::nullopt;
         },
         0},
        {"moved, switched off and on",
         [](GameObject& car) -> std::optional<Vector3> {
             car.GetTransform().SetPosition({40.0f, 0.0f, 0.0f});
             car.SetActive(false);
             car.SetActive(true);
             return Vector3{40.0f, 0.0f, 0.0f};
         },
         -1},
        {"moved while stale, then its matrix read",
         [](GameObject& car) -> std::optional<Vector3> {
             // Stale since the move before the last step: this move leaves its change count as the step
             // saw it, and the read makes it fresh.
             car.GetTransform().SetPosition({40.0f, 0.0f, 0.0f});
             (void)car.GetTransform().LocalToWorld();
             return Vector3{40.0f, 0.0f, 0.0f};
         },
         1},
        {"sent by MoveTo",
         [](GameObject& car) -> std::optional<Vector3> {
             car.GetComponent<engine::RigidBody>()->MoveTo({0.0f, 0.0f, 40.0f}, Quaternion::Identity);
             return Vector3{0.0f, 0.0f, 40.0f};
         },
         0},
    };
    for (const Case& c : cases) {
        GameObject* car = Car("car", Vector3::Zero, 0.0f);
        GameObject* other = Car("other", {0.0f, 0.0f, -300.0f}, 0.0f);
        Steps(2);
        ASSERT_EQ(Physics().HeldBodyCount(), 2) << c.what;
        // A move the last step took while nothing read the transform's matrix, as in a headless run.
        car->GetTransform().SetPosition({0.0f, 0.0f, 0.0f});
        Steps(1);
        ASSERT_EQ(Below(Physics(), 0.0f, 0.0f), "car") << c.what;
        const std::optional<Vector3> where = c.change(*car);
        Steps(1);
        if (c.held >= 0) {
            EXPECT_EQ(Physics().HeldBodyCount(), 1 + c.held) << c.what;
        }
        for (const Vector3& place : {Vector3::Zero, Vector3{40.0f, 0.0f, 0.0f}, Vector3{-40.0f, 0.0f, 0.0f},
                                     Vector3{0.0f, 0.0f, 40.0f}}) {
            EXPECT_EQ(Below(Physics(), place.x, place.z), where.has_value() && *where == place ? "car" : "")
                << c.what << " at " << place.x << ", " << place.z;
        }
        EXPECT_EQ(Below(Physics(), 0.0f, -300.0f), "other") << c.what;
        Steps(1);
        if (where.has_value()) {
            engine::DestroyImmediate(car);
        }
        engine::DestroyImmediate(other);
    }
}

// A trigger carried toward a car that stands still sees it enter in the same step whether the car was held
// or kept in Bullet all along.
TEST_F(HeldBodies, ATriggerCarriedTowardAStandingCarSeesItEnterAsFromInsideBullet) {
    constexpr int kRiderLayer = 5;
    Physics().SetLayersCollide(kRiderLayer, 0, false);
    const auto carrierWithZone = [&](const Vector3& at) {
        GameObject* carrier = Car("carrier", at, 90.0f, kRiderLayer);
        GameObject* zone = GameObject::Create("zone", &carrier->GetTransform());
        zone->AddComponent<engine::BoxCollider>(Vector3{3.0f, 3.0f, 6.0f})->SetTrigger(true);
        (void)Probe(zone);
        return std::pair{carrier, zone};
    };
    const Vector3 heldLane{0.0f, 0.0f, 0.0f};
    const Vector3 keptLane{0.0f, 0.0f, 500.0f};
    Car("standing", heldLane, 0.0f);
    GameObject* kept = Car("standing", keptLane, 0.0f);
    GameObject* rider = GameObject::Create("rider", &kept->GetTransform());
    rider->SetLayer(kRiderLayer);
    rider->AddComponent<engine::BoxCollider>(Vector3{0.2f, 0.2f, 0.2f})->SetTrigger(true);
    auto [heldCarrier, heldZone] = carrierWithZone(heldLane + Vector3{-60.0f, 0.0f, 0.0f});
    auto [keptCarrier, keptZone] = carrierWithZone(keptLane + Vector3{-60.0f, 0.0f, 0.0f});
    Steps(2);
    ASSERT_EQ(Physics().HeldBodyCount(), 1) << "only the standing car far from every trigger";
    std::vector<std::string> seen[2];
    for (int step = 0; step < 100; ++step) {
        const Vector3 offset{-60.0f + 1.3f * static_cast<float>(step), 0.0f, 0.0f};
        heldCarrier->GetTransform().SetPosition(heldLane + offset);
        keptCarrier->GetTransform().SetPosition(keptLane + offset);
        Steps(1);
        GameObject* zones[] = {heldZone, keptZone};
        for (int z = 0; z < 2; ++z) {
            for (const std::string& line : Probe(zones[z]).lines) {
                seen[z].push_back(std::to_string(step) + " " + line);
            }
            Probe(zones[z]).lines.clear();
        }
    }
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(seen[0].size(), 2u) << "the car entered and left";
}

} // namespace
