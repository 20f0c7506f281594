/** @file TrainDispatcher.cpp */
#include "traffic/TrainDispatcher.h"

#include <algorithm>

#include "engine/runtime/Random.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "flow/GameManager.h"
#include "traffic/PrefabPoolManager.h"
#include "traffic/TrafficTrain.h"

namespace Traffic {

// Keeps trains running on the track: OnStart fills the pool, and each unpaused frame UpdateTrains
// runs the trains in the manager's train group and, when there is room and the countdown has
// ended, calls MakeTrain. The manager is looked up first because every later step reaches the
// group through it; without one, frames do nothing. The group's list is shared with the manager,
// so trains can leave it while it is being walked.
void TrainDispatcher::OnStart() {
    if (!theTrafficManager.IsValid()) {
        theTrafficManager = TrafficManager::Instance();
    }
    // Every train that can come, with its carts, made now: a train placed while driving allocates nothing.
    if (TrafficManager* manager = theTrafficManager.Get()) {
        TrafficManager::TrafficGroup& group = manager->trainTraffic;
        for (const engine::Handle<TrafficClass>& prefab : group.prefabs) {
            for (const engine::Handle<TrafficClass>& pooled :
                 PrefabPoolManager::Instance().Prepare(prefab.Get(), maxTrains)) {
                // The pool hands out the general traffic type; the cast passes over anything that
                // is not a train, and null handles too.
                if (auto* train = dynamic_cast<TrafficTrain*>(pooled.Get())) {
                    train->PrepareCarts();
                }
            }
        }
        // At least 1, because a negative maxTrains cast to std::size_t would become a huge size
        // and make reserve throw.
        group.trafficInGame.reserve(static_cast<std::size_t>(std::max(maxTrains, 1)));
    }
    // The pool outlives the scene: its trains may have been placed in an earlier visit.
    NewLevel();
}

// Finds each template's trains in the pool under the name of its game object; a missing template
// or one with no pool entry is skipped.
void TrainDispatcher::NewLevel() {
    TrafficManager* manager = theTrafficManager.Get();
    if (manager == nullptr) {
        return;
    }
    for (const engine::Handle<TrafficClass>& prefab : manager->trainTraffic.prefabs) {
        const TrafficClass* kind = prefab.Get();
        if (kind == nullptr) {
            continue;
        }
        const auto found = PrefabPoolManager::Instance().trafficPool.find(kind->GetGameObject().Name());
        if (found == PrefabPoolManager::Instance().trafficPool.end()) {
            continue;
        }
        for (const engine::Handle<TrafficClass>& pooled : found->second) {
            if (auto* train = dynamic_cast<TrafficTrain*>(pooled.Get())) {
                train->FirstPlacementAgain();
            }
        }
    }
}

void TrainDispatcher::OnFrame() {
    if (GameManager::Instance().Pause()) {
        return;
    }
    UpdateTrains();
}

void TrainDispatcher::UpdateTrains() {
    TrafficManager* manager = theTrafficManager.Get();
    if (manager == nullptr) {
        return;
    }
    TrafficManager::TrafficGroup& group = manager->trainTraffic;
    // Downward: a train that ends takes itself out of the list during its update.
    for (auto i = static_cast<std::ptrdiff_t>(group.trafficInGame.size()) - 1; i >= 0; --i) {
        // One update may take out several entries. With 3 trains, if the update at 2 removes two,
        // the size is 1, so index 1 is skipped and index 0 still runs.
        if (i >= static_cast<std::ptrdiff_t>(group.trafficInGame.size())) {
            continue;
        }
        TrafficClass* train = group.trafficInGame[static_cast<std::size_t>(i)].Get();
        if (train == nullptr) {
            group.trafficInGame.erase(group.trafficInGame.begin() + i);
            // The count must follow the list, since the limit below is tested against the count.
            group.amountOfTrafficInGame = static_cast<int>(group.trafficInGame.size());
        } else if (!train->GetGameObject().ActiveSelf()) {
            manager->RemoveTraffic(train, &group);
        } else {
            train->TrafficUpdate();
        }
    }
    if (group.amountOfTrafficInGame >= maxTrains) {
        return;
    }
    // Reached only below the limit, so with maxTrains 1 and an interval of 30 the seconds run from
    // the last train's leaving, not from its placing.
    if (timeTillNextTrain > 0.0f) {
        timeTillNextTrain -= engine::Time::Delta();
    }
    if (timeTillNextTrain <= 0.0f) {
        // Armed before the attempt and whatever its result, so a failed placement waits a full
        // interval instead of retrying every frame.
        timeTillNextTrain = baseTimeTillNextTrain;
        (void)MakeTrain();
    }
}

bool TrainDispatcher::MakeTrain() {
    TrafficManager* manager = theTrafficManager.Get();
    const WayPointManager* network = manager != nullptr ? manager->theWayPointManager.Get() : nullptr;
    if (network == nullptr || network->TrainWayPointList.empty() || manager->trainTraffic.prefabs.empty()) {
        return false;
    }
    TrafficManager::TrafficGroup& group = manager->trainTraffic;
    WayPoint* start = network
                          ->TrainWayPointList[static_cast<std::size_t>(
                              engine::Random::Range(0, static_cast<int>(network->TrainWayPointList.size())))]
                          .Get();
    TrafficClass* prefab = group
                               .prefabs[static_cast<std::size_t>(
                                   engine::Random::Range(0, static_cast<int>(group.prefabs.size())))]
                               .Get();
    // Tested before the pool is asked, so no instance is fetched without a waypoint to put it on.
    if (start == nullptr) {
        return false;
    }
    TrafficClass* train = PrefabPoolManager::Instance().MakeTraffic(prefab);
    if (train == nullptr) {
        return false;
    }
    // Initialized before it joins the group, so the update loop does not meet a train without a
    // start.
    train->Initialize(start, manager->playerCar.Get(), manager);
    group.AddTraffic(train);
    return true;
}

} // namespace Traffic
