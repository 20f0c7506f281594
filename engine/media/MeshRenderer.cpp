/** @file MeshRenderer.cpp */
#include "engine/media/MeshRenderer.h"

#include "engine/scene/Transform.h"

namespace engine {

// Keeps a renderer's material slots and clones a shared material just before handing it out for
// changes. materials_ and own_ must stay the same length, so whatever replaces a slot also resets
// its flag. MakeOwn does the cloning for both Materials and GetMaterial, while the shared
// accessors never clone.
MeshRenderer::MeshRenderer(const MeshRenderer& other)
    : Behaviour(other), mesh_(other.mesh_), meshName_(other.meshName_), materials_(other.materials_),
      own_(other.materials_.size(), false), castsShadows_(other.castsShadows_) {}

void MeshRenderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    materials_ = std::move(materials);
    own_.assign(materials_.size(), false);
}

std::shared_ptr<Material> MeshRenderer::SharedMaterial() const {
    return materials_.empty() ? nullptr : materials_.front();
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (materials_.empty()) {
        materials_.push_back(std::move(material));
        own_.push_back(false);
    } else {
        materials_.front() = std::move(material);
        own_.front() = false;
    }
}

// The index must already be in range. Only this renderer's slot is pointed at the clone; others
// listing the material keep the old one. A slot already owned is left alone, so repeated calls
// return the same clone.
void MeshRenderer::MakeOwn(std::size_t index) {
    if (own_[index] || materials_[index] == nullptr) {
        return;
    }
    auto copy = std::make_shared<Material>(*materials_[index]);
    copy->SetName(materials_[index]->Name() + " (Copy)");
    materials_[index] = std::move(copy);
    own_[index] = true;
}

const std::vector<std::shared_ptr<Material>>& MeshRenderer::Materials() {
    for (std::size_t i = 0; i < materials_.size(); ++i) {
        MakeOwn(i);
    }
    return materials_;
}

Material* MeshRenderer::GetMaterial(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= materials_.size()) {
        return nullptr;
    }
    // A null slot passes through MakeOwn unchanged and comes back as null. The raw pointer lasts
    // only as long as something still holds that material.
    MakeOwn(static_cast<std::size_t>(index));
    return materials_[static_cast<std::size_t>(index)].get();
}

bool MeshRenderer::OwnsMaterial(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < own_.size() &&
           own_[static_cast<std::size_t>(index)];
}

Bounds MeshRenderer::WorldBounds() const {
    const Transform& transform = GetTransform();
    if (mesh_ == nullptr || mesh_->Vertices().empty()) {
        return Bounds(transform.Position(), Vector3::Zero);
    }
    const Bounds& local = mesh_->GetBounds();
    const Matrix4x4& toWorld = transform.LocalToWorld();
    const Vector3 lo = local.Min();
    const Vector3 hi = local.Max();
    // Starts from the first corner rather than a default box, so no unrelated point gets included.
    Bounds world(toWorld.MultiplyPoint3x4(lo), Vector3::Zero);
    // Each bit of the number picks low or high on one axis: corner 5 (binary 101) is high x, low
    // y, high z. All eight are needed because a rotation can make any of them the extreme one.
    for (int corner = 1; corner < 8; ++corner) {
        const Vector3 point{(corner & 1) != 0 ? hi.x : lo.x, (corner & 2) != 0 ? hi.y : lo.y,
                            (corner & 4) != 0 ? hi.z : lo.z};
        world.Encapsulate(toWorld.MultiplyPoint3x4(point));
    }
    return world;
}

} // namespace engine
