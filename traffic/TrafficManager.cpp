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
#include "traffic/Pedestrian.h"
#include "traffic/PrefabPoolManager.h"
#include "traffic/TrafficCar.h"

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
    for (const engine::Handle<TrafficClass>& handle : trafficInGame) {
        if (TrafficClass* traffic = handle.Get(); traffic != nullptr && traffic->bookkeeping.group == this) {
            traffic->bookkeeping.group = nullptr;
        }
    }
    trafficInGame.clear();
    beats_.clear();
    amountOfTrafficInGame = 0;
    holes_ = false;
}

void TrafficManager::TrafficGroup::MatchBeats() {
    if (beats_.size() > trafficInGame.size()) {
        beats_.resize(trafficInGame.size());
    }
    while (beats_.size() < trafficInGame.size()) {
        beats_.push_back(FreshBeat());
    }
}

void TrafficManager::TrafficGroup::AddTraffic(TrafficClass* traffic) {
    if (traffic == nullptr) {
        return;
    }
    traffic->bookkeeping.group = this;
    MatchBeats();
    traffic->bookkeeping.groupSlot = trafficInGame.size();
    trafficInGame.emplace_back(traffic);
    beats_.push_back(FreshBeat());
    ++amountOfTrafficInGame;
    if (markedRound != 0) {
        for (WayPoint* used : {traffic->startWayPoint.Get(), traffic->targetWayPoint.Get()}) {
            if (used != nullptr) {
                used->takenInRound = markedRound;
            }
        }
    }
}

bool TrafficManager::TrafficGroup::RemoveTraffic(TrafficClass* traffic) {
    if (traffic == nullptr) {
        return false;
    }
    std::size_t slot = traffic->bookkeeping.groupSlot;
    if (traffic->bookkeeping.group != this || slot >= trafficInGame.size() ||
        trafficInGame[slot] != traffic) {
        // The list was changed from outside (the train dispatcher prunes its own): look for it.
        const auto found = std::find(trafficInGame.begin(), trafficInGame.end(), traffic);
        if (found == trafficInGame.end()) {
            return false;
        }
        slot = static_cast<std::size_t>(found - trafficInGame.begin());
    }
    trafficInGame[slot].Reset();
    traffic->bookkeeping.group = nullptr;
    amountOfTrafficInGame = std::max(amountOfTrafficInGame - 1, 0);
    holes_ = true;
    if (slot + 1 == trafficInGame.size() && !walking_) {
        // Outside a walk the list has no other holes: it is closed after each.
        trafficInGame.pop_back();
        if (beats_.size() > trafficInGame.size()) {
            beats_.resize(trafficInGame.size());
        }
        holes_ = false;
    } else if (!walking_) {
        Compact();
    }
    // Its waypoints are free again.
    markedRound = 0;
    return true;
}

bool TrafficManager::TrafficGroup::Contains(const TrafficClass* traffic) const {
    if (traffic == nullptr || traffic->bookkeeping.group != this) {
        return false;
    }
    const std::size_t slot = traffic->bookkeeping.groupSlot;
    if (slot < trafficInGame.size() && trafficInGame[slot] == traffic) {
        return true;
    }
    return std::find(trafficInGame.begin(), trafficInGame.end(), traffic) != trafficInGame.end();
}

void TrafficManager::TrafficGroup::Compact() {
    MatchBeats();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < trafficInGame.size(); ++i) {
        TrafficClass* traffic = trafficInGame[i].Get();
        if (traffic == nullptr) {
            continue;
        }
        traffic->bookkeeping.groupSlot = kept;
        if (kept != i) {
            trafficInGame[kept] = trafficInGame[i];
            beats_[kept] = beats_[i];
        }
        ++kept;
    }
    trafficInGame.resize(kept);
    beats_.resize(kept);
    amountOfTrafficInGame = static_cast<int>(kept);
    holes_ = false;
}

// --- TrafficManager -------------------------------------------------------------------------------------

TrafficManager::TrafficManager(const TrafficManager& other)
    : engine::Behaviour(other), playerCar(other.playerCar), theWayPointManager(other.theWayPointManager),
      carTraffic(other.carTraffic), pedestrianTraffic(other.pedestrianTraffic),
      trainTraffic(other.trainTraffic) {
    // The agents in play belong to the manager that placed them; a copy starts with none.
    for (TrafficGroup* group : {&carTraffic, &pedestrianTraffic, &trainTraffic}) {
        group->ReInitialize();
    }
}

void TrafficManager::OnSetUp() {
    instance = this;
}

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
    if (theTrafficHolder == nullptr && traffic != nullptr) {
        // The agent names its group.
        for (TrafficGroup* group : {&carTraffic, &pedestrianTraffic, &trainTraffic}) {
            if (traffic->bookkeeping.group == group) {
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

namespace {

// Agents lie scattered over the heap, and each update waits on its agent, its transform, its object and
// the slots and objects its handles name, each in turn. The walk asks for them ahead, a stage per stride:
// the agent's slot in the object table four strides before its update; its own memory three strides before;
// once that has come, its transform, its object and its handles' slots; once those have come, what a
// pedestrian's clip player holds.
constexpr std::ptrdiff_t kPrefetchStride = 4;
// The larger of the two kinds the groups hold, and what is asked for of an object an agent reads.
constexpr std::size_t kAgentBytes = std::max(sizeof(TrafficCar), sizeof(Pedestrian));
constexpr std::size_t kHeldBytes = std::max(sizeof(engine::Animation), std::size_t{128});

void PrefetchBytes(const void* at, std::size_t size, bool forWriting) {
    const auto* bytes = static_cast<const char*>(at);
    for (std::size_t offset = 0; offset < size; offset += 64) {
        if (forWriting) {
            __builtin_prefetch(bytes + offset, 1);
        } else {
            __builtin_prefetch(bytes + offset);
        }
    }
}

void PrefetchAgent(const engine::Handle<TrafficClass>& handle) {
    if (const TrafficClass* traffic = handle.Get()) {
        PrefetchBytes(traffic, kAgentBytes, false);
    }
}

void PrefetchParts(const engine::Handle<TrafficClass>& handle) {
    if (const TrafficClass* traffic = handle.Get()) {
        if (const engine::Transform* transform = traffic->KnownTransform()) {
            PrefetchBytes(transform, sizeof(engine::Transform), true);
        }
        __builtin_prefetch(&traffic->GetGameObject());
        traffic->targetBezier.Prefetch();
        traffic->targetWayPoint.Prefetch();
        if (const engine::HandleBase* held = traffic->ReadAhead()) {
            held->Prefetch();
        }
    }
}

void PrefetchHeld(const engine::Handle<TrafficClass>& handle) {
    if (const TrafficClass* traffic = handle.Get()) {
        if (const engine::HandleBase* held = traffic->ReadAhead()) {
            if (const engine::Object* object = held->Resolve()) {
                PrefetchBytes(object, kHeldBytes, false);
            }
        }
    }
}

} // namespace

void TrafficManager::UpdateTrafficGroup(TrafficGroup& group) {
    if (group.prefabsLength <= 0) {
        return;
    }
    group.MatchBeats();
    const float delta = engine::Time::Delta();
    const std::uint64_t walk = ++group.walks_;
    group.clock_ += static_cast<double>(delta);
    const auto interval = static_cast<std::uint64_t>(std::max(group.farUpdateInterval, 1));
    // Who thinks this frame, from the last: everyone near the bus, and the far agents whose turn it is.
    group.thinking_.clear();
    for (std::size_t i = group.trafficInGame.size(); i-- > 0;) {
        if (!group.beats_[i].far || (walk + i) % interval == 0) {
            group.thinking_.push_back(static_cast<std::uint32_t>(i));
        }
    }
    const engine::Transform* bus = playerCar.Get();
    const engine::Vector3 busAt = bus != nullptr ? bus->Position() : engine::Vector3::Zero;
    const float fullRate = std::max(group.fullRateDistance, 0.0f);
    // Downward, so that an agent that takes itself out during its update leaves the rest of the walk valid.
    group.walking_ = true;
    const std::vector<std::uint32_t>& thinking = group.thinking_;
    const std::size_t count = thinking.size();
    const auto ahead = [&](std::size_t at, std::size_t strides) -> const engine::Handle<TrafficClass>* {
        const std::size_t next = at + strides * static_cast<std::size_t>(kPrefetchStride);
        return next < count && thinking[next] < group.trafficInGame.size()
                   ? &group.trafficInGame[thinking[next]]
                   : nullptr;
    };
    for (std::size_t at = 0; at < count; ++at) {
        if (const auto* handle = ahead(at, 4)) {
            handle->Prefetch();
        }
        if (const auto* handle = ahead(at, 3)) {
            PrefetchAgent(*handle);
        }
        if (const auto* handle = ahead(at, 2)) {
            PrefetchParts(*handle);
        }
        if (const auto* handle = ahead(at, 1)) {
            PrefetchHeld(*handle);
        }
        const std::size_t index = thinking[at];
        if (index >= group.trafficInGame.size()) {
            // The list was emptied during the walk (a restart).
            continue;
        }
        TrafficClass* traffic = group.trafficInGame[index].Get();
        if (traffic == nullptr) {
            // A hole, or destroyed by something else (nothing to hand back): the compaction below closes it.
            group.holes_ = true;
            continue;
        }
        if (CheckIfTrafficMustBeRemoved(*traffic, group)) {
            RemoveTraffic(traffic, &group);
            continue;
        }
        if (const TrafficGroup::Beat& last = group.beats_[index]; last.walk + 1 == walk) {
            traffic->TrafficUpdate();
        } else {
            // Catching up on the frames it was passed over in.
            const engine::ScopedDelta owed(static_cast<float>(group.clock_ - last.clock));
            traffic->TrafficUpdate();
        }
        // Looked up again: an update that brought an agent into play may have moved the list, and a restart
        // may have emptied it; an agent that took itself out is done with.
        if (index >= group.beats_.size() || group.trafficInGame[index] != traffic) {
            continue;
        }
        TrafficGroup::Beat& beat = group.beats_[index];
        beat.walk = walk;
        beat.clock = group.clock_;
        const bool far = bus != nullptr && fullRate > 0.0f && interval > 1 &&
                         (traffic->OwnTransform().Position() - busAt).SqrMagnitude() > fullRate * fullRate;
        if (far != beat.far) {
            beat.far = far;
            traffic->FarChanged(far);
        }
    }
    group.walking_ = false;
    if (group.holes_) {
        group.Compact();
    }
    SpawnNewTraffic(group);
}

bool TrafficManager::CheckIfTrafficMustBeRemoved(const TrafficClass& traffic,
                                                 const TrafficGroup& group) const {
    if (const engine::Transform* bus = playerCar.Get()) {
        const auto limit = static_cast<float>(group.maxDistanceToPlayer);
        if (limit < 0.0f ||
            (traffic.OwnTransform().Position() - bus->Position()).SqrMagnitude() > limit * limit) {
            return true;
        }
    }
    // An active component stands on an active object: its own flag spares a visit to the object.
    return !traffic.IsActive() && !traffic.GetGameObject().ActiveSelf();
}

void TrafficManager::SpawnNewTraffic(TrafficGroup& group) {
    if (group.prefabsLength <= 0) {
        return;
    }
    // The waypoints in use are marked once for the whole round, not searched for at every spawn.
    const auto spawn = [&] {
        if (group.markedRound == 0) {
            group.markedRound = MarkTakenWayPoints(group);
        }
        return MakeTraffic(group);
    };
    while (group.amountOfTrafficInGame < group.MinAmount) {
        if (!spawn()) {
            break;
        }
    }
    if (group.amountOfTrafficInGame < group.MaxAmount && group.TimeTillNextSpawns > 0.0f) {
        group.TimeTillNextSpawns -= engine::Time::Delta();
        if (group.TimeTillNextSpawns <= 0.0f) {
            (void)spawn();
            group.TimeTillNextSpawns = group.baseTimeTillNextSpawns;
        }
    }
    // The agents move before the next round.
    group.markedRound = 0;
}

std::uint64_t TrafficManager::MarkTakenWayPoints(const TrafficGroup& group) const {
    const std::uint64_t round = ++spawnRounds_;
    for (const engine::Handle<TrafficClass>& handle : group.trafficInGame) {
        if (const TrafficClass* traffic = handle.Get()) {
            for (WayPoint* used : {traffic->startWayPoint.Get(), traffic->targetWayPoint.Get()}) {
                if (used != nullptr) {
                    used->takenInRound = round;
                }
            }
        }
    }
    return round;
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
    // A waypoint an agent of the group is leaving or heading for is taken, and a draw that finds one taken
    // counts as a failed draw, like one outside the distance band: a crowded city still fills in one frame.
    // Outside the manager's spawn round the marks are made for this one call.
    const std::uint64_t round = group.markedRound != 0 ? group.markedRound : MarkTakenWayPoints(group);
    WayPoint* chosen = nullptr;
    bool found = false;
    for (int draw = 0; draw < kSpawnDraws && !found; ++draw) {
        chosen = (*candidates)[static_cast<std::size_t>(engine::Random::Range(0, count))].Get();
        if (chosen == nullptr) {
            found = true;
        } else if (chosen->takenInRound == round) {
            found = false;
        } else if (bus == nullptr) {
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
