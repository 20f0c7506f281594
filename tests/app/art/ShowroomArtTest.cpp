/** @file ShowroomArtTest.cpp The menus' depot hall: merged, and clear of the places where the bus and the
 * driver stand. */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/art/ShowroomArt.h"
#include "engine/math/Quaternion.h"
#include "engine/media/Mesh.h"
#include "engine/media/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "tests/support/EngineTest.h"

namespace {

using engine::Vector3;
using kestrova::art::ShowroomArt;

using Showroom = testing_support::EngineTest;

TEST_F(Showroom, TheHallIsMergedAndLeavesTheBusAndTheDriverRoomToStand) {
    engine::GameObject* root = ShowroomArt::Build();
    std::vector<engine::MeshRenderer*> renderers;
    root->GetComponentsInChildren(renderers, true);
    ASSERT_FALSE(renderers.empty());
    // The longest of the buses with a margin, turned as the menu turns its stand; the driver beside its door.
    const engine::Quaternion toBus =
        engine::Quaternion::Inverse(engine::Quaternion::Euler(0.0f, -35.0f, 0.0f));
    const Vector3 driver{4.5f, 0.0f, -3.0f};
    std::size_t vertices = 0;
    for (const engine::MeshRenderer* renderer : renderers) {
        SCOPED_TRACE(renderer->GetGameObject().Name());
        EXPECT_TRUE(renderer->GetGameObject().IsStatic());
        const auto& mesh = renderer->GetMesh();
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(static_cast<int>(renderer->SharedMaterials().size()), mesh->SubMeshCount());
        for (const Vector3& local : mesh->Vertices()) {
            const Vector3 v = renderer->GetTransform().TransformPoint(local);
            ++vertices;
            if (v.y < 0.05f || v.y > 5.0f) {
                continue; // floor paint, or over the tallest bus
            }
            const Vector3 inBus = toBus * v;
            EXPECT_FALSE(std::fabs(inBus.x) < 2.0f && std::fabs(inBus.z) < 7.5f)
                << "in the bus's place at " << v.x << ", " << v.y << ", " << v.z;
            EXPECT_GT(std::hypot(v.x - driver.x, v.z - driver.z), 1.0f) << "on the driver's spot";
        }
    }
    EXPECT_GT(vertices, 1000u);
    engine::DestroyImmediate(root);
}

} // namespace
