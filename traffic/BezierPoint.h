/** @file BezierPoint.h A point sampled along a curved line, which traffic drives through in order. */
#pragma once

#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

namespace Traffic {

class BezierPoint : public engine::Component {
public:
    BezierPoint() = default;
    explicit BezierPoint(const engine::Vector3& position) : myPosition(position) {}
    BezierPoint(const BezierPoint&) = default;

    // World position, stored when the curve was sampled; the point's own transform is not read.
    engine::Vector3 myPosition;
};

} // namespace Traffic
