/** @file TrainsTestKit.h Tracks, train and cart templates, and a recorder of what crosses a zone, for the
 * tests of trains and level crossings. */
#pragma once

#include <string>
#include <vector>

#include "engine/media/MeshRenderer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/GameObject.h"
#include "tests/traffic/LightsTestKit.h"
#include "traffic/TrafficTrain.h"
#include "traffic/TrafficTrainCart.h"

namespace traffic_test {

// Writes down the names of the objects whose colliders enter and leave its object's trigger zone.
class ZoneRecorder : public engine::Behaviour {
public:
    void OnTriggerEnter(engine::Collider& other) override { entered.push_back(other.GetGameObject().Name()); }
    void OnTriggerExit(engine::Collider& other) override { left.push_back(other.GetGameObject().Name()); }
    std::vector<std::string> entered;
    std::vector<std::string> left;
};

class TrainsTest : public LightsTest {
protected:
    // A kinematic body `length` long on the trains' layer, with a renderer.
    static void Body(GameObject* object, float length) {
        object->SetLayer(10);
        object->AddComponent<engine::BoxCollider>(Vector3{2.0f, 2.0f, length}, Vector3{0.0f, 1.0f, 0.0f});
        auto* body = object->AddComponent<engine::RigidBody>();
        body->SetKinematic(true);
        body->SetUseGravity(false);
        object->AddComponent<engine::MeshRenderer>();
    }

    Traffic::TrafficTrainCart* CartTemplate(const std::string& name, float length) {
        GameObject* object = GetWorld().CreateTemplate(name);
        Body(object, length);
        return object->AddComponent<Traffic::TrafficTrainCart>();
    }

    // A train 6 units long at `speed`, with `carts` carts of the templates given, set off after `delay`.
    template <class Parent = GameObject>
    Traffic::TrafficTrain* Train(const std::string& name, float speed, int carts,
                                 const std::vector<Traffic::TrafficTrainCart*>& templates, float delay = 0.5f,
                                 bool asTemplate = false) {
        GameObject* object = asTemplate ? GetWorld().CreateTemplate(name) : GameObject::Create(name);
        Body(object, 6.0f);
        auto* train = object->AddComponent<Traffic::TrafficTrain>();
        train->movementSpeed = speed;
        train->rotationSpeed = 0.0f;
        train->minAmountOfCarts = carts;
        train->maxAmountOfCarts = carts;
        train->delayTimer = delay;
        for (Traffic::TrafficTrainCart* cart : templates) {
            train->typeOfCartsForThisTrain.emplace_back(cart);
        }
        return train;
    }

    // Waypoints along +z at the given distances, each joined to the next.
    std::vector<WayPoint*> Track(const std::vector<float>& at, float x = 0.0f) {
        std::vector<WayPoint*> points;
        for (float z : at) {
            points.push_back(Point("track " + std::to_string(points.size()), {x, 0.0f, z}));
            if (points.size() > 1) {
                Connect(points[points.size() - 2], points.back());
            }
        }
        return points;
    }

    static bool Shown(const engine::Component& part) {
        return part.GetGameObject().GetComponent<engine::MeshRenderer>()->Enabled() &&
               part.GetGameObject().GetComponent<engine::BoxCollider>()->Enabled();
    }
    static bool Hidden(const engine::Component& part) {
        return !part.GetGameObject().GetComponent<engine::MeshRenderer>()->Enabled() &&
               !part.GetGameObject().GetComponent<engine::BoxCollider>()->Enabled();
    }
};

} // namespace traffic_test
