/** @file SceneFixture.cpp */
#include "tests/render/SceneFixture.h"

namespace render_test {

using engine::Vector2;
using engine::Vector3;

// Builds six faces of four vertices each, 24 vertices and 12 triangles in all, since corners
// shared between faces could hold only one normal.
std::shared_ptr<engine::Mesh> BoxMesh(const Vector3& size) {
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<std::uint32_t> triangles;
    const Vector3 h = size * 0.5f;
    const Vector3 axes[3] = {Vector3::Right, Vector3::Up, Vector3::Forward};
    const float half[3] = {h.x, h.y, h.z};
    for (int a = 0; a < 3; ++a) {
        // The two axes after `a`, wrapping round, span the face: for `a` = 1 (up) they are forward
        // and right.
        const Vector3& u = axes[(a + 1) % 3];
        const Vector3& v = axes[(a + 2) % 3];
        const float hu = half[(a + 1) % 3];
        const float hv = half[(a + 2) % 3];
        // Only the normal and centre flip with the sign; u and v do not, so opposite faces wind
        // opposite ways seen from outside, and the normals alone tell which side is out.
        for (float sign : {1.0f, -1.0f}) {
            const Vector3 n = axes[a] * sign;
            const Vector3 centre = n * half[a];
            // Taken before the four corners are added, so it is the index of the face's first one:
            // the second face starts at 4 and uses 4, 5, 6, 4, 6, 7.
            const auto base = static_cast<std::uint32_t>(vertices.size());
            vertices.push_back(centre - u * hu - v * hv);
            vertices.push_back(centre + u * hu - v * hv);
            vertices.push_back(centre + u * hu + v * hv);
            vertices.push_back(centre - u * hu + v * hv);
            for (int i = 0; i < 4; ++i) {
                normals.push_back(n);
            }
            for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) {
                triangles.push_back(base + i);
            }
        }
    }
    auto mesh = engine::Mesh::Create("Box");
    // EXPECT rather than ASSERT, which cannot be used in a function that returns a value.
    EXPECT_TRUE(mesh->SetVertices(std::move(vertices)));
    EXPECT_TRUE(mesh->SetNormals(std::move(normals)));
    EXPECT_TRUE(mesh->SetTriangles(std::move(triangles)));
    return mesh;
}

// The offset goes into the vertices themselves, so the pane sits away from its object's origin.
std::shared_ptr<engine::Mesh> PaneMesh(float size, const Vector3& offset) {
    const float h = size * 0.5f;
    auto mesh = engine::Mesh::Create("Pane");
    EXPECT_TRUE(mesh->SetVertices({offset + Vector3{-h, -h, 0.0f}, offset + Vector3{h, -h, 0.0f},
                                   offset + Vector3{h, h, 0.0f}, offset + Vector3{-h, h, 0.0f}}));
    EXPECT_TRUE(mesh->SetNormals({Vector3::Back, Vector3::Back, Vector3::Back, Vector3::Back}));
    EXPECT_TRUE(
        mesh->SetUvs({Vector2{0.0f, 0.0f}, Vector2{1.0f, 0.0f}, Vector2{1.0f, 1.0f}, Vector2{0.0f, 1.0f}}));
    EXPECT_TRUE(mesh->SetTriangles({0, 1, 2, 0, 2, 3}));
    return mesh;
}

std::shared_ptr<engine::Mesh> GroundMesh(float size) {
    const float h = size * 0.5f;
    auto mesh = engine::Mesh::Create("Ground");
    // Lies in the plane y = 0, from -h to h along x and z.
    EXPECT_TRUE(mesh->SetVertices({{-h, 0.0f, -h}, {h, 0.0f, -h}, {h, 0.0f, h}, {-h, 0.0f, h}}));
    EXPECT_TRUE(mesh->SetNormals({Vector3::Up, Vector3::Up, Vector3::Up, Vector3::Up}));
    EXPECT_TRUE(mesh->SetTriangles({0, 1, 2, 0, 2, 3}));
    return mesh;
}

} // namespace render_test
