/** @file RoadLayout.cpp Lanes offset from the roads' centre lines, turns as near-circular curves, routes by
 * the shortest way over the lanes. */
#include "app/RoadLayout.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>
#include <queue>
#include <utility>

#include "engine/math/Mathf.h"

namespace kestrova {

using engine::Vector3;

namespace {

// Centre lines are sampled this finely before the lanes are offset from them.
constexpr float kCentreStep = 1.0f;
// Curves are evaluated this finely (metres of chord) before they are resampled.
constexpr float kCurveStep = 0.25f;
// Lanes and turns keep a point this often: routes take their points as they are, and the blends onto the
// stops' lines stretch a gap by a tenth at most, which keeps every gap within kSpacing.
constexpr float kPathStep = 0.75f * RoadLayout::kSpacing;
// The dead end's turning circle and the arcs into and out of it.
constexpr float kTurningRadius = RoadLayout::kMinTurnRadius + 1.0f;

Vector3 RightOf(const Vector3& direction) {
    return Vector3::Cross(Vector3::Up, direction).Normalized();
}

std::size_t Index(int i) {
    return static_cast<std::size_t>(i);
}

RoadLayout::Path MakePath(std::vector<Vector3> points) {
    RoadLayout::Path path;
    path.points = std::move(points);
    path.distances.reserve(path.points.size());
    float along = 0.0f;
    for (std::size_t i = 0; i < path.points.size(); ++i) {
        if (i > 0) {
            along += Vector3::Distance(path.points[i - 1], path.points[i]);
        }
        path.distances.push_back(along);
    }
    return path;
}

// Evenly spaced points along the polyline, at most `spacing` apart, both ends kept.
std::vector<Vector3> Resample(const std::vector<Vector3>& points, float spacing) {
    if (points.size() < 2) {
        return points;
    }
    const RoadLayout::Path path = MakePath(points);
    const float length = path.Length();
    const int steps = std::max(1, static_cast<int>(std::ceil(length / spacing - 1e-4f)));
    std::vector<Vector3> out;
    out.reserve(static_cast<std::size_t>(steps) + 1);
    for (int i = 0; i <= steps; ++i) {
        out.push_back(path.At(length * static_cast<float>(i) / static_cast<float>(steps)));
    }
    out.back() = points.back();
    return out;
}

Vector3 Quadratic(const Vector3& a, const Vector3& control, const Vector3& b, float t) {
    const float u = 1.0f - t;
    return a * (u * u) + control * (2.0f * u * t) + b * (t * t);
}

Vector3 Cubic(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, float t) {
    const float u = 1.0f - t;
    return a * (u * u * u) + b * (3.0f * u * u * t) + c * (3.0f * u * t * t) + d * (t * t * t);
}

void AppendCurve(std::vector<Vector3>& out, const std::function<Vector3(float)>& curve, float roughLength) {
    const int steps = std::max(4, static_cast<int>(std::ceil(roughLength / kCurveStep)));
    for (int i = out.empty() ? 0 : 1; i <= steps; ++i) {
        out.push_back(curve(static_cast<float>(i) / static_cast<float>(steps)));
    }
}

// The road from `a` to `b` shaped by its bend points (see the class comment).
std::vector<Vector3> CentrePoints(const Vector3& a, const Vector3& b, const std::vector<Vector3>& bend) {
    if (bend.empty()) {
        return Resample({a, b}, kCentreStep);
    }
    std::vector<Vector3> points;
    Vector3 start = a;
    for (std::size_t i = 0; i < bend.size(); ++i) {
        const Vector3 end = i + 1 < bend.size() ? (bend[i] + bend[i + 1]) * 0.5f : b;
        const Vector3 control = bend[i];
        const float rough = Vector3::Distance(start, control) + Vector3::Distance(control, end);
        AppendCurve(
            points, [&](float t) { return Quadratic(start, control, end, t); }, rough);
        start = end;
    }
    return Resample(points, kCentreStep);
}

// Angle on the ground plane, from +x toward +z.
float PlaneAngle(const Vector3& v) {
    return std::atan2(v.z, v.x);
}

float Wrap(float radians) {
    const float full = 2.0f * engine::Mathf::PI;
    float wrapped = std::fmod(radians, full);
    return wrapped < 0.0f ? wrapped + full : wrapped;
}

// An arc round `centre` from `from` to `to`. A right turn runs clockwise seen from above (toward smaller
// plane angles), a left one the other way.
void AppendArc(std::vector<Vector3>& out, const Vector3& centre, const Vector3& from, const Vector3& to,
               bool rightTurn) {
    const float radius = Vector3::Distance(centre, from);
    const float a = PlaneAngle(from - centre);
    const float b = PlaneAngle(to - centre);
    const float sweep = rightTurn ? Wrap(a - b) : Wrap(b - a);
    const float sign = rightTurn ? -1.0f : 1.0f;
    AppendCurve(
        out,
        [&](float t) {
            const float angle = a + sign * sweep * t;
            return centre + Vector3{std::cos(angle), 0.0f, std::sin(angle)} * radius;
        },
        radius * sweep);
}

// 0 to 1 with no slope and no bend at either end, so the sideways ease joins straight driving smoothly.
float Smooth(float t) {
    t = engine::Mathf::Clamp01(t);
    return t * t * t * (t * (6.0f * t - 15.0f) + 10.0f);
}

} // namespace

// --- Path
// ---------------------------------------------------------------------------------------------------

Vector3 RoadLayout::Path::At(float s) const {
    if (points.empty()) {
        return Vector3::Zero;
    }
    if (s <= 0.0f || points.size() == 1) {
        return points.front();
    }
    if (s >= Length()) {
        return points.back();
    }
    const auto upper = std::upper_bound(distances.begin(), distances.end(), s);
    const auto i = static_cast<std::size_t>(upper - distances.begin());
    const float span = distances[i] - distances[i - 1];
    const float t = span > 0.0f ? (s - distances[i - 1]) / span : 0.0f;
    return Vector3::LerpUnclamped(points[i - 1], points[i], t);
}

Vector3 RoadLayout::Path::DirectionAt(float s) const {
    constexpr float kHalf = 0.5f;
    const float length = Length();
    const float back = std::max(0.0f, std::min(s, length) - kHalf);
    const float ahead = std::min(length, std::max(s, 0.0f) + kHalf);
    const Vector3 direction = At(ahead) - At(back);
    return direction.SqrMagnitude() > 0.0f ? direction.Normalized() : Vector3::Forward;
}

float RoadLayout::Path::Project(const Vector3& point) const {
    float best = 0.0f;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (std::size_t i = 1; i < points.size(); ++i) {
        const Vector3 segment = points[i] - points[i - 1];
        const float squared = segment.SqrMagnitude();
        const float t = squared > 0.0f
                            ? engine::Mathf::Clamp01(Vector3::Dot(point - points[i - 1], segment) / squared)
                            : 0.0f;
        const float distance = (points[i - 1] + segment * t - point).SqrMagnitude();
        if (distance < bestDistance) {
            bestDistance = distance;
            best = distances[i - 1] + (distances[i] - distances[i - 1]) * t;
        }
    }
    return best;
}

// --- Building
// -----------------------------------------------------------------------------------------------

RoadLayout::RoadLayout(const CityNetwork& city) {
    for (const CityNetwork::Junction& junction : city.junctions) {
        junctions_.push_back(junction.position);
    }
    for (const CityNetwork::Stop& stop : city.stops) {
        const float heading = stop.heading * engine::Mathf::Deg2Rad;
        stops_.push_back({stop.position, Vector3{std::sin(heading), 0.0f, std::cos(heading)}, stop.road});
    }
    BuildLanes(city);
    BuildTurns(city);
}

void RoadLayout::BuildLanes(const CityNetwork& city) {
    const auto junctionCount = static_cast<int>(city.junctions.size());
    const auto valid = [&](const CityNetwork::Road& road) {
        return road.from >= 0 && road.from < junctionCount && road.to >= 0 && road.to < junctionCount &&
               road.from != road.to;
    };
    // Whether a road other than `except` can be driven away from the junction.
    const auto otherWayOut = [&](int junction, std::size_t except) {
        for (std::size_t r = 0; r < city.roads.size(); ++r) {
            const CityNetwork::Road& road = city.roads[r];
            if (r != except && valid(road) &&
                (road.from == junction || (road.to == junction && !road.oneWay))) {
                return true;
            }
        }
        return false;
    };
    // A two-way road's end where nothing else leads on turns the traffic back; its lanes end farther out
    // there, where the turning circle's entry arc begins.
    constexpr float kEntry = kTurningRadius + kTurningRadius;
    const float turnaroundSetBack =
        std::sqrt(kEntry * kEntry - (kLaneOffset + kTurningRadius) * (kLaneOffset + kTurningRadius));
    centres_.resize(city.roads.size());
    lanesOf_.resize(city.roads.size());
    for (std::size_t r = 0; r < city.roads.size(); ++r) {
        const CityNetwork::Road& road = city.roads[r];
        if (!valid(road)) {
            continue;
        }
        const bool backAtFrom = !road.oneWay && !otherWayOut(road.from, r);
        const bool backAtTo = !road.oneWay && !otherWayOut(road.to, r);
        centres_[r] =
            MakePath(CentrePoints(junctions_[Index(road.from)], junctions_[Index(road.to)], road.bend));
        const Path& centre = centres_[r];
        const float length = centre.Length();
        for (const bool forward : {true, false}) {
            if (!forward && road.oneWay) {
                continue;
            }
            Lane lane;
            lane.road = static_cast<int>(r);
            lane.forward = forward;
            lane.fromJunction = forward ? road.from : road.to;
            lane.toJunction = forward ? road.to : road.from;
            const bool backAtStart = forward ? backAtFrom : backAtTo;
            const bool backAtEnd = forward ? backAtTo : backAtFrom;
            float start = backAtStart ? turnaroundSetBack : kSetBack;
            float end = backAtEnd ? turnaroundSetBack : kSetBack;
            // A road too short for both set-backs keeps a fifth of itself as lane.
            if (start + end > 0.8f * length) {
                const float scale = 0.8f * length / (start + end);
                start *= scale;
                end *= scale;
            }
            const float span = length - start - end;
            const int steps = std::max(1, static_cast<int>(std::ceil(span / kCentreStep)));
            std::vector<Vector3> points;
            for (int i = 0; i <= steps; ++i) {
                const float u = start + span * static_cast<float>(i) / static_cast<float>(steps);
                const float s = forward ? u : length - u;
                const Vector3 travel = forward ? centre.DirectionAt(s) : -centre.DirectionAt(s);
                points.push_back(centre.At(s) + RightOf(travel) * kLaneOffset);
            }
            lane.path = MakePath(Resample(points, kPathStep));
            if (city.railway.crossingRoad == static_cast<int>(r)) {
                const float at = lane.path.Project(city.railway.crossing);
                if (Vector3::Distance(lane.path.At(at), city.railway.crossing) < 2.0f * kLaneOffset) {
                    lane.crossing = at;
                }
            }
            lanesOf_[r].push_back(static_cast<int>(lanes_.size()));
            lanes_.push_back(std::move(lane));
            turnsBack_.push_back(backAtEnd);
        }
    }
}

void RoadLayout::BuildTurns(const CityNetwork& city) {
    turnsFrom_.assign(lanes_.size(), {});
    for (std::size_t j = 0; j < city.junctions.size(); ++j) {
        const auto junction = static_cast<int>(j);
        for (std::size_t in = 0; in < lanes_.size(); ++in) {
            if (lanes_[in].toJunction != junction) {
                continue;
            }
            for (std::size_t out = 0; out < lanes_.size(); ++out) {
                if (lanes_[out].fromJunction != junction) {
                    continue;
                }
                const bool back = lanes_[out].road == lanes_[in].road;
                if (back != turnsBack_[in]) {
                    continue;
                }
                BuildTurn(junction, static_cast<int>(in), static_cast<int>(out), back);
            }
        }
    }
}

void RoadLayout::BuildTurn(int junction, int from, int to, bool uTurn) {
    const Path& in = lanes_[Index(from)].path;
    const Path& out = lanes_[Index(to)].path;
    const Vector3 p0 = in.points.back();
    const Vector3 d0 = in.DirectionAt(in.Length());
    const Vector3 p1 = out.points.front();
    const Vector3 d1 = out.DirectionAt(0.0f);

    Turn turn;
    turn.junction = junction;
    turn.fromLane = from;
    turn.toLane = to;
    std::vector<Vector3> points;
    if (uTurn) {
        // Right onto the turning circle round the junction, left all round it, and right off it into the lane
        // back: three arcs of kTurningRadius, in the frame of the arriving lane.
        turn.kind = TurnKind::UTurn;
        const Vector3 right = RightOf(d0);
        const float entry = kTurningRadius + kTurningRadius;
        const float along =
            std::sqrt(entry * entry - (kLaneOffset + kTurningRadius) * (kLaneOffset + kTurningRadius));
        const Vector3 centre = p0 + d0 * along - right * kLaneOffset;
        const Vector3 onCentre = p0 + right * kTurningRadius;
        const Vector3 offCentre = p0 - right * (2.0f * kLaneOffset + kTurningRadius);
        const Vector3 onCircle = onCentre + (centre - onCentre) * 0.5f;
        const Vector3 offCircle = offCentre + (centre - offCentre) * 0.5f;
        const Vector3 end = p0 - right * (2.0f * kLaneOffset);
        points.push_back(p0);
        AppendArc(points, onCentre, p0, onCircle, true);
        AppendArc(points, centre, onCircle, offCircle, false);
        AppendArc(points, offCentre, offCircle, end, true);
        points.push_back(p1);
    } else {
        // A cubic whose handles follow the two lanes; where their lines meet, the handles are set as for a
        // circular arc of that corner, which is as wide as the set-back allows.
        const float cosine = engine::Mathf::Clamp(Vector3::Dot(d0, d1), -1.0f, 1.0f);
        const float angle = std::acos(cosine);
        const float chord = Vector3::Distance(p0, p1);
        float h0 = chord / 3.0f;
        float h1 = chord / 3.0f;
        const float det = d0.x * d1.z - d1.x * d0.z;
        if (angle > 1.0f * engine::Mathf::Deg2Rad && std::fabs(det) > 1e-4f) {
            const Vector3 gap = p1 - p0;
            const float a = (gap.x * d1.z - d1.x * gap.z) / det;
            const float b = (d0.x * gap.z - gap.x * d0.z) / det;
            if (a > 0.0f && b > 0.0f) {
                const float k = 4.0f / 3.0f * std::tan(angle / 4.0f) / std::tan(angle / 2.0f);
                h0 = a * k;
                h1 = b * k;
            }
        }
        if (angle < 30.0f * engine::Mathf::Deg2Rad) {
            turn.kind = TurnKind::Straight;
        } else {
            turn.kind = Vector3::Cross(d0, d1).y > 0.0f ? TurnKind::Right : TurnKind::Left;
        }
        const Vector3 c0 = p0 + d0 * h0;
        const Vector3 c1 = p1 - d1 * h1;
        AppendCurve(
            points, [&](float t) { return Cubic(p0, c0, c1, p1, t); }, h0 + h1 + chord);
    }
    turn.path = MakePath(Resample(points, kPathStep));
    turnsFrom_[Index(from)].push_back(static_cast<int>(turns_.size()));
    turns_.push_back(std::move(turn));
}

// --- Queries
// ------------------------------------------------------------------------------------------------

RoadLayout::Path RoadLayout::Smoothed(const std::vector<Vector3>& polygon) {
    if (polygon.size() < 2) {
        return MakePath(polygon);
    }
    return MakePath(CentrePoints(polygon.front(), polygon.back(),
                                 std::vector<Vector3>(polygon.begin() + 1, polygon.end() - 1)));
}

const std::vector<int>& RoadLayout::TurnsFrom(int lane) const {
    static const std::vector<int> none;
    return lane >= 0 && Index(lane) < turnsFrom_.size() ? turnsFrom_[Index(lane)] : none;
}

const std::vector<int>& RoadLayout::LanesOf(int road) const {
    static const std::vector<int> none;
    return road >= 0 && Index(road) < lanesOf_.size() ? lanesOf_[Index(road)] : none;
}

const RoadLayout::Path& RoadLayout::CentreLine(int road) const {
    static const Path none;
    return road >= 0 && Index(road) < centres_.size() ? centres_[Index(road)] : none;
}

int RoadLayout::StopLane(int stop) const {
    if (stop < 0 || Index(stop) >= stops_.size()) {
        return -1;
    }
    const StopSpot& spot = stops_[Index(stop)];
    int best = -1;
    float bestAlong = 0.0f;
    for (int lane : LanesOf(spot.road)) {
        const Path& path = lanes_[Index(lane)].path;
        const float along = Vector3::Dot(path.DirectionAt(path.Project(spot.position)), spot.heading);
        if (along > bestAlong) {
            bestAlong = along;
            best = lane;
        }
    }
    return best;
}

char RoadLayout::ApproachSide(const Lane& lane) {
    const Vector3 travel = lane.path.DirectionAt(lane.path.Length());
    if (std::fabs(travel.z) >= std::fabs(travel.x)) {
        return travel.z > 0.0f ? 's' : 'n';
    }
    return travel.x > 0.0f ? 'w' : 'e';
}

RoadLayout::RoutePlan RoadLayout::Plan(int fromStop, int toStop) const {
    const int startLane = StopLane(fromStop);
    const int goalLane = StopLane(toStop);
    if (startLane < 0 || goalLane < 0) {
        return {};
    }
    const StopSpot& start = stops_[Index(fromStop)];
    const StopSpot& goal = stops_[Index(toStop)];
    const Lane& first = lanes_[Index(startLane)];
    const Lane& last = lanes_[Index(goalLane)];
    const float leave = first.path.Project(start.position);
    const float arrive = last.path.Project(goal.position);

    // The stretches driven, each along one path: a lane or a turn.
    struct Piece {
        const Path* path;
        float begin;
        float end;
        int lane;
        int junction;
    };
    std::vector<Piece> pieces;
    if (startLane == goalLane && arrive > leave + 1.0f) {
        pieces.push_back({&first.path, leave, arrive, startLane, -1});
    } else {
        // Shortest way by length, from the start of each lane (the first lane's own start counts as unseen:
        // a stop behind the bus on its own lane is reached round the block).
        const float infinity = std::numeric_limits<float>::infinity();
        std::vector<float> reach(lanes_.size(), infinity);
        std::vector<int> via(lanes_.size(), -1);
        using Entry = std::pair<float, int>;
        std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
        const auto relax = [&](int lane, float atEnd) {
            for (int t : TurnsFrom(lane)) {
                const Turn& turn = turns_[Index(t)];
                const float cost = atEnd + turn.path.Length();
                if (cost < reach[Index(turn.toLane)]) {
                    reach[Index(turn.toLane)] = cost;
                    via[Index(turn.toLane)] = t;
                    open.push({cost, turn.toLane});
                }
            }
        };
        relax(startLane, first.path.Length() - leave);
        while (!open.empty()) {
            const auto [cost, lane] = open.top();
            open.pop();
            if (cost > reach[Index(lane)]) {
                continue;
            }
            if (lane == goalLane) {
                break;
            }
            relax(lane, cost + lanes_[Index(lane)].path.Length());
        }
        if (via[Index(goalLane)] < 0) {
            return {};
        }
        // Back from the goal's lane to the first one; the first lane's own start is never on the way, since
        // its end was reached before anything else.
        std::vector<int> chain;
        int lane = goalLane;
        do {
            const int t = via[Index(lane)];
            if (t < 0 || chain.size() > turns_.size()) {
                return {};
            }
            chain.push_back(t);
            lane = turns_[Index(t)].fromLane;
        } while (lane != startLane);
        std::reverse(chain.begin(), chain.end());
        pieces.push_back({&first.path, leave, first.path.Length(), startLane, first.toJunction});
        for (std::size_t i = 0; i < chain.size(); ++i) {
            const Turn& turn = turns_[Index(chain[i])];
            pieces.push_back({&turn.path, 0.0f, turn.path.Length(), -1, turn.junction});
            const Lane& next = lanes_[Index(turn.toLane)];
            if (i + 1 < chain.size()) {
                pieces.push_back({&next.path, 0.0f, next.path.Length(), turn.toLane, next.toJunction});
            }
        }
        pieces.push_back({&last.path, 0.0f, arrive, goalLane, -1});
    }

    // The paths' own points: sampling them anew between their points would cut their corners.
    RoutePlan plan;
    const auto add = [&](const Vector3& point, const Piece& piece) {
        plan.points.push_back(point);
        plan.lanes.push_back(piece.lane);
        plan.junctions.push_back(piece.junction);
    };
    constexpr float kTooClose = 0.3f;
    for (std::size_t p = 0; p < pieces.size(); ++p) {
        const Piece& piece = pieces[p];
        const Path& path = *piece.path;
        if (p == 0) {
            add(path.At(piece.begin), piece);
        }
        for (std::size_t i = 0; i < path.points.size(); ++i) {
            if (path.distances[i] > piece.begin + kTooClose && path.distances[i] < piece.end - kTooClose) {
                add(path.points[i], piece);
            }
        }
        add(path.At(piece.end), piece);
    }

    // From the stop's line into the lane at the start, and from the lane onto the goal's line at the end:
    // each blends the lane with the straight line through its stop along the stop's heading, which on a
    // curved road also leaves the bus lined up with the stop rather than with the curve.
    const float firstSpan = pieces.front().end - pieces.front().begin;
    const float lastSpan = pieces.back().end - pieces.back().begin;
    float merge = std::min(kMergeLength, firstSpan);
    float dock = std::min(kDockLength, lastSpan);
    std::vector<float> along(plan.points.size(), 0.0f);
    for (std::size_t i = 1; i < plan.points.size(); ++i) {
        along[i] = along[i - 1] + Vector3::Distance(plan.points[i - 1], plan.points[i]);
    }
    const float total = along.back();
    if (pieces.size() == 1 && merge + dock > total) {
        merge = dock = total * 0.5f;
    }
    // The bus is lined up with the stop over its last few metres, its whole length in line.
    const float ease = dock - std::min(kDockStraight, 0.5f * dock);
    for (std::size_t i = 0; i < plan.points.size(); ++i) {
        Vector3& point = plan.points[i];
        if (merge > 0.0f && along[i] < merge) {
            point = Vector3::Lerp(start.position + start.heading * along[i], point, Smooth(along[i] / merge));
        }
        if (dock > 0.0f && along[i] > total - dock) {
            point = Vector3::Lerp(point, goal.position - goal.heading * (total - along[i]),
                                  Smooth((along[i] - (total - dock)) / ease));
        }
    }
    plan.points.front() = start.position;
    plan.points.back() = goal.position;
    return plan;
}

std::vector<Vector3> RoadLayout::Route(int fromStop, int toStop) const {
    return Plan(fromStop, toStop).points;
}

} // namespace kestrova
