/** @file MeshRenderer.h Shows a mesh with a list of materials, one per sub-mesh; nothing is drawn yet. */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/media/Material.h"
#include "engine/media/Mesh.h"
#include "engine/scene/Behaviour.h"

namespace engine {

// Materials come in two kinds. Shared ones are assets: changing one changes every renderer that lists it.
// Materials() gives the renderer copies of its own, made the first time they are asked for and kept from
// then on, so that recolouring one bus leaves every other bus (and the template) as it was. Switching the
// renderer off (SetEnabled) hides it.
class MeshRenderer : public Behaviour {
public:
    MeshRenderer() = default;
    // The copy lists the same materials as the original, as shared ones: a bus copied from a template that
    // was recoloured starts with the template's colours and makes copies of its own when it is recoloured.
    MeshRenderer(const MeshRenderer& other);

    const std::shared_ptr<Mesh>& GetMesh() const { return mesh_; }
    void SetMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }
    // The content's name for the mesh, for a loader that resolves it later; empty when the mesh was given.
    const std::string& MeshName() const { return meshName_; }
    void SetMeshName(std::string name) { meshName_ = std::move(name); }

    int MaterialCount() const { return static_cast<int>(materials_.size()); }
    // What the renderer shows, own copies included; entries may be null.
    const std::vector<std::shared_ptr<Material>>& SharedMaterials() const { return materials_; }
    // Replaces every slot; none of them is the renderer's own afterwards.
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    // The first slot, or null.
    std::shared_ptr<Material> SharedMaterial() const;
    // Replaces the first slot, adding it to an empty list.
    void SetSharedMaterial(std::shared_ptr<Material> material);

    // Every slot as the renderer's own copy, copying the slots that are still shared ("<name> (Copy)").
    // Null slots stay null.
    const std::vector<std::shared_ptr<Material>>& Materials();
    // One slot as the renderer's own copy, copying only that one; null outside the list or for a null slot.
    Material* GetMaterial(int index = 0);
    bool OwnsMaterial(int index) const;

    // Whether the sun's shadow pass draws it; on by default. Off for small parts whose shadow would fall
    // inside a bigger one's (a car's wheels, a lamp, a dashboard), so the pass sends fewer triangles.
    bool CastsShadows() const { return castsShadows_; }
    void SetCastsShadows(bool casts) { castsShadows_ = casts; }

    // The mesh's bounds carried into world space (the box around its transformed corners); an empty box at
    // the object's position without a mesh.
    Bounds WorldBounds() const;

private:
    void MakeOwn(std::size_t index);

    std::shared_ptr<Mesh> mesh_;
    std::string meshName_;
    std::vector<std::shared_ptr<Material>> materials_;
    // Parallel to materials_: whether that slot is this renderer's own copy.
    std::vector<bool> own_;
    bool castsShadows_ = true;
};

} // namespace engine
