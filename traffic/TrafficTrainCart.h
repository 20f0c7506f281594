/** @file TrafficTrainCart.h A cart of a train: follows, one after the other, the lines its train has taken.
 */
#pragma once

#include <deque>

#include "engine/math/Bounds.h"
#include "engine/scene/Handle.h"
#include "traffic/MoveableClass.h"
#include "traffic/WayPointManager.h"

namespace Traffic {

class TrafficTrain;

// The train queues every line it takes on each of its carts; a cart runs them in order once it has reached
// the point where its train was placed. A cart whose queue runs dry at the end of a line has ended.
class TrafficTrainCart : public MoveableClass {
public:
    TrafficTrainCart() = default;
    TrafficTrainCart(const TrafficTrainCart&) = default;

    // Takes the bounds of the cart's collider.
    void OnSetUp() override;

    // One step covering `TimeMoved` seconds, unless the cart has ended.
    void MoveCart(float TimeMoved);
    // The line's points in order, then its end, then the next queued line.
    void UpdatePoint() override;

    // The collider's box in the cart's own axes, scaled; its z size is the cart's length.
    const engine::Bounds& MyBounds();
    std::deque<WayPointManager::LineHandle>& NextLines() { return nextLines; }
    bool ReachedBegin() const { return reachedBegin; }
    bool ReachedEnd() const { return reachedEnd; }
    TrafficTrain* Train() const { return theTrain.Get(); }

    void VisitHandles(engine::HandleVisitor& visit) override;

    engine::Bounds myBounds;
    std::deque<WayPointManager::LineHandle> nextLines;
    WayPointManager::LineHandle currentLine;
    int bezierIndex = 0;
    // Its parts have been switched on.
    bool Active = false;
    bool reachedBegin = true;
    bool reachedEnd = false;
    // The train that made the cart.
    engine::Handle<TrafficTrain> theTrain;

private:
    bool boundsTaken_ = false;
};

} // namespace Traffic
