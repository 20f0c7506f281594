/** @file PlayerCamera.h The driving scene's camera: chases or sits on a view point of the player's bus. */
#pragma once

#include "engine/media/Camera.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Transform.h"
#include "level/PlayerVariables.h"

// On the scene's camera object. In chase mode it swings behind its target point with damped yaw and height,
// and in front of it while the bus reverses; in fixed mode it sits at a set offset from the point with the
// point's rotation. It rolls with the bus's sideways speed and widens its view with the bus's speed. The
// frame hook moves the view angles, the late-frame hook the position, so it follows the frame's movement.
class PlayerCamera : public engine::Behaviour {
public:
    PlayerCamera() = default;
    PlayerCamera(const PlayerCamera&) = default;

    // Jumps onto the view point's target with its rotation and takes its settings; the roll is kept.
    void ChangeCameraViewPoint(const PlayerVariables::CameraViewPoint& newCameraViewPoint);
    // A paused camera neither moves nor changes its view.
    void SetPause(bool paused) { pause = paused; }
    bool IsPaused() const { return pause; }

    void OnStart() override;
    void OnFrame() override;
    void OnLateFrame() override;
    void VisitHandles(engine::HandleVisitor& visit) override;

    engine::Handle<engine::Transform> followAndLookAt;
    bool ForceAtLocation = false;
    // The bus's body, given by the level handler.
    engine::Handle<engine::RigidBody> playerRigid;
    // The camera on this object, found when the component starts.
    engine::Handle<engine::Camera> cam;
    float distance = 10.0f;
    float height = 5.0f;
    float heightOffset = 0.75f;
    float heightDamping = 2.0f;
    float rotationDamping = 3.0f;
    float minimumFOV = 50.0f;
    float maximumFOV = 70.0f;
    float maximumTilt = 15.0f;
    // Degrees of roll.
    float tiltAngle = 0.0f;

private:
    bool pause = false;
    // The missing body is reported once, not every frame, until a body is given.
    bool reportedMissingBody_ = false;
};
