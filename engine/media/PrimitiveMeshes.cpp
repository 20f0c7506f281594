/** @file PrimitiveMeshes.cpp */
#include "engine/media/PrimitiveMeshes.h"

#include <cmath>
#include <cstdint>

#include "engine/math/Mathf.h"
#include "engine/media/Mesh.h"
#include "engine/runtime/Log.h"

namespace engine {

namespace {

// Generates simple shapes in code and hands them out by name. Get looks through the meshes already
// made, otherwise runs the matching Make function, which fills a local Builder and turns it into a
// Mesh. Names without a shape are remembered as well, so each is warned about once per
// PrimitiveMeshes object. Get returns a reference, so the null result needs an object that
// outlives the call, which is this one.
const std::shared_ptr<Mesh> kNone;

// Gathers one mesh. Add keeps the three vertex arrays equally long, and the indices it returns are
// what the triangles are built from.
struct Builder {
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uvs;
    std::vector<std::uint32_t> triangles;

    std::uint32_t Add(const Vector3& position, const Vector3& normal, const Vector2& uv) {
        vertices.push_back(position);
        normals.push_back(normal);
        uvs.push_back(uv);
        return static_cast<std::uint32_t>(vertices.size() - 1);
    }
    // The renderer turns each triangle to face along its normals, so the order here is free.
    void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        for (std::uint32_t index : {a, b, c, a, c, d}) {
            triangles.push_back(index);
        }
    }
    // Moves the arrays out, so a Builder serves for one mesh only.
    std::shared_ptr<Mesh> Make(std::string name) {
        auto mesh = Mesh::Create(std::move(name));
        (void)mesh->SetVertices(std::move(vertices));
        (void)mesh->SetNormals(std::move(normals));
        (void)mesh->SetUvs(std::move(uvs));
        (void)mesh->SetTriangles(std::move(triangles));
        return mesh;
    }
};

} // namespace

// Each face has four vertices of its own, since a corner needs a different normal on each of its
// three faces: 24 vertices and 36 indices in all.
std::shared_ptr<Mesh> PrimitiveMeshes::MakeCube() {
    Builder builder;
    const Vector3 axes[3] = {Vector3::Right, Vector3::Up, Vector3::Forward};
    for (int a = 0; a < 3; ++a) {
        const Vector3& u = axes[(a + 1) % 3];
        const Vector3& v = axes[(a + 2) % 3];
        for (float sign : {1.0f, -1.0f}) {
            const Vector3 n = axes[a] * sign;
            const Vector3 centre = n * 0.5f;
            // C++ leaves the order of these Add calls open. The vertices may be stored in a
            // different order, but each index still belongs to its own corner.
            builder.Quad(builder.Add(centre - u * 0.5f - v * 0.5f, n, {0.0f, 0.0f}),
                         builder.Add(centre + u * 0.5f - v * 0.5f, n, {1.0f, 0.0f}),
                         builder.Add(centre + u * 0.5f + v * 0.5f, n, {1.0f, 1.0f}),
                         builder.Add(centre - u * 0.5f + v * 0.5f, n, {0.0f, 1.0f}));
        }
    }
    return builder.Make("Cube");
}

// Every segment adds 10 vertices and 12 indices, so the default 24 give 240 and 288. With zero or
// fewer segments the loop never runs and the mesh has no geometry.
std::shared_ptr<Mesh> PrimitiveMeshes::MakeCylinder(int segments) {
    Builder builder;
    const float radius = 0.5f;
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2.0f * Mathf::PI * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = 2.0f * Mathf::PI * static_cast<float>(i + 1) / static_cast<float>(segments);
        const Vector3 n0{std::cos(a0), 0.0f, std::sin(a0)};
        const Vector3 n1{std::cos(a1), 0.0f, std::sin(a1)};
        // The texture wraps once round the side. For segment 6 of 24 the angle is a quarter turn
        // and u0 is 0.25. The last segment ends at u = 1 where the first began at 0, so they
        // cannot share vertices.
        const float u0 = static_cast<float>(i) / static_cast<float>(segments);
        const float u1 = static_cast<float>(i + 1) / static_cast<float>(segments);
        // The side, smooth.
        builder.Quad(builder.Add(n0 * radius + Vector3{0.0f, -1.0f, 0.0f}, n0, {u0, 0.0f}),
                     builder.Add(n1 * radius + Vector3{0.0f, -1.0f, 0.0f}, n1, {u1, 0.0f}),
                     builder.Add(n1 * radius + Vector3{0.0f, 1.0f, 0.0f}, n1, {u1, 1.0f}),
                     builder.Add(n0 * radius + Vector3{0.0f, 1.0f, 0.0f}, n0, {u0, 1.0f}));
        // The two caps, flat.
        for (float y : {1.0f, -1.0f}) {
            // Serves as both the cap's centre point and its normal, as the caps lie at y = 1 and y
            // = -1.
            const Vector3 up{0.0f, y, 0.0f};
            const std::uint32_t centre = builder.Add(up, up, {0.5f, 0.5f});
            // Maps the rim's -1..1 onto 0..1, so the cap shows a disc cut from the texture: the
            // rim point at +X lands on (1, 0.5).
            const std::uint32_t first =
                builder.Add(n0 * radius + up, up, {0.5f + n0.x * 0.5f, 0.5f + n0.z * 0.5f});
            const std::uint32_t second =
                builder.Add(n1 * radius + up, up, {0.5f + n1.x * 0.5f, 0.5f + n1.z * 0.5f});
            for (std::uint32_t index : {centre, first, second}) {
                builder.triangles.push_back(index);
            }
        }
    }
    return builder.Make("Cylinder");
}

std::shared_ptr<Mesh> PrimitiveMeshes::MakeQuad() {
    Builder builder;
    const Vector3 n = Vector3::Back;
    builder.Quad(
        builder.Add({-0.5f, -0.5f, 0.0f}, n, {0.0f, 0.0f}), builder.Add({0.5f, -0.5f, 0.0f}, n, {1.0f, 0.0f}),
        builder.Add({0.5f, 0.5f, 0.0f}, n, {1.0f, 1.0f}), builder.Add({-0.5f, 0.5f, 0.0f}, n, {0.0f, 1.0f}));
    return builder.Make("Quad");
}

// Names match exactly, case included. The returned reference may point into made_, which can move
// its elements when another shape is added, so copy the pointer to keep it past the next call.
const std::shared_ptr<Mesh>& PrimitiveMeshes::Get(std::string_view name) {
    for (const auto& [made, mesh] : made_) {
        if (made == name) {
            return mesh;
        }
    }
    std::shared_ptr<Mesh> mesh;
    if (name == "Cube") {
        mesh = MakeCube();
    } else if (name == "Cylinder") {
        mesh = MakeCylinder();
    } else if (name == "Quad") {
        mesh = MakeQuad();
    }
    if (mesh == nullptr) {
        for (const std::string& known : unknown_) {
            if (known == name) {
                return kNone;
            }
        }
        // Stored as a string of its own, since the view's characters may be gone after the call.
        unknown_.emplace_back(name);
        Log::Warning("A mesh renderer names the mesh \"" + std::string(name) +
                     "\", which is no shape the renderer knows (Cube, Cylinder, Quad): it is not drawn");
        return kNone;
    }
    made_.emplace_back(std::string(name), std::move(mesh));
    return made_.back().second;
}

} // namespace engine
