/** @file DirectionalArrowOutlineTest.cpp The direction arrow reads by its shape: a dark rim round the model,
 * part of the same renderer, so it shows and hides with the arrow. */
#include <gtest/gtest.h>

#include "engine/media/Material.h"
#include "engine/media/Mesh.h"
#include "engine/media/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "level/DirectionalArrow.h"
#include "tests/support/EngineTest.h"

namespace {

using engine::GameObject;
using engine::Vector3;

// Gives an arrow a flat three-cornered mesh with one material and checks the rim that is added to
// it when frames run. The rim becomes a second submesh with a second material in the same
// renderer, so switching that renderer hides both. The tests read the mesh, the materials and the
// enabled flag after a frame, first on the arrow itself and then on a copy of it.
class ArrowOutline : public testing_support::EngineTest {
protected:
    // Mesh and material are in place before the arrow component is added, so it finds a complete
    // model. EXPECT is used because the ASSERT macros return from the function, which a
    // constructor does not allow.
    ArrowOutline() {
        GameObject* object = GameObject::Create("arrow");
        renderer = object->AddComponent<engine::MeshRenderer>();
        auto mesh = engine::Mesh::Create("Direction Arrow");
        EXPECT_TRUE(mesh->SetVertices({{0.0f, 0.0f, 1.5f}, {0.9f, 0.0f, 0.0f}, {-0.9f, 0.0f, 0.0f}}));
        EXPECT_TRUE(mesh->SetTriangles({0, 1, 2}));
        renderer->SetMesh(mesh);
        paint = engine::Material::Create("amber");
        paint->SetMainColor({1.0f, 0.75f, 0.05f, 1.0f});
        renderer->SetSharedMaterial(paint);
        arrow = object->AddComponent<DirectionalArrow>();
        target = &GameObject::Create("stop")->GetTransform();
        target->SetPosition({0.0f, 0.0f, 50.0f});
    }

    engine::MeshRenderer* renderer = nullptr;
    // Kept so that the test can compare the very same material, not just an equal colour.
    std::shared_ptr<engine::Material> paint;
    DirectionalArrow* arrow = nullptr;
    engine::Transform* target = nullptr;
};

TEST_F(ArrowOutline, TheArrowGetsALargerDarkRimInItsOwnRendererThatHidesWithIt) {
    arrow->SetTarget(target);
    RunFrames(1);
    const std::shared_ptr<engine::Mesh>& mesh = renderer->GetMesh();
    // Submesh 0 is the arrow and submesh 1 the rim. The materials follow the same order, so both
    // counts have to be two.
    ASSERT_EQ(mesh->SubMeshCount(), 2);
    ASSERT_EQ(renderer->SharedMaterials().size(), 2u);
    EXPECT_EQ(renderer->SharedMaterials()[0], paint) << "the arrow keeps its colour";
    EXPECT_EQ(renderer->SharedMaterials()[1]->MainColor(), DirectionalArrow::kOutlineColor);
    // The rim reaches past the arrow on every side, a little below it.
    const auto& vertices = mesh->Vertices();
    const auto& rim = mesh->Triangles(1);
    ASSERT_EQ(rim.size(), 3u);
    // The rim's corners come in the order of the arrow's: the tip at z = 1.5 first, then the
    // corners at x = 0.9 and x = -0.9.
    EXPECT_GT(vertices[rim[0]].z, 1.5f);
    EXPECT_GT(vertices[rim[1]].x, 0.9f);
    EXPECT_LT(vertices[rim[2]].x, -0.9f);
    EXPECT_LT(vertices[rim[0]].y, 0.0f);

    arrow->SetTarget(nullptr);
    EXPECT_FALSE(renderer->Enabled()) << "arrow and rim hide together";
}

TEST_F(ArrowOutline, AnArrowCopiedWithItsRimIsNotRimmedAgain) {
    RunFrames(1);
    ASSERT_EQ(renderer->GetMesh()->SubMeshCount(), 2);
    // The copy is made after the rim was added, so it starts out with two submeshes. The frame
    // that follows gives it the chance to add another, and a count of three would betray it.
    GameObject& copy = *engine::Instantiate(arrow->GetGameObject());
    RunFrames(1);
    engine::MeshRenderer* copied = copy.GetComponent<engine::MeshRenderer>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->GetMesh()->SubMeshCount(), 2);
    EXPECT_EQ(copied->SharedMaterials().size(), 2u);
}

} // namespace
