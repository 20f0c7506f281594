/** @file WayPointManager.cpp */
#include "traffic/WayPointManager.h"

#include "traffic/WayPoint.h"

namespace Traffic {

// Resolves line handles against their waypoint's current list and records the manager that started
// last.
WayPointManager::LineHandle::LineHandle(const WayPoint* owner, int index) : owner_(owner), index_(index) {}

const WayPointManager::Line* WayPointManager::LineHandle::Get() const {
    const WayPoint* owner = owner_.Get();
    // Checked on every call, since the owner may be gone or its list shorter; a default handle's
    // index of -1 also gives null.
    if (owner == nullptr || index_ < 0 || static_cast<std::size_t>(index_) >= owner->Lines.size()) {
        return nullptr;
    }
    return &owner->Lines[static_cast<std::size_t>(index_)];
}

void WayPointManager::OnStart() {
    instance = this;
}

void WayPointManager::VisitHandles(engine::HandleVisitor& visit) {
    engine::Behaviour::VisitHandles(visit);
    visit(TrafficCarWayPointList, PedestriansWayPointList, TrainWayPointList);
}

} // namespace Traffic
