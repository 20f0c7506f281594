/** @file PhysicsWorld.h The engine's physics: fixed step, gravity, layer matrix and ray casts. */
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/math/Vector3.h"
#include "engine/physics/RayHit.h"
#include "engine/runtime/Engine.h"

namespace engine {

class BulletWorld;

// One bit per layer (0 to 31), as GameObject::Layer numbers them.
using LayerMask = std::uint32_t;
inline constexpr LayerMask kAllLayers = 0xffffffffu;
constexpr LayerMask LayerBit(int layer) {
    return LayerMask{1} << layer;
}

enum class TriggerHits { Ignore, Include };

// One per engine, for every loaded scene: made and plugged into the engine's fixed step by the first
// collider or body that becomes active (or by Current), gone when the engine shuts down. Each step runs,
// in this order: the bodies take the poses their transforms were given, the simulation advances, dynamic
// bodies write their poses back to their transforms, then trigger exits of colliders switched off since the
// last step, then this step's trigger enters and exits and collision enters, each to both sides.
class PhysicsWorld final : public PhysicsStepper {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The running engine's world, made and installed on first use.
    static PhysicsWorld& Current();
    // The running engine's world if one is installed, else null; never makes one.
    static PhysicsWorld* Find();

    void Step(float seconds) override;

    // Metres per second squared; (0, -9.81, 0) unless changed.
    Vector3 Gravity() const;
    void SetGravity(const Vector3& gravity);

    // Whether colliders on the two layers touch (trigger or solid); all pairs do unless changed. A change
    // takes effect at the next fixed step, also for pairs already touching.
    void SetLayersCollide(int layerA, int layerB, bool collide);
    bool LayersCollide(int layerA, int layerB) const;
    // The layers that a collider on `layer` touches.
    LayerMask CollisionMask(int layer) const;

    // The closest collider on a layer of `mask` along the ray, within `maxDistance` metres. `direction`
    // need not be unit length; a zero direction hits nothing. Triggers are skipped unless asked for, and a
    // ray that starts inside a box passes out of it unhit.
    std::optional<RayHit> CastRay(const Vector3& origin, const Vector3& direction, float maxDistance,
                                  LayerMask mask = kAllLayers,
                                  TriggerHits triggers = TriggerHits::Ignore) const;

    // Objects in the simulation: bodies, static colliders and triggers.
    int ObjectCount() const;
    // Of those, the kinematic bodies that nothing could touch now (no dynamic body and no trigger that
    // notices them within reach), kept out of Bullet's step; rays still meet them, and they go back in the
    // step in which something comes within reach.
    int HeldBodyCount() const;

    // For the physics components and the vehicle; not for game code.
    BulletWorld& Bullet() { return *bullet_; }

private:
    std::unique_ptr<BulletWorld> bullet_;
};

} // namespace engine
