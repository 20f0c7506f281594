/** @file RayShortcutTest.cpp Rays after a few layers take short ways past the rest of the world: they answer
 * exactly as a walk through everything does. */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/GameObject.h"
#include "tests/engine/physics/PhysicsTestKit.h"

namespace {

using engine::GameObject;
using engine::LayerBit;
using engine::LayerMask;
using engine::Quaternion;
using engine::Vector3;
using physics_test::PhysicsTest;

constexpr int kCity = 0;
constexpr int kCars = 9;
constexpr int kBus = 14;
constexpr int kZones = 11;

class RayShortcuts : public PhysicsTest {
protected:
    GameObject* Placed(const std::string& name, int layer, const Vector3& position, float yaw) {
        GameObject* object = GameObject::Create(name);
        object->SetLayer(layer);
        object->GetTransform().SetPosition(position);
        object->GetTransform().SetRotation(Quaternion::Euler(0.0f, yaw, 0.0f));
        return object;
    }
    GameObject* Car(const std::string& name, int layer, const Vector3& position, float yaw) {
        return KinematicCar(name, layer, position, yaw);
    }

    using Answer = physics_test::RayAnswer;
    Answer Cast(const Vector3& origin, const Vector3& direction, float reach, LayerMask mask,
                engine::TriggerHits triggers) {
        return Answer::Of(Physics().CastRay(origin, direction, reach, mask, triggers));
    }
    // Every ray cast both ways, compared to the bit; returns how many hit.
    int Compare(const std::vector<Vector3>& origins, const std::vector<Vector3>& directions,
                const std::vector<float>& reaches, const std::vector<LayerMask>& masks) {
        int hits = 0;
        for (std::size_t i = 0; i < origins.size(); ++i) {
            const auto triggers = i % 5 == 0 ? engine::TriggerHits::Include : engine::TriggerHits::Ignore;
            Physics().Bullet().SetRayShortcuts(true);
            const Answer quick = Cast(origins[i], directions[i], reaches[i], masks[i], triggers);
            Physics().Bullet().SetRayShortcuts(false);
            const Answer full = Cast(origins[i], directions[i], reaches[i], masks[i], triggers);
            Physics().Bullet().SetRayShortcuts(true);
            hits += full.hit ? 1 : 0;
            const std::string what = "ray " + std::to_string(i);
            EXPECT_EQ(quick.hit, full.hit) << what;
            EXPECT_EQ(quick.collider, full.collider) << what;
            EXPECT_EQ(quick.distance, full.distance) << what;
            EXPECT_EQ(quick.point, full.point) << what;
            EXPECT_EQ(quick.normal, full.normal) << what;
        }
        return hits;
    }
};

// A street of standing city boxes, cars in Bullet (under a zone that notices them), cars held out of it,
// a few bus bodies, a dynamic ball and triggers on the cars' layer: random rays after every mix of layers.
TEST_F(RayShortcuts, RandomRaysAnswerAsTheWholeWalkDoes) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> across(-150.0f, 150.0f);
    std::uniform_real_distribution<float> turn(0.0f, 360.0f);
    for (int i = 0; i < 400; ++i) {
        GameObject* block =
            Placed("block " + std::to_string(i), kCity, {across(random), 2.0f, across(random)}, turn(random));
        block->AddComponent<engine::BoxCollider>(Vector3{6.0f, 4.0f, 6.0f});
    }
    // A zone over one corner keeps the cars there in Bullet; the rest are held.
    GameObject* zone = Placed("corner zone", kZones, {-75.0f, 1.0f, -75.0f}, 0.0f);
    zone->AddComponent<engine::BoxCollider>(Vector3{150.0f, 60.0f, 150.0f})->SetTrigger(true);
    std::vector<GameObject*> cars;
    for (int i = 0; i < 160; ++i) {
        cars.push_back(
            Car("car " + std::to_string(i), kCars, {across(random), 0.0f, across(random)}, turn(random)));
    }
    for (int i = 0; i < 6; ++i) {
        Car("bus " + std::to_string(i), kBus, {across(random), 0.0f, across(random)}, turn(random));
    }
    for (int i = 0; i < 8; ++i) {
        GameObject* light =
            Placed("car zone " + std::to_string(i), kCars, {across(random), 1.0f, across(random)}, 0.0f);
        light->AddComponent<engine::BoxCollider>(Vector3{4.0f, 2.0f, 4.0f})->SetTrigger(true);
    }
    GameObject* ball = Placed("ball", kCars, {-40.0f, 5.0f, -40.0f}, 0.0f);
    ball->AddComponent<engine::SphereCollider>(1.0f);
    ball->AddComponent<engine::RigidBody>()->SetMass(1.0f);
    // Two cars in one place, above the street: which of them a ray meets goes as the walk has it.
    Car("twin a", kCars, {-60.0f, 20.0f, -20.0f}, 0.0f);
    Car("twin b", kCars, {-60.0f, 20.0f, -20.0f}, 0.0f);
    Steps(3);
    ASSERT_GT(Physics().HeldBodyCount(), 20);
    ASSERT_LT(Physics().HeldBodyCount(), 150);

    std::uniform_real_distribution<float> height(0.2f, 3.0f);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_real_distribution<float> length(0.5f, 60.0f);
    const LayerMask masks[] = {
        LayerBit(kCars) | LayerBit(kBus), LayerBit(kCars), LayerBit(kBus), engine::kAllLayers,
        LayerBit(kCity) | LayerBit(kBus), ~LayerBit(kCity)};
    std::vector<Vector3> origins;
    std::vector<Vector3> directions;
    std::vector<float> reaches;
    std::vector<LayerMask> rayMasks;
    for (int i = 0; i < 3000; ++i) {
        origins.push_back({across(random), height(random), across(random)});
        directions.push_back({unit(random), i % 3 == 0 ? 0.0f : 0.1f * unit(random), unit(random)});
        reaches.push_back(i % 50 == 0 ? 400.0f : length(random));
        rayMasks.push_back(masks[static_cast<std::size_t>(i) % std::size(masks)]);
    }
    for (int i = 0; i < 20; ++i) {
        origins.push_back({-60.5f + 0.05f * static_cast<float>(i), 20.5f, -40.0f});
        directions.push_back(Vector3::Forward);
        reaches.push_back(40.0f);
        rayMasks.push_back(LayerBit(kCars) | LayerBit(kBus));
    }
    EXPECT_GT(Compare(origins, directions, reaches, rayMasks), 300) << "enough of them meet something";

    // The same after the cars have moved on, some out of the zone and some into it.
    for (GameObject* car : cars) {
        engine::Transform& transform = car->GetTransform();
        transform.SetPosition(transform.Position() +
                              Vector3{unit(random) * 30.0f, 0.0f, unit(random) * 30.0f});
    }
    Steps(1);
    Compare(origins, directions, reaches, rayMasks);
}

} // namespace
