/** @file TrafficTrainCart.cpp */
#include "traffic/TrafficTrainCart.h"

#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "traffic/TrafficTrain.h"

namespace Traffic {

void TrafficTrainCart::OnSetUp() {
    (void)MyBounds();
    // A train's carts seldom wait on more lines than this.
    nextLines.reserve(64);
}

// The measured bounds, the template handle and the queue's room survive, since they hold for every
// train the cart joins.
void TrafficTrainCart::ResetForReuse() {
    nextLines.clear();
    currentLine = {};
    // The cart's currentLine hides the base class's member of the same name, so each has to be
    // cleared.
    MoveableClass::currentLine = {};
    targetBezier.Reset();
    bezierIndex = 0;
    journeyLength = 0.0f;
    Active = false;
    reachedBegin = true;
    reachedEnd = false;
    firstInitialize = true;
    theTrain.Reset();
}

const engine::Bounds& TrafficTrainCart::MyBounds() {
    // The box is kept only once a collider is found; until then each call searches again and
    // returns the default box.
    if (!boundsTaken_) {
        if (const auto* collider = GetGameObject().GetComponentInChildren<engine::Collider>(true)) {
            const engine::Bounds local = collider->LocalBounds();
            const engine::Vector3 scale = GetTransform().LocalScale();
            myBounds = engine::Bounds(local.center,
                                      engine::Vector3{local.extents.x * scale.x, local.extents.y * scale.y,
                                                      local.extents.z * scale.z});
            boundsTaken_ = true;
        }
    }
    return myBounds;
}

void TrafficTrainCart::MoveCart(float TimeMoved) {
    if (!reachedEnd) {
        Move(TimeMoved);
    }
}

void TrafficTrainCart::UpdatePoint() {
    reachedBegin = true;
    for (;;) {
        const WayPointManager::Line* line = currentLine.Get();
        const int count = line != nullptr ? static_cast<int>(line->bPoints.size()) : 0;
        // With 3 points, indices 0 to 2 aim at the points and 3 at the line's end; the next call
        // gives 4 and takes a queued line. A reset cart has no line, so its first call goes
        // straight to the queue.
        ++bezierIndex;
        if (bezierIndex < count) {
            targetBezier = line->bPoints[static_cast<std::size_t>(bezierIndex)];
            RecalculateTrajectory();
            return;
        }
        if (bezierIndex == count && line != nullptr) {
            targetBezier.Reset();
            RecalculateTrajectory();
            return;
        }
        if (nextLines.empty()) {
            // Stays where it is: the index must not run on while it waits to be taken away.
            reachedEnd = true;
            bezierIndex = count + 1;
            return;
        }
        currentLine = nextLines.front();
        nextLines.pop_front();
        // A line that no longer exists leaves the way points alone, and the loop moves on to the
        // next in the queue.
        if (const WayPointManager::Line* next = currentLine.Get()) {
            startWayPoint = next->Start;
            targetWayPoint = next->End;
        }
        // The increment at the top of the loop turns this into 0, the new line's first point.
        bezierIndex = -1;
    }
}

void TrafficTrainCart::VisitHandles(engine::HandleVisitor& visit) {
    MoveableClass::VisitHandles(visit);
    visit(theTrain, madeFrom);
}

} // namespace Traffic
