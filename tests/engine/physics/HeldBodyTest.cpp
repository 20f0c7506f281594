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
    // A kinematic body with one box, as a traffic car is made: the box raised by its centre.
    GameObject* Car(const std::string& name, const Vector3& position, float yaw, int layer = 0,
                    const Vector3& centre = {0.0f, 0.75f, 0.0f}, engine::Transform* parent = nullptr) {
        GameObject* object = GameObject::Create(name, parent);
        object->SetLayer(layer);
        object->GetTransform().SetPosition(position);
        object->GetTransform().SetRotation(Quaternion::Euler(0.0f, yaw, 0.0f));
        object->AddComponent<engine::BoxCollider>(Vector3{1.8f, 1.5f, 4.2f}, centre);
        auto* body = object->AddComponent<engine::RigidBody>();
        body->SetKinematic(true);
        body->SetUseGravity(false);
        return object;
    }

    struct Answer {
        bool hit = false;
        std::string collider;
        float distance = 0.0f;
        Vector3 point;
        Vector3 normal;
    };
    struct Ray {
        const char* what;
        Vector3 origin;
        Vector3 direction;
        float reach;
        engine::LayerMask mask;
    };
    Answer Cast(const Ray& ray) {
        Answer answer;
        if (const std::optional<engine::RayHit> hit =
                Physics().CastRay(ray.origin, ray.direction, ray.reach, ray.mask)) {
            answer = {true, hit->collider->Name(), hit->distance, hit->point, hit->normal};
        }
        return answer;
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

} // namespace
