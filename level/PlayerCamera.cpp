/** @file PlayerCamera.cpp */
#include "level/PlayerCamera.h"

#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"

namespace {

// Backwards faster than this (units per second, times three) swings the camera in front of the bus.
constexpr float kReverseSwing = -2.0f;
// The widest view is reached at 150 / 3 = 50 units per second.
constexpr float kFullFovSpeed = 150.0f / 3.0f;

} // namespace

void PlayerCamera::OnStart() {
    cam = GetGameObject().GetComponent<engine::Camera>();
}

void PlayerCamera::VisitHandles(engine::HandleVisitor& visit) {
    Behaviour::VisitHandles(visit);
    visit(followAndLookAt, playerRigid, cam);
}

// A view without a point to look at changes nothing, so the previous view stays whole.
void PlayerCamera::ChangeCameraViewPoint(const PlayerVariables::CameraViewPoint& newCameraViewPoint) {
    const engine::Transform* point = newCameraViewPoint.ToLookAtPoint.Get();
    if (point == nullptr) {
        return;
    }
    followAndLookAt = newCameraViewPoint.ToLookAtPoint;
    ForceAtLocation = newCameraViewPoint.ForceAtLocation;
    engine::Transform& self = GetTransform();
    // Jumps to the point at once, so the damping in OnLateFrame starts from there and not from the
    // old view's place.
    self.SetPosition(point->Position());
    self.SetEulerAngles(point->EulerAngles());
    distance = newCameraViewPoint.Distance;
    height = newCameraViewPoint.Height;
    heightOffset = newCameraViewPoint.HeightOffset;
    heightDamping = newCameraViewPoint.HeightDamping;
    rotationDamping = newCameraViewPoint.RotationDamping;
    minimumFOV = newCameraViewPoint.MinimumFOV;
    maximumFOV = newCameraViewPoint.MaximumFOV;
    maximumTilt = newCameraViewPoint.MaximumTilt;
}

// Works out tilt and field of view only; OnLateFrame places the camera and applies the tilt.
void PlayerCamera::OnFrame() {
    const engine::Transform* target = followAndLookAt.Get();
    if (target == nullptr || pause) {
        return;
    }
    const engine::RigidBody* body = playerRigid.Get();
    if (body == nullptr) {
        // Logs once per absence instead of every frame; the flag is cleared when a body is found
        // again.
        if (!reportedMissingBody_) {
            engine::Log::Error("No rigidbody assigned", this);
            reportedMissingBody_ = true;
        }
        return;
    }
    reportedMissingBody_ = false;
    const engine::Vector3 velocity = body->Velocity();
    const engine::Vector3 local = target->InverseTransformDirection(velocity);
    // Sideways speed in the target's axes sets the tilt at two degrees per unit, within the view's
    // limit: a speed of 3 asks for 6 degrees if maximumTilt allows it. The tilt moves there
    // gradually, by 4 % of the gap in a 0.02 second frame.
    tiltAngle =
        engine::Mathf::Lerp(tiltAngle, engine::Mathf::Clamp(2.0f * local.x, -maximumTilt, maximumTilt),
                            2.0f * engine::Time::Delta());
    if (engine::Camera* camera = cam.Get()) {
        // At 25 units per second the fraction is 0.5, halfway between the two fields of view.
        camera->SetFieldOfView(
            engine::Mathf::Lerp(minimumFOV, maximumFOV, velocity.Magnitude() / kFullFovSpeed));
    }
}

// Leaves silently without a body, as OnFrame already reports it.
void PlayerCamera::OnLateFrame() {
    const engine::Transform* target = followAndLookAt.Get();
    const engine::RigidBody* body = playerRigid.Get();
    if (target == nullptr || body == nullptr || pause) {
        return;
    }
    engine::Transform& self = GetTransform();
    const engine::Vector3 targetPosition = target->Position();
    // A fixed view follows the target without damping, and returns before the reverse swing and
    // the tilt.
    if (ForceAtLocation) {
        self.SetEulerAngles(target->EulerAngles());
        self.SetPosition(targetPosition + engine::Vector3::Forward * distance + engine::Vector3::Up * height);
        return;
    }
    // Measured along the body's own forward axis, so a fast sideways slide does not count as
    // reversing.
    const float forwardSpeed = body->GetTransform().InverseTransformDirection(body->Velocity()).z;
    float wantedYaw = target->EulerAngles().y;
    // The swing starts below about -0.67 units per second: -0.5 gives -1.5 and stays behind, -1
    // gives -3 and swings round.
    if (3.0f * forwardSpeed < kReverseSwing) {
        wantedYaw += 180.0f;
    }
    const float dt = engine::Time::Delta();
    // Angles need LerpAngle to turn the short way: from 350 to 10 degrees it passes through 0
    // instead of going back through 180.
    const float yaw = engine::Mathf::LerpAngle(self.EulerAngles().y, wantedYaw, rotationDamping * dt);
    const float wantedHeight = targetPosition.y + height;
    const float currentHeight = engine::Mathf::Lerp(self.Position().y, wantedHeight, heightDamping * dt);

    // Steps back from the target along the damped yaw; at yaw 0 and distance 10 the camera sits 10
    // units lower in z. The height from this sum is then replaced by the damped one.
    engine::Vector3 position =
        targetPosition - engine::Quaternion::Euler(0.0f, yaw, 0.0f) * engine::Vector3::Forward * distance;
    position.y = currentHeight;
    self.SetPosition(position);
    self.LookAt(targetPosition + engine::Vector3::Up * heightOffset);
    // The roll has to be set after LookAt, which overwrites the whole rotation. The second clamp
    // matters after a change to a view with a smaller maximumTilt, when tiltAngle may still hold a
    // larger value.
    const engine::Vector3 angles = self.EulerAngles();
    self.SetEulerAngles({angles.x, angles.y, engine::Mathf::Clamp(tiltAngle, -maximumTilt, maximumTilt)});
}
