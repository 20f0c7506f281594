/** @file GpuMeshes.cpp */
#include "engine/render/GpuMeshes.h"

#include <epoxy/gl.h>

#include <cstddef>

#include "engine/media/Mesh.h"

namespace engine {

namespace {

// Offsets into SceneVertex for glVertexAttribPointer, which takes them as pointers.
const void* At(std::size_t offset) {
    return reinterpret_cast<const void*>(offset);
}

} // namespace

GpuMesh::~GpuMesh() {
    if (vertexArray != 0) {
        glDeleteVertexArrays(1, &vertexArray);
        glDeleteBuffers(1, &vertexBuffer);
        glDeleteBuffers(1, &indexBuffer);
    }
}

void GpuMesh::Upload(const std::vector<SceneVertex>& vertices, const std::vector<std::uint32_t>& indices,
                     std::vector<Range> ranges) {
    if (vertexArray == 0) {
        glGenVertexArrays(1, &vertexArray);
        glGenBuffers(1, &vertexBuffer);
        glGenBuffers(1, &indexBuffer);
        glBindVertexArray(vertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
        constexpr GLsizei stride = sizeof(SceneVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, At(offsetof(SceneVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, At(offsetof(SceneVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, At(offsetof(SceneVertex, uv)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, At(offsetof(SceneVertex, color)));
        for (GLuint location = 4; location <= 8; ++location) {
            glEnableVertexAttribArray(location);
            glVertexAttribDivisor(location, 1);
        }
    } else {
        glBindVertexArray(vertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(SceneVertex)),
                 vertices.data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    subMeshes = std::move(ranges);
}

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
                const Vector3 face = Vector3::Cross(b - a, c - a);
                for (std::size_t k = 0; k < 3; ++k) {
                    made[triangles[i + k]] += face;
                }
            }
        }
        for (Vector3& n : made) {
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
    }
}

GpuMesh* GpuMeshes::Get(const std::shared_ptr<Mesh>& mesh) {
    if (mesh == nullptr) {
        return nullptr;
    }
    auto [it, added] = entries_.try_emplace(mesh.get());
    Entry& entry = it->second;
    // The same address may belong to a new mesh once the old one died before a sweep.
    if (added || entry.asset.expired() || entry.version != mesh->Version()) {
        entry.asset = mesh;
        entry.version = mesh->Version();
        Convert(*mesh, vertexScratch_);
        indexScratch_.clear();
        std::vector<GpuMesh::Range> ranges;
        for (int sub = 0; sub < mesh->SubMeshCount(); ++sub) {
            const auto& triangles = mesh->Triangles(sub);
            ranges.push_back({static_cast<std::uint32_t>(indexScratch_.size()),
                              static_cast<std::uint32_t>(triangles.size())});
            indexScratch_.insert(indexScratch_.end(), triangles.begin(), triangles.end());
        }
        entry.empty = indexScratch_.empty() || vertexScratch_.empty();
        if (!entry.empty) {
            if (entry.gpu == nullptr) {
                entry.gpu = std::make_unique<GpuMesh>();
            }
            entry.gpu->Upload(vertexScratch_, indexScratch_, std::move(ranges));
            ++uploads_;
        }
    }
    return entry.empty ? nullptr : entry.gpu.get();
}

void GpuMeshes::Sweep() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.asset.expired()) {
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace engine
