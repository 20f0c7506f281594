/** @file Pedestrian.cpp */
#include "traffic/Pedestrian.h"

#include "engine/runtime/Random.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "traffic/TrafficManager.h"

namespace Traffic {

void Pedestrian::OnSetUp() {
    idleAnimationLength = static_cast<int>(idleAnimations.size());
    walkAnimationLength = static_cast<int>(walkAnimations.size());
    walkPanicAnimationLength = static_cast<int>(walkPanicAnimations.size());
    runAnimationLength = static_cast<int>(runAnimations.size());
    runPanicAnimationLength = static_cast<int>(runPanicAnimations.size());
    sitDownAnimationLength = static_cast<int>(sitDownAnimations.size());
    sitAnimationLength = static_cast<int>(sitAnimations.size());
    thisAnimation = GetComponent<engine::Animation>();
    // As the template made it: what a figure taken from the pool again is put back to.
    const engine::Animation* animation = thisAnimation.Get();
    fresh_ = {currentBehaviour, nextBehaviour, animationTimer,
              animation != nullptr ? animation->Clip() : nullptr};
}

void Pedestrian::Initialize(WayPoint* _startWayPoint, engine::Transform* _playerCar,
                            TrafficManager* _theTrafficManager) {
    car = false;
    pedestrian = true;
    train = false;
    if (farAway_) {
        FarChanged(false);
    }
    if (!firstInitialize) {
        // Taken from the pool again: it walks on as a new copy of its template would, not from the clip and
        // behaviour its last walk left it in, so a level plays the same however many figures earlier levels
        // made.
        currentBehaviour = fresh_.currentBehaviour;
        nextBehaviour = fresh_.nextBehaviour;
        animationTimer = fresh_.animationTimer;
        distanceToPlayer = engine::Mathf::Infinity;
        if (engine::Animation* animation = thisAnimation.Get()) {
            animation->Stop();
            animation->SetClip(fresh_.clip);
            if (animation->PlayAutomatically() && fresh_.clip != nullptr) {
                (void)animation->Play(fresh_.clip->Name());
            }
        }
    }
    TrafficClass::Initialize(_startWayPoint, _playerCar, _theTrafficManager);
}

void Pedestrian::TrafficUpdate() {
    // Resolved once: thousands of walkers ask every frame.
    engine::Animation* animation = thisAnimation.Get();
    if (animation == nullptr) {
        thisAnimation = GetComponent<engine::Animation>();
        animation = thisAnimation.Get();
    }
    if (farAway_ && animation != nullptr) {
        // The time since the last update, as the manager set it for this one.
        animation->OnFrame();
    }
    if (move) {
        Move();
    }
    if (animation != nullptr && !animation->IsPlaying()) {
        if (animationTimer <= 0.0f && nextBehaviour != currentBehaviour) {
            currentBehaviour = nextBehaviour;
            SwitchAnimation();
        }
        if (animation->Clip() != nullptr) {
            (void)animation->Play();
        }
    }
    if (animationTimer > 0.0f) {
        animationTimer -= engine::Time::Delta();
    } else {
        CheckIfAnimationShouldBeSwitched();
    }
}

void Pedestrian::FarChanged(bool far) {
    farAway_ = far;
    if (!thisAnimation) {
        thisAnimation = GetComponent<engine::Animation>();
    }
    // The world passes over a switched-off clip player: thousands of figures nobody can see cost nothing
    // in the frames they are not updated. Its clips keep their states.
    if (engine::Animation* animation = thisAnimation.Get()) {
        animation->SetEnabled(!far);
    }
}

void Pedestrian::ReachedEnd() {
    reachedEnd = true;
    if (TrafficManager* manager = theTrafficManager.Get()) {
        manager->RemoveTraffic(this, nullptr);
    }
}

void Pedestrian::SwitchAnimation(Traffic::Behaviour newBehaviour) {
    if (newBehaviour == currentBehaviour) {
        return;
    }
    currentBehaviour = newBehaviour;
    nextBehaviour = newBehaviour;
    SwitchAnimation();
}

void Pedestrian::SwitchAnimation() {
    SetUpBehaviourClip(*this, true);
}

Traffic::Behaviour Pedestrian::Shown(Traffic::Behaviour behaviour) {
    while (behaviour != Traffic::Behaviour::NoBehaviour && BehaviourClips(*this, behaviour).count == 0) {
        behaviour = FallbackBehaviour(behaviour);
    }
    return behaviour;
}

void Pedestrian::SwitchTo(Traffic::Behaviour behaviour) {
    // A figure already showing the fallback of `behaviour` is left alone: switching again would restart its
    // clip every frame.
    if (currentBehaviour != behaviour && currentBehaviour != Shown(behaviour)) {
        currentBehaviour = behaviour;
        nextBehaviour = behaviour;
        SwitchAnimation();
    }
}

void Pedestrian::CheckIfAnimationShouldBeSwitched() {
    const engine::Transform* bus = playerCar.Get();
    distanceToPlayer = bus != nullptr ? engine::Vector3::Distance(OwnTransform().Position(), bus->Position())
                                      : engine::Mathf::Infinity;
    if (CheckIfRunAway() || CheckIfWalkPanicly() || CheckIfSwitchToWalk()) {
        return;
    }
    (void)CheckIfSwitchToIdle();
}

bool Pedestrian::CheckIfRunAway() {
    if (!move || !(distanceToPlayer <= dangerDistanceToRunPanicly)) {
        return false;
    }
    SwitchTo(Traffic::Behaviour::RunPanic);
    animationTimer = kRunSeconds;
    movementSpeed = 2.0f * baseMovementSpeed;
    return true;
}

bool Pedestrian::CheckIfWalkPanicly() {
    if (!move || !(distanceToPlayer <= dangerDistanceToWalkPanicly)) {
        return false;
    }
    SwitchTo(Traffic::Behaviour::WalkPanic);
    movementSpeed = baseMovementSpeed;
    return true;
}

bool Pedestrian::CheckIfSwitchToWalk() {
    if (!move) {
        return false;
    }
    SwitchTo(Traffic::Behaviour::Walk);
    movementSpeed = baseMovementSpeed;
    return true;
}

bool Pedestrian::CheckIfSwitchToIdle() {
    if (currentBehaviour == Traffic::Behaviour::Idle || move) {
        return false;
    }
    SwitchTo(Traffic::Behaviour::Idle);
    return true;
}

void Pedestrian::VisitHandles(engine::HandleVisitor& visit) {
    TrafficClass::VisitHandles(visit);
    visit(thisAnimation);
}

} // namespace Traffic
