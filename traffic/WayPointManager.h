/** @file WayPointManager.h The level's traffic network: the lines between waypoints and the spawn lists. */
#pragma once

#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Handle.h"
#include "traffic/BezierPoint.h"

namespace Traffic {

class WayPoint;

// One per level scene. The network is authored with the level; nothing at run time changes it.
class WayPointManager : public engine::Behaviour {
public:
    // A directed line, listed under the waypoint where it starts.
    struct Line {
        engine::Handle<WayPoint> Start;
        engine::Handle<WayPoint> End;
        // The points between the two ends, in the order of travel.
        std::vector<engine::Handle<BezierPoint>> bPoints;
    };

    // Names a line by the waypoint that lists it and its place in that list, so that a line whose waypoint
    // is gone reads as none instead of dangling.
    class LineHandle {
    public:
        LineHandle() = default;
        LineHandle(const WayPoint* owner, int index);

        // The line, or null when there is none or its waypoint is gone.
        const Line* Get() const;
        explicit operator bool() const { return Get() != nullptr; }
        const engine::Handle<WayPoint>& Owner() const { return owner_; }
        int Index() const { return index_; }
        bool operator==(const LineHandle& other) const {
            return owner_.SameTarget(other.owner_) && index_ == other.index_;
        }

    private:
        engine::Handle<WayPoint> owner_;
        int index_ = -1;
    };

    WayPointManager() = default;
    WayPointManager(const WayPointManager&) = default;

    // The manager that started last in the loaded scenes, or null.
    static WayPointManager* Instance() { return instance.Get(); }

    void OnStart() override;
    void VisitHandles(engine::HandleVisitor& visit) override;

    // Where cars may appear.
    std::vector<engine::Handle<WayPoint>> TrafficCarWayPointList;
    // Where pedestrians may appear.
    std::vector<engine::Handle<WayPoint>> PedestriansWayPointList;
    // Reserved for trains; the traffic manager does not read it.
    std::vector<engine::Handle<WayPoint>> TrainWayPointList;

private:
    inline static engine::Handle<WayPointManager> instance;
};

} // namespace Traffic
