/** @file TrafficManager.cpp */
#include "traffic/TrafficManager.h"

#include <algorithm>
#include <string>

#include "core/EventSystem.h"
#include "core/RestartEvent.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "flow/GameManager.h"
#include "traffic/PrefabPoolManager.h"

namespace Traffic {

using Tarnwick::Events::EventSystem;
using TypeOfTraffic = TrafficManager::TrafficGroup::TypeOfTraffic;

// --- TrafficGroup ---------------------------------------------------------------------------------------

std::string_view TrafficManager::TrafficGroup::TypeName(TypeOfTraffic type) {
    switch (type) {
    case TypeOfTraffic::Cars:
        return "Cars";
    case TypeOfTraffic::Pedestrian:
        return "Pedestrian";
    }
    return "Unknown";
}

void TrafficManager::TrafficGroup::Initialize(TypeOfTraffic _theTypeOfTraffic) {
    theTypeOfTraffic = _theTypeOfTraffic;
    prefabsLength = static_cast<int>(prefabs.size());
    baseTimeTillNextSpawns = TimeTillNextSpawns;
    if (maxDistanceToPlayer < minDistanceToSpawn) {
        engine::Log::Error("Minimum distance is bigger than maximum distance for: " +
                           std::string(TypeName(theTypeOfTraffic)) + " . This is not possible.");
    }
}

void TrafficManager::TrafficGroup::ReInitialize() {
    // Cleared, not replaced: the list keeps the room it grew to.
    trafficInGame.clear();
    amountOfTrafficInGame = 0;
}

void TrafficManager::TrafficGroup::AddTraffic(TrafficClass* traffic) {
    trafficInGame.emplace_back(traffic);
    amountOfTrafficInGame = static_cast<int>(trafficInGame.size());
}

bool TrafficManager::TrafficGroup::RemoveTraffic(TrafficClass* traffic) {
    // From the back: an agent removes itself while the manager walks the list downward, so it is near there.
    for (auto it = trafficInGame.rbegin(); it != trafficInGame.rend(); ++it) {
        if (*it == traffic) {
            trafficInGame.erase(std::next(it).base());
            amountOfTrafficInGame = static_cast<int>(trafficInGame.size());
            return true;
        }
    }
    return false;
}

bool TrafficManager::TrafficGroup::Contains(const TrafficClass* traffic) const {
    return std::any_of(trafficInGame.begin(), trafficInGame.end(),
                       [&](const engine::Handle<TrafficClass>& handle) { return handle == traffic; });
}

// --- TrafficManager -------------------------------------------------------------------------------------

TrafficManager::TrafficManager(const TrafficManager& other)
    : engine::Behaviour(other), playerCar(other.playerCar), theWayPointManager(other.theWayPointManager),
      carTraffic(other.carTraffic), pedestrianTraffic(other.pedestrianTraffic), trainTraffic(other.trainTraffic) {
    // The agents in play belong to the manager that placed them; a copy starts with none.
    for (TrafficGroup* group : {&carTraffic, &pedestrianTraffic, &trainTraffic}) {
        group->ReInitialize();
    }
}

void TrafficManager::OnSetUp() { instance = this; }

void TrafficManager::OnActivated() {
    EventSystem::Instance().AddListener<RestartEvent>(this, &TrafficManager::HandleRestart);
}

void TrafficManager::OnDeactivated() {
    EventSystem::Instance().RemoveListener<RestartEvent>(this, &TrafficManager::HandleRestart);
}

void TrafficManager::OnStart() {
    carTraffic.Initialize(TypeOfTraffic::Cars);
    pedestrianTraffic.Initialize(TypeOfTraffic::Pedestrian);
}

void TrafficManager::OnFrame() {
    if (GameManager::Instance().Pause()) {
        return;
    }
    UpdateTrafficGroup(carTraffic);
    UpdateTrafficGroup(pedestrianTraffic);
}

int TrafficManager::AddCar() {
    ++carTraffic.MinAmount;
    ++carTraffic.MaxAmount;
    return carTraffic.MinAmount;
}

int TrafficManager::AddPedestrian() {
    ++pedestrianTraffic.MinAmount;
    ++pedestrianTraffic.MaxAmount;
    return pedestrianTraffic.MinAmount;
}

void TrafficManager::RemoveTraffic(TrafficClass* traffic, TrafficGroup* theTrafficHolder) {
    if (theTrafficHolder == nullptr) {
        for (TrafficGroup* group : {&carTraffic, &pedestrianTraffic, &trainTraffic}) {
            if (group->Contains(traffic)) {
                theTrafficHolder = group;
                break;
            }
        }
    }
    if (theTrafficHolder != nullptr) {
        (void)theTrafficHolder->RemoveTraffic(traffic);
    }
    PrefabPoolManager::Instance().RemoveTraffic(traffic);
}

void TrafficManager::UpdateTrafficGroup(TrafficGroup& group) {
    if (group.prefabsLength <= 0) {
        return;
    }
    // Downward, so that an agent that takes itself out during its update leaves the rest of the walk valid.
    for (auto i = static_cast<std::ptrdiff_t>(group.trafficInGame.size()) - 1; i >= 0; --i) {
        if (i >= static_cast<std::ptrdiff_t>(group.trafficInGame.size())) {
            continue;
        }
        const auto index = static_cast<std::size_t>(i);
        TrafficClass* traffic = group.trafficInGame[index].Get();
        if (traffic == nullptr) {
            // Destroyed by something else: nothing to hand back.
            group.trafficInGame.erase(group.trafficInGame.begin() + i);
            group.amountOfTrafficInGame = static_cast<int>(group.trafficInGame.size());
        } else if (CheckIfTrafficMustBeRemoved(*traffic, group)) {
            RemoveTraffic(traffic, &group);
        } else {
            traffic->TrafficUpdate();
        }
    }
    SpawnNewTraffic(group);
}

bool TrafficManager::CheckIfTrafficMustBeRemoved(const TrafficClass& traffic, const TrafficGroup& group) const {
    if (const engine::Transform* bus = playerCar.Get()) {
        const auto limit = static_cast<float>(group.maxDistanceToPlayer);
        if (limit < 0.0f || (traffic.GetTransform().Position() - bus->Position()).SqrMagnitude() > limit * limit) {
            return true;
        }
    }
    return !traffic.GetGameObject().ActiveSelf();
}

void TrafficManager::SpawnNewTraffic(TrafficGroup& group) {
    if (group.prefabsLength <= 0) {
        return;
    }
    while (group.amountOfTrafficInGame < group.MinAmount) {
        if (!MakeTraffic(group)) {
            break;
        }
    }
    if (group.amountOfTrafficInGame >= group.MaxAmount) {
        return;
    }
    if (group.TimeTillNextSpawns > 0.0f) {
        group.TimeTillNextSpawns -= engine::Time::Delta();
        if (group.TimeTillNextSpawns <= 0.0f) {
            (void)MakeTraffic(group);
            group.TimeTillNextSpawns = group.baseTimeTillNextSpawns;
        }
    }
}

bool TrafficManager::MakeTraffic(TrafficGroup& group) {
    WayPoint* wayPoint = RandomizeLocation(group);
    if (wayPoint == nullptr) {
        return false;
    }
    const int choice = engine::Random::Range(0, group.prefabsLength);
    TrafficClass* prefab = static_cast<std::size_t>(choice) < group.prefabs.size()
                               ? group.prefabs[static_cast<std::size_t>(choice)].Get()
                               : nullptr;
    TrafficClass* traffic = PrefabPoolManager::Instance().MakeTraffic(prefab);
    if (traffic == nullptr) {
        return false;
    }
    traffic->Initialize(wayPoint, playerCar.Get(), this);
    group.AddTraffic(traffic);
    return true;
}

WayPoint* TrafficManager::RandomizeLocation(const TrafficGroup& group) const {
    const WayPointManager* network = theWayPointManager.Get();
    if (network == nullptr) {
        return nullptr;
    }
    const std::vector<engine::Handle<WayPoint>>* candidates = nullptr;
    switch (group.theTypeOfTraffic) {
    case TypeOfTraffic::Cars:
        candidates = &network->TrafficCarWayPointList;
        break;
    case TypeOfTraffic::Pedestrian:
        candidates = &network->PedestriansWayPointList;
        break;
    }
    if (candidates == nullptr || candidates->empty()) {
        return nullptr;
    }
    const engine::Transform* bus = playerCar.Get();
    const auto count = static_cast<int>(candidates->size());
    WayPoint* chosen = nullptr;
    bool found = false;
    for (int draw = 0; draw < kSpawnDraws && !found; ++draw) {
        chosen = (*candidates)[static_cast<std::size_t>(engine::Random::Range(0, count))].Get();
        if (bus == nullptr || chosen == nullptr) {
            found = true;
        } else {
            const float distance = engine::Vector3::Distance(chosen->Position(), bus->Position());
            found = static_cast<float>(group.minDistanceToSpawn) <= distance &&
                    distance <= static_cast<float>(group.maxDistanceToPlayer);
        }
    }
    if (!found || chosen == nullptr) {
        return nullptr;
    }
    // A waypoint an agent of the group is leaving or heading for is taken.
    for (const engine::Handle<TrafficClass>& handle : group.trafficInGame) {
        const TrafficClass* traffic = handle.Get();
        if (traffic != nullptr && (traffic->startWayPoint == chosen || traffic->targetWayPoint == chosen)) {
            return nullptr;
        }
    }
    return chosen;
}

void TrafficManager::HandleRestart(RestartEvent& /*e*/) {
    PrefabPoolManager::Instance().SetAllPrefabsInactive();
    carTraffic.ReInitialize();
    pedestrianTraffic.ReInitialize();
}

void TrafficManager::VisitGroup(engine::HandleVisitor& visit, TrafficGroup& group) {
    visit(group.prefabs, group.trafficInGame);
}

void TrafficManager::VisitHandles(engine::HandleVisitor& visit) {
    engine::Behaviour::VisitHandles(visit);
    visit(playerCar, theWayPointManager);
    VisitGroup(visit, carTraffic);
    VisitGroup(visit, pedestrianTraffic);
    VisitGroup(visit, trainTraffic);
}

} // namespace Traffic
