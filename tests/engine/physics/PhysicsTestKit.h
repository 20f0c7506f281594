/** @file PhysicsTestKit.h A fixture that builds small physics scenes, and a probe that records contacts. */
#pragma once

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RayHit.h"
#include "engine/physics/RigidBody.h"
#include "engine/runtime/Time.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "tests/support/EngineTest.h"

namespace physics_test {

// A component the test cannot go on without.
template <class T> T& Need(T* component) {
    // A reference cannot stand for a missing component, so null ends the run here. The failure is
    // recorded first because std::abort stops the whole test program, not just the current test.
    if (component == nullptr) {
        ADD_FAILURE() << "a component the test needs is missing";
        std::abort();
    }
    return *component;
}

// Writes "enter <other>", "exit <other>" and "collision <other>" lines, and keeps what each collision said.
class ContactProbe : public engine::Behaviour {
public:
    // Holds names and vectors by value, with no pointer to a collider or body, so a record can
    // still be read after the objects that touched are gone.
    struct Seen {
        std::string tag;
        std::string thisCollider;
        engine::Vector3 normal;
        engine::Vector3 relativeVelocity;
        bool otherHasBody = false;
    };

    void OnTriggerEnter(engine::Collider& other) override { lines.push_back("enter " + other.Name()); }
    void OnTriggerExit(engine::Collider& other) override { lines.push_back("exit " + other.Name()); }
    // Adds to both lists, while the trigger callbacks add to lines alone, so the indexes match
    // only if no trigger fired before. After "enter zone" and "collision ground", seen[0] belongs
    // to lines[1].
    void OnCollisionEnter(const engine::Collision& collision) override {
        lines.push_back("collision " + collision.collider->Name());
        seen.push_back(Seen{collision.Tag(), collision.thisCollider->Name(), collision.normal,
                            collision.relativeVelocity, collision.Body() != nullptr});
    }

    std::vector<std::string> lines;
    std::vector<Seen> seen;
};

// What a ray cast answered, to compare two answers to the bit.
struct RayAnswer {
    bool hit = false;
    std::string collider;
    float distance = 0.0f;
    engine::Vector3 point;
    engine::Vector3 normal;

    static RayAnswer Of(const std::optional<engine::RayHit>& hit) {
        RayAnswer answer;
        if (hit.has_value()) {
            // The values go in by field order, so moving a field of RayAnswer means changing this
            // line too. Colliders are told apart by name alone, so a test that compares answers
            // needs distinct names. A miss skips this and keeps hit false, an empty name and
            // distance 0.
            answer = {true, hit->collider->Name(), hit->distance, hit->point, hit->normal};
        }
        return answer;
    }
};

class PhysicsTest : public testing_support::EngineTest {
protected:
    // 50 steps a second. The same value is the fixed step and the frame length, which is what
    // gives one step per frame.
    static constexpr float kStep = 0.02f;

    PhysicsTest() { engine::Time::SetFixedStep(kStep); }

    // One fixed step per frame.
    void Steps(int count) { RunFrames(count, kStep); }
    // At this step, 1.5 seconds come to about 75 frames.
    void Seconds(float seconds) { RunFor(seconds, kStep); }

    engine::PhysicsWorld& Physics() { return engine::PhysicsWorld::Current(); }

    // A static box whose top face is at y = 0.
    engine::GameObject* Ground(float size = 60.0f) {
        engine::GameObject* ground = engine::GameObject::Create("ground");
        // The box is 1 high, so a centre at -0.5 makes it span -1 to 0. A unit box at rest on it
        // has its centre at 0.5.
        ground->GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
        ground->AddComponent<engine::BoxCollider>(engine::Vector3{size, 1.0f, size});
        return ground;
    }

    // A kinematic body with one box, as a traffic car is made: the box raised by its centre.
    engine::GameObject* KinematicCar(const std::string& name, int layer, const engine::Vector3& position,
                                     float yaw, const engine::Vector3& centre = {0.0f, 0.75f, 0.0f},
                                     engine::Transform* parent = nullptr) {
        engine::GameObject* object = engine::GameObject::Create(name, parent);
        object->SetLayer(layer);
        object->GetTransform().SetPosition(position);
        object->GetTransform().SetRotation(engine::Quaternion::Euler(0.0f, yaw, 0.0f));
        // The default centre, 0.75, is half the height of 1.5, so the box's underside lies at the
        // object's own position and a car placed at y = 0 stands on the ground.
        object->AddComponent<engine::BoxCollider>(engine::Vector3{1.8f, 1.5f, 4.2f}, centre);
        auto* body = object->AddComponent<engine::RigidBody>();
        body->SetKinematic(true);
        body->SetUseGravity(false);
        return object;
    }

    engine::GameObject* Box(const std::string& name, const engine::Vector3& position,
                            const engine::Vector3& size = {1.0f, 1.0f, 1.0f}, float mass = 1.0f) {
        engine::GameObject* object = engine::GameObject::Create(name);
        object->GetTransform().SetPosition(position);
        object->AddComponent<engine::BoxCollider>(size);
        // The body is left dynamic, so the box starts to fall once steps run unless something
        // holds it up.
        object->AddComponent<engine::RigidBody>()->SetMass(mass);
        return object;
    }

    engine::GameObject* Zone(const std::string& name, const engine::Vector3& position,
                             const engine::Vector3& size = {2.0f, 2.0f, 2.0f}) {
        engine::GameObject* object = engine::GameObject::Create(name);
        object->GetTransform().SetPosition(position);
        object->AddComponent<engine::BoxCollider>(size)->SetTrigger(true);
        return object;
    }

    static engine::RigidBody& Body(engine::GameObject* object) {
        // The object must already have a RigidBody, as those from Box and KinematicCar do; Ground
        // and Zone add none.
        return *object->GetComponent<engine::RigidBody>();
    }
    static ContactProbe& Probe(engine::GameObject* object) {
        // Later calls return the same probe with all it has recorded. The first call has to come
        // before the steps whose contacts matter, since that is when the probe is added.
        if (auto* probe = object->GetComponent<ContactProbe>()) {
            return *probe;
        }
        return *object->AddComponent<ContactProbe>();
    }
};

} // namespace physics_test
