/** @file GpuMeshes.cpp */
#include "engine/render/GpuMeshes.h"

#include <epoxy/gl.h>

#include <cstddef>
#include <utility>

#include "engine/media/Mesh.h"

namespace engine {

namespace {

// Offsets into SceneVertex for glVertexAttribPointer, which takes them as pointers.
const void* At(std::size_t offset) {
    return reinterpret_cast<const void*>(offset);
}

} // namespace

// The three names are created together in Upload, so testing the vertex array covers the buffers
// too.
GpuMesh::~GpuMesh() {
    if (vertexArray != 0) {
        glDeleteVertexArrays(1, &vertexArray);
        glDeleteBuffers(1, &vertexBuffer);
        glDeleteBuffers(1, &indexBuffer);
    }
}

// The first call creates the objects and records the attribute layout; later calls only replace
// the buffer contents, since the vertex array remembers the layout.
void GpuMesh::Upload(const std::vector<SceneVertex>& vertices, const std::vector<std::uint32_t>& indices,
                     std::vector<Range> ranges) {
    if (vertexArray == 0) {
        glGenVertexArrays(1, &vertexArray);
        glGenBuffers(1, &vertexBuffer);
        glGenBuffers(1, &indexBuffer);
        glBindVertexArray(vertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
        // Bound while the vertex array is bound, because the index buffer binding is part of the
        // vertex array's state.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
        constexpr GLsizei stride = sizeof(SceneVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, At(offsetof(SceneVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, At(offsetof(SceneVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, At(offsetof(SceneVertex, uv)));
        glEnableVertexAttribArray(3);
        // Normalized bytes: 255 reaches the shader as 1.0 and 0 as 0.0.
        glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, At(offsetof(SceneVertex, color)));
        glEnableVertexAttribArray(9);
        glVertexAttribPointer(9, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, At(offsetof(SceneVertex, emission)));
        // Divisor 1 advances these attributes once per instance instead of once per vertex.
        for (GLuint location : {4u, 5u, 6u, 7u, 8u, 10u}) {
            glEnableVertexAttribArray(location);
            glVertexAttribDivisor(location, 1);
        }
    } else {
        glBindVertexArray(vertexArray);
        // The vertex array does not restore GL_ARRAY_BUFFER, so it is bound again for
        // glBufferData; the index buffer came back with the vertex array.
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(SceneVertex)),
                 vertices.data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    // Unbound so that a later index buffer binding elsewhere cannot change this vertex array.
    glBindVertexArray(0);
    subMeshes = std::move(ranges);
}

// Overwrites the whole output vector. Triangle indices must lie within the positions, and normals
// and texture coordinates, when present, must cover every position.
void GpuMeshes::Convert(const Mesh& mesh, std::vector<SceneVertex>& vertices) {
    const auto& positions = mesh.Vertices();
    const auto& normals = mesh.Normals();
    const auto& uvs = mesh.Uvs();
    vertices.resize(positions.size());
    std::vector<Vector3> made;
    if (normals.empty()) {
        // Area-weighted face normals summed at each vertex: smooth where triangles share vertices, flat
        // where they do not.
        made.assign(positions.size(), Vector3::Zero);
        for (int sub = 0; sub < mesh.SubMeshCount(); ++sub) {
            const auto& triangles = mesh.Triangles(sub);
            for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
                const Vector3& a = positions[triangles[i]];
                const Vector3& b = positions[triangles[i + 1]];
                const Vector3& c = positions[triangles[i + 2]];
                // The cross product's length is twice the triangle's area, so leaving it
                // unnormalized supplies the weighting.
                const Vector3 face = Vector3::Cross(b - a, c - a);
                for (std::size_t k = 0; k < 3; ++k) {
                    made[triangles[i + k]] += face;
                }
            }
        }
        for (Vector3& n : made) {
            // Vertices used by no triangle, or whose face normals cancel out, sum to zero and have
            // no direction; they get Up.
            n = n.SqrMagnitude() > 0.0f ? n.Normalized() : Vector3::Up;
        }
    }
    const auto& useNormals = normals.empty() ? made : normals;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        SceneVertex& v = vertices[i];
        v.position[0] = positions[i].x;
        v.position[1] = positions[i].y;
        v.position[2] = positions[i].z;
        v.normal[0] = useNormals[i].x;
        v.normal[1] = useNormals[i].y;
        v.normal[2] = useNormals[i].z;
        v.uv[0] = uvs.empty() ? 0.0f : uvs[i].x;
        v.uv[1] = uvs.empty() ? 0.0f : uvs[i].y;
        v.color[0] = v.color[1] = v.color[2] = v.color[3] = 255;
        v.emission[0] = v.emission[1] = v.emission[2] = v.emission[3] = 0;
    }
}

// Works in place from `first`, which must be the start of a triangle, and leaves earlier indices
// alone. The summed vertex normals decide the outward side; a zero dot product, as for a triangle
// without area, changes nothing.
void GpuMeshes::OrientTriangles(const std::vector<SceneVertex>& vertices, std::vector<std::uint32_t>& indices,
                                std::size_t first) {
    const auto point = [&vertices](std::uint32_t index) {
        const SceneVertex& v = vertices[index];
        return Vector3{v.position[0], v.position[1], v.position[2]};
    };
    for (std::size_t i = first; i + 2 < indices.size(); i += 3) {
        const Vector3 a = point(indices[i]);
        const Vector3 face = Vector3::Cross(point(indices[i + 1]) - a, point(indices[i + 2]) - a);
        Vector3 normal = Vector3::Zero;
        for (std::size_t k = 0; k < 3; ++k) {
            const SceneVertex& v = vertices[indices[i + k]];
            normal += Vector3{v.normal[0], v.normal[1], v.normal[2]};
        }
        // Our world is left-handed and its clip space is too, so a triangle that winds counter-clockwise on
        // screen has its cross product pointing away from the viewer, against its outward normal.
        if (Vector3::Dot(face, normal) > 0.0f) {
            std::swap(indices[i + 1], indices[i + 2]);
        }
    }
}

// An unchanged mesh returns from the first lookup; otherwise its vertices and indices are rebuilt
// in the scratch vectors, hashed, and matched to a live copy or uploaded. The entry owns the
// result, so the pointer holds only until that mesh changes or its entry is swept.
GpuMesh* GpuMeshes::Get(const std::shared_ptr<Mesh>& mesh) {
    if (mesh == nullptr) {
        return nullptr;
    }
    auto [it, added] = entries_.try_emplace(mesh.get());
    Entry& entry = it->second;
    // The same address may belong to a new mesh once the old one died before a sweep.
    if (!added && !entry.asset.expired() && entry.version == mesh->Version()) {
        return entry.gpu.get();
    }
    entry.asset = mesh;
    // Recorded before the empty check, so a mesh without triangles returns its stored null on
    // later calls without being converted again.
    entry.version = mesh->Version();
    // A copy shared with other assets is never changed in place: this asset finds or makes another.
    entry.gpu.reset();
    Convert(*mesh, vertexScratch_);
    indexScratch_.clear();
    std::vector<GpuMesh::Range> ranges;
    for (int sub = 0; sub < mesh->SubMeshCount(); ++sub) {
        const auto& triangles = mesh->Triangles(sub);
        // Sub-meshes of 6 and 3 indices give {0, 6} and {6, 3}. An empty one still gets a range,
        // keeping range numbers equal to sub-mesh numbers.
        ranges.push_back(
            {static_cast<std::uint32_t>(indexScratch_.size()), static_cast<std::uint32_t>(triangles.size())});
        indexScratch_.insert(indexScratch_.end(), triangles.begin(), triangles.end());
    }
    if (indexScratch_.empty() || vertexScratch_.empty()) {
        return nullptr;
    }
    const bool twoSided = mesh->Normals().empty();
    // Normals made from the winding cannot judge that winding, so such a mesh keeps its order and
    // is drawn from both sides.
    if (!twoSided) {
        OrientTriangles(vertexScratch_, indexScratch_);
    }
    std::uint64_t hash = 1469598103934665603ull;
    // Hashes raw bytes, so the structs passed in must have no padding; SceneVertex is 40 bytes of
    // floats and colour bytes with no gaps.
    const auto mix = [&hash](const void* data, std::size_t bytes) {
        const auto* at = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < bytes; ++i) {
            hash = (hash ^ at[i]) * 1099511628211ull;
        }
    };
    mix(vertexScratch_.data(), vertexScratch_.size() * sizeof(SceneVertex));
    mix(indexScratch_.data(), indexScratch_.size() * sizeof(std::uint32_t));
    mix(ranges.data(), ranges.size() * sizeof(GpuMesh::Range));
    // Keeps a mesh without normals apart from one whose bytes match but which is culled.
    mix(&twoSided, sizeof(twoSided));
    Shared& shared = contents_[hash];
    std::shared_ptr<GpuMesh> existing = shared.gpu.lock();
    // Equal hashes alone are not accepted: the vertex and index counts must agree too.
    if (existing != nullptr && shared.vertexCount == vertexScratch_.size() &&
        shared.indexCount == indexScratch_.size()) {
        entry.gpu = std::move(existing);
        return entry.gpu.get();
    }
    entry.gpu = std::make_shared<GpuMesh>();
    entry.gpu->twoSided = twoSided;
    entry.gpu->Upload(vertexScratch_, indexScratch_, std::move(ranges));
    ++uploads_;
    // A live copy under the same hash keeps its slot; the new one then belongs to this entry
    // alone. An expired slot is taken over.
    if (existing == nullptr) {
        shared = Shared{entry.gpu, vertexScratch_.size(), indexScratch_.size()};
    }
    return entry.gpu.get();
}

// Entries go first because they hold the owning pointers: erasing the last one frees the GPU copy,
// so the second loop finds its slot expired in the same sweep.
void GpuMeshes::Sweep() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.asset.expired()) {
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = contents_.begin(); it != contents_.end();) {
        if (it->second.gpu.expired()) {
            it = contents_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace engine
