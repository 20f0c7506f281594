/** @file TrafficClass.cpp */
#include "traffic/TrafficClass.h"

#include "engine/math/Quaternion.h"
#include "engine/runtime/Random.h"
#include "engine/scene/Transform.h"
#include "traffic/TrafficManager.h"

namespace Traffic {

// Takes an agent through the waypoint network. `Initialize` places it and asks for a first line;
// after that `UpdatePoint` steps through the line's points to its end waypoint and asks for the
// next line. `GetNewLine` and `UpdatePoint` work as a pair: the first resets the index to -1, and
// the second moves it on to the new line's first target. When no line is allowed, `reachedEnd`
// makes further requests return at once until the next `Initialize`.
void TrafficClass::Initialize(WayPoint* _startWayPoint, engine::Transform* _playerCar,
                              TrafficManager* _theTrafficManager) {
    move = false;
    // Has to be cleared before `GetNewLine` below, which returns at once while it is set.
    reachedEnd = false;
    startWayPoint = _startWayPoint;
    targetWayPoint = _startWayPoint;
    RestoreSpeed();
    playerCar = _playerCar;
    theTrafficManager = _theTrafficManager;
    // Nothing of the previous use is aimed at any more: without a line the target is the waypoint itself.
    currentLine = {};
    targetBezier.Reset();
    bezierIndex = 0;

    engine::Transform& transform = GetTransform();
    const engine::Vector3 position =
        _startWayPoint != nullptr ? _startWayPoint->Position() : transform.Position();
    transform.SetPosition(position);
    // If no line is found to change this target, `ahead` stays zero and the agent keeps its
    // rotation.
    targetPosition = position;
    GetNewLine();
    const engine::Vector3 ahead = targetPosition - position;
    if (ahead != engine::Vector3::Zero) {
        transform.SetRotation(engine::Quaternion::LookRotation(ahead));
    }
    move = true;
}

void TrafficClass::UpdatePoint() {
    const WayPointManager::Line* line = currentLine.Get();
    const int count = line != nullptr ? static_cast<int>(line->bPoints.size()) : 0;
    // Held one past the end: an ended agent asks again every step, and the index must not run away.
    if (bezierIndex <= count) {
        // With three points the index goes from -1 through 0, 1 and 2 for the points, 3 for the
        // end waypoint and 4 for a new line.
        ++bezierIndex;
    }
    if (bezierIndex < count) {
        targetBezier = line->bPoints[static_cast<std::size_t>(bezierIndex)];
        RecalculateTrajectory();
    } else if (bezierIndex == count) {
        targetBezier.Reset();
        RecalculateTrajectory();
    } else {
        GetNewLine();
    }
}

void TrafficClass::TrafficUpdate() {
    if (move) {
        Move();
    }
}

bool TrafficClass::LineAllowed(const WayPointManager::Line& line) const {
    const WayPoint* start = line.Start.Get();
    const WayPoint* end = line.End.Get();
    if (start == nullptr || end == nullptr) {
        return false;
    }
    // A kind that is not set restricts nothing, so an agent with no kind set may take any line
    // that has both ends.
    return (!train || (start->AllowTrains && end->AllowTrains)) &&
           (!car || (start->AllowCars && end->AllowCars)) &&
           (!pedestrian || (start->AllowPedestrians && end->AllowPedestrians));
}

void TrafficClass::GetNewLine() {
    if (reachedEnd) {
        return;
    }
    const WayPoint* at = targetWayPoint.Get();
    int candidates = 0;
    if (at != nullptr) {
        for (const WayPointManager::Line& line : at->Lines) {
            candidates += LineAllowed(line) ? 1 : 0;
        }
    }
    if (candidates == 0) {
        ReachedEnd();
        return;
    }
    // The draw picks among the allowed lines in list order; counting twice spares a list of candidates.
    int pick = engine::Random::Range(0, candidates);
    int index = 0;
    for (const WayPointManager::Line& line : at->Lines) {
        if (LineAllowed(line) && pick-- == 0) {
            break;
        }
        ++index;
    }
    currentLine = WayPointManager::LineHandle(at, index);
    bezierIndex = -1;
    // The ends come before the point, because a line without points makes `UpdatePoint` head for
    // the end waypoint straight away.
    UpdateWayPoint();
    UpdatePoint();
}

void TrafficClass::ReachedEnd() {
    reachedEnd = true;
}

void TrafficClass::ResumeMoving() {
    RecalculateTrajectory();
    move = true;
}

void TrafficClass::UpdateWayPoint() {
    if (const WayPointManager::Line* line = currentLine.Get()) {
        startWayPoint = line->Start;
        targetWayPoint = line->End;
    }
}

void TrafficClass::VisitHandles(engine::HandleVisitor& visit) {
    MoveableClass::VisitHandles(visit);
    visit(theTrafficManager, playerCar);
}

} // namespace Traffic
