/** @file TrainDispatcher.h Places trains on the track and runs them, through the traffic manager's train
 * group. */
#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Handle.h"
#include "traffic/TrafficManager.h"
#include "traffic/WayPoint.h"

namespace Traffic {

// The traffic manager keeps a train group but runs only cars and pedestrians. This runs the trains of that
// group every unpaused frame, and once fewer than `maxTrains` have been in play for an interval it places one
// (a template of the group, from the pool) on a waypoint of the train list. Trains are not taken
// out for their distance to the bus; a train leaves play when it and its carts have run to the end of the
// network, through the manager.
class TrainDispatcher : public engine::Behaviour {
public:
    TrainDispatcher() = default;
    TrainDispatcher(const TrainDispatcher&) = default;

    void OnStart() override;
    void OnFrame() override;

    // Runs the live trains once, then places one if it is time.
    void UpdateTrains();
    // A train on a waypoint of the train list; false when there is no manager, waypoint, template or
    // instance.
    bool MakeTrain();
    // A level begins: the first train placed in it waits its delay, as the first of a session does.
    void NewLevel();

    void VisitHandles(engine::HandleVisitor& visit) override {
        engine::Behaviour::VisitHandles(visit);
        visit(theTrafficManager);
    }

    // The level's manager when none is set.
    engine::Handle<TrafficManager> theTrafficManager;
    int maxTrains = 1;
    // Seconds until the next train may be placed, counted while fewer than maxTrains are in play; 0 or less
    // places one at once.
    float timeTillNextTrain = 0.0f;
    float baseTimeTillNextTrain = 30.0f;
};

} // namespace Traffic
