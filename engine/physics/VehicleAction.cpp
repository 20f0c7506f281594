/** @file VehicleAction.cpp */
#include "engine/physics/VehicleAction.h"

#include <algorithm>

namespace engine {

void* WheelRaycaster::castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) {
    const auto* info = static_cast<const ProxyInfo*>(chassis_.getUserPointer());
    btScalar fraction = 1.0f;
    if (!world_.CastWheelRay(from, to, chassis_, info != nullptr ? info->layer : 0, result.m_hitPointInWorld,
                             result.m_hitNormalInWorld, fraction)) {
        return nullptr;
    }
    result.m_distFraction = fraction;
    // Bullet only tests the answer against null; the wheels push against a fixed ground.
    return const_cast<btCollisionObject*>(&chassis_);
}

VehicleAction::VehicleAction(const btVehicleTuning& tuning, btRigidBody& chassis,
                             std::unique_ptr<WheelRaycaster> raycaster, const std::vector<float>& motorTorque,
                             const std::vector<float>& brakeTorque)
    : btRaycastVehicle(tuning, &chassis, raycaster.get()), raycaster_(std::move(raycaster)),
      motorTorque_(motorTorque), brakeTorque_(brakeTorque) {
    setCoordinateSystem(0, 1, 2);
}

void VehicleAction::updateAction(btCollisionWorld* /*world*/, btScalar step) {
    // A kinematic chassis (the bus at a level's end, in the garage) has nothing to hold up, and Bullet's
    // suspension would divide by its zero inverse mass.
    if (getRigidBody()->getInvMass() == 0.0f) {
        return;
    }
    const int wheels = std::min(getNumWheels(), static_cast<int>(motorTorque_.size()));
    for (int i = 0; i < wheels; ++i) {
        btWheelInfo& wheel = m_wheelInfo[i];
        const auto index = static_cast<std::size_t>(i);
        // Bullet's wheels drive or brake: a non-zero force makes it ignore the brake.
        wheel.m_engineForce = motorTorque_[index] / wheel.m_wheelsRadius;
        wheel.m_brake = brakeTorque_[index] / wheel.m_wheelsRadius * step;
    }
    updateVehicle(step);
}

} // namespace engine
