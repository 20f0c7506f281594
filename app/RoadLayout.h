/** @file RoadLayout.h The city's lanes and junction turns: one geometry for the traffic's waypoints and for
 * the routes the bus drives between stops. */
#pragma once

#include <vector>

#include "app/CityNetwork.h"
#include "engine/math/Vector3.h"

namespace kestrova {

// Right-hand traffic. Every road gives one lane per direction it may be driven, kLaneOffset to the right of
// its centre line; a lane starts a set-back past the junction it leaves and ends a set-back before the one
// it enters, where its stop line is. A road with bend points is a chain of quadratic bezier pieces joined at
// the midpoints between consecutive bend points (one bend point: a single quadratic), so the road runs
// through those midpoints along the bend polygon; a stop 6 m beside the middle of a two-point bend is then 6
// m beside the road, as on a straight one.
//
// At a junction a turn joins the end of every lane arriving there to the start of every lane leaving it by
// another road. Where no other road leads on (a dead end), the lane's one turn is the U-turn back along its
// own road, round a turning circle on the junction. The set-back keeps every turn at kMinTurnRadius or
// wider on a square junction: a right turn runs on a radius of kSetBack - kLaneOffset, a left one on
// kSetBack + kLaneOffset.
class RoadLayout {
public:
    static constexpr float kLaneOffset = 3.0f;
    // How far from the junction's centre a lane ends (its stop line) and the next one starts.
    static constexpr float kSetBack = 18.0f;
    // A twelve-metre bus turns no tighter than this.
    static constexpr float kMinTurnRadius = 12.0f;
    // Largest gap between consecutive points of lanes, turns and routes.
    static constexpr float kSpacing = 2.0f;
    // A route leaves its stop merging into the lane over this length, and eases from the lane onto the
    // stop's line over the last kDockLength, of which the last kDockStraight run straight along the stop.
    static constexpr float kMergeLength = 30.0f;
    static constexpr float kDockLength = 30.0f;
    static constexpr float kDockStraight = 8.0f;

    enum class TurnKind { Straight, Left, Right, UTurn };

    // A polyline with the distance along it to each of its points.
    struct Path {
        std::vector<engine::Vector3> points;
        std::vector<float> distances;

        float Length() const { return distances.empty() ? 0.0f : distances.back(); }
        // The point `s` metres along, clamped to the ends.
        engine::Vector3 At(float s) const;
        // The unit direction of travel at `s`.
        engine::Vector3 DirectionAt(float s) const;
        // Metres along to the point nearest `point`.
        float Project(const engine::Vector3& point) const;
    };

    struct Lane {
        int road = -1;
        bool forward = true; // driven from the road's `from` junction to its `to`
        int fromJunction = -1;
        int toJunction = -1;
        // In travel order; the last point is the stop line.
        Path path;
        // Metres along the lane to where the railway crosses it; negative when it does not.
        float crossing = -1.0f;
    };

    struct Turn {
        int junction = -1;
        int fromLane = -1;
        int toLane = -1;
        TurnKind kind = TurnKind::Straight;
        // From the end of fromLane to the start of toLane, both included.
        Path path;
    };

    // A route with, for each of its points, where the bus is: `lanes` holds the lane it follows (-1 inside a
    // turn) and `junctions` the junction it is driving toward (the end of its lane, or its turn's junction;
    // -1 once no junction lies before the stop). A bot finds the light ahead of it from these.
    struct RoutePlan {
        std::vector<engine::Vector3> points;
        std::vector<int> lanes;
        std::vector<int> junctions;
    };

    explicit RoadLayout(const CityNetwork& city);

    const std::vector<Lane>& Lanes() const { return lanes_; }
    const std::vector<Turn>& Turns() const { return turns_; }
    // The turns leaving the end of a lane, as indices into Turns().
    const std::vector<int>& TurnsFrom(int lane) const;
    // The lanes of a road, forward first.
    const std::vector<int>& LanesOf(int road) const;
    // The road's centre line from its `from` junction to its `to`, a metre between points.
    const Path& CentreLine(int road) const;
    // The lane the stop stands beside: its road's lane running the stop's way; -1 when there is none.
    int StopLane(int stop) const;
    // The side of its junction a lane arrives from, by the axis its last stretch runs along most: 'n' for a
    // lane driving toward -z, 's' toward +z, 'e' toward -x, 'w' toward +x.
    static char ApproachSide(const Lane& lane);

    // A line from the first point to the last, shaped by the points between as roads are by their bend
    // points, a metre between its points; the railway follows the same rule.
    static Path Smoothed(const std::vector<engine::Vector3>& polygon);

    // The way a bus standing at `fromStop` (at its position, facing its heading) drives to stand docked at
    // `toStop`, kSpacing or less between points: it merges into its lane, follows the lanes and turns the
    // shortest way the roads' directions allow, and over the last kDockLength eases from the lane onto the
    // stop's line, ending exactly at the stop's position along its heading. Empty when there is no way.
    RoutePlan Plan(int fromStop, int toStop) const;
    std::vector<engine::Vector3> Route(int fromStop, int toStop) const;

private:
    struct StopSpot {
        engine::Vector3 position;
        engine::Vector3 heading;
        int road = -1;
    };

    void BuildLanes(const CityNetwork& city);
    void BuildTurns(const CityNetwork& city);
    void BuildTurn(int junction, int from, int to, bool uTurn);

    std::vector<Path> centres_;
    std::vector<Lane> lanes_;
    std::vector<Turn> turns_;
    std::vector<std::vector<int>> turnsFrom_;
    std::vector<std::vector<int>> lanesOf_;
    std::vector<engine::Vector3> junctions_;
    // By lane: whether the lane's end turns back onto its own road.
    std::vector<bool> turnsBack_;
    std::vector<StopSpot> stops_;
};

} // namespace kestrova
