/** @file ArtPalette.cpp */
#include "app/art/ArtPalette.h"

#include "engine/media/Material.h"
#include "engine/media/Mesh.h"
#include "engine/media/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace kestrova::art {

using engine::Color;

namespace {
// Keeps the city's materials in a cache and hangs meshes on objects with them. Atlas, Ground and
// Lamp all go through Find, which holds one material per kind and colour in made_, so asking twice
// gives the same one back. Part makes a child object and passes it to Show, which adds a renderer
// with one atlas material per sub-mesh. The textures are held by reference, so they have to
// outlive the palette.
enum MaterialKind { kAtlas, kGround, kLamp };
// Ambient light on an upright face in shade is about a third of full light.
constexpr float kLampBoost = 3.0f;
} // namespace

std::shared_ptr<engine::Material> ArtPalette::Find(int kind, const Color& color) {
    // Colours are compared exactly: two that differ in the last bit of a channel, or only in
    // alpha, get separate materials.
    const Key key{kind, color.r, color.g, color.b, color.a};
    auto found = made_.find(key);
    if (found != made_.end()) {
        return found->second;
    }
    auto material = engine::Material::Create("City art " + std::to_string(made_.size()));
    // A lamp's main colour may pass 1: a red of 0.5 goes in as 1.5, with alpha forced to 1, while
    // its emission below takes the colour unscaled.
    material->SetMainColor(kind == kLamp
                               ? Color{color.r * kLampBoost, color.g * kLampBoost, color.b * kLampBoost, 1.0f}
                               : color);
    if (kind == kGround) {
        material->SetMainTexture(textures_.grass);
    } else {
        material->SetMainTexture(textures_.atlas);
    }
    if (kind == kLamp) {
        material->SetColor(kEmission, color);
    }
    made_.emplace(key, material);
    return material;
}

std::shared_ptr<engine::Material> ArtPalette::Atlas(const Color& color) {
    return Find(kAtlas, color);
}

std::shared_ptr<engine::Material> ArtPalette::Ground() {
    return Find(kGround, Color::White);
}

std::shared_ptr<engine::Material> ArtPalette::Lamp(const Color& color) {
    return Find(kLamp, color);
}

engine::MeshRenderer* ArtPalette::Show(engine::GameObject* object, std::shared_ptr<engine::Mesh> mesh,
                                       const std::vector<Color>& colors, bool still) {
    auto* renderer = object->AddComponent<engine::MeshRenderer>();
    std::vector<std::shared_ptr<engine::Material>> materials;
    // Read before the mesh is moved away below. A null mesh still gets one material. With three
    // sub-meshes and two colours the slots take colours 0, 1 and 1; surplus colours are ignored.
    const int slots = mesh != nullptr ? mesh->SubMeshCount() : 1;
    for (int i = 0; i < slots; ++i) {
        const auto index = static_cast<std::size_t>(i);
        materials.push_back(
            Atlas(index < colors.size() ? colors[index] : (colors.empty() ? Color::White : colors.back())));
    }
    renderer->SetMesh(std::move(mesh));
    renderer->SetSharedMaterials(std::move(materials));
    object->SetStatic(still);
    return renderer;
}

engine::MeshRenderer* ArtPalette::Part(engine::GameObject* parent, const std::string& name,
                                       std::shared_ptr<engine::Mesh> mesh, const std::vector<Color>& colors,
                                       bool still, const engine::Vector3& local) {
    engine::GameObject* object = engine::GameObject::Create(name, &parent->GetTransform());
    object->GetTransform().SetLocalPosition(local);
    return Show(object, std::move(mesh), colors, still);
}

} // namespace kestrova::art
