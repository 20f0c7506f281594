/** @file RoadLayoutTest.cpp The city's lanes on the right, turns a bus can drive, and routes between stops
 * that end docked at the stop. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "app/ContentLoader.h"
#include "app/RoadLayout.h"
#include "tests/app/ShippedContent.h"

namespace road_layout_test {

using engine::Vector3;
using kestrova::RoadLayout;

using app_testing::ContentDirectory;

const ContentSet& Shipped() {
    static const ContentSet content = [] {
        ContentLoader loader;
        EXPECT_TRUE(loader.LoadAndValidate(ContentDirectory()));
        return loader.Content();
    }();
    return content;
}

// The smallest radius through three consecutive points, over the polyline.
float TightestRadius(const std::vector<Vector3>& points) {
    float tightest = std::numeric_limits<float>::infinity();
    for (std::size_t i = 1; i + 1 < points.size(); ++i) {
        const Vector3 a = points[i - 1];
        const Vector3 b = points[i];
        const Vector3 c = points[i + 1];
        const float twiceArea = Vector3::Cross(b - a, c - a).Magnitude();
        if (twiceArea < 1e-6f) {
            continue;
        }
        tightest = std::min(tightest, Vector3::Distance(a, b) * Vector3::Distance(b, c) *
                                          Vector3::Distance(a, c) / (2.0f * twiceArea));
    }
    return tightest;
}

float LargestGap(const std::vector<Vector3>& points) {
    float largest = 0.0f;
    for (std::size_t i = 1; i < points.size(); ++i) {
        largest = std::max(largest, Vector3::Distance(points[i - 1], points[i]));
    }
    return largest;
}

float DegreesBetween(const Vector3& a, const Vector3& b) {
    return Vector3::Angle(a, b);
}

Vector3 Heading(float degrees) {
    const float radians = degrees * engine::Mathf::Deg2Rad;
    return {std::sin(radians), 0.0f, std::cos(radians)};
}

// How far right of its road's centre line a point of a lane lies, measured across the lane's way.
float RightOfCentre(const RoadLayout& layout, const RoadLayout::Lane& lane, const Vector3& point) {
    const RoadLayout::Path& centre = layout.CentreLine(lane.road);
    const float s = centre.Project(point);
    const Vector3 travel = lane.forward ? centre.DirectionAt(s) : -centre.DirectionAt(s);
    return Vector3::Dot(point - centre.At(s), Vector3::Cross(Vector3::Up, travel).Normalized());
}

// Small cities by hand: junctions by position, roads by junction index.
struct Sketch {
    struct Road {
        int from, to;
        bool oneWay = false;
        std::vector<Vector3> bend = {};
    };
    struct Stop {
        int road;
        Vector3 at;
        float heading;
    };
    std::vector<Vector3> junctions;
    std::vector<Road> roads;
    std::vector<Stop> stops = {};

    CityNetwork City() const {
        CityNetwork city;
        for (std::size_t i = 0; i < junctions.size(); ++i) {
            city.junctions.push_back({"j" + std::to_string(i), junctions[i], {}});
        }
        for (const Road& road : roads) {
            city.roads.push_back({road.from, road.to, road.oneWay, road.bend});
        }
        for (std::size_t i = 0; i < stops.size(); ++i) {
            CityNetwork::Stop stop;
            stop.id = "s" + std::to_string(i);
            stop.road = stops[i].road;
            stop.position = stops[i].at;
            stop.heading = stops[i].heading;
            city.stops.push_back(stop);
        }
        return city;
    }
};

// A 200 m square block: 0 (0,0), 1 (200,0), 2 (200,200), 3 (0,200), two-way roads round it.
Sketch Block() {
    return {{{0, 0, 0}, {200, 0, 0}, {200, 0, 200}, {0, 0, 200}}, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}};
}

TEST(RoadLayout, LanesKeepRightOfTheirRoadsCentreLineOneForEachWayTheRoadMayBeDriven) {
    struct Row {
        const char* name;
        Sketch sketch;
        std::size_t lanes;
    };
    const std::vector<Row> rows = {
        {"along +x", {{{0, 0, 0}, {200, 0, 0}}, {{0, 1}}}, 2},
        {"along -z", {{{0, 0, 200}, {0, 0, 0}}, {{0, 1}}}, 2},
        {"one way", {{{0, 0, 0}, {200, 0, 0}}, {{0, 1, true}}}, 1},
        {"bent", {{{0, 0, 0}, {200, 0, 0}}, {{0, 1, false, {{60, 0, 30}, {140, 0, 30}}}}}, 2},
        {"one bend point", {{{0, 0, 0}, {200, 0, 100}}, {{0, 1, false, {{200, 0, 0}}}}}, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const RoadLayout layout(row.sketch.City());
        ASSERT_EQ(layout.Lanes().size(), row.lanes);
        for (const RoadLayout::Lane& lane : layout.Lanes()) {
            SCOPED_TRACE(lane.forward ? "forward" : "backward");
            for (const Vector3& point : lane.path.points) {
                EXPECT_NEAR(RightOfCentre(layout, lane, point), RoadLayout::kLaneOffset, 0.05f);
            }
            const RoadLayout::Path& centre = layout.CentreLine(lane.road);
            const float start = centre.Project(lane.path.points.front());
            const float end = centre.Project(lane.path.points.back());
            // Farther out where the road ends with nowhere else to go, for the turning circle.
            const float setBack = lane.forward ? start : centre.Length() - start;
            EXPECT_GE(setBack, RoadLayout::kSetBack - 0.5f);
            EXPECT_LE(setBack, RoadLayout::kSetBack + 3.0f);
            EXPECT_GT(lane.forward ? end - start : start - end, 0.0f) << "runs its own way";
            EXPECT_LE(LargestGap(lane.path.points), RoadLayout::kSpacing + 1e-3f);
        }
    }

    const RoadLayout city(Shipped().city);
    for (const RoadLayout::Lane& lane : city.Lanes()) {
        for (const Vector3& point : lane.path.points) {
            ASSERT_NEAR(RightOfCentre(city, lane, point), RoadLayout::kLaneOffset, 0.05f)
                << "road " << lane.road;
        }
    }
    EXPECT_EQ(city.Lanes().size(), 2 * Shipped().city.roads.size());
}

TEST(RoadLayout, EveryShippedStopStandsSixMetresRightOfItsLaneWayBesideIt) {
    const CityNetwork& network = Shipped().city;
    const RoadLayout layout(network);
    for (std::size_t i = 0; i < network.stops.size(); ++i) {
        const CityNetwork::Stop& stop = network.stops[i];
        SCOPED_TRACE(stop.id);
        const int laneIndex = layout.StopLane(static_cast<int>(i));
        ASSERT_GE(laneIndex, 0);
        const RoadLayout::Lane& lane = layout.Lanes()[static_cast<std::size_t>(laneIndex)];
        EXPECT_EQ(lane.road, stop.road);
        EXPECT_NEAR(RightOfCentre(layout, lane, stop.position), 6.0f, 0.3f);
        const float at = lane.path.Project(stop.position);
        EXPECT_LT(DegreesBetween(lane.path.DirectionAt(at), Heading(stop.heading)), 2.0f);
        EXPECT_GT(at, RoadLayout::kMergeLength) << "room to pull out";
        EXPECT_LT(at, lane.path.Length() - RoadLayout::kMergeLength);
    }
}

TEST(RoadLayout, JunctionsJoinEveryArrivingLaneToEveryOtherRoadWithTurnsABusCanDrive) {
    // A cross of four arms round junction 0, and a lone road whose both ends are dead ends.
    const Sketch cross{{{0, 0, 0}, {200, 0, 0}, {0, 0, 200}, {-200, 0, 0}, {0, 0, -200}},
                       {{0, 1}, {0, 2}, {3, 0}, {4, 0}}};
    const RoadLayout layout(cross.City());
    int atCentre = 0;
    for (std::size_t l = 0; l < layout.Lanes().size(); ++l) {
        const RoadLayout::Lane& lane = layout.Lanes()[l];
        if (lane.toJunction != 0) {
            // The arms' far ends are dead ends: a U-turn only.
            ASSERT_EQ(layout.TurnsFrom(static_cast<int>(l)).size(), 1u);
            EXPECT_EQ(layout.Turns()[static_cast<std::size_t>(layout.TurnsFrom(static_cast<int>(l))[0])].kind,
                      RoadLayout::TurnKind::UTurn);
            continue;
        }
        std::vector<RoadLayout::TurnKind> kinds;
        for (int t : layout.TurnsFrom(static_cast<int>(l))) {
            const RoadLayout::Turn& turn = layout.Turns()[static_cast<std::size_t>(t)];
            ++atCentre;
            kinds.push_back(turn.kind);
            EXPECT_NE(layout.Lanes()[static_cast<std::size_t>(turn.toLane)].road, lane.road) << "no U-turn";
        }
        std::sort(kinds.begin(), kinds.end());
        EXPECT_EQ(kinds, (std::vector<RoadLayout::TurnKind>{RoadLayout::TurnKind::Straight,
                                                            RoadLayout::TurnKind::Left,
                                                            RoadLayout::TurnKind::Right}));
    }
    EXPECT_EQ(atCentre, 12);

    const RoadLayout shipped(Shipped().city);
    for (const RoadLayout* city : {&layout, &shipped}) {
        for (const RoadLayout::Turn& turn : city->Turns()) {
            const RoadLayout::Lane& in = city->Lanes()[static_cast<std::size_t>(turn.fromLane)];
            const RoadLayout::Lane& out = city->Lanes()[static_cast<std::size_t>(turn.toLane)];
            SCOPED_TRACE("turn at junction " + std::to_string(turn.junction) + " from road " +
                         std::to_string(in.road) + " to road " + std::to_string(out.road));
            EXPECT_EQ(turn.path.points.front(), in.path.points.back());
            EXPECT_EQ(turn.path.points.back(), out.path.points.front());
            // Along the lanes at both ends, within what a 2 m chord of a 12 m circle is off its tangent.
            EXPECT_LT(DegreesBetween(turn.path.DirectionAt(0.0f), in.path.DirectionAt(in.path.Length())),
                      5.0f);
            EXPECT_LT(DegreesBetween(turn.path.DirectionAt(turn.path.Length()), out.path.DirectionAt(0.0f)),
                      5.0f);
            // Through the joints with the lanes, too.
            std::vector<Vector3> driven(in.path.points.end() - 4, in.path.points.end() - 1);
            driven.insert(driven.end(), turn.path.points.begin(), turn.path.points.end());
            driven.insert(driven.end(), out.path.points.begin() + 1, out.path.points.begin() + 4);
            EXPECT_GE(TightestRadius(driven), RoadLayout::kMinTurnRadius);
            EXPECT_LE(LargestGap(turn.path.points), RoadLayout::kSpacing + 1e-3f);
        }
    }
}

// Checks one route from stop `from` to stop `to` of `network` as a bus would drive it.
void ExpectDrivable(const CityNetwork& network, const RoadLayout& layout, int from, int to) {
    const CityNetwork::Stop& start = network.stops[static_cast<std::size_t>(from)];
    const CityNetwork::Stop& goal = network.stops[static_cast<std::size_t>(to)];
    SCOPED_TRACE(start.id + " to " + goal.id);
    const RoadLayout::RoutePlan plan = layout.Plan(from, to);
    ASSERT_GE(plan.points.size(), 3u);
    EXPECT_EQ(plan.points.front(), start.position);
    EXPECT_EQ(plan.points.back(), goal.position);
    const std::size_t n = plan.points.size();
    EXPECT_LT(DegreesBetween(plan.points[1] - plan.points[0], Heading(start.heading)), 1.0f)
        << "leaves ahead";
    // The whole bus stands in line with the stop: the last metres run straight along it.
    float behind = 0.0f;
    for (std::size_t i = n - 1; i > 0 && behind < RoadLayout::kDockStraight - 0.5f; --i) {
        behind += Vector3::Distance(plan.points[i], plan.points[i - 1]);
        EXPECT_LT(DegreesBetween(plan.points[i] - plan.points[i - 1], Heading(goal.heading)), 0.5f)
            << behind << " m before the stop";
    }
    EXPECT_GE(TightestRadius(plan.points), RoadLayout::kMinTurnRadius);
    EXPECT_LE(LargestGap(plan.points), RoadLayout::kSpacing);
    ASSERT_EQ(plan.lanes.size(), n);
    ASSERT_EQ(plan.junctions.size(), n);
    // Every point is on a lane or a turn, or between the lane and the stop's line near the ends (a little
    // farther on a curved road, where the stop's line is the curve's tangent).
    for (std::size_t i = 0; i < n; i += 3) {
        float nearest = std::numeric_limits<float>::infinity();
        for (const RoadLayout::Lane& lane : layout.Lanes()) {
            nearest = std::min(
                nearest, Vector3::Distance(lane.path.At(lane.path.Project(plan.points[i])), plan.points[i]));
        }
        for (const RoadLayout::Turn& turn : layout.Turns()) {
            nearest = std::min(
                nearest, Vector3::Distance(turn.path.At(turn.path.Project(plan.points[i])), plan.points[i]));
        }
        ASSERT_LE(nearest, 4.0f) << "point " << i << " is off the lanes";
    }
}

TEST(RoadLayout, EveryLevelsStopsFollowOneAnotherOnRoutesThatEndDockedAtTheNextStop) {
    const ContentSet& content = Shipped();
    const RoadLayout layout(content.city);
    int routes = 0;
    for (const ContentSet::PackData& pack : content.packs) {
        for (const ContentSet::LevelData& level : pack.levels) {
            SCOPED_TRACE(pack.name + " / " + level.name);
            for (std::size_t s = 1; s < level.stops.size(); ++s) {
                ExpectDrivable(content.city, layout, content.city.StopIndex(level.stops[s - 1].stop),
                               content.city.StopIndex(level.stops[s].stop));
                ++routes;
            }
        }
    }
    EXPECT_GT(routes, 0);
}

TEST(RoadLayout, ARouteExistsExactlyWhereTheCityCanBeDriven) {
    const CityNetwork& shipped = Shipped().city;
    const RoadLayout layout(shipped);
    for (int from = 0; from < static_cast<int>(shipped.stops.size()); ++from) {
        for (int to = 0; to < static_cast<int>(shipped.stops.size()); ++to) {
            if (from != to) {
                EXPECT_EQ(!layout.Route(from, to).empty(), shipped.CanDrive(from, to))
                    << from << " to " << to;
            }
        }
    }

    // A line of junctions 0 - 1 - 2 - 3 along x; road 0 one way from 0 to 1, road 2 one way from 3 to 2, so
    // that a bus on road 1 can only turn round at its ends. Stops: 0 on road 0 going +x, 1 on road 1 going
    // +x, 2 on road 1 going -x, 3 on road 2 going -x, 4 on road 0 against its way.
    Sketch line{{{0, 0, 0}, {200, 0, 0}, {400, 0, 0}, {600, 0, 0}},
                {{0, 1, true}, {1, 2}, {3, 2, true}},
                {{0, {100, 0, -6}, 90},
                 {1, {300, 0, -6}, 90},
                 {1, {300, 0, 6}, 270},
                 {2, {500, 0, 6}, 270},
                 {0, {100, 0, 6}, 270}}};
    const CityNetwork network = line.City();
    const RoadLayout lineLayout(network);
    struct Row {
        int from, to;
        bool drivable;
        bool asCanDrive; // CanDrive knows nothing of a stop's heading or of stops that do not exist
    };
    for (const Row& row : std::vector<Row>{{0, 1, true, true},
                                           {1, 2, true, true}, // turned round at junction 2
                                           {2, 1, true, true}, // and at junction 1
                                           {3, 2, true, true},
                                           {2, 0, false, true}, // road 0 cannot be entered at junction 1
                                           {1, 3, false, true},
                                           {4, 1, false, false}, // faces against the one-way road
                                           {0, 7, false, false},
                                           {-1, 0, false, false}}) {
        SCOPED_TRACE(std::to_string(row.from) + " to " + std::to_string(row.to));
        EXPECT_EQ(!lineLayout.Route(row.from, row.to).empty(), row.drivable);
        if (row.asCanDrive) {
            EXPECT_EQ(network.CanDrive(row.from, row.to), row.drivable);
        }
        if (row.drivable) {
            ExpectDrivable(network, lineLayout, row.from, row.to);
        }
    }
}

TEST(RoadLayout, AStopBehindOnTheSameLaneIsReachedRoundTheBlockAndADeadEndTurnsTheBusRound) {
    Sketch block = Block();
    block.stops = {{0, {150, 0, -6}, 90}, {0, {50, 0, -6}, 90}};
    const CityNetwork network = block.City();
    const RoadLayout layout(network);
    ExpectDrivable(network, layout, 0, 1);
    const RoadLayout::RoutePlan round = layout.Plan(0, 1);
    float length = 0.0f;
    for (std::size_t i = 1; i < round.points.size(); ++i) {
        length += Vector3::Distance(round.points[i - 1], round.points[i]);
    }
    EXPECT_GT(length, 600.0f) << "once round the block";
    EXPECT_LT(length, 800.0f);
    // Round the block it visits every corner; the stretch before the goal has no junction ahead.
    std::vector<int> visited;
    for (int junction : round.junctions) {
        if (junction >= 0 && (visited.empty() || visited.back() != junction)) {
            visited.push_back(junction);
        }
    }
    EXPECT_EQ(visited, (std::vector<int>{1, 2, 3, 0}));
    EXPECT_EQ(round.junctions.back(), -1);
    EXPECT_EQ(round.lanes.front(), layout.StopLane(0));
    EXPECT_EQ(round.lanes.back(), layout.StopLane(1));
    EXPECT_NE(std::find(round.lanes.begin(), round.lanes.end(), -1), round.lanes.end()) << "turns are marked";

    // One road between two dead ends: out along it, round the turning circle and back the other way.
    Sketch lone{{{0, 0, 0}, {200, 0, 0}}, {{0, 1}}, {{0, {100, 0, -6}, 90}, {0, {60, 0, 6}, 270}}};
    const CityNetwork deadEnds = lone.City();
    const RoadLayout turning(deadEnds);
    ExpectDrivable(deadEnds, turning, 0, 1);
    ExpectDrivable(deadEnds, turning, 1, 0);
}

} // namespace road_layout_test
