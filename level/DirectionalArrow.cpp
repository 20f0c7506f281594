/** @file DirectionalArrow.cpp */
#include "level/DirectionalArrow.h"

#include "core/UtilityFunctions.h"
#include "engine/media/Material.h"
#include "engine/media/Mesh.h"
#include "engine/media/MeshRenderer.h"
#include "engine/scene/GameObject.h"

void DirectionalArrow::OnStart() {
    if (!UtilityFunctions::IsInGame()) {
        TurnOff();
        return;
    }
    eulerAngles = GetTransform().LocalEulerAngles();
    Outline();
}

void DirectionalArrow::Outline() {
    engine::MeshRenderer* renderer = GetGameObject().GetComponentInChildren<engine::MeshRenderer>(true);
    const std::shared_ptr<engine::Mesh> model = renderer != nullptr ? renderer->GetMesh() : nullptr;
    if (model == nullptr || model->SubMeshCount() != 1 || model->Vertices().empty()) {
        return;
    }
    // The same outline a size larger, pressed flat just under the arrow, in a dark of its own, as the model's
    // second part: seen from above (the chase view) the arrow keeps a dark rim against a bright sky or a pale
    // street, so its shape reads whatever its colour; seen from the cab it is only a thin line under it, not
    // a dark block. The one renderer still shows and hides it whole.
    constexpr float kGrow = 1.2f;
    constexpr float kDrop = 0.03f;
    const engine::Bounds bounds = model->GetBounds();
    std::vector<engine::Vector3> vertices = model->Vertices();
    const std::size_t count = vertices.size();
    for (std::size_t i = 0; i < count; ++i) {
        const engine::Vector3 from = vertices[i] - bounds.center;
        const float under = bounds.center.y - bounds.extents.y - kDrop;
        vertices.push_back(
            engine::Vector3{bounds.center.x + from.x * kGrow, under, bounds.center.z + from.z * kGrow});
    }
    std::vector<std::uint32_t> rim = model->Triangles(0);
    for (std::uint32_t& index : rim) {
        index += static_cast<std::uint32_t>(count);
    }
    auto outlined = engine::Mesh::Create(model->Name() + " outlined");
    (void)outlined->SetVertices(std::move(vertices));
    (void)outlined->SetTriangles(model->Triangles(0), 0);
    (void)outlined->SetTriangles(std::move(rim), 1);
    std::vector<std::shared_ptr<engine::Material>> materials = renderer->SharedMaterials();
    materials.resize(1);
    static const std::shared_ptr<engine::Material> dark = [] {
        auto material = engine::Material::Create("Direction Arrow outline");
        material->SetMainColor(kOutlineColor);
        return material;
    }();
    materials.push_back(dark);
    renderer->SetMesh(std::move(outlined));
    renderer->SetSharedMaterials(std::move(materials));
}

void DirectionalArrow::VisitHandles(engine::HandleVisitor& visit) {
    Behaviour::VisitHandles(visit);
    visit(target);
}

void DirectionalArrow::SetTarget(engine::Transform* newTarget) {
    target = newTarget;
    if (newTarget == nullptr) {
        TurnOff();
    } else {
        TurnOn();
    }
}

void DirectionalArrow::TurnOn() {
    on_ = true;
    ShowRenderer(true);
}

void DirectionalArrow::TurnOff() {
    on_ = false;
    ShowRenderer(false);
}

void DirectionalArrow::ShowRenderer(bool show) {
    if (engine::MeshRenderer* renderer = GetGameObject().GetComponentInChildren<engine::MeshRenderer>(true)) {
        renderer->SetEnabled(show);
    }
}

void DirectionalArrow::OnPhysicsStep() {
    const engine::Transform* aim = target.Get();
    if (!on_ || aim == nullptr) {
        return;
    }
    engine::Transform& self = GetTransform();
    self.LookAt(aim->Position());
    self.Rotate(eulerAngles);
}
