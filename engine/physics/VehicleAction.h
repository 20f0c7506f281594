/** @file VehicleAction.h Bullet's raycast vehicle, driven by wheel torques. Internal to engine/physics. */
#pragma once

#include <memory>
#include <vector>

#include "engine/physics/BulletWorld.h"

namespace engine {

// Casts the wheels' rays through our layer matrix, past the bus's own shape and every trigger (Bullet's
// own caster stops at the first thing it meets, a stop's zone or the bus itself included).
class WheelRaycaster final : public btVehicleRaycaster {
public:
    WheelRaycaster(const BulletWorld& world, const btCollisionObject& chassis)
        : world_(world), chassis_(chassis) {}
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;

private:
    const BulletWorld& world_;
    const btCollisionObject& chassis_;
};

// Reads the controller's torques, newton-metres per wheel, and turns them into Bullet's wheel forces and
// brake impulses for each step's length.
class VehicleAction final : public btRaycastVehicle {
public:
    VehicleAction(const btVehicleTuning& tuning, btRigidBody& chassis,
                  std::unique_ptr<WheelRaycaster> raycaster, const std::vector<float>& motorTorque,
                  const std::vector<float>& brakeTorque);

    void updateAction(btCollisionWorld* world, btScalar step) override;

private:
    std::unique_ptr<WheelRaycaster> raycaster_;
    const std::vector<float>& motorTorque_;
    const std::vector<float>& brakeTorque_;
};

} // namespace engine
