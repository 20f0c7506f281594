/** @file TrainApproachTrigger.cpp */
#include "traffic/TrainApproachTrigger.h"

#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "traffic/TrafficTrain.h"

namespace Traffic {

void TrainApproachTrigger::OnTriggerEnter(engine::Collider& other) {
    TrafficTrain* train = other.GetGameObject().GetComponentInParent<TrafficTrain>();
    if (train == nullptr) {
        return;
    }
    // A train can enter with several colliders, so they are counted per train and the crossing is
    // activated only for the first.
    for (auto& [handle, count] : inside_) {
        if (handle == train) {
            ++count;
            return;
        }
    }
    // A train destroyed inside never sends its exits, so its entry is dropped here.
    std::erase_if(inside_, [](const auto& entry) { return !entry.first.IsValid(); });
    inside_.emplace_back(engine::Handle<TrafficTrain>(train), 1);
    if (TrainStopHandler* handler = crossing.Get()) {
        handler->ActivateTrainBehaviours();
    }
}

void TrainApproachTrigger::OnTriggerExit(engine::Collider& other) {
    const TrafficTrain* train = other.GetGameObject().GetComponentInParent<TrafficTrain>();
    if (train == nullptr) {
        return;
    }
    for (auto it = inside_.begin(); it != inside_.end(); ++it) {
        if (it->first == train) {
            // Two colliders inside count down 2, 1, 0; only at 0 is the train forgotten, so that
            // its next entry activates the crossing again.
            if (--it->second <= 0) {
                inside_.erase(it);
            }
            return;
        }
    }
}

} // namespace Traffic
