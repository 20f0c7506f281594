/** @file Pedestrian.h A person walking the pavements, who panics when the bus comes near. */
#pragma once

#include <memory>
#include <vector>

#include "engine/math/Mathf.h"
#include "engine/media/Animation.h"
#include "engine/media/AnimationClip.h"
#include "engine/scene/Handle.h"
#include "level/Behaviour.h"
#include "level/IAnimateBehaviour.h"
#include "traffic/TrafficClass.h"

namespace Traffic {

// Walks lines that allow pedestrians, playing a clip drawn at random from its behaviour's clips. Within
// dangerDistanceToWalkPanicly of the bus it walks in panic; within dangerDistanceToRunPanicly it runs at
// twice its speed and keeps running for kRunSeconds after the bus was last that near.
class Pedestrian : public TrafficClass, public IAnimateBehaviour {
public:
    using Clip = std::shared_ptr<engine::AnimationClip>;

    // Seconds a run in panic lasts at least; the behaviour is not looked at again meanwhile.
    static constexpr float kRunSeconds = 2.0f;

    Pedestrian() = default;
    Pedestrian(const Pedestrian&) = default;

    // Takes the clip counts and the clip player when the figure first becomes active.
    void OnSetUp() override;

    // A pedestrian first, so that the first line already allows pedestrians; then placed as every agent.
    void Initialize(WayPoint* _startWayPoint, engine::Transform* _playerCar,
                    TrafficManager* _theTrafficManager) override;
    // Once per frame, from the traffic manager: the step, the clip, then the reaction to the bus.
    void TrafficUpdate() override;
    // Far out its clips advance with its updates, in turns, instead of every frame with the world's.
    void FarChanged(bool far) override;
    // Asks the manager to take the pedestrian out of play.
    void ReachedEnd() override;
    // The clip player, which every update asks whether a clip plays.
    const engine::HandleBase* ReadAhead() const override { return &thisAnimation; }

    void SwitchAnimation(Traffic::Behaviour newBehaviour) override;
    // A behaviour without clips falls back (FallbackBehaviour) and leaves the player stopped on the
    // fallback's clip, which the next frame starts.
    void SwitchAnimation() override;

    // Chooses the behaviour from the distance to the bus; the first check that applies decides.
    void CheckIfAnimationShouldBeSwitched();
    bool CheckIfRunAway();
    bool CheckIfWalkPanicly();
    bool CheckIfSwitchToWalk();
    bool CheckIfSwitchToIdle();

    void VisitHandles(engine::HandleVisitor& visit) override;

    // World units; both bounds count as near.
    float dangerDistanceToWalkPanicly = 3.5f;
    float dangerDistanceToRunPanicly = 1.5f;
    // The latest measure; +infinity without a bus.
    float distanceToPlayer = engine::Mathf::Infinity;
    engine::Handle<engine::Animation> thisAnimation;
    Traffic::Behaviour currentBehaviour = Traffic::Behaviour::NoBehaviour;
    Traffic::Behaviour nextBehaviour = Traffic::Behaviour::Idle;
    std::vector<Clip> idleAnimations, walkAnimations, walkPanicAnimations, runAnimations, runPanicAnimations,
        sitDownAnimations, sitAnimations;
    int idleAnimationLength = 0, walkAnimationLength = 0, walkPanicAnimationLength = 0,
        runAnimationLength = 0, runPanicAnimationLength = 0, sitDownAnimationLength = 0,
        sitAnimationLength = 0;
    // Seconds left before the behaviour is looked at again.
    float animationTimer = 0.0f;

private:
    // Makes `behaviour` current, unless the figure already shows what it would fall back to.
    void SwitchTo(Traffic::Behaviour behaviour);
    // What a switch to `behaviour` ends up showing, after the fallbacks of empty clip lists.
    Traffic::Behaviour Shown(Traffic::Behaviour behaviour);

    // What the figure had when it was first set up, as its template made it.
    struct Fresh {
        Traffic::Behaviour currentBehaviour = Traffic::Behaviour::NoBehaviour;
        Traffic::Behaviour nextBehaviour = Traffic::Behaviour::Idle;
        float animationTimer = 0.0f;
        Clip clip;
    };
    Fresh fresh_;
    // Updated in turns by the manager, its clip player switched off and advanced here.
    bool farAway_ = false;
};

} // namespace Traffic
