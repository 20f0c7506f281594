/** @file TrafficCar.h A road vehicle of the traffic: eases its speed, brakes for red lights, halts behind
 * obstacles, honks, and freezes once the bus touches it. */
#pragma once

#include <memory>
#include <vector>

#include "engine/math/Mathf.h"
#include "engine/media/AudioClip.h"
#include "engine/media/AudioSource.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Handle.h"
#include "traffic/TrafficClass.h"
#include "traffic/TrafficLight.h"

namespace Traffic {

class TrafficCar : public TrafficClass {
public:
    // Vehicles and other obstacles of the look-ahead.
    static constexpr engine::LayerMask kObstacleLayers = engine::LayerBit(9) | engine::LayerBit(14);
    // How long a car touched by the bus waits before it looks ahead again: for the rest of its use.
    static constexpr float kFrozenSeconds = 100000.0f;
    // The look-ahead starts this far above the car's origin, in world units.
    static constexpr float kRayHeight = 1.0f;

    TrafficCar() = default;
    TrafficCar(const TrafficCar&) = default;

    // As every agent, then: cruising at its base speed with a fresh look-ahead timer, no lights, at rest.
    void Initialize(WayPoint* _startWayPoint, engine::Transform* _playerCar,
                    TrafficManager* _theTrafficManager) override;
    // Once per frame, from the traffic manager: look-ahead timer, red lights, speed easing, then the step.
    void TrafficUpdate() override;
    // Asks the manager to take the car out of play.
    void ReachedEnd() override;

    // Casts a ray along the car's way as far as it drives in a second; a hit halts it (and may make it
    // honk), a clear way sets it moving again. True on a hit.
    bool CheckForObstacles();
    // A light's zone reports the car entering and leaving it.
    void EnteredTrafficLight(TrafficLight* theTrafficLight);
    void LeftTrafficLight(TrafficLight* theTrafficLight);

    // Touched by the bus (tagged "Player"): the car stands still for the rest of its use.
    void OnCollisionEnter(const engine::Collision& collision) override;

    void VisitHandles(engine::HandleVisitor& visit) override;

    // The zones the car is in, in the order it entered them.
    std::vector<engine::Handle<TrafficLight>> currentTrafficLights;
    engine::Handle<TrafficLight> currentStoppingForTrafficLight;
    bool stoppingForLight = false;
    std::shared_ptr<engine::AudioClip> hornSound;
    // Probability of a honk when an obstacle is found.
    float chanceOfHornSound = 0.5f;
    // Made on the car the first time it honks.
    engine::Handle<engine::AudioSource> myAudioSource;
    // Seconds until the next look-ahead; the look-ahead runs once per interval, never every frame.
    float timeTillNextRayCast = 1.0f;
    float baseTimetillNextRaycast = 1.0f;
    // World units per second per second, for speeding up and braking alike.
    float speedIncreasePerSecond = 25.0f;
    float baseSpeedIncreasePerSecond = engine::Mathf::Infinity;
    float targetSpeed = 0.0f;
    engine::Handle<engine::RigidBody> myRigidBody;

private:
    void PlayHorn();
};

} // namespace Traffic
