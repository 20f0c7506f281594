/** @file TrafficTestKit.h Builds small traffic networks, agents, a bus and a manager for the traffic tests. */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/media/Animation.h"
#include "engine/media/AnimationClip.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "tests/support/EngineTest.h"
#include "traffic/BezierPoint.h"
#include "traffic/Pedestrian.h"
#include "traffic/TrafficCar.h"
#include "traffic/TrafficClass.h"
#include "traffic/TrafficManager.h"
#include "traffic/WayPoint.h"
#include "traffic/WayPointManager.h"

namespace traffic_test {

using engine::GameObject;
using engine::Vector3;
using Traffic::WayPoint;

// Calls TrafficUpdate of its agents every frame, as the manager would, for tests of one agent.
class Driver : public engine::Behaviour {
public:
    void OnFrame() override {
        for (const engine::Handle<Traffic::TrafficClass>& agent : agents) {
            if (Traffic::TrafficClass* live = agent.Get()) {
                live->TrafficUpdate();
            }
        }
    }
    std::vector<engine::Handle<Traffic::TrafficClass>> agents;
};

// Which kinds a waypoint lets through.
struct Allow {
    bool cars = true;
    bool pedestrians = true;
    bool trains = true;
};

class TrafficTest : public testing_support::EngineTest {
protected:
    // One fixed step per frame, so that contacts arrive in the frame that caused them.
    TrafficTest() { engine::Time::SetFixedStep(kFrameTime); }

    WayPoint* Point(const std::string& name, const Vector3& position, Allow allow = {}) {
        GameObject* object = GameObject::Create(name);
        object->GetTransform().SetPosition(position);
        auto* point = object->AddComponent<WayPoint>();
        point->AllowCars = allow.cars;
        point->AllowPedestrians = allow.pedestrians;
        point->AllowTrains = allow.trains;
        return point;
    }

    // A line from `from` to `to` through `bends`, listed under `from`; its index there.
    int Connect(WayPoint* from, WayPoint* to, const std::vector<Vector3>& bends = {}) {
        Traffic::WayPointManager::Line line;
        line.Start = from;
        line.End = to;
        for (const Vector3& bend : bends) {
            // Far from the point, to show that the stored position is what counts.
            GameObject* object = GameObject::Create("bend", &from->GetTransform());
            object->GetTransform().SetPosition(bend + Vector3{500.0f, 500.0f, 500.0f});
            line.bPoints.emplace_back(object->AddComponent<Traffic::BezierPoint>(bend));
        }
        from->Lines.push_back(std::move(line));
        return static_cast<int>(from->Lines.size()) - 1;
    }

    template <class T = Traffic::TrafficClass>
    T* Agent(const std::string& name, float speed, float turn = 0.0f) {
        GameObject* object = GameObject::Create(name);
        T* agent = object->AddComponent<T>();
        agent->movementSpeed = speed;
        agent->rotationSpeed = turn;
        return agent;
    }

    // A car body: kinematic, on the vehicles' layer, 2 x 1.5 x 4 with its base at the origin.
    template <class T = Traffic::TrafficCar>
    T* Car(const std::string& name, float speed, GameObject* parent = nullptr) {
        GameObject* object = GameObject::Create(name, parent != nullptr ? &parent->GetTransform() : nullptr);
        object->SetLayer(9);
        object->AddComponent<engine::BoxCollider>(Vector3{2.0f, 1.5f, 4.0f}, Vector3{0.0f, 0.75f, 0.0f});
        auto* body = object->AddComponent<engine::RigidBody>();
        body->SetKinematic(true);
        body->SetUseGravity(false);
        T* car = object->AddComponent<T>();
        car->movementSpeed = speed;
        return car;
    }

    // A static block on `layer` whose near face is at `z`, across the road along x = 0.
    GameObject* Block(const std::string& name, float z, int layer) {
        GameObject* block = GameObject::Create(name);
        block->SetLayer(layer);
        block->GetTransform().SetPosition({0.0f, 1.0f, z + 0.5f});
        block->AddComponent<engine::BoxCollider>(Vector3{4.0f, 2.0f, 1.0f});
        return block;
    }

    // Drives `agent` every frame from now on.
    void Drive(Traffic::TrafficClass* agent) {
        if (!driver_) {
            driver_ = GameObject::Create("driver")->AddComponent<Driver>();
        }
        driver_->agents.emplace_back(agent);
    }

    engine::Transform* Bus(const Vector3& position) {
        GameObject* bus = GameObject::Create("bus");
        bus->SetTag("Player");
        bus->GetTransform().SetPosition(position);
        return &bus->GetTransform();
    }

    static std::shared_ptr<engine::AnimationClip> Clip(const std::string& name, float seconds = 1.0f) {
        return engine::AnimationClip::Create(name, seconds, engine::WrapMode::Once);
    }

    // The name of the clip the figure's player holds, "" for none.
    static std::string ClipName(const GameObject& figure) {
        const auto* animation = figure.GetComponent<engine::Animation>();
        return animation != nullptr && animation->Clip() != nullptr ? animation->Clip()->Name() : "";
    }

    // Destroys every object of the active scene, so that a table's next row starts from nothing.
    void ClearScene() {
        const std::vector<GameObject*> roots = GetWorld().ActiveScene()->Roots();
        for (GameObject* root : roots) {
            engine::DestroyImmediate(root);
        }
    }

    static Vector3 PositionOf(const engine::Component& component) { return component.GetTransform().Position(); }

private:
    engine::Handle<Driver> driver_;
};

} // namespace traffic_test
