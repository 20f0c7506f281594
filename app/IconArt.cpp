/** @file IconArt.cpp
 *
 * Every icon is a signed distance (negative inside) over a square from -1 to 1, y up, kept as a field of
 * bytes that the interface's text shader turns into smooth edges at any size.
 */
#include "app/IconArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <string>

#include "engine/media/DistanceShape.h"

namespace kestrova {

namespace {

// Builds icons by combining a few distance functions and sampling the result on a grid. Shape asks
// Field for the bytes, Field calls Draw the first time an icon is wanted, and Draw calls Distance
// once for each texel centre. Distance picks the icon's function, which joins basic shapes with
// Union and carves them with Cut. Field and Shape each keep their results in a static table
// indexed by the icon's value, so later calls do no drawing.
struct P {
    float x;
    float y;
};

P operator-(P a, P b) {
    return {a.x - b.x, a.y - b.y};
}
float Dot(P a, P b) {
    return a.x * b.x + a.y * b.y;
}
float Length(P a) {
    return std::sqrt(Dot(a, a));
}

// --- Shapes
// -------------------------------------------------------------------------------------------------

float Circle(P p, P centre, float radius) {
    return Length(p - centre) - radius;
}

// A box of half extents `half` whose corners are rounded by `round`.
float Box(P p, P centre, P half, float round) {
    // Measured from an inner box shrunk by `round`, which the final subtraction grows back with
    // round corners. Keep `round` no larger than the smaller half extent, or the box comes out too
    // small.
    const P d{std::fabs(p.x - centre.x) - half.x + round, std::fabs(p.y - centre.y) - half.y + round};
    const P outside{std::max(d.x, 0.0f), std::max(d.y, 0.0f)};
    // One of the two terms is zero at any point: the length counts outside the inner box, the min
    // inside it.
    return Length(outside) + std::min(std::max(d.x, d.y), 0.0f) - round;
}

// A stroke from a to b, `width` across, with round ends.
float Segment(P p, P a, P b, float width) {
    const P pa = p - a;
    const P ba = b - a;
    // The clamp keeps the nearest point between a and b, which makes the ends round. The floor
    // under the divisor avoids 0/0 when a equals b; the stroke is then a dot.
    const float h = std::clamp(Dot(pa, ba) / std::max(Dot(ba, ba), 1e-9f), 0.0f, 1.0f);
    return Length({pa.x - ba.x * h, pa.y - ba.y * h}) - width * 0.5f;
}

float Ring(P p, P centre, float radius, float width) {
    return std::fabs(Length(p - centre) - radius) - width * 0.5f;
}

// The part of a ring between two directions (degrees, anticlockwise from +x, from `from` to `to`), with
// round ends.
float Arc(P p, P centre, float radius, float width, float from, float to) {
    constexpr float kToRadians = 3.14159265f / 180.0f;
    const P d = p - centre;
    float angle = std::atan2(d.y, d.x) / kToRadians;
    // atan2 gives -180 to 180, so the angle is raised by whole turns until it reaches `from`. For
    // an arc from 205 to 335, straight down comes as -90 and becomes 270, inside the sweep. Angles
    // are never lowered, so `from` must not be below -180.
    while (angle < from) {
        angle += 360.0f;
    }
    if (angle <= to) {
        return std::fabs(Length(d) - radius) - width * 0.5f;
    }
    // Beyond the sweep the nearest part of the arc is one of its two end points, and the distance
    // to them gives the round caps.
    const P a{centre.x + radius * std::cos(from * kToRadians),
              centre.y + radius * std::sin(from * kToRadians)};
    const P b{centre.x + radius * std::cos(to * kToRadians), centre.y + radius * std::sin(to * kToRadians)};
    return std::min(Length(p - a), Length(p - b)) - width * 0.5f;
}

// Any simple polygon, its corners in order.
template <std::size_t N> float Polygon(P p, const std::array<P, N>& v) {
    // Kept squared until the return, so that one root serves all edges.
    float d = Dot(p - v[0], p - v[0]);
    float sign = 1.0f;
    // j trails i and starts at the last corner, which closes the outline. Neighbouring corners
    // must differ, or the division by Dot(e, e) is 0/0.
    for (std::size_t i = 0, j = N - 1; i < N; j = i, ++i) {
        const P e = v[j] - v[i];
        const P w = p - v[i];
        const float h = std::clamp(Dot(w, e) / Dot(e, e), 0.0f, 1.0f);
        const P b{w.x - e.x * h, w.y - e.y * h};
        d = std::min(d, Dot(b, b));
        // Counts the edges crossed on one side of the point: an odd count leaves the sign
        // negative, inside. One comparison includes equality and the other does not, so a corner
        // level with the point is not counted twice. The corners may run either way round, as the
        // mirrored heads in Doors do.
        const bool c0 = p.y >= v[i].y;
        const bool c1 = p.y < v[j].y;
        const bool c2 = e.x * w.y > e.y * w.x;
        if ((c0 && c1 && c2) || (!c0 && !c1 && !c2)) {
            sign = -sign;
        }
    }
    return sign * std::sqrt(d);
}

// The nearest part wins. The list must not be empty, as std::min needs at least one value.
float Union(std::initializer_list<float> parts) {
    return std::min(parts);
}
// Inside means inside `shape` and outside `hole`, hence the negated hole and the max.
float Cut(float shape, float hole) {
    return std::max(shape, -hole);
}

// --- The icons
// ----------------------------------------------------------------------------------------------

// A pedal's face with grip ribs across it: tall for the gas, wide for the brake, as in a bus's footwell.
float Pedal(P p, P half) {
    float d = Box(p, {0.0f, 0.0f}, half, 0.16f);
    // Four ribs part the face into five equal steps. For the gas, half.y 0.82 gives a step of
    // 0.328 and ribs at -0.492, -0.164, 0.164 and 0.492.
    const float step = half.y * 2.0f / 5.0f;
    for (int i = 1; i < 5; ++i) {
        const float y = -half.y + step * static_cast<float>(i);
        d = Cut(d, Segment(p, {-half.x + 0.18f, y}, {half.x - 0.18f, y}, 0.09f));
    }
    return d;
}

// The handbrake's sign: a "P" in a circle, between brackets.
float Handbrake(P p) {
    const float circle = Ring(p, {0.0f, 0.0f}, 0.56f, 0.12f);
    const float stem = Segment(p, {-0.16f, -0.32f}, {-0.16f, 0.32f}, 0.13f);
    // The half ring ends at y 0.32 and -0.04 (0.14 plus and minus 0.18), just where the two
    // straight strokes meet it and lead back to the stem.
    const float bowl = Union({Arc(p, {0.02f, 0.14f}, 0.18f, 0.13f, -90.0f, 90.0f),
                              Segment(p, {-0.16f, 0.32f}, {0.02f, 0.32f}, 0.13f),
                              Segment(p, {-0.16f, -0.04f}, {0.02f, -0.04f}, 0.13f)});
    const float brackets = Union({Arc(p, {0.0f, 0.0f}, 0.84f, 0.11f, 140.0f, 220.0f),
                                  Arc(p, {0.0f, 0.0f}, 0.84f, 0.11f, -40.0f, 40.0f)});
    return Union({circle, stem, bowl, brackets});
}

// Two door leaves sliding apart, an arrowhead between them pointing each one's way.
float Doors(P p) {
    float d = 1e9f;
    for (const float side : {-1.0f, 1.0f}) {
        const float leaf = Box(p, {side * 0.6f, 0.0f}, {0.2f, 0.8f}, 0.06f);
        const float window = Box(p, {side * 0.6f, 0.3f}, {0.1f, 0.34f}, 0.04f);
        d = std::min(d, Cut(leaf, window));
        // The tip at 0.34 stops short of the leaf, whose inner edge is at 0.4, so the two don't
        // merge.
        const std::array<P, 3> head{P{side * 0.34f, 0.0f}, P{side * 0.07f, 0.26f}, P{side * 0.07f, -0.26f}};
        d = std::min(d, Polygon(p, head));
    }
    return d;
}

float Camera(P p) {
    const float body =
        Union({Box(p, {0.0f, -0.08f}, {0.82f, 0.52f}, 0.14f), Box(p, {-0.28f, 0.5f}, {0.26f, 0.14f}, 0.06f)});
    // A hole of radius 0.36 with a disc of 0.22 put back in it leaves a gap 0.14 wide around the
    // lens.
    const float lens = Cut(body, Circle(p, {0.05f, -0.08f}, 0.36f));
    return Union({lens, Circle(p, {0.05f, -0.08f}, 0.22f)});
}

float Horn(P p) {
    const std::array<P, 4> bell{P{-0.56f, -0.14f}, P{0.12f, -0.52f}, P{0.12f, 0.52f}, P{-0.56f, 0.14f}};
    const float body = Union({Polygon(p, bell), Box(p, {-0.7f, 0.0f}, {0.16f, 0.12f}, 0.04f)});
    // Both waves are centred on the middle of the bell's wide end. The outer one reaches x 0.875,
    // still within the square.
    const float waves = Union({Arc(p, {0.12f, 0.0f}, 0.42f, 0.11f, -38.0f, 38.0f),
                               Arc(p, {0.12f, 0.0f}, 0.7f, 0.11f, -38.0f, 38.0f)});
    return Union({body, waves});
}

float Pause(P p) {
    return Union({Box(p, {-0.3f, 0.0f}, {0.16f, 0.66f}, 0.08f), Box(p, {0.3f, 0.0f}, {0.16f, 0.66f}, 0.08f)});
}

// A coin with a rim and a star struck in its middle.
float Gold(P p) {
    float coin = Cut(Circle(p, {0.0f, 0.0f}, 0.86f), Ring(p, {0.0f, 0.0f}, 0.64f, 0.08f));
    std::array<P, 10> star{};
    // Ten corners 36 degrees apart, starting straight up and alternating between radius 0.4 and
    // 0.17, make five points.
    for (std::size_t i = 0; i < star.size(); ++i) {
        const float angle = 1.5707963f + static_cast<float>(i) * 0.6283185f;
        const float radius = i % 2 == 0 ? 0.4f : 0.17f;
        star[i] = {radius * std::cos(angle), radius * std::sin(angle)};
    }
    return Cut(coin, Polygon(p, star));
}

float Smile(P p) {
    return Union({Ring(p, {0.0f, 0.0f}, 0.78f, 0.12f), Circle(p, {-0.27f, 0.22f}, 0.11f),
                  Circle(p, {0.27f, 0.22f}, 0.11f), Arc(p, {0.0f, 0.02f}, 0.42f, 0.11f, 205.0f, 335.0f)});
}

float Person(P p, P at, float scale) {
    // The point is scaled down instead of the figure, and the result multiplied by `scale` again.
    // Without that, distances for the 0.8 figure would be 1.25 times too large and its edge would
    // fall off too steeply.
    const P q{(p.x - at.x) / scale, (p.y - at.y) / scale};
    const float head = Circle(q, {0.0f, 0.5f}, 0.24f);
    const float body = Box(q, {0.0f, -0.36f}, {0.44f, 0.4f}, 0.3f);
    return Union({head, body}) * scale;
}

// One passenger in front of another.
float Passengers(P p) {
    const float front = Person(p, {-0.2f, -0.12f}, 1.0f);
    const float back = Person(p, {0.34f, 0.06f}, 0.8f);
    // Taking 0.1 off the distance grows the front figure by that much, so the cut leaves a gap
    // between two figures drawn in one colour.
    return Union({front, Cut(back, front - 0.1f)});
}

// An arrow pointing left (`side` -1) or right (1).
float Steer(P p, float side) {
    // Mirrors the point, not the shape. `side` must be 1 or -1, as another size would stretch the
    // distances.
    const P q{p.x * side, p.y};
    const std::array<P, 3> head{P{0.82f, 0.0f}, P{0.12f, 0.66f}, P{0.12f, -0.66f}};
    return Union({Polygon(q, head), Box(q, {-0.28f, 0.0f}, {0.5f, 0.2f}, 0.08f)});
}

float Distance(IconArt::Icon icon, P p) {
    using Icon = IconArt::Icon;
    switch (icon) {
    case Icon::Gas:
        return Pedal(p, {0.44f, 0.82f});
    case Icon::Brake:
        return Pedal(p, {0.74f, 0.5f});
    case Icon::Handbrake:
        return Handbrake(p);
    case Icon::Doors:
        return Doors(p);
    case Icon::View:
        return Camera(p);
    case Icon::Horn:
        return Horn(p);
    case Icon::Pause:
        return Pause(p);
    case Icon::Gold:
        return Gold(p);
    case Icon::Happiness:
        return Smile(p);
    case Icon::Passengers:
        return Passengers(p);
    case Icon::SteerLeft:
        return Steer(p, -1.0f);
    case Icon::SteerRight:
        return Steer(p, 1.0f);
    }
    // Far outside any shape, so a value that matches no case draws as all zero bytes.
    return 1e9f;
}

} // namespace

std::vector<std::uint8_t> IconArt::Draw(Icon icon) {
    constexpr int n = kSize;
    constexpr float texel = 2.0f / static_cast<float>(n);
    std::vector<std::uint8_t> field(static_cast<std::size_t>(n * n));
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            // Samples at texel centres, hence the half; row 0 is the bottom of the square.
            const P at{-1.0f + (static_cast<float>(x) + 0.5f) * texel,
                       -1.0f + (static_cast<float>(y) + 0.5f) * texel};
            // The distance is turned into texels, then into a share of the falloff. On the outline
            // the value is 0.5, stored as 128; 8 texels inside gives 255 and 8 outside gives 0,
            // with anything further clamped.
            const float value = 0.5f - Distance(icon, at) / texel / (2.0f * kSpread);
            field[static_cast<std::size_t>(y * n + x)] =
                static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
        }
    }
    return field;
}

const std::vector<std::uint8_t>& IconArt::Field(Icon icon) {
    // Plain bytes, the same for every engine a process makes: kept for the process's life.
    static std::array<std::vector<std::uint8_t>, kIconCount> made;
    // The enumerator's value is the index, so kIconCount must cover all the icons. The table never
    // changes size, so returned references stay valid.
    std::vector<std::uint8_t>& field = made[static_cast<std::size_t>(icon)];
    if (field.empty()) {
        field = Draw(icon);
    }
    return field;
}

std::shared_ptr<const engine::DistanceShape> IconArt::Shape(Icon icon) {
    static std::array<std::shared_ptr<const engine::DistanceShape>, kIconCount> made;
    std::shared_ptr<const engine::DistanceShape>& shape = made[static_cast<std::size_t>(icon)];
    if (shape == nullptr) {
        // The table holds a reference of its own, so the shape outlives callers that drop theirs.
        shape = std::make_shared<const engine::DistanceShape>(std::string(Name(icon)), kSize, Field(icon));
    }
    return shape;
}

// The views point at string literals and don't expire. A new icon needs a case here and in
// Distance, and a higher kIconCount.
std::string_view IconArt::Name(Icon icon) {
    switch (icon) {
    case Icon::Gas:
        return "Gas";
    case Icon::Brake:
        return "Brake";
    case Icon::Handbrake:
        return "Handbrake";
    case Icon::Doors:
        return "Doors";
    case Icon::View:
        return "View";
    case Icon::Horn:
        return "Horn";
    case Icon::Pause:
        return "Pause";
    case Icon::Gold:
        return "Gold";
    case Icon::Happiness:
        return "Happiness";
    case Icon::Passengers:
        return "Passengers";
    case Icon::SteerLeft:
        return "Steer Left";
    case Icon::SteerRight:
        return "Steer Right";
    }
    return "Icon";
}

} // namespace kestrova
