/** @file AnimatedPerson.cpp */
#include "level/AnimatedPerson.h"

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/runtime/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Traffic {

// Switches a figure between behaviours and keeps its clips running. Set-up takes the clip counts
// that the random pick in SetUpBehaviourClip works with, so clips added to a list later are not
// picked until the counts are taken again. A switch starts a clip at once, while a behaviour
// queued in nextBehaviour waits until AnimatedPersonUpdate finds the player no longer playing.
void AnimatedPerson::OnSetUp() {
    thisAnimation = GetComponent<engine::Animation>();
    idleAnimationLength = static_cast<int>(idleAnimations.size());
    walkAnimationLength = static_cast<int>(walkAnimations.size());
    walkPanicAnimationLength = static_cast<int>(walkPanicAnimations.size());
    runAnimationLength = static_cast<int>(runAnimations.size());
    runPanicAnimationLength = static_cast<int>(runPanicAnimations.size());
    sitDownAnimationLength = static_cast<int>(sitDownAnimations.size());
    sitAnimationLength = static_cast<int>(sitAnimations.size());
}

void AnimatedPerson::SwitchAnimation(Traffic::Behaviour newBehaviour) {
    if (newBehaviour == currentBehaviour) {
        return;
    }
    currentBehaviour = newBehaviour;
    // The queue follows the switch, so a behaviour queued earlier is dropped and the next update
    // does not change to it.
    nextBehaviour = newBehaviour;
    SwitchAnimation();
}

void AnimatedPerson::SwitchAnimation() { SetUpBehaviourClip(*this, false); }

void AnimatedPerson::AnimatedPersonUpdate() {
    if (!thisAnimation) {
        thisAnimation = GetComponent<engine::Animation>();
    }
    engine::Animation* animation = thisAnimation.Get();
    if (animation == nullptr || animation->IsPlaying()) {
        return;
    }
    if (nextBehaviour != currentBehaviour) {
        currentBehaviour = nextBehaviour;
        SwitchAnimation();
    }
    if (animation->Clip() != nullptr) {
        (void)animation->Play();
    }
}

void AnimatedPerson::SitDown(bool firstSitDown) {
    if (alreadySitting) {
        return;
    }
    alreadySitting = true;
    if (mySeat) {
        if (engine::Transform* place = mySeat->placeToSit.Get()) {
            engine::Transform& transform = GetTransform();
            transform.SetParent(place);
            // Set after the parent, so the zero pose is relative to the seat and puts the figure
            // exactly on it.
            transform.SetLocalPose(engine::Vector3::Zero, engine::Quaternion::Identity);
        }
    }
    if (firstSitDown) {
        SwitchAnimation(Traffic::Behaviour::SitDown);
        // Must come after the switch, which sets nextBehaviour itself; queued here, Sit takes over
        // once the sitting-down clip has ended.
        nextBehaviour = Traffic::Behaviour::Sit;
    } else {
        SwitchAnimation(Traffic::Behaviour::Sit);
    }
    moving = false;
}

void AnimatedPerson::SetToIdle() {
    SwitchAnimation(Traffic::Behaviour::Idle);
    moving = false;
}

void AnimatedPerson::VisitHandles(engine::HandleVisitor& visit) {
    engine::Behaviour::VisitHandles(visit);
    visit(thisAnimation);
    if (mySeat) {
        visit(mySeat->placeToSit);
    }
}

} // namespace Traffic
