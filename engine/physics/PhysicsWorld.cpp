/** @file PhysicsWorld.cpp */
#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/BulletWorld.h"
#include "engine/runtime/Log.h"

namespace engine {

// Fronts a BulletWorld that it owns: steps, gravity, layer pairs and ray casts are passed on to
// it, with layer numbers checked here first. Current() asks Find() for an installed world and
// otherwise makes one and plugs it into the engine. The engine is handed a raw pointer, so a
// shutdown callback holds the owning one.
PhysicsWorld::PhysicsWorld() : bullet_(std::make_unique<BulletWorld>()) {}

// Defaulted here, where BulletWorld is complete, because the unique_ptr must be able to delete it.
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld* PhysicsWorld::Find() {
    // The cast also gives null when another kind of stepper is plugged in, which Current() then
    // replaces.
    return Engine::HasCurrent() ? dynamic_cast<PhysicsWorld*>(Engine::Current().Physics()) : nullptr;
}

PhysicsWorld& PhysicsWorld::Current() {
    if (PhysicsWorld* found = Find()) {
        return *found;
    }
    Engine& engine = Engine::Current();
    if (engine.Physics() != nullptr) {
        Log::Warning("The physics world replaces the physics stepper that was plugged into the engine");
    }
    auto world = std::make_shared<PhysicsWorld>();
    engine.SetPhysics(world.get());
    // The engine destroys every object before its shutdown callbacks run, so no body outlives the world.
    engine.AtShutdown([&engine, world]() mutable {
        // Another stepper may have been plugged in since, and that one must stay.
        if (engine.Physics() == world.get()) {
            engine.SetPhysics(nullptr);
        }
        world.reset();
    });
    return *world;
}

void PhysicsWorld::Step(float seconds) {
    bullet_->Step(seconds);
}

Vector3 PhysicsWorld::Gravity() const {
    return bullet_->Gravity();
}
void PhysicsWorld::SetGravity(const Vector3& gravity) {
    bullet_->SetGravity(gravity);
}

void PhysicsWorld::SetLayersCollide(int layerA, int layerB, bool collide) {
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) {
        Log::Error("Layers are 0 to 31; the collision of layers " + std::to_string(layerA) + " and " +
                   std::to_string(layerB) + " is left as it was");
        return;
    }
    bullet_->SetLayersCollide(layerA, layerB, collide);
}

bool PhysicsWorld::LayersCollide(int layerA, int layerB) const {
    // Checked before LayerBit(), whose shift of a 32-bit value is undefined for a negative count
    // or one past 31.
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) {
        return false;
    }
    return (bullet_->CollisionMask(layerA) & LayerBit(layerB)) != 0;
}

LayerMask PhysicsWorld::CollisionMask(int layer) const {
    return layer >= 0 && layer <= 31 ? bullet_->CollisionMask(layer) : 0;
}

std::optional<RayHit> PhysicsWorld::CastRay(const Vector3& origin, const Vector3& direction,
                                            float maxDistance, LayerMask mask, TriggerHits triggers) const {
    return bullet_->CastRay(origin, direction, maxDistance, mask, triggers);
}

int PhysicsWorld::ObjectCount() const {
    return bullet_->ObjectCount();
}

int PhysicsWorld::HeldBodyCount() const {
    return bullet_->HeldCount();
}

} // namespace engine
