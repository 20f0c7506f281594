/** @file GeometryChecks.h The checks of the city on the ground: stops on their roads, routes the bus can
 * drive and turn, the crossing and the lights where they say they are. */
#pragma once

#include <vector>

#include "app/ContentError.h"
#include "app/ContentSet.h"
#include "app/RoadLayout.h"
#include "engine/math/Vector3.h"

namespace kestrova {

// One problem on the ground: the line the validator prints, and where it is, for the city's map.
struct GeometryProblem {
    ContentError error;
    engine::Vector3 where;
};

// Every check runs on the same RoadLayout the city's builder and the driving bot use, so that what passes
// here is what the game builds and the bot drives. Each message says what to change, not only what is
// wrong. The content's references must have been resolved (ContentValidator runs these only then).
class GeometryChecks {
public:
    // A stop stands this far from its road's centre line at most: beside the lane it faces along.
    static constexpr float kStopReach = 2.0f * RoadLayout::kLaneOffset;
    // A stop's heading is this many degrees off its lane's way at most.
    static constexpr float kStopSkewDegrees = 30.0f;
    // The level crossing's point lies this close to its road's centre line and to the railway's line.
    static constexpr float kCrossingReach = 2.0f * RoadLayout::kLaneOffset;
    // A route must turn no tighter than the widest-turning bus's circle times this, for the bot's (and a
    // player's) line to have room.
    static constexpr float kTurnMargin = 1.1f;

    // A city reaches this far from [0, 0] at most, and its roads and railway this far together (metres):
    // lanes and tracks are sampled a metre apart, and a larger city is refused before it is measured or
    // built.
    static constexpr float kMaxExtent = 20000.0f;
    static constexpr float kMaxRoadMetres = 500000.0f;

    [[nodiscard]] static std::vector<GeometryProblem> Check(const ContentSet& content);

    // The radius, in metres, that the rear axle of the bus runs on at full lock: wheelbase over the tangent
    // of its steering angle.
    static float TurningRadius(const engine::CarTuning& tuning);
    // The tightest radius along the points (metres), and the index of the point where it is.
    static float TightestRadius(const std::vector<engine::Vector3>& points, std::size_t& where);
};

} // namespace kestrova
