/** @file ArtShapes.cpp */
#include "app/art/ArtShapes.h"

#include <cmath>
#include <cstddef>

#include "engine/math/Mathf.h"

namespace kestrova::art {

using engine::Vector2;
using engine::Vector3;

void Prism(engine::MeshBuilder& builder, const std::vector<Vector2>& profile, float x0, float x1,
           int subMesh) {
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
        Vector3 normal{0.0f, -(b.x - a.x), b.y - a.y};
        const Vector2 mid = (a + b) * 0.5f;
        if (normal.y * (mid.y - centre.y) + normal.z * (mid.x - centre.x) < 0.0f) {
            normal = normal * -1.0f;
        }
        if (normal.SqrMagnitude() <= 0.0f) {
            continue;
        }
        normal = normal.Normalized();
        const Vector3 corners[4] = {{x0, a.y, a.x}, {x1, a.y, a.x}, {x1, b.y, b.x}, {x0, b.y, b.x}};
        builder.Quad(corners, normal, subMesh);
    }
    // Fans from the first point; each triangle a quad with two corners in one place, as the builder's
    // cylinder caps are.
    for (std::size_t i = 1; i + 1 < count; ++i) {
        const Vector2& a = profile[0];
        const Vector2& b = profile[i];
        const Vector2& c = profile[i + 1];
        for (const float x : {x0, x1}) {
            const Vector3 corners[4] = {{x, a.y, a.x}, {x, a.y, a.x}, {x, b.y, b.x}, {x, c.y, c.x}};
            builder.Quad(corners, x == x0 ? Vector3::Left : Vector3::Right, subMesh);
        }
    }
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
    for (int i = 0; i < sides; ++i) {
        const float a0 = 2.0f * engine::Mathf::PI * static_cast<float>(i) / static_cast<float>(sides);
        const float a1 = 2.0f * engine::Mathf::PI * static_cast<float>(i + 1) / static_cast<float>(sides);
        const Vector3 side[4] = {at(a0, -half), at(a0, half), at(a1, half), at(a1, -half)};
        builder.Quad(side, outward((a0 + a1) * 0.5f), subMesh);
        const Vector3 top = centre + end * half;
        const Vector3 bottom = centre - end * half;
        const Vector3 cap[4] = {top, top, at(a0, half), at(a1, half)};
        builder.Quad(cap, end, subMesh);
        const Vector3 back[4] = {bottom, bottom, at(a1, -half), at(a0, -half)};
        builder.Quad(back, end * -1.0f, subMesh);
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
