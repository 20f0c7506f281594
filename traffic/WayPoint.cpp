/** @file WayPoint.cpp */
#include "traffic/WayPoint.h"

#include "engine/scene/Transform.h"

namespace Traffic {

// Reads the waypoint's world position from its transform and shows the visitor the handles held
// inside each of its lines.
engine::Vector3 WayPoint::Position() const {
    return GetTransform().Position();
}

void WayPoint::VisitHandles(engine::HandleVisitor& visit) {
    engine::Component::VisitHandles(visit);
    for (WayPointManager::Line& line : Lines) {
        visit(line.Start, line.End, line.bPoints);
    }
}

} // namespace Traffic
