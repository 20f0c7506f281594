/** @file WayPoint.h A node of the traffic network: which kinds of traffic may use it, and the lines leaving
 * it. */
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "traffic/WayPointManager.h"

namespace Traffic {

// The waypoint's position is its object's world position.
class WayPoint : public engine::Component {
public:
    WayPoint() = default;
    WayPoint(const WayPoint&) = default;

    engine::Vector3 Position() const;

    void VisitHandles(engine::HandleVisitor& visit) override;

    // A kind of traffic may use a line only when both of its ends allow that kind.
    bool AllowCars = true;
    bool AllowPedestrians = true;
    bool AllowTrains = true;
    // The lines that leave this waypoint.
    std::vector<WayPointManager::Line> Lines;
    // Set by the traffic manager to the number of its spawn round when an agent of the spawning group is
    // leaving or heading for the waypoint; a spawn there is refused in that round.
    std::uint64_t takenInRound = 0;
};

} // namespace Traffic
