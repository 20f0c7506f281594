/** @file TrainStopHandler.h A level crossing: red lights and closed gates from a train's announcement until
 * it has passed. */
#pragma once

#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Handle.h"
#include "traffic/BaseParkingGate.h"
#include "traffic/TrafficLightGroup.h"
#include "traffic/TrafficLightHandler.h"

namespace engine {
class Collider;
}

namespace Traffic {

// An announced train forces the crossing's light group red and pauses the level's light switching; the gates
// close a delay later. The handler's own trigger collider is the crossing's zone: once the last part of every
// announced train has left it, the gates reopen after a delay, and the end of the first gate's opening gives
// the lights back to the light handler. The close delay is then armed again for the next train.
class TrainStopHandler : public engine::Behaviour {
public:
    TrainStopHandler() = default;
    TrainStopHandler(const TrainStopHandler& other);

    void OnSetUp() override;
    void OnActivated() override;
    void OnDeactivated() override;
    void OnFrame() override;
    // A train's last part leaving the zone ends its passage.
    void OnTriggerExit(engine::Collider& other) override;

    // A train is coming. Called from the level: a train's approach zone (TrainApproachTrigger), an animation.
    void ActivateTrainBehaviours();
    // The first gate has finished opening.
    void GatesHaveOpened();
    // The passage of one announced train is over.
    void EndPassage();

    // A level begins: no train is coming, the gates stand open and still, the close and open delays are armed
    // afresh and the light handler switches again. The crossing's lights are left to the light handler's
    // own set-up. Without this a level restarted while a train passed would begin with the crossing shut
    // and every light of the city held.
    void Clear();

    // Trains announced whose passage has not ended.
    int TrainsComing() const { return trainsComing_; }

    void VisitHandles(engine::HandleVisitor& visit) override;

    engine::Handle<TrafficLightHandler> theTrafficLightHandler;
    std::vector<engine::Handle<BaseParkingGate>> allParkingGates;
    engine::Handle<TrafficLightGroup> trainLights;
    float timeBeforeGatesClose = 1.0f;
    float baseTimeBeforeGatesClose = 1.0f;
    float timeBeforeGatesOpen = 1.0f;
    float baseTimeBeforeGatesOpen = 1.0f;
    bool trainComing = false;
    bool gatesClosed = false;
    engine::Handle<BaseParkingGate> eventGate;

private:
    int trainsComing_ = 0;
    // Inside Clear: the gates' opening hands no lights over.
    bool clearing_ = false;
};

} // namespace Traffic
