/** @file PlayerCameraTest.cpp The chase and fixed camera: where it sits, its roll, its field of view, pause.
 */
#include <gtest/gtest.h>

#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/media/Camera.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/GameObject.h"
#include "level/PlayerCamera.h"
#include "level/PlayerVariables.h"
#include "tests/support/EngineTest.h"

namespace {

using engine::GameObject;
using engine::Vector3;

// A free-floating body for the bus (no gravity, no damping, so it keeps the velocity it is given) with the
// camera's point 1 m above its origin, and the scene's camera.
class PlayerCameraTest : public testing_support::EngineTest {
protected:
    // The view point is a plain set of values that the camera takes over in ChangeCameraViewPoint,
    // so a test has to change it before calling that or Drive. Distance 10 and height 5 are the
    // numbers the expectations below rest on.
    PlayerCameraTest() {
        GameObject* bus = GameObject::Create("bus");
        body = bus->AddComponent<engine::RigidBody>();
        body->SetUseGravity(false);
        body->SetDamping(0.0f, 0.0f);
        GameObject* point = GameObject::Create("point", &bus->GetTransform());
        point->GetTransform().SetLocalPosition({0.0f, 1.0f, 0.0f});
        view.ToLookAtPoint = &point->GetTransform();
        view.Distance = 10.0f;
        view.Height = 5.0f;
        view.HeightOffset = 0.75f;

        GameObject* cameraObject = GameObject::Create("Camera");
        lens = cameraObject->AddComponent<engine::Camera>();
        camera = cameraObject->AddComponent<PlayerCamera>();
        camera->playerRigid = body;
    }

    engine::Transform& Point() const { return *view.ToLookAtPoint.Get(); }
    engine::Transform& Bus() const { return body->GetTransform(); }
    Vector3 CameraAt() const { return camera->GetTransform().Position(); }
    // Positive in front of the bus, negative behind it.
    float AheadOfBus() const { return Vector3::Dot(CameraAt() - Point().Position(), Bus().Forward()); }
    // The height is left out because it approaches its goal over many frames, while the horizontal
    // distance is right from the first.
    float HorizontalDistance() const {
        Vector3 offset = CameraAt() - Point().Position();
        offset.y = 0.0f;
        return offset.Magnitude();
    }

    // Choosing the view point puts the camera back on its point, so each call starts the chase
    // afresh, whatever an earlier case left behind.
    void Drive(const Vector3& velocity) {
        camera->ChangeCameraViewPoint(view);
        body->SetVelocity(velocity);
    }

    engine::RigidBody* body = nullptr;
    engine::Camera* lens = nullptr;
    PlayerCamera* camera = nullptr;
    PlayerVariables::CameraViewPoint view;
};

TEST_F(PlayerCameraTest, AViewPointPutsTheCameraOnItsPointWithItsSettings) {
    // Away from the origin and turned, so that a camera left at its default place or rotation
    // would fail.
    Bus().SetPositionAndRotation({3.0f, 0.0f, 4.0f}, engine::Quaternion::Euler(0.0f, 30.0f, 0.0f));
    camera->tiltAngle = 2.0f;
    view.MaximumTilt = 8.0f;
    view.MinimumFOV = 40.0f;
    camera->ChangeCameraViewPoint(view);
    EXPECT_EQ(camera->followAndLookAt.Get(), &Point());
    EXPECT_TRUE(Vector3::Approximately(CameraAt(), Point().Position()));
    EXPECT_TRUE(
        engine::Quaternion::Approximately(camera->GetTransform().Rotation(), Point().Rotation(), 0.01f));
    EXPECT_FLOAT_EQ(camera->distance, 10.0f);
    EXPECT_FLOAT_EQ(camera->height, 5.0f);
    EXPECT_FLOAT_EQ(camera->maximumTilt, 8.0f);
    EXPECT_FLOAT_EQ(camera->minimumFOV, 40.0f);
    EXPECT_FLOAT_EQ(camera->tiltAngle, 2.0f) << "the roll is kept";

    PlayerVariables::CameraViewPoint nowhere;
    // The distance of 99 would show if a view point without a point were taken over in part.
    nowhere.Distance = 99.0f;
    camera->ChangeCameraViewPoint(nowhere);
    EXPECT_EQ(camera->followAndLookAt.Get(), &Point()) << "a view point without a point is ignored";
    EXPECT_FLOAT_EQ(camera->distance, 10.0f);
}

TEST_F(PlayerCameraTest, ChasesBehindTheMovingBusWithinTheDampingBand) {
    Drive({0.0f, 0.0f, 10.0f});
    RunFrames(1);
    const float dt = kFrameTime;
    EXPECT_NEAR(HorizontalDistance(), 10.0f, 1e-3f);
    EXPECT_NEAR(AheadOfBus(), -10.0f, 1e-3f) << "straight behind";
    // The height has moved from the point's (1 m) toward the point's + 5 m at the height damping's rate.
    EXPECT_NEAR(CameraAt().y, 1.0f + 5.0f * 2.0f * dt, 1e-3f);
    // Both vectors have length 1, so a dot product above 0.9999 means the view is less than one
    // degree off the aim, which lies 0.75 above the point.
    const Vector3 aim = (Point().Position() + Vector3{0.0f, 0.75f, 0.0f} - CameraAt()).Normalized();
    EXPECT_GT(Vector3::Dot(camera->GetTransform().Forward(), aim), 0.9999f) << "it looks above the point";

    // Four seconds at 10 m/s carry the bus about 40 m, and the camera's height settles toward 6,
    // the point's 1 plus the view's 5.
    RunFor(4.0f);
    EXPECT_GT(Point().Position().z, 30.0f) << "the bus has moved on";
    EXPECT_NEAR(AheadOfBus(), -10.0f, 1e-2f);
    EXPECT_GT(CameraAt().y, 5.9f);
    EXPECT_LE(CameraAt().y, 6.0f + 1e-4f) << "the damping never overshoots";
}

TEST_F(PlayerCameraTest, SwingsInFrontOnlyWhenReversingFasterThanTwoThirdsOfAUnit) {
    struct Case {
        float forwardSpeed;
        bool inFront;
    };
    // The middle two cases, -0.6 and -0.7, lie on either side of the limit of about 0.667.
    for (const Case c : {Case{-0.5f, false}, Case{-0.6f, false}, Case{-0.7f, true}, Case{-5.0f, true}}) {
        // The heading of 45 degrees makes the speed along the bus differ from the speed along the
        // world's z axis. At -0.7 the z part is about -0.49, which would not pass the limit, yet
        // the camera has to swing.
        Bus().SetPositionAndRotation(Vector3::Zero, engine::Quaternion::Euler(0.0f, 45.0f, 0.0f));
        Drive(Bus().Forward() * c.forwardSpeed);
        // Well before the physics puts so slow a body to sleep (and stops it).
        RunFor(1.5f);
        EXPECT_NEAR(HorizontalDistance(), 10.0f, 1e-2f) << c.forwardSpeed;
        if (c.inFront) {
            EXPECT_GT(AheadOfBus(), 9.9f) << c.forwardSpeed;
        } else {
            EXPECT_LT(AheadOfBus(), -9.9f) << c.forwardSpeed;
        }
    }
}

TEST_F(PlayerCameraTest, TheFieldOfViewGrowsWithSpeedUpToItsLimit) {
    struct Case {
        float speed;
        float fieldOfView;
    };
    // The view starts at 50 degrees and gains 0.4 for each m/s: 25 m/s gives 60 and 50 m/s gives
    // 70. At 80 m/s it would be 82, but the limit holds it at 70.
    for (const Case c : {Case{0.0f, 50.0f}, Case{10.0f, 54.0f}, Case{25.0f, 60.0f}, Case{50.0f, 70.0f},
                         Case{80.0f, 70.0f}}) {
        // Sideways counts as much as forwards: the whole speed of the body.
        Drive({c.speed * 0.6f, 0.0f, c.speed * 0.8f});
        // One frame is enough, since the field of view follows the speed at once and is not damped
        // as the height is.
        RunFrames(1);
        EXPECT_NEAR(lens->FieldOfView(), c.fieldOfView, 1e-3f) << c.speed;
    }
}

TEST_F(PlayerCameraTest, RollsWithTheSidewaysSpeedUpToTheLargestTilt) {
    view.MaximumTilt = 5.0f;
    Drive({1.0f, 0.0f, 0.0f});
    RunFrames(1);
    // Toward 2 x 1 m/s at twice the frame time.
    EXPECT_NEAR(camera->tiltAngle, 2.0f * 2.0f * kFrameTime, 1e-4f);
    EXPECT_NEAR(engine::Mathf::DeltaAngle(0.0f, camera->GetTransform().EulerAngles().z), camera->tiltAngle,
                1e-2f);

    // The goal would be 2 x -20 = -40 degrees, far past the largest tilt of 5, so the roll ends at
    // -5 on the other side.
    body->SetVelocity({-20.0f, 0.0f, 0.0f});
    RunFor(5.0f);
    EXPECT_NEAR(camera->tiltAngle, -5.0f, 1e-2f) << "held at the largest tilt";
    // Euler angles may come back as 355 instead of -5; DeltaAngle turns either into the signed
    // difference from 0.
    EXPECT_NEAR(engine::Mathf::DeltaAngle(0.0f, camera->GetTransform().EulerAngles().z), -5.0f, 2e-2f);
}

TEST_F(PlayerCameraTest, TheFixedModeSitsAtAWorldOffsetWithThePointsRotation) {
    view.ForceAtLocation = true;
    view.Distance = 2.0f;
    view.Height = 1.5f;
    // With the bus turned by 90 degrees, an offset that followed its heading would lie along x.
    // The expected one keeps the distance of 2 on z and the height of 1.5 on y.
    Bus().SetPositionAndRotation({10.0f, 0.0f, 0.0f}, engine::Quaternion::Euler(0.0f, 90.0f, 0.0f));
    Drive({5.0f, 0.0f, 0.0f});
    RunFrames(10);
    // Along the world's axes, whatever the bus's heading.
    EXPECT_TRUE(Vector3::Approximately(CameraAt(), Point().Position() + Vector3{0.0f, 1.5f, 2.0f}, 1e-3f));
    EXPECT_TRUE(
        engine::Quaternion::Approximately(camera->GetTransform().Rotation(), Point().Rotation(), 0.05f));
}

TEST_F(PlayerCameraTest, APausedCameraNeitherMovesNorChangesItsView) {
    Drive({0.0f, 0.0f, 25.0f});
    RunFrames(30);
    camera->SetPause(true);
    const Vector3 at = CameraAt();
    const float fieldOfView = lens->FieldOfView();
    // The speed is doubled during the pause, so a camera still at work would move and widen its
    // view from 60 to 70 degrees.
    body->SetVelocity({0.0f, 0.0f, 50.0f});
    RunFrames(30);
    EXPECT_EQ(CameraAt(), at);
    EXPECT_EQ(lens->FieldOfView(), fieldOfView);

    camera->SetPause(false);
    // The first frame after the pause already uses the new speed, so the view goes straight to 70.
    RunFrames(1);
    EXPECT_NE(CameraAt(), at);
    EXPECT_NEAR(lens->FieldOfView(), 70.0f, 1e-3f);
}

TEST_F(PlayerCameraTest, WithoutTheBussBodyItReportsOnceAndStays) {
    camera->playerRigid = nullptr;
    Drive({0.0f, 0.0f, 10.0f});
    const Vector3 at = CameraAt();
    // Five frames without a body give one error, so the report is tied to the loss and not to the
    // frame.
    RunFrames(5);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "No rigidbody assigned"), 1);
    EXPECT_EQ(CameraAt(), at);

    // A frame with the body present arms the report again; without it the second loss would pass
    // unreported.
    camera->playerRigid = body;
    RunFrames(1);
    EXPECT_NE(CameraAt(), at);
    camera->playerRigid = nullptr;
    RunFrames(1);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "No rigidbody assigned"), 2)
        << "a new loss is reported again";
}

} // namespace
