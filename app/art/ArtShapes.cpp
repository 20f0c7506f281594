/** @file ArtShapes.cpp */
#include "app/art/ArtShapes.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/math/Mathf.h"

namespace kestrova::art {

using engine::Vector2;
using engine::Vector3;

namespace {

// `place(u, v, w)` puts a profile point (u, v) at depth w; `across` is the axis the profile is drawn out
// along.
template <typename Place>
void DrawnOut(engine::MeshBuilder& builder, const std::vector<Vector2>& profile, float w0, float w1,
              int subMesh, Place place, const Vector3& across) {
    const std::size_t count = profile.size();
    if (count < 3) {
        return;
    }
    // The outline's centre tells outward from inward whichever way round the points were listed.
    Vector2 centre{0.0f, 0.0f};
    for (const Vector2& p : profile) {
        centre = centre + p;
    }
    centre = centre * (1.0f / static_cast<float>(count));
    for (std::size_t i = 0; i < count; ++i) {
        const Vector2& a = profile[i];
        const Vector2& b = profile[(i + 1) % count];
        Vector2 outward{b.y - a.y, -(b.x - a.x)};
        const Vector2 mid = (a + b) * 0.5f;
        if (outward.x * (mid.x - centre.x) + outward.y * (mid.y - centre.y) < 0.0f) {
            outward = outward * -1.0f;
        }
        Vector3 normal = place(outward.x, outward.y, 0.0f);
        if (normal.SqrMagnitude() <= 0.0f) {
            continue;
        }
        normal = normal.Normalized();
        const Vector3 corners[4] = {place(a.x, a.y, w0), place(a.x, a.y, w1), place(b.x, b.y, w1),
                                    place(b.x, b.y, w0)};
        builder.Quad(corners, normal, subMesh);
    }
    // Each cap a fan from the first point, two of its triangles to a quad (the last one alone, when the
    // count is odd, a quad with two corners in one place).
    for (std::size_t i = 1; i + 1 < count; i += 2) {
        const std::size_t last = std::min(i + 2, count - 1);
        for (const float w : {w0, w1}) {
            const Vector3 corners[4] = {
                place(profile[0].x, profile[0].y, w), place(profile[i].x, profile[i].y, w),
                place(profile[i + 1].x, profile[i + 1].y, w), place(profile[last].x, profile[last].y, w)};
            builder.Quad(corners, w == w0 ? across * -1.0f : across, subMesh);
        }
    }
}

} // namespace

void Prism(engine::MeshBuilder& builder, const std::vector<Vector2>& profile, float x0, float x1,
           int subMesh) {
    DrawnOut(
        builder, profile, x0, x1, subMesh,
        [](float u, float v, float w) {
            return Vector3{w, v, u};
        },
        Vector3::Right);
}

void PrismAlongZ(engine::MeshBuilder& builder, const std::vector<Vector2>& profile, float z0, float z1,
                 int subMesh) {
    DrawnOut(
        builder, profile, z0, z1, subMesh,
        [](float u, float v, float w) {
            return Vector3{u, v, w};
        },
        Vector3::Forward);
}

namespace {

// `axis` 0 lies along x, 2 along z.
void LyingCylinder(engine::MeshBuilder& builder, const Vector3& centre, float radius, float length, int sides,
                   int subMesh, int axis) {
    sides = sides < 3 ? 3 : sides;
    const auto at = [&](float angle, float along) {
        const float u = std::cos(angle) * radius;
        const float v = std::sin(angle) * radius;
        return axis == 0 ? centre + Vector3{along, u, v} : centre + Vector3{u, v, along};
    };
    const auto outward = [&](float angle) {
        return axis == 0 ? Vector3{0.0f, std::cos(angle), std::sin(angle)}
                         : Vector3{std::cos(angle), std::sin(angle), 0.0f};
    };
    const Vector3 end = axis == 0 ? Vector3::Right : Vector3::Forward;
    const float half = length * 0.5f;
    const auto angle = [sides](int i) {
        return 2.0f * engine::Mathf::PI * static_cast<float>(i % sides) / static_cast<float>(sides);
    };
    for (int i = 0; i < sides; ++i) {
        const float a0 = angle(i);
        const float a1 = angle(i + 1);
        const Vector3 side[4] = {at(a0, -half), at(a0, half), at(a1, half), at(a1, -half)};
        builder.Quad(side, outward((a0 + a1) * 0.5f), subMesh);
    }
    // Each cap a fan of quads from its first corner: two of the fan's triangles to a quad, none wasted, for
    // these are drawn on every car in the traffic.
    for (const float along : {half, -half}) {
        const Vector3 normal = along > 0.0f ? end : end * -1.0f;
        for (int i = 1; i + 1 < sides; i += 2) {
            const int last = std::min(i + 2, sides - 1);
            const Vector3 cap[4] = {at(angle(0), along), at(angle(i), along), at(angle(i + 1), along),
                                    at(angle(last), along)};
            builder.Quad(cap, normal, subMesh);
        }
    }
}

} // namespace

void CylinderX(engine::MeshBuilder& builder, const Vector3& centre, float radius, float width, int sides,
               int subMesh) {
    LyingCylinder(builder, centre, radius, width, sides, subMesh, 0);
}

void CylinderZ(engine::MeshBuilder& builder, const Vector3& centre, float radius, float length, int sides,
               int subMesh) {
    LyingCylinder(builder, centre, radius, length, sides, subMesh, 2);
}

std::uint32_t Mix(std::uint32_t value) {
    value ^= value >> 16;
    value *= 0x7feb352dU;
    value ^= value >> 15;
    value *= 0x846ca68bU;
    value ^= value >> 16;
    return value;
}

const engine::Color& Pick(const std::vector<engine::Color>& palette, std::uint32_t value) {
    static const engine::Color white = engine::Color::White;
    return palette.empty() ? white : palette[Mix(value) % palette.size()];
}

} // namespace kestrova::art
