/** @file TrainApproachTrigger.h A zone on the track before a crossing that announces each train entering it.
 */
#pragma once

#include <utility>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Handle.h"
#include "traffic/TrainStopHandler.h"

namespace engine {
class Collider;
}

namespace Traffic {

class TrafficTrain;

// A train announces itself once per pass, when the first of its own colliders enters; its carts entering
// after it are the same train.
class TrainApproachTrigger : public engine::Behaviour {
public:
    TrainApproachTrigger() = default;
    TrainApproachTrigger(const TrainApproachTrigger& other)
        : engine::Behaviour(other), crossing(other.crossing) {}

    // Room for the trains inside, made with the crossing so that a train's approach allocates nothing.
    void OnSetUp() override { inside_.reserve(4); }
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    void VisitHandles(engine::HandleVisitor& visit) override {
        engine::Behaviour::VisitHandles(visit);
        visit(crossing);
    }

    engine::Handle<TrainStopHandler> crossing;

private:
    // The trains inside, with how many of their colliders are.
    std::vector<std::pair<engine::Handle<TrafficTrain>, int>> inside_;
};

} // namespace Traffic
