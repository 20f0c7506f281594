/** @file CameraTest.cpp The camera's settings stay usable, and its matrices put the world where the view
 * expects. */
#include <gtest/gtest.h>

#include "engine/math/Quaternion.h"
#include "engine/media/Camera.h"
#include "engine/scene/GameObject.h"
#include "tests/support/EngineTest.h"

namespace {

using engine::Camera;
using engine::Vector3;

class Cameras : public testing_support::EngineTest {
protected:
    void SetUp() override { camera = engine::GameObject::Create("camera")->AddComponent<Camera>(); }
    Camera* camera = nullptr;
};

TEST_F(Cameras, SettingsAreKeptUsable) {
    camera->SetNearClip(0.5f);
    camera->SetFarClip(125.0f);
    EXPECT_FLOAT_EQ(camera->FarClip(), 125.0f);
    camera->SetFarClip(0.1f);
    EXPECT_GT(camera->FarClip(), camera->NearClip()) << "far stays beyond near";
    camera->SetFarClip(500.0f);
    camera->SetNearClip(600.0f);
    EXPECT_GT(camera->FarClip(), 600.0f) << "a near distance past far pushes far out";
    camera->SetNearClip(-1.0f);
    EXPECT_GT(camera->NearClip(), 0.0f);

    camera->SetFieldOfView(70.0f);
    EXPECT_FLOAT_EQ(camera->FieldOfView(), 70.0f);
    camera->SetFieldOfView(400.0f);
    EXPECT_FLOAT_EQ(camera->FieldOfView(), 179.0f);
    camera->SetAspect(0.0f);
    EXPECT_GT(camera->Aspect(), 0.0f);

    camera->SetCullingMask(1u << 9);
    EXPECT_TRUE(camera->SeesLayer(9));
    EXPECT_FALSE(camera->SeesLayer(0));
    EXPECT_FALSE(camera->SeesLayer(32));
}

TEST_F(Cameras, TheViewMatrixPutsTheCameraAtTheOriginLookingAlongZ) {
    engine::Transform& transform = camera->GetTransform();
    transform.SetPosition({0, 2, -10});
    EXPECT_TRUE(Vector3::Approximately(camera->ViewMatrix().MultiplyPoint3x4({0, 2, 0}), {0, 0, 10}, 1e-4f));

    // Turned to look along +X (a quarter turn about Y, left-handed), a point ahead on X is ahead in view.
    transform.SetRotation(engine::Quaternion::Euler(0, 90, 0));
    EXPECT_TRUE(Vector3::Approximately(camera->ViewMatrix().MultiplyPoint3x4({5, 2, -10}), {0, 0, 5}, 1e-4f));
    // The transform's scale does not distort the view.
    transform.SetLocalScale({3, 3, 3});
    EXPECT_TRUE(Vector3::Approximately(camera->ViewMatrix().MultiplyPoint3x4({5, 2, -10}), {0, 0, 5}, 1e-4f));
}

TEST_F(Cameras, TheProjectionMapsTheFrustumOntoClipSpace) {
    camera->SetFieldOfView(90.0f);
    camera->SetAspect(2.0f);
    camera->SetNearClip(1.0f);
    camera->SetFarClip(100.0f);
    const engine::Matrix4x4 projection = camera->ProjectionMatrix();
    EXPECT_NEAR(projection.MultiplyPoint({0, 0, 1}).z, -1.0f, 1e-4f);
    EXPECT_NEAR(projection.MultiplyPoint({0, 0, 100}).z, 1.0f, 1e-4f);
    // A 90 degree view reaches as far up as it is deep, and twice as far to the side at aspect 2.
    EXPECT_NEAR(projection.MultiplyPoint({0, 10, 10}).y, 1.0f, 1e-4f);
    EXPECT_NEAR(projection.MultiplyPoint({20, 0, 10}).x, 1.0f, 1e-4f);
}

} // namespace
