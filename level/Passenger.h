/** @file Passenger.h A figure that waits at a stop, walks into the bus along the bus's path and sits down. */
#pragma once

#include <vector>

#include "engine/math/Vector3.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Transform.h"
#include "level/AnimatedPerson.h"

namespace Traffic {

class Passenger : public AnimatedPerson {
public:
    Passenger() = default;
    Passenger(const Passenger&) = default;

    // Starts walking to the figure's seat through `nodes` (the bus's entry path). A figure without a seat has
    // nowhere to walk to and stays where it is. Missing nodes are skipped; without any, the figure walks
    // straight to its seat.
    void WalkToBus(const std::vector<engine::Handle<engine::Transform>>& nodes);

    // The figure's own step, then a stretch of its walk; at the last point it sits down.
    void AnimatedPersonUpdate() override;

    // Metres per second.
    float movementSpeed = 2.0f;
    // Fraction of the remaining turn per second.
    float rotationSpeed = 2.0f;
    // World positions still to walk to; the first is the next. Points count as reached at 95 % of a step,
    // so a point closer than one frame's stride is still visited, one per frame.
    std::vector<engine::Vector3> path;
};

} // namespace Traffic
