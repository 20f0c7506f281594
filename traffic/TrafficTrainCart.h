/** @file TrafficTrainCart.h A cart of a train: follows, one after the other, the lines its train has taken.
 */
#pragma once

#include <cstddef>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/scene/Handle.h"
#include "traffic/MoveableClass.h"
#include "traffic/WayPointManager.h"

namespace Traffic {

class TrafficTrain;

// The lines a cart still has to run, first in first out, in room kept from one train to the next: queuing a
// line allocates only when more are waiting than ever before.
class LineQueue {
public:
    void push_back(const WayPointManager::LineHandle& line) {
        if (head_ > 0 && lines_.size() == lines_.capacity()) {
            lines_.erase(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(head_));
            head_ = 0;
        }
        lines_.push_back(line);
    }
    void pop_front() {
        if (++head_ >= lines_.size()) {
            clear();
        }
    }
    const WayPointManager::LineHandle& front() const { return lines_[head_]; }
    bool empty() const { return head_ >= lines_.size(); }
    std::size_t size() const { return lines_.size() - head_; }
    void clear() {
        lines_.clear();
        head_ = 0;
    }
    void reserve(std::size_t count) { lines_.reserve(count); }

private:
    std::vector<WayPointManager::LineHandle> lines_;
    std::size_t head_ = 0;
};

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
    LineQueue& NextLines() { return nextLines; }
    bool ReachedBegin() const { return reachedBegin; }
    bool ReachedEnd() const { return reachedEnd; }
    TrafficTrain* Train() const { return theTrain.Get(); }

    void VisitHandles(engine::HandleVisitor& visit) override;

    engine::Bounds myBounds;
    LineQueue nextLines;
    WayPointManager::LineHandle currentLine;
    int bezierIndex = 0;
    // Its parts have been switched on.
    bool Active = false;
    bool reachedBegin = true;
    bool reachedEnd = false;
    // The train that made the cart.
    engine::Handle<TrafficTrain> theTrain;
    // The template the cart was copied from, so that a train keeping it for its next placement knows its
    // kind.
    engine::Handle<TrafficTrainCart> madeFrom;

    // As the template left it: no lines, not begun, not ended, parts not switched on. For a cart used again.
    void ResetForReuse();

private:
    bool boundsTaken_ = false;
};

} // namespace Traffic
