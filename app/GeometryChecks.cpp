/** @file GeometryChecks.cpp Stops, routes, turns, the crossing and the lights measured on the road layout.
 */
#include "app/GeometryChecks.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <limits>
#include <map>
#include <string>
#include <utility>

#include "engine/math/Mathf.h"

namespace kestrova {

using engine::Vector3;

namespace {

// Measures stops, the level crossing, traffic lights and level routes on the lanes laid out from
// the city, and turns each misfit into a problem with its file, its place in that file, advice in
// words and a point on the map. The stops are judged first, and the verdicts are kept in a list
// that the route check reads, so a route is not measured from or to a stop that already failed.
// Bus data enters only at the routes, where the widest turning circle sets the limit. Distances
// are in metres and headings in degrees.
std::size_t Index(int i) {
    return static_cast<std::size_t>(i);
}

// Text that would not fit is cut to 31 characters, not written past the buffer.
std::string Number(float value, int decimals = 1) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(value));
    return text;
}

// Gives x and z without the height, in whole metres: (12.4, 0, -7.6) reads "[12, -8]".
std::string Point(const Vector3& at) {
    return "[" + Number(at.x, 0) + ", " + Number(at.z, 0) + "]";
}

// The heading (degrees, 0 toward +z, 90 toward +x) of a direction on the ground, 0..360.
float HeadingOf(const Vector3& direction) {
    // With x as the first argument, zero lies on +z and angles grow toward +x: (1, 0, 0) gives 90,
    // while (-1, 0, 0) gives -90 and becomes 270 below.
    float degrees = std::atan2(direction.x, direction.z) * engine::Mathf::Rad2Deg;
    if (degrees < 0.0f) {
        degrees += 360.0f;
    }
    // Rounding can lift 359.6 to 360, which is the same heading as 0 and is given as 0.
    return std::round(degrees) >= 360.0f ? 0.0f : std::round(degrees);
}

// The reverse of HeadingOf: 90 gives (1, 0, 0). The result has length 1, so its dot product with
// another unit direction is the cosine of the angle between them.
Vector3 HeadingDirection(float degrees) {
    const float radians = degrees * engine::Mathf::Deg2Rad;
    return {std::sin(radians), 0.0f, std::cos(radians)};
}

float DistanceTo(const RoadLayout::Path& path, const Vector3& point) {
    // A road without a line is infinitely far, so it fails every reach test and is never asked for
    // a point.
    if (path.points.empty()) {
        return std::numeric_limits<float>::infinity();
    }
    // Project gives the distance along the path and At turns that back into a point. Both ends are
    // then flattened, so height does not count.
    const Vector3 nearest = path.At(path.Project(point));
    return Vector3::Distance({nearest.x, 0.0f, nearest.z}, {point.x, 0.0f, point.z});
}

// Calls nest to name a deeper place: At(At("/packs", 0) + "/levels", 2) gives "/packs/0/levels/2".
std::string At(const std::string& place, std::size_t index) {
    return place + "/" + std::to_string(index);
}

// Where two paths come closest: the distance, and the point halfway between them there.
float ClosestApproach(const RoadLayout::Path& a, const RoadLayout::Path& b, Vector3& where) {
    // Only the points of a are tried against the line of b, so the answer is as fine as the
    // spacing of a's points. Unlike in DistanceTo, height counts. When a is empty the result is
    // infinity and the place is left as it was.
    float best = std::numeric_limits<float>::infinity();
    for (const Vector3& point : a.points) {
        const Vector3 other = b.At(b.Project(point));
        const float distance = Vector3::Distance(point, other);
        if (distance < best) {
            best = distance;
            where = (point + other) * 0.5f;
        }
    }
    return best;
}

// A cheap test before the exact one. With a margin of 3, spans of 0 to 10 and 12 to 20 meet, since
// 12 - 3 is under 10; with a margin of 1 they do not. Boxes can meet while the paths stay far
// apart, so callers still measure the distance.
bool BoxesMeet(const RoadLayout::Path& a, const RoadLayout::Path& b, float margin) {
    const auto box = [](const RoadLayout::Path& path, Vector3& lo, Vector3& hi) {
        lo = hi = path.points.front();
        for (const Vector3& p : path.points) {
            lo = {std::min(lo.x, p.x), 0.0f, std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), 0.0f, std::max(hi.z, p.z)};
        }
    };
    // The box helper reads the first point, so empty paths must be turned away before it runs.
    if (a.points.empty() || b.points.empty()) {
        return false;
    }
    Vector3 alo, ahi, blo, bhi;
    box(a, alo, ahi);
    box(b, blo, bhi);
    return alo.x - margin <= bhi.x && blo.x - margin <= ahi.x && alo.z - margin <= bhi.z &&
           blo.z - margin <= ahi.z;
}

// Serves one run: Run moves the problem list out at its end. The content is held by reference and
// must outlive the checker.
class Checker {
public:
    explicit Checker(const ContentSet& content) : content_(content), city_(content.city), layout_(city_) {}

    std::vector<GeometryProblem> Run() {
        CheckStops();
        CheckCrossing();
        CheckLights();
        CheckRoutes();
        return std::move(problems_);
    }

private:
    void Report(const char* file, const std::string& place, std::string what, const Vector3& where) {
        problems_.push_back({{file, place, std::move(what)}, where});
    }

    void CheckStops() {
        // Sized to the stops up front, so that the route check can look up a verdict by stop
        // index.
        stopSound_.assign(city_.stops.size(), false);
        for (std::size_t s = 0; s < city_.stops.size(); ++s) {
            stopSound_[s] = CheckStop(s);
        }
    }

    // Whether the stop stands beside its road, on the side and the way of a lane of it.
    bool CheckStop(std::size_t s) {
        const CityNetwork::Stop& stop = city_.stops[s];
        const std::string place = At("/stops", s);
        if (stop.road < 0 || Index(stop.road) >= city_.roads.size()) {
            return false; // reported by the reading
        }
        const float own = DistanceTo(layout_.CentreLine(stop.road), stop.position);
        int nearest = -1;
        float nearestDistance = std::numeric_limits<float>::infinity();
        // Only roads whose bounds come within reach: the others cannot be the one it stands beside.
        const RoadLayout::Path near = RoadLayout::Smoothed({stop.position, stop.position});
        // The stop enters the box test as a path from its position to itself, with the reach as
        // the margin. The nearest index stays at -1 when no road's box comes that close.
        for (std::size_t r = 0; r < city_.roads.size(); ++r) {
            if (!BoxesMeet(layout_.CentreLine(static_cast<int>(r)), near, kReach)) {
                continue;
            }
            const float distance = DistanceTo(layout_.CentreLine(static_cast<int>(r)), stop.position);
            if (distance < nearestDistance) {
                nearestDistance = distance;
                nearest = static_cast<int>(r);
            }
        }
        const std::string roadName = city_.RoadName(stop.road);
        if (own > kReach) {
            // The distance is tested again because the box test also lets through roads that are
            // farther away than the reach. When another road is truly within reach, the road named
            // for the stop is taken to be the mistake; otherwise its position is.
            if (nearest >= 0 && nearest != stop.road && nearestDistance <= kReach) {
                const std::string id = city_.RoadId(nearest);
                // A road without an id is named by its index, so the advice can be typed in either
                // way.
                Report("city.json", place + "/road",
                       "\"" + stop.id + "\" stands beside " + city_.RoadName(nearest) + ", not " + roadName +
                           ": set its road to " + (id.empty() ? std::to_string(nearest) : "\"" + id + "\"") +
                           ", or move it to within " + Number(GeometryChecks::kStopReach, 0) + " m of " +
                           roadName,
                       stop.position);
            } else {
                Report("city.json", place + "/at",
                       "\"" + stop.id + "\" is " + Number(own) + " m from " + roadName +
                           ": move it to within " + Number(GeometryChecks::kStopReach, 0) + " m of " +
                           roadName + " (its centre line), on the right of the lane it faces along",
                       stop.position);
            }
            return false;
        }
        const int lane = layout_.StopLane(static_cast<int>(s));
        // No lane of the road fits the way the stop faces. The advice comes from the centre line
        // beside the stop: if that runs at 90, a two-way road offers 90 or 270, while a one-way
        // road offers only 90.
        if (lane < 0) {
            const CityNetwork::Road& road = city_.roads[Index(stop.road)];
            const RoadLayout::Path& centre = layout_.CentreLine(stop.road);
            const Vector3 way = centre.DirectionAt(centre.Project(stop.position));
            Report("city.json", place + "/heading",
                   "\"" + stop.id + "\" faces " + (road.oneWay ? "against one-way " : "across ") + roadName +
                       ": set its heading to " + Number(HeadingOf(way), 0) +
                       (road.oneWay ? ", the way the road is driven" : " or " + Number(HeadingOf(-way), 0)),
                   stop.position);
            return false;
        }
        const RoadLayout::Path& path = layout_.Lanes()[Index(lane)].path;
        const float along = path.Project(stop.position);
        const Vector3 way = path.DirectionAt(along);
        const Vector3 facing = HeadingDirection(stop.heading);
        // The clamp matters because rounding can bring the dot product just over 1, where acos
        // gives no number, and a comparison with that would let the stop through. A lane running
        // at 90 and a stop facing 80 give a skew of 10.
        const float skew =
            std::acos(engine::Mathf::Clamp(Vector3::Dot(way, facing), -1.0f, 1.0f)) * engine::Mathf::Rad2Deg;
        if (skew > GeometryChecks::kStopSkewDegrees) {
            Report("city.json", place + "/heading",
                   "\"" + stop.id + "\" faces " + Number(skew, 0) + " degrees off the way of " + roadName +
                       ": set its heading to " + Number(HeadingOf(way), 0),
                   stop.position);
            return false;
        }
        // Measured along the lane, not the road: on a lane of 50 m the stop must fall between 1
        // and 49.
        if (along < 1.0f || along > path.Length() - 1.0f) {
            Report("city.json", place + "/at",
                   "\"" + stop.id + "\" stands past the end of its lane on " + roadName +
                       ", inside a junction: move it along the road to at least " +
                       Number(RoadLayout::kSetBack + 2.0f, 0) + " m from the junction",
                   stop.position);
            return false;
        }
        // Standing on the lane's own side: to its right, or on it, never across the road.
        const float fromLane = DistanceTo(path, stop.position);
        // For a lane set kLaneOffset to the right of the centre line, a stop d metres to the right
        // of that line is d less the offset from its lane, while one d metres to the left is d
        // plus the offset. A stop can therefore pass the earlier test against the centre line and
        // fail this one.
        if (fromLane > kReach) {
            // Up crossed with the way gives the driver's right: driving toward +z it is +x. The
            // suggested point lies kLaneOffset to that side of the lane, level with where the stop
            // stands now.
            const Vector3 right = Vector3::Cross(Vector3::Up, way).Normalized();
            const Vector3 mirrored = path.At(along) + right * RoadLayout::kLaneOffset;
            Report("city.json", place + "/at",
                   "\"" + stop.id + "\" stands on the far side of " + roadName +
                       " from the lane it faces along: move it to " + Point(mirrored) +
                       ", or turn its heading to " + Number(HeadingOf(-way), 0),
                   stop.position);
            return false;
        }
        return true;
    }

    void CheckCrossing() {
        const CityNetwork::Railway& rail = city_.railway;
        // Fewer than two points make no line, so the city counts as having no railway and the
        // crossing is not checked.
        if (rail.points.size() < 2) {
            return;
        }
        const RoadLayout::Path line = RoadLayout::Smoothed(rail.points);
        // Where the railway crosses each road: a crossing of the named one is where the crossing belongs,
        // one of another road is traffic and trains meeting without gates.
        int crossed = -1;
        Vector3 crossedAt;
        for (std::size_t r = 0; r < city_.roads.size(); ++r) {
            const RoadLayout::Path& centre = layout_.CentreLine(static_cast<int>(r));
            Vector3 where;
            // The box test runs first and saves the full measurement for most distant roads. The
            // place is only filled in by ClosestApproach, so it may be read only once both tests
            // have let the road through. Each road yields at most one place.
            if (!BoxesMeet(line, centre, 1.0f) || ClosestApproach(line, centre, where) > 1.0f) {
                continue;
            }
            if (static_cast<int>(r) == rail.crossingRoad) {
                crossed = rail.crossingRoad;
                crossedAt = where;
            } else {
                Report("city.json", "/railway/points",
                       "the railway crosses " + city_.RoadName(static_cast<int>(r)) + " at " + Point(where) +
                           ", but its one level crossing is on " + city_.RoadName(rail.crossingRoad) +
                           ": route the railway clear of " + city_.RoadName(static_cast<int>(r)),
                       where);
            }
        }
        // Tested after the loop, so crossings of other roads are reported even when the named road
        // does not exist.
        if (rail.crossingRoad < 0 || Index(rail.crossingRoad) >= city_.roads.size()) {
            return;
        }
        const std::string roadName = city_.RoadName(rail.crossingRoad);
        if (crossed < 0) {
            Report("city.json", "/railway/crossing/road",
                   "the railway does not cross " + roadName +
                       ": name the road it crosses, or bend the railway over " + roadName,
                   rail.crossing);
            // Without a found meeting point there is nowhere to suggest moving the crossing to, so
            // the check ends here.
            return;
        }
        const float fromRoad = DistanceTo(layout_.CentreLine(rail.crossingRoad), rail.crossing);
        const float fromRail = DistanceTo(line, rail.crossing);
        // Both distances must be within reach: a crossing that lies on the road but away from the
        // rails is wrong too. The suggested point was set in the loop, which the test above made
        // sure of.
        if (fromRoad > GeometryChecks::kCrossingReach || fromRail > GeometryChecks::kCrossingReach) {
            Report("city.json", "/railway/crossing/at",
                   "the crossing is " + Number(fromRoad) + " m from " + roadName + " and " +
                       Number(fromRail) + " m from the railway: move it to " + Point(crossedAt) +
                       ", where they cross",
                   rail.crossing);
        }
    }

    void CheckLights() {
        for (std::size_t j = 0; j < city_.junctions.size(); ++j) {
            const CityNetwork::Junction& junction = city_.junctions[j];
            // Gathers one letter for each lane that arrives, so a side with two lanes appears
            // twice; Sides removes the repeats where the text is shown.
            std::string sides;
            for (const RoadLayout::Lane& lane : layout_.Lanes()) {
                if (lane.toJunction == static_cast<int>(j)) {
                    sides += RoadLayout::ApproachSide(lane);
                }
            }
            for (std::size_t g = 0; g < junction.lightGroups.size(); ++g) {
                const std::string& id = junction.lightGroups[g].id;
                const std::string place = At(At("/junctions", j) + "/lights", g) + "/id";
                bool any = false;
                bool holds = false;
                // Each n, s, e or w counts wherever it stands in the id, so "main" holds the north
                // side through its n. One side with an arriving lane is enough: "ns" passes where
                // roads come only from s, e and w.
                for (const char side : id) {
                    if (side == 'n' || side == 's' || side == 'e' || side == 'w') {
                        any = true;
                        holds = holds || sides.find(side) != std::string::npos;
                    }
                }
                // A T-junction's "ns" naming a side no road comes from is the usual pair's name; a group that
                // holds no approach at all is a light nobody meets.
                if (!holds) {
                    Report("city.json", place,
                           "light group \"" + id + "\" holds " +
                               (any ? "no approach of junction \"" + junction.id + "\"" : "no approach") +
                               ": name the sides it holds with the letters of those roads arrive from (" +
                               (sides.empty() ? std::string("none") : Sides(sides)) + ")",
                           junction.position);
                }
            }
            CheckNeverGreen(j, sides);
        }
    }

    // An approach is green only while every group holding it is; two of them that cancel each other keep it
    // red for good, and whoever waits there waits for ever.
    void CheckNeverGreen(std::size_t j, const std::string& sides) {
        const CityNetwork::Junction& junction = city_.junctions[j];
        const std::string held = Sides(sides);
        // Goes side by side, looking for two groups that both hold the side while one cancels the
        // other. "ns" cancelling "ew" is fine, as they share no letter; "nse" cancelling "ew" is
        // reported for the east. It is enough that one of the two lists the other.
        for (const char side : held) {
            for (std::size_t g = 0; g < junction.lightGroups.size(); ++g) {
                const CityNetwork::LightGroup& group = junction.lightGroups[g];
                if (group.id.find(side) == std::string::npos) {
                    continue;
                }
                for (const std::string& cancelled : group.cancels) {
                    // A group that lists itself is passed over, as is one that does not hold this
                    // side.
                    if (cancelled == group.id || cancelled.find(side) == std::string::npos) {
                        continue;
                    }
                    Report("city.json", At(At("/junctions", j) + "/lights", g) + "/cancels",
                           "the approach from the " + std::string(1, side) + " to junction \"" + junction.id +
                               "\" is held by \"" + group.id + "\" and \"" + cancelled +
                               "\", which cancel each other, so its light never turns green: take the " +
                               std::string(1, side) + " out of one of the two ids",
                           junction.position);
                    // One report per junction: the search stops at the first clash, and another
                    // shows only after that one is cured.
                    return;
                }
            }
        }
    }

    // Puts the letters in the fixed order n, s, e, w and drops repeats and other characters: "wnn"
    // becomes "nw".
    static std::string Sides(const std::string& sides) {
        std::string out;
        for (const char side : std::string("nsew")) {
            if (sides.find(side) != std::string::npos) {
                out += side;
            }
        }
        return out;
    }

    // The bus that needs the widest circle, which every route must leave room for.
    void WidestBus(float& radius, std::string& id) const {
        // With no buses, or none with a radius above 0, the radius stays 0 and the id is left as
        // it was; the needed radius is then 0 too and no turn is called too tight. Of equal buses
        // the first is named.
        radius = 0.0f;
        for (const ContentSet::BusData& bus : content_.buses) {
            const float r = GeometryChecks::TurningRadius(bus.tuning);
            if (r > radius) {
                radius = r;
                id = bus.id;
            }
        }
    }

    void CheckRoutes() {
        float busRadius = 0.0f;
        std::string busId;
        WidestBus(busRadius, busId);
        // The margin widens the bare turning circle, and the message shows this larger figure, not
        // the bus's own.
        const float needed = busRadius * GeometryChecks::kTurnMargin;
        for (std::size_t p = 0; p < content_.packs.size(); ++p) {
            for (std::size_t l = 0; l < content_.packs[p].levels.size(); ++l) {
                const ContentSet::LevelData& level = content_.packs[p].levels[l];
                const std::string levelAt = At(At("/packs", p) + "/levels", l);
                // Each leg joins a stop to the one before it and is reported at the later one, so
                // a level with a single stop has nothing to measure.
                for (std::size_t s = 1; s < level.stops.size(); ++s) {
                    const int from = city_.StopIndex(level.stops[s - 1].stop);
                    const int to = city_.StopIndex(level.stops[s].stop);
                    // The negative indices must be ruled out first, since the lookups after them
                    // use the index as it is.
                    if (from < 0 || to < 0 || !stopSound_[Index(from)] || !stopSound_[Index(to)] ||
                        !city_.CanDrive(from, to)) {
                        continue; // reported already, by the stop or by the road network
                    }
                    const std::string stopAt = At(levelAt + "/stops", s);
                    // The reference stays good while further legs are added, because a std::map
                    // does not move its entries.
                    const Leg& leg = LegOf(from, to);
                    const RoadLayout::RoutePlan& plan = leg.plan;
                    const CityNetwork::Stop& goal = city_.stops[Index(to)];
                    // The road network joins the two stops, as tested above, yet no run of lanes
                    // ends in the direction the goal faces.
                    if (plan.points.empty()) {
                        Report("packs.json", stopAt,
                               "\"" + goal.id + "\" cannot be reached from \"" + level.stops[s - 1].stop +
                                   "\" by lanes that run the way it faces: turn its heading, or make " +
                                   city_.RoadName(goal.road) + " two-way",
                               goal.position);
                        continue;
                    }
                    const std::size_t where = leg.tightestAt;
                    const float radius = leg.tightest;
                    // A route with no measurable bend has an infinite radius and is never
                    // reported.
                    if (radius < needed) {
                        Report("packs.json", stopAt,
                               "the route from \"" + level.stops[s - 1].stop + "\" to \"" + goal.id +
                                   "\" turns on " + Number(radius) + " m at " + Point(plan.points[where]) +
                                   ", tighter than bus \"" + busId + "\" can follow (" + Number(needed) +
                                   " m): " + Remedy(plan, where, from, to),
                               plan.points[where]);
                    }
                }
            }
        }
    }

    // A route between two stops and its tightest turn, measured once however many levels drive it.
    struct Leg {
        RoadLayout::RoutePlan plan;
        float tightest = 0.0f;
        std::size_t tightestAt = 0;
    };
    const Leg& LegOf(int from, int to) {
        // The key keeps its direction: the way from stop 2 to stop 5 uses other lanes than the way
        // back, so the two are separate entries. A tight leg is still reported for each level that
        // drives it.
        auto found = legs_.find({from, to});
        if (found == legs_.end()) {
            Leg leg;
            leg.plan = layout_.Plan(from, to);
            leg.tightest = GeometryChecks::TightestRadius(leg.plan.points, leg.tightestAt);
            found = legs_.emplace(std::make_pair(from, to), std::move(leg)).first;
        }
        return found->second;
    }

    // What to change where a route turns too tightly: the stop's run-in or run-out, a junction, or a road.
    std::string Remedy(const RoadLayout::RoutePlan& plan, std::size_t where, int from, int to) const {
        // Finds how far along the route the tight point lies and how long the whole route is. On a
        // route of 200 m with the turn 190 m in, 10 m remain, and that remainder is held against
        // the docking length.
        float along = 0.0f;
        float total = 0.0f;
        for (std::size_t i = 1; i < plan.points.size(); ++i) {
            const float step = Vector3::Distance(plan.points[i - 1], plan.points[i]);
            total += step;
            if (i <= where) {
                along += step;
            }
        }
        // The start is tested before the end, so on a route short enough to meet both conditions
        // the advice is about the first stop.
        if (along < RoadLayout::kMergeLength) {
            return "move stop \"" + city_.stops[Index(from)].id + "\" farther from the junction ahead of it";
        }
        if (total - along < RoadLayout::kDockLength) {
            return "move stop \"" + city_.stops[Index(to)].id + "\" farther from the junction before it";
        }
        // The plan's lanes and junctions are indexed like its points. A lane below 0 means the
        // point is on no lane, and the turn is then put down to a junction.
        const int lane = plan.lanes[where];
        if (lane >= 0) {
            return "ease the bend of " + city_.RoadName(layout_.Lanes()[Index(lane)].road) +
                   " (bend points farther from the straight line make it sharper)";
        }
        const int junction = plan.junctions[where];
        // Without a junction index the name stays empty, which also keeps the lookup from a
        // negative index.
        const std::string name = junction >= 0 ? "\"" + city_.junctions[Index(junction)].id + "\"" : "";
        return "open up the turn at junction " + name +
               ": let the roads meet it at a wider angle, or start their bends farther from it";
    }

    // Five centimetres more than the limit the messages name, so a stop placed exactly at that
    // limit is not refused through rounding.
    static constexpr float kReach = GeometryChecks::kStopReach + 0.05f;

    const ContentSet& content_;
    // Must stay declared before the layout, which is built from it in the constructor's
    // initialiser list.
    const CityNetwork& city_;
    RoadLayout layout_;
    std::vector<bool> stopSound_;
    std::map<std::pair<int, int>, Leg> legs_;
    std::vector<GeometryProblem> problems_;
};

// The lanes are sampled a metre apart: a city beyond these bounds would take more memory than any city
// needs, so it is refused before it is measured (and before the game would build it).
std::vector<GeometryProblem> CheckExtent(const CityNetwork& city) {
    std::vector<GeometryProblem> problems;
    // Each axis is held to the limit by itself, so the allowed area is a square about the origin;
    // the message gives the larger of the two offsets.
    const auto check = [&](const Vector3& point, const std::string& place) {
        if (std::fabs(point.x) > GeometryChecks::kMaxExtent ||
            std::fabs(point.z) > GeometryChecks::kMaxExtent) {
            problems.push_back({{"city.json", place,
                                 "lies " + Number(std::max(std::fabs(point.x), std::fabs(point.z)), 0) +
                                     " m out: keep the city within " + Number(GeometryChecks::kMaxExtent, 0) +
                                     " m of [0, 0] on either axis"},
                                point});
        }
    };
    for (std::size_t j = 0; j < city.junctions.size(); ++j) {
        check(city.junctions[j].position, At("/junctions", j) + "/at");
    }
    float total = 0.0f;
    for (std::size_t r = 0; r < city.roads.size(); ++r) {
        const CityNetwork::Road& road = city.roads[r];
        for (std::size_t b = 0; b < road.bend.size(); ++b) {
            check(road.bend[b], At(At("/roads", r) + "/bend", b));
        }
        // A road end that names no junction is measured from the origin, so the sum can go on
        // without reading past the list. Nothing is reported about it here.
        const auto junction = [&city](int j) {
            return j >= 0 && Index(j) < city.junctions.size() ? city.junctions[Index(j)].position
                                                              : Vector3::Zero;
        };
        // Adds up the straight stretches from junction to bend to junction: from (0, 0) by way of
        // (30, 40) to (30, 100) is 50 + 60 = 110 m.
        Vector3 at = junction(road.from);
        for (const Vector3& bend : road.bend) {
            total += Vector3::Distance(at, bend);
            at = bend;
        }
        total += Vector3::Distance(at, junction(road.to));
    }
    for (std::size_t s = 0; s < city.stops.size(); ++s) {
        check(city.stops[s].position, At("/stops", s) + "/at");
    }
    for (std::size_t p = 0; p < city.railway.points.size(); ++p) {
        check(city.railway.points[p], At("/railway/points", p));
        if (p > 0) {
            total += Vector3::Distance(city.railway.points[p - 1], city.railway.points[p]);
        }
    }
    check(city.railway.crossing, "/railway/crossing/at");
    // The total is judged only when every point checked lies within bounds, so one stray point
    // does not bring a second complaint about length.
    if (problems.empty() && total > GeometryChecks::kMaxRoadMetres) {
        problems.push_back({{"city.json", "/roads",
                             "the roads and the railway run " + Number(total / 1000.0f, 0) +
                                 " km together: keep them under " +
                                 Number(GeometryChecks::kMaxRoadMetres / 1000.0f, 0) + " km"},
                            Vector3::Zero});
    }
    return problems;
}

} // namespace

// Takes the distance between the mean z of the steered wheels and that of the fixed ones, divided
// by the tangent of the full steering angle. Steered wheels at 3, fixed ones at -3 and a lock of
// 45 degrees give 6 / 1 = 6 m; a smaller lock gives a wider circle.
float GeometryChecks::TurningRadius(const engine::CarTuning& tuning) {
    float steered = 0.0f;
    float fixed = 0.0f;
    int steeredCount = 0;
    int fixedCount = 0;
    for (const engine::WheelSetup& wheel : tuning.wheels) {
        if (wheel.steers) {
            steered += wheel.position.z;
            ++steeredCount;
        } else {
            fixed += wheel.position.z;
            ++fixedCount;
        }
    }
    // Without both kinds of wheel there is no wheelbase to divide; 0 tells the caller that this
    // bus sets no limit.
    if (steeredCount == 0 || fixedCount == 0) {
        return 0.0f;
    }
    const float wheelbase =
        std::fabs(steered / static_cast<float>(steeredCount) - fixed / static_cast<float>(fixedCount));
    // Kept within 1 to 89 degrees because the tangent is 0 at 0, which would divide by zero, and
    // has no value at 90.
    const float lock = engine::Mathf::Clamp(tuning.maxSteerAngle, 1.0f, 89.0f) * engine::Mathf::Deg2Rad;
    return wheelbase / std::tan(lock);
}

float GeometryChecks::TightestRadius(const std::vector<Vector3>& points, std::size_t& where) {
    // The circle through each point and the points about kChord metres before and after it along the line:
    // short enough to see a kink, long enough not to read the sampling's own steps as one.
    constexpr float kChord = 3.0f;
    // Running length from the first point, so the distance between two points along the line is a
    // subtraction.
    std::vector<float> along(points.size(), 0.0f);
    for (std::size_t i = 1; i < points.size(); ++i) {
        along[i] = along[i - 1] + Vector3::Distance(points[i - 1], points[i]);
    }
    float tightest = std::numeric_limits<float>::infinity();
    where = 0;
    std::size_t back = 0;
    std::size_t ahead = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        // Moves on while the next point is still at least a chord behind, so it ends on the
        // closest such point. Neither this index nor the one ahead ever steps back, which keeps
        // the whole pass linear in the number of points.
        while (back + 1 < i && along[i] - along[back + 1] >= kChord) {
            ++back;
        }
        ahead = std::max(ahead, i);
        while (ahead < points.size() && along[ahead] - along[i] < kChord) {
            ++ahead;
        }
        // Near either end there is no full chord on one side, so those points are skipped. A line
        // too short for two chords, or an empty one, gives infinity at index 0.
        if (along[i] - along[back] < kChord || ahead >= points.size()) {
            continue;
        }
        const Vector3 a{points[back].x, 0.0f, points[back].z};
        const Vector3 b{points[i].x, 0.0f, points[i].z};
        const Vector3 c{points[ahead].x, 0.0f, points[ahead].z};
        const float twiceArea = std::fabs(Vector3::Cross(b - a, c - a).y);
        // Three points in a straight line enclose no area; their circle is infinitely wide, and
        // the division below would be by zero.
        if (twiceArea < 1e-6f) {
            continue;
        }
        // The circle through a triangle has the product of its sides over four times its area as
        // radius. Sides 3, 4 and 5 give twice the area as 12, so 60 / 24 = 2.5 m.
        const float radius =
            Vector3::Distance(a, b) * Vector3::Distance(b, c) * Vector3::Distance(a, c) / (2.0f * twiceArea);
        if (radius < tightest) {
            tightest = radius;
            where = i;
        }
    }
    return tightest;
}

std::vector<GeometryProblem> GeometryChecks::Check(const ContentSet& content) {
    std::vector<GeometryProblem> outside = CheckExtent(content.city);
    // Making the checker already lays out the whole city, so one that is too large must be sent
    // back before that line. Its other problems show only once it is within bounds.
    if (!outside.empty()) {
        return outside;
    }
    return Checker(content).Run();
}

} // namespace kestrova
