/** @file TrafficCar.cpp */
#include "traffic/TrafficCar.h"

#include "audio/AudioManager.h"

#include <algorithm>

#include "engine/physics/Collision.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "traffic/TrafficManager.h"

namespace Traffic {

void TrafficCar::Initialize(WayPoint* _startWayPoint, engine::Transform* _playerCar,
                            TrafficManager* _theTrafficManager) {
    if (firstInitialize) {
        baseSpeedIncreasePerSecond = speedIncreasePerSecond;
    } else {
        speedIncreasePerSecond = baseSpeedIncreasePerSecond;
    }
    // The kinds are set after the placement, so a fresh instance's first line follows its template's kinds.
    TrafficClass::Initialize(_startWayPoint, _playerCar, _theTrafficManager);
    car = true;
    pedestrian = false;
    train = false;

    stoppingForLight = false;
    targetSpeed = movementSpeed;
    currentStoppingForTrafficLight.Reset();
    currentTrafficLights.clear();
    // Room for the zones of a junction and a crossing at once, made at the first use only: entering a zone
    // is on the traffic's every-frame path.
    currentTrafficLights.reserve(4);
    // Cars placed in the same frame would otherwise all look ahead in the same later frame; the first
    // look-ahead comes at a random point of the first interval instead.
    timeTillNextRayCast = baseTimetillNextRaycast;
    if (baseTimetillNextRaycast > 0.0f) {
        const float first = engine::Random::Range(0.0f, baseTimetillNextRaycast);
        if (first > 0.0f) {
            timeTillNextRayCast = first;
        }
    }

    myRigidBody = GetComponent<engine::RigidBody>();
    if (engine::RigidBody* body = myRigidBody.Get()) {
        body->SetVelocity(engine::Vector3::Zero);
    }
}

void TrafficCar::TrafficUpdate() {
    const float delta = engine::Time::Delta();
    if (timeTillNextRayCast > 0.0f) {
        timeTillNextRayCast -= delta;
        if (timeTillNextRayCast <= 0.0f) {
            timeTillNextRayCast = baseTimetillNextRaycast;
            (void)CheckForObstacles();
        }
    }

    TrafficLight* redLight = nullptr;
    for (const engine::Handle<TrafficLight>& handle : currentTrafficLights) {
        TrafficLight* light = handle.Get();
        if (light != nullptr && !light->Passable()) {
            redLight = light;
            break;
        }
    }
    if (redLight != nullptr) {
        currentStoppingForTrafficLight = redLight;
        if (!stoppingForLight) {
            stoppingForLight = true;
            targetSpeed = 0.0f;
            if (const engine::Transform* border = redLight->Border()) {
                // movementSpeed / ((movementSpeed * 0.5) / d) is 2 d for a moving car; written as 2 d so that
                // a standing car gets a rate instead of 0 / 0.
                const float distance =
                    engine::Vector3::Distance(OwnTransform().Position(), border->Position());
                speedIncreasePerSecond = 2.0f * distance;
            }
        }
    } else if (stoppingForLight) {
        stoppingForLight = false;
        currentStoppingForTrafficLight.Reset();
        targetSpeed = baseMovementSpeed;
        speedIncreasePerSecond = baseSpeedIncreasePerSecond;
    }

    if (movementSpeed > targetSpeed) {
        movementSpeed = std::max(movementSpeed - speedIncreasePerSecond * delta, targetSpeed);
    } else if (movementSpeed < targetSpeed) {
        movementSpeed = std::min(movementSpeed + speedIncreasePerSecond * delta, targetSpeed);
    }

    if (move) {
        Move();
    }
}

bool TrafficCar::CheckForObstacles() {
    const engine::Transform& transform = OwnTransform();
    const engine::Vector3 origin = transform.Position() + engine::Vector3::Up * kRayHeight;
    const std::optional<engine::RayHit> hit =
        engine::PhysicsWorld::Current().CastRay(origin, transform.Forward(), movementSpeed, kObstacleLayers);
    if (hit.has_value()) {
        if (!stoppingForLight && hornSound != nullptr && engine::Random::Value() <= chanceOfHornSound) {
            PlayHorn();
        }
        move = false;
        return true;
    }
    if (!move) {
        RecalculateTrajectory();
    }
    move = true;
    return false;
}

void TrafficCar::PlayHorn() {
    engine::AudioSource* source = myAudioSource.Get();
    if (source == nullptr) {
        source = GetGameObject().AddComponent<engine::AudioSource>();
        if (source == nullptr) {
            return;
        }
        // The source only ever plays when the car honks, never when a pooled car comes back into play.
        source->SetPlayOnActivation(false);
        source->SetClip(hornSound);
        myAudioSource = source;
    }
    // A sound effect, so the player's effects setting governs it.
    AudioManager::Instance().PlaySound(source, AudioManager::TypeOfSound::SoundEffect,
                                       engine::Random::Range(0.95f, 1.05f), 1.0f);
}

void TrafficCar::ReachedEnd() {
    reachedEnd = true;
    if (TrafficManager* manager = theTrafficManager.Get()) {
        manager->RemoveTraffic(this, nullptr);
    }
}

void TrafficCar::EnteredTrafficLight(TrafficLight* theTrafficLight) {
    if (theTrafficLight == nullptr) {
        return;
    }
    const bool listed =
        std::any_of(currentTrafficLights.begin(), currentTrafficLights.end(),
                    [&](const engine::Handle<TrafficLight>& h) { return h == theTrafficLight; });
    if (!listed) {
        currentTrafficLights.emplace_back(theTrafficLight);
    }
}

void TrafficCar::LeftTrafficLight(TrafficLight* theTrafficLight) {
    std::erase_if(currentTrafficLights, [&](const engine::Handle<TrafficLight>& h) {
        return h == theTrafficLight || !h.IsValid();
    });
}

void TrafficCar::OnCollisionEnter(const engine::Collision& collision) {
    if (collision.collider != nullptr && collision.Tag() == "Player") {
        move = false;
        timeTillNextRayCast = kFrozenSeconds;
    }
}

void TrafficCar::VisitHandles(engine::HandleVisitor& visit) {
    TrafficClass::VisitHandles(visit);
    visit(currentTrafficLights, currentStoppingForTrafficLight, myAudioSource, myRigidBody);
}

} // namespace Traffic
