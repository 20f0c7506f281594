/** @file LevelTraffic.cpp */
#include "app/LevelTraffic.h"

#include <cstddef>
#include <string>

#include "core/EventSystem.h"
#include "core/RestartEvent.h"
#include "engine/runtime/Log.h"
#include "flow/GameManager.h"

namespace kestrova {

using Tarnwick::Events::EventSystem;

// Copies the selected level's car and pedestrian bands from the content into the traffic manager's
// two groups. The scene's start and a RestartEvent both go through Apply, which finds the level by
// pack index and level index. When the level or the manager is missing, Apply logs a warning and
// leaves both groups as they were. A restart then resets the crossing and the trains whether or
// not Apply succeeded.
void LevelTraffic::OnActivated() {
    EventSystem::Instance().AddListener<RestartEvent>(this, &LevelTraffic::HandleRestart);
}

void LevelTraffic::OnDeactivated() {
    EventSystem::Instance().RemoveListener<RestartEvent>(this, &LevelTraffic::HandleRestart);
}

void LevelTraffic::OnStart() {
    (void)Apply();
}

void LevelTraffic::HandleRestart(RestartEvent& /*e*/) {
    (void)Apply();
    if (Traffic::TrainStopHandler* handler = crossing.Get()) {
        handler->Clear();
    }
    if (Traffic::TrainDispatcher* dispatcher = trains.Get()) {
        dispatcher->timeTillNextTrain = firstTrainSeconds;
        dispatcher->NewLevel();
    }
}

Traffic::TrafficManager* LevelTraffic::Manager() const {
    Traffic::TrafficManager* manager = traffic.Get();
    return manager != nullptr ? manager : Traffic::TrafficManager::Instance();
}

const ContentSet::LevelData* LevelTraffic::CurrentLevel() const {
    if (content_ == nullptr) {
        return nullptr;
    }
    const GameManager& game = GameManager::Instance();
    const int pack = game.CurrentLevelPackIndex();
    const int level = game.CurrentLevelIndex();
    // Negative indices are turned down before the cast to an unsigned type, and the pack index is
    // checked before the pack's levels are read.
    if (pack < 0 || static_cast<std::size_t>(pack) >= content_->packs.size()) {
        return nullptr;
    }
    const std::vector<ContentSet::LevelData>& levels = content_->packs[static_cast<std::size_t>(pack)].levels;
    if (level < 0 || static_cast<std::size_t>(level) >= levels.size()) {
        return nullptr;
    }
    // Points into the content itself, so it holds only while these vectors are not changed.
    return &levels[static_cast<std::size_t>(level)];
}

bool LevelTraffic::Apply() {
    const ContentSet::LevelData* level = CurrentLevel();
    Traffic::TrafficManager* manager = Manager();
    // Both are checked before the first write, so the groups are never set by halves.
    if (level == nullptr || manager == nullptr) {
        const GameManager& game = GameManager::Instance();
        engine::Log::Warning(
            "No traffic for level " + std::to_string(game.CurrentLevelIndex()) + " of pack " +
                std::to_string(game.CurrentLevelPackIndex()) +
                (manager == nullptr ? ": there is no traffic manager" : ": the content has no such level"),
            this);
        return false;
    }
    ApplyBand(manager->carTraffic, level->cars);
    ApplyBand(manager->pedestrianTraffic, level->pedestrians);
    return true;
}

void LevelTraffic::ApplyBand(Traffic::TrafficManager::TrafficGroup& group,
                             const ContentSet::TrafficBand& band) {
    group.MaxAmount = band.count;
    // Integer division after adding one rounds up: a count of 5 gives 3, 4 gives 2, 1 gives 1 and
    // 0 stays 0.
    group.MinAmount = (band.count + 1) / 2;
    // Both: the manager takes the interval over as the group's base only at its own start.
    group.TimeTillNextSpawns = band.interval;
    group.baseTimeTillNextSpawns = band.interval;
    group.minDistanceToSpawn = band.minDistance;
    group.maxDistanceToPlayer = band.maxDistance;
}

void LevelTraffic::VisitHandles(engine::HandleVisitor& visit) {
    engine::Behaviour::VisitHandles(visit);
    visit(traffic, trains, crossing);
}

} // namespace kestrova
