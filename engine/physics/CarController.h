/** @file CarController.h The bus's vehicle controller: engine, gears, brakes, steering and wheels on Bullet.
 */
#pragma once

#include <memory>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/CarTuning.h"
#include "engine/physics/PressControl.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Handle.h"

namespace engine {

class VehicleAction;

// What one wheel is doing, for wheel models, sounds and tests.
struct WheelReading {
    Vector3 position;    // centre of the wheel, world space
    Quaternion rotation; // the bus's rotation, steered and rolled
    bool grounded = false;
    float steerDegrees = 0.0f;     // positive turns right
    float motorTorque = 0.0f;      // newton-metres, negative backwards
    float brakeTorque = 0.0f;      // newton-metres
    float suspensionLength = 0.0f; // metres, rest length when unloaded
};

// Sits on the bus template beside the bus's RigidBody and colliders; the wheels are rays from the body
// (Bullet's raycast vehicle). Input comes from five press controls. The gas pedal drives, the brake pedal
// brakes; holding the brake at a standstill selects reverse, where the two pedals swap roles until the gas
// is held at a standstill again. Gears shift by engine speed; steering locks less the faster the bus goes.
//
// While the component is disabled it reads no input and drives nothing, but the wheels keep their
// suspension and whatever brake and drive torques they were last given.
class CarController : public Behaviour {
public:
    CarController();
    CarController(const CarController& other);
    ~CarController() override;

    // --- Bound by the dashboard before the start-up ---------------------------------------------------
    Handle<PressControl> gasPedalUI;
    Handle<PressControl> brakePedalUI;
    Handle<PressControl> leftArrowUI;
    Handle<PressControl> rightArrowUI;
    Handle<PressControl> handbrakeUI;

    // The bus's physics body: the RigidBody on this object, made at the start-up when there is none.
    Handle<RigidBody> rigid;
    // Road speed in km/h, updated every physics step while the controller is enabled (0 while frozen).
    float speed = 0.0f;
    // Content data of the bus template; `brake` in it is the full brake torque of one wheel.
    CarTuning tuning;

    // The start-up, also run by the start hook: finds or makes the body, gives it the tuning's mass and
    // centre of mass, builds the wheels and sets the physics time step to 0.02 s. Runs once; later calls
    // do nothing.
    void Initialize();
    bool IsInitialized() const { return initialized_; }

    // Mean brake torque of the wheels over `tuning.brake`: 0 without braking, about 1 at full brake, 100
    // while frozen.
    float brakeLevel() const;
    // Freezes the bus: every wheel brakes at 100 times the full torque, the controller is disabled and
    // the body stops (its velocities become zero); the body stays dynamic.
    void DisableRigidBody();
    // Enables the controller.
    void EnableRigidBody();
    // Remembers the drive torque (the mean motor torque of the wheels) and the body's velocities, then
    // freezes as DisableRigidBody does.
    void Pause();
    // Gives back the remembered drive torque and velocities, forgets them and enables the controller, so
    // the bus moves on as it moved when paused.
    void ContinueFromPause();

    // --- Read-outs -------------------------------------------------------------------------------------
    // -1 in reverse, else 1 up to the number of forward gears.
    int Gear() const { return reversing_ ? -1 : gear_ + 1; }
    bool IsReversing() const { return reversing_; }
    float EngineRpm() const { return engineRpm_; }
    // Speed along the bus's forward axis, km/h, negative backwards.
    float ForwardSpeedKmh() const { return forwardSpeedKmh_; }
    int WheelCount() const { return static_cast<int>(motorTorque_.size()); }
    // Physics steps in which a driving assist shaped the controls (ControlState::assisted).
    long AssistedSteps() const { return assistedSteps_; }
    WheelReading Wheel(int index) const;

    void OnStart() override;
    // Every fixed step, before the physics world steps.
    void OnPhysicsStep() override;
    void OnDestroyed() override;
    void VisitHandles(HandleVisitor& visit) override;

private:
    void BuildVehicle(RigidBody& body);
    void TearDownVehicle();
    float EngineTorqueAt(float rpm) const;

    bool initialized_ = false;
    std::unique_ptr<VehicleAction> vehicle_;
    Handle<RigidBody> vehicleBody_; // the body the wheels are fixed to
    // Per wheel, newton-metres.
    std::vector<float> motorTorque_;
    std::vector<float> brakeTorque_;

    bool reversing_ = false;
    int gear_ = 0;
    float shiftTimer_ = 0.0f;
    float standstillTimer_ = 0.0f;
    float throttle_ = 0.0f;
    float brakePedal_ = 0.0f;
    float steer_ = 0.0f; // -1 full left to 1 full right
    float engineRpm_ = 0.0f;
    float forwardSpeedKmh_ = 0.0f;

    long assistedSteps_ = 0;
    float pausedDriveTorque_ = 0.0f;
    Vector3 pausedVelocity_;
    Vector3 pausedAngularVelocity_;
};

} // namespace engine
