/** @file AnimatedPerson.h A figure of the driving level that plays the clips of its behaviour and can sit down. */
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/media/Animation.h"
#include "engine/media/AnimationClip.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Handle.h"
#include "level/Behaviour.h"
#include "level/IAnimateBehaviour.h"
#include "level/PassengerSeat.h"

namespace Traffic {

// The driver and the passengers. The figure has no frame hook of its own: its owner (the level handler, the
// garage) calls AnimatedPersonUpdate once per frame.
class AnimatedPerson : public engine::Behaviour, public IAnimateBehaviour {
public:
    using Clip = std::shared_ptr<engine::AnimationClip>;

    AnimatedPerson() = default;
    AnimatedPerson(const AnimatedPerson&) = default;

    void SwitchAnimation(Traffic::Behaviour newBehaviour) override;
    void SwitchAnimation() override;
    // Takes the clip player of the figure's object and the clip counts.
    void OnSetUp() override;
    // The figure's step: once a clip has ended it starts again, or the queued behaviour takes over.
    virtual void AnimatedPersonUpdate();

    // Snaps onto the seat (when there is one) and sits for good; with `firstSitDown` a sitting-down clip plays
    // first. A second call changes nothing.
    void SitDown(bool firstSitDown);
    void SetToIdle();

    // The seat given to the figure, or null. The figure keeps its own copy of the seat record: the bus's list
    // keeps track of which seats are taken.
    const PassengerSeat* MySeat() const { return mySeat ? &*mySeat : nullptr; }
    void SetMySeat(const PassengerSeat* seat) {
        mySeat = seat != nullptr ? std::optional<PassengerSeat>(*seat) : std::nullopt;
    }

    void VisitHandles(engine::HandleVisitor& visit) override;

    std::optional<PassengerSeat> mySeat;
    bool moving = false;
    bool alreadySitting = false;
    engine::Handle<engine::Animation> thisAnimation;
    Traffic::Behaviour currentBehaviour = Traffic::Behaviour::NoBehaviour;
    Traffic::Behaviour nextBehaviour = Traffic::Behaviour::Idle;
    std::vector<Clip> idleAnimations, walkAnimations, walkPanicAnimations, runAnimations, runPanicAnimations,
        sitDownAnimations, sitAnimations;
    int idleAnimationLength = 0, walkAnimationLength = 0, walkPanicAnimationLength = 0, runAnimationLength = 0,
        runPanicAnimationLength = 0, sitDownAnimationLength = 0, sitAnimationLength = 0;
};

} // namespace Traffic
