/** @file ArtMesh.cpp */
#include "app/art/ArtMesh.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/media/Mesh.h"

namespace kestrova::art {

using engine::Vector2;
using engine::Vector3;

// Builds meshes from simple solids and strips, and thins or shifts lines of points. The shape
// methods work out corners in local space and pass them to Quad or Triangle, which apply the frame
// and append to the shared vertex lists and the current slot's index list; Build then hands it all
// to an engine mesh. Slot and SetFrame therefore act only on shapes added after them. A direction
// with no horizontal part has no right side of its own, so RightOf answers Vector3::Right for it.
Vector3 RightOf(const Vector3& direction) {
    const Vector3 flat{direction.x, 0.0f, direction.z};
    return flat.SqrMagnitude() > 0.0f ? Vector3::Cross(Vector3::Up, flat).Normalized() : Vector3::Right;
}

// A run grows from the anchor until a checked point lies further than `tolerance` from its chord;
// then the point before the current one is kept and becomes the new anchor. The first and last
// points always stay. For (0, 0, 0), (0, 0, 5), (1, 0, 10) the middle point is 5 / 10.05, about
// 0.5, off the chord, so a tolerance of 0.1 keeps it.
std::vector<Vector3> SimplifyLine(const std::vector<Vector3>& line, float tolerance) {
    if (line.size() < 3) {
        return line;
    }
    std::vector<Vector3> out{line.front()};
    std::size_t anchor = 0;
    const auto off = [&](std::size_t i, const Vector3& chord, float length) {
        // The cross product's size is a parallelogram's area; divided by its base, the chord, it
        // is the point's distance from the chord's line.
        return Vector3::Cross(chord, line[i] - line[anchor]).Magnitude() / length;
    };
    for (std::size_t next = 2; next < line.size(); ++next) {
        // The lines are smooth curves sampled finely: the first, middle and last points of the run stand for
        // it, so a long straight road costs one pass.
        const Vector3 chord = line[next] - line[anchor];
        const float length = chord.Magnitude();
        // A chord of no length, as when the line comes back to its anchor, ends the run before
        // `off` can divide by it.
        const bool straight = length > 0.0f && off(anchor + 1, chord, length) <= tolerance &&
                              off((anchor + next) / 2, chord, length) <= tolerance &&
                              off(next - 1, chord, length) <= tolerance;
        if (!straight) {
            anchor = next - 1;
            out.push_back(line[anchor]);
        }
    }
    out.push_back(line.back());
    return out;
}

std::vector<Vector3> OffsetLine(const std::vector<Vector3>& line, float offset) {
    std::vector<Vector3> out;
    out.reserve(line.size());
    for (std::size_t i = 0; i < line.size(); ++i) {
        // The direction runs from the previous point to the next; at either end it is that of the
        // one segment there.
        const Vector3 ahead = line[std::min(i + 1, line.size() - 1)] - line[i > 0 ? i - 1 : 0];
        // Each point moves by exactly `offset`, with no mitre, so the gap to the line narrows at a
        // sharp bend: to about 0.71 of it at a right angle between equal segments. Where both
        // neighbours coincide the point stays put.
        out.push_back(line[i] + (ahead.SqrMagnitude() > 0.0f ? RightOf(ahead) : Vector3::Zero) * offset);
    }
    return out;
}

// A negative number means slot 0. Going past the end also makes the slots in between, left empty.
ArtMesh& ArtMesh::Slot(int subMesh) {
    slot_ = static_cast<std::size_t>(std::max(0, subMesh));
    if (slot_ >= subMeshes_.size()) {
        subMeshes_.resize(slot_ + 1);
    }
    return *this;
}

ArtMesh& ArtMesh::SetFrame(const Vector3& origin, const engine::Quaternion& rotation) {
    origin_ = origin;
    rotation_ = rotation;
    return *this;
}

// Turns about the local origin first, then moves; the other order would swing the origin round
// too.
Vector3 ArtMesh::Place(const Vector3& local) const {
    return origin_ + rotation_ * local;
}

// Adds four vertices of its own, not shared with neighbouring faces, so edges stay hard. The
// corners must go round the outline, because triangles 0-1-2 and 0-2-3 split it along the 0-2
// diagonal. The normal is turned but not normalised here, so callers pass it at unit length.
ArtMesh& ArtMesh::Quad(const Vector3 (&corners)[4], const Vector3& normal, const Vector2 (&uvs)[4]) {
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    const Vector3 turned = rotation_ * normal;
    for (int i = 0; i < 4; ++i) {
        vertices_.push_back(Place(corners[i]));
        normals_.push_back(turned);
        uvs_.push_back(uvs[i]);
    }
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) {
        subMeshes_[slot_].push_back(base + i);
    }
    return *this;
}

// One texture point for all four corners gives the face a single colour from the middle of the
// band: v is 0.375 for a band from 0.25 to 0.5.
ArtMesh& ArtMesh::Flat(const Vector3 (&corners)[4], const Vector3& normal, const Band& band) {
    const Vector2 middle{0.5f, (band.v0 + band.v1) * 0.5f};
    const Vector2 uvs[4] = {middle, middle, middle, middle};
    return Quad(corners, normal, uvs);
}

ArtMesh& ArtMesh::Triangle(const Vector3 (&corners)[3], const Vector3& normal, const Band& band) {
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    const Vector3 turned = rotation_ * normal;
    const Vector2 middle{0.5f, (band.v0 + band.v1) * 0.5f};
    for (const Vector3& corner : corners) {
        vertices_.push_back(Place(corner));
        normals_.push_back(turned);
        uvs_.push_back(middle);
    }
    for (std::uint32_t i : {0u, 1u, 2u}) {
        subMeshes_[slot_].push_back(base + i);
    }
    return *this;
}

// u counts distance in periods, and uStart lets a wall carry on the pattern of the one before: 6
// long, starting at 2, with period 4 runs from 0.5 to 2. The height goes straight up even when a
// and b differ in level.
ArtMesh& ArtMesh::Wall(const Vector3& a, const Vector3& b, float height, const Band& band,
                       const Vector3& outward, float uStart) {
    const float length = Vector3::Distance(a, b);
    const float u0 = uStart / band.period;
    const float u1 = (uStart + length) / band.period;
    const Vector3 up = Vector3::Up * height;
    const Vector3 corners[4] = {a, a + up, b + up, b};
    const Vector2 uvs[4] = {{u0, band.v0}, {u0, band.v1}, {u1, band.v1}, {u1, band.v0}};
    return Quad(corners, outward.Normalized(), uvs);
}

ArtMesh& ArtMesh::Box(const Vector3& centre, const Vector3& size, const Band& band,
                      const engine::Quaternion& rotation) {
    const Vector3 axes[3] = {rotation * Vector3::Right, rotation * Vector3::Up, rotation * Vector3::Forward};
    const float half[3] = {size.x * 0.5f, size.y * 0.5f, size.z * 0.5f};
    // Each pass takes one axis as the normal and the next two, wrapping round, as the directions
    // of the face's sides.
    for (int a = 0; a < 3; ++a) {
        const Vector3& n = axes[a];
        const Vector3 u = axes[(a + 1) % 3] * half[(a + 1) % 3];
        const Vector3 v = axes[(a + 2) % 3] * half[(a + 2) % 3];
        for (const float side : {1.0f, -1.0f}) {
            const Vector3 face = centre + n * (half[a] * side);
            const Vector3 corners[4] = {face - u - v, face - u + v, face + u + v, face + u - v};
            Flat(corners, n * side, band);
        }
    }
    return *this;
}

ArtMesh& ArtMesh::Cylinder(const Vector3& base, float radius, float height, int sides, const Band& band,
                           float topRadius) {
    // With two sides d0 and d1 would be opposite, and their sum below would have no direction.
    sides = std::max(3, sides);
    // A negative top radius means straight sides; zero makes a cone, which gets no cap. The
    // underside is left open either way.
    const float top = topRadius < 0.0f ? radius : topRadius;
    const Vector3 up = Vector3::Up * height;
    for (int i = 0; i < sides; ++i) {
        const float a0 = 2.0f * engine::Mathf::PI * static_cast<float>(i) / static_cast<float>(sides);
        const float a1 = 2.0f * engine::Mathf::PI * static_cast<float>(i + 1) / static_cast<float>(sides);
        const Vector3 d0{std::cos(a0), 0.0f, std::sin(a0)};
        const Vector3 d1{std::cos(a1), 0.0f, std::sin(a1)};
        // Tilts the normal up as the side leans in: radius 2, top 1 and height 3 give 3 outwards
        // to 1 up.
        const Vector3 slope = (d0 + d1).Normalized() * height + Vector3::Up * (radius - top);
        const Vector3 side[4] = {base + d0 * radius, base + up + d0 * top, base + up + d1 * top,
                                 base + d1 * radius};
        Flat(side, slope.Normalized(), band);
        if (top > 0.0f) {
            const Vector3 cap[3] = {base + up, base + up + d1 * top, base + up + d0 * top};
            Triangle(cap, Vector3::Up, band);
        }
    }
    return *this;
}

ArtMesh& ArtMesh::Disc(const Vector3& centre, const Vector3& normal, float radius, int sides,
                       const Band& band) {
    sides = std::max(3, sides);
    const Vector3 n = normal.Normalized();
    // Crossing with Up gives next to nothing when the normal is itself near vertical, so Right
    // takes over there.
    const Vector3 u =
        (std::fabs(n.y) < 0.9f ? Vector3::Cross(Vector3::Up, n) : Vector3::Cross(Vector3::Right, n))
            .Normalized();
    const Vector3 v = Vector3::Cross(n, u).Normalized();
    for (int i = 0; i < sides; ++i) {
        const float a0 = 2.0f * engine::Mathf::PI * static_cast<float>(i) / static_cast<float>(sides);
        const float a1 = 2.0f * engine::Mathf::PI * static_cast<float>(i + 1) / static_cast<float>(sides);
        const Vector3 corners[3] = {centre, centre + (u * std::cos(a0) + v * std::sin(a0)) * radius,
                                    centre + (u * std::cos(a1) + v * std::sin(a1)) * radius};
        Triangle(corners, n, band);
    }
    return *this;
}

ArtMesh& ArtMesh::Gable(const Vector3& base, const Vector3& size, const Band& roof, const Band& ends) {
    const float hx = size.x * 0.5f;
    const float hz = size.z * 0.5f;
    const Vector3 ridgeBack = base + Vector3{0.0f, size.y, -hz};
    const Vector3 ridgeFront = base + Vector3{0.0f, size.y, hz};
    for (const float side : {-1.0f, 1.0f}) {
        const Vector3 eaveBack = base + Vector3{hx * side, 0.0f, -hz};
        const Vector3 eaveFront = base + Vector3{hx * side, 0.0f, hz};
        // At right angles to the pitch, which goes hx inwards for size.y up.
        const Vector3 slope{size.y * side, hx, 0.0f};
        const float run = std::sqrt(hx * hx + size.y * size.y);
        const Vector3 corners[4] = {eaveBack, ridgeBack, ridgeFront, eaveFront};
        const float u1 = size.z / roof.period;
        // The band is used in proportion to the pitch's length, and the cap keeps v from running
        // into whatever lies beyond it. Size {6, 4, 10} has a run of 5, so period 10 uses half the
        // band; a run longer than the period stretches it.
        const float v1 = roof.v0 + (roof.v1 - roof.v0) * std::min(1.0f, run / roof.period);
        const Vector2 uvs[4] = {{0.0f, roof.v0}, {0.0f, v1}, {u1, v1}, {u1, roof.v0}};
        Quad(corners, slope.Normalized(), uvs);
    }
    for (const float end : {-1.0f, 1.0f}) {
        const Vector3 corners[3] = {base + Vector3{-hx, 0.0f, hz * end},
                                    base + Vector3{0.0f, size.y, hz * end},
                                    base + Vector3{hx, 0.0f, hz * end}};
        Triangle(corners, Vector3{0.0f, 0.0f, end}, ends);
    }
    return *this;
}

ArtMesh& ArtMesh::Pyramid(const Vector3& base, float width, float height, const Band& band) {
    const float h = width * 0.5f;
    const Vector3 apex = base + Vector3::Up * height;
    const Vector3 corners[4] = {base + Vector3{-h, 0.0f, -h}, base + Vector3{h, 0.0f, -h},
                                base + Vector3{h, 0.0f, h}, base + Vector3{-h, 0.0f, h}};
    for (int i = 0; i < 4; ++i) {
        const Vector3& a = corners[i];
        const Vector3& b = corners[(i + 1) % 4];
        const Vector3 out = ((a + b) * 0.5f - base).Normalized();
        // Width 6 and height 4 give 4 outwards to 3 up, which is 0.8 and 0.6 once normalised.
        const Vector3 normal = (out * height + Vector3::Up * h).Normalized();
        const Vector3 face[3] = {a, apex, b};
        Triangle(face, normal, band);
    }
    return *this;
}

// Both `left` and `right` are measured towards the line's right side, so -3 and 3 make a strip 6
// wide centred on it. Normals point straight up even where the line climbs.
ArtMesh& ArtMesh::Ribbon(const std::vector<Vector3>& line, float left, float right, float height,
                         const Band& band, float uStart) {
    if (line.size() < 2) {
        return *this;
    }
    float along = uStart;
    std::vector<Vector3> lefts;
    std::vector<Vector3> rights;
    std::vector<float> us;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const Vector3 ahead = line[std::min(i + 1, line.size() - 1)] - line[i > 0 ? i - 1 : 0];
        const Vector3 side = RightOf(ahead);
        const Vector3 at{line[i].x, line[i].y + height, line[i].z};
        if (i > 0) {
            along += Vector3::Distance(line[i - 1], line[i]);
        }
        lefts.push_back(at + side * left);
        rights.push_back(at + side * right);
        // Measured along the line itself, so both edges share one u and the pattern stays square
        // across the strip in a bend.
        us.push_back(along / band.period);
    }
    // Neighbouring quads use the same edge points, which leaves no gap between them where the line
    // turns.
    for (std::size_t i = 1; i < line.size(); ++i) {
        const Vector3 corners[4] = {lefts[i - 1], lefts[i], rights[i], rights[i - 1]};
        const Vector2 uvs[4] = {
            {us[i - 1], band.v0}, {us[i], band.v0}, {us[i], band.v1}, {us[i - 1], band.v1}};
        Quad(corners, Vector3::Up, uvs);
    }
    return *this;
}

std::size_t ArtMesh::TriangleCount() const {
    std::size_t count = 0;
    for (const auto& sub : subMeshes_) {
        count += sub.size() / 3;
    }
    return count;
}

std::shared_ptr<engine::Mesh> ArtMesh::Build(std::string name) const {
    auto mesh = engine::Mesh::Create(std::move(name));
    (void)mesh->SetVertices(vertices_);
    (void)mesh->SetNormals(normals_);
    (void)mesh->SetUvs(uvs_);
    // Slot numbers become sub-mesh numbers. Empty slots are passed too, or the ones after them
    // would move down.
    for (std::size_t i = 0; i < subMeshes_.size(); ++i) {
        (void)mesh->SetTriangles(subMeshes_[i], static_cast<int>(i));
    }
    return mesh;
}

} // namespace kestrova::art
