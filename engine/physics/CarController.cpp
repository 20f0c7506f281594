/** @file CarController.cpp */
#include "engine/physics/CarController.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/ControlState.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/VehicleAction.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {

// Drives a wheeled body through Bullet's raycast vehicle: the start-up builds the wheels from the
// tuning, and each physics step turns five press controls into wheel torques and steering angles.
// OnPhysicsStep settles direction, pedals, gear, engine torque, wheel torques and steering in that
// order, because later stages use the results of earlier ones. The two per-wheel torque vectors
// are shared state: the step, the freeze and the resume write them, while brakeLevel and Wheel
// read them. Initialize has to build the vehicle before a step does anything, and teardown
// detaches the vehicle before freeing it.
constexpr float kMetresPerSecondToKmh = 3.6f;
constexpr float kTwoPi = 2.0f * Mathf::PI;
// Freezing brakes this many times harder than full braking, which also marks the freeze in brakeLevel.
constexpr float kFreezeFactor = 100.0f;

// A control that is unbound or no longer exists counts as released.
bool Held(const Handle<PressControl>& control) {
    const PressControl* pressControl = control.Get();
    return pressControl != nullptr && pressControl->Pressed();
}

} // namespace

CarController::CarController() = default;

// Configuration only: the copy builds its own wheels at its own start-up.
CarController::CarController(const CarController& other)
    : Behaviour(other), gasPedalUI(other.gasPedalUI), brakePedalUI(other.brakePedalUI),
      leftArrowUI(other.leftArrowUI), rightArrowUI(other.rightArrowUI), handbrakeUI(other.handbrakeUI),
      rigid(other.rigid), tuning(other.tuning) {}

// Covers a controller that never got OnDestroyed; after that hook has run, the second teardown
// finds no vehicle and returns.
CarController::~CarController() {
    TearDownVehicle();
}

void CarController::VisitHandles(HandleVisitor& visit) {
    Behaviour::VisitHandles(visit);
    visit(gasPedalUI, brakePedalUI, leftArrowUI, rightArrowUI, handbrakeUI, rigid);
}

void CarController::OnStart() {
    Initialize();
}

void CarController::OnDestroyed() {
    TearDownVehicle();
}

void CarController::Initialize() {
    if (initialized_) {
        return;
    }
    // Set before the tuning is checked, so a start-up that fails for lack of wheels or gears is
    // not tried again.
    initialized_ = true;
    Time::SetFixedStep(0.02f);
    RigidBody* body = GetGameObject().GetComponent<RigidBody>();
    if (body == nullptr) {
        body = GetGameObject().AddComponent<RigidBody>();
    }
    rigid = body;
    // Mass and centre of mass go in before BuildVehicle, which reads the centre of mass back to
    // place the wheels.
    body->SetMass(tuning.mass);
    body->SetCenterOfMass(tuning.centerOfMass);
    if (tuning.wheels.empty() || tuning.gearRatios.empty()) {
        Log::Error("The vehicle controller of \"" + Name() +
                       "\" has no wheels or no gears in its tuning and cannot drive; check the bus's content",
                   this);
        return;
    }
    BuildVehicle(*body);
}

void CarController::BuildVehicle(RigidBody& body) {
    BulletWorld& world = PhysicsWorld::Current().Bullet();
    btRigidBody& chassis = *body.EnsureState().body;
    btRaycastVehicle::btVehicleTuning bulletTuning;
    bulletTuning.m_suspensionStiffness = tuning.suspensionStiffness;
    bulletTuning.m_suspensionCompression = tuning.dampingCompression;
    bulletTuning.m_suspensionDamping = tuning.dampingRelaxation;
    // Bullet takes this travel in centimetres: 0.3 m becomes 30.
    bulletTuning.m_maxSuspensionTravelCm = tuning.suspensionTravel * 100.0f;
    bulletTuning.m_frictionSlip = tuning.grip;
    bulletTuning.m_maxSuspensionForce = tuning.maxSuspensionForce;
    // One entry per wheel, in the order of tuning.wheels. The same index selects a wheel in both
    // vectors, in the tuning and in the Bullet vehicle, so wheels must be added in that order too.
    motorTorque_.assign(tuning.wheels.size(), 0.0f);
    brakeTorque_.assign(tuning.wheels.size(), 0.0f);
    vehicle_ = std::make_unique<VehicleAction>(
        bulletTuning, chassis, std::make_unique<WheelRaycaster>(world, chassis), motorTorque_, brakeTorque_);
    // Wheels hang from the chassis frame, which sits at the centre of mass.
    const Vector3 centerOfMass = body.CenterOfMass();
    for (const WheelSetup& setup : tuning.wheels) {
        // The ray starts one rest length above the wheel's set position, so a wheel hanging at
        // rest length has its centre exactly there. With position y 0.5, rest length 0.3 and
        // centre of mass y 0.8, the start is at y 0 in the chassis frame.
        const Vector3 top = setup.position + Vector3{0.0f, tuning.suspensionRestLength, 0.0f} - centerOfMass;
        // The axle points left, so that Bullet's forward (up cross axle) is our +Z.
        btWheelInfo& wheel =
            vehicle_->addWheel(ToBullet(top), btVector3(0.0f, -1.0f, 0.0f), btVector3(-1.0f, 0.0f, 0.0f),
                               tuning.suspensionRestLength, setup.radius, bulletTuning, setup.steers);
        wheel.m_rollInfluence = tuning.rollInfluence;
    }
    world.AttachAction(body, *vehicle_);
    vehicleBody_ = &body;
}

void CarController::TearDownVehicle() {
    if (vehicle_ == nullptr) {
        return;
    }
    // The body or the world may already be gone at shutdown, and then there is nothing to detach
    // from. Otherwise the detach must come before the reset, or the world would keep a vehicle
    // that has been freed.
    if (RigidBody* body = vehicleBody_.Get()) {
        if (PhysicsWorld* world = PhysicsWorld::Find()) {
            world->Bullet().DetachAction(*body, *vehicle_);
        }
    }
    vehicle_.reset();
    vehicleBody_.Reset();
}

// Reads the torque curve by linear interpolation and holds the end values outside it. The points
// must be in ascending rpm, since the first point at or above rpm closes the segment. Between 800
// Nm at 1000 rpm and 1200 Nm at 2000 rpm, 1250 rpm gives t = 0.25 and 900 Nm.
float CarController::EngineTorqueAt(float rpm) const {
    const auto& curve = tuning.torqueCurve;
    if (curve.empty()) {
        return 0.0f;
    }
    if (rpm <= curve.front().rpm) {
        return curve.front().torque;
    }
    for (std::size_t i = 1; i < curve.size(); ++i) {
        if (rpm <= curve[i].rpm) {
            const float t = Mathf::InverseLerp(curve[i - 1].rpm, curve[i].rpm, rpm);
            return Mathf::Lerp(curve[i - 1].torque, curve[i].torque, t);
        }
    }
    return curve.back().torque;
}

void CarController::OnPhysicsStep() {
    RigidBody* body = rigid.Get();
    // The wheels belong to the body they were built on, so the step does nothing if rigid has
    // since been pointed at another one.
    if (vehicle_ == nullptr || body == nullptr || vehicleBody_.Get() != body) {
        return;
    }
    const float dt = Time::Delta();
    const Vector3 velocity = body->Velocity();
    const float forwardSpeed = Vector3::Dot(velocity, GetTransform().Forward()); // metres per second
    speed = velocity.Magnitude() * kMetresPerSecondToKmh;
    forwardSpeedKmh_ = forwardSpeed * kMetresPerSecondToKmh;

    ControlState given;
    given.gas = Held(gasPedalUI);
    given.brake = Held(brakePedalUI);
    given.left = Held(leftArrowUI);
    given.right = Held(rightArrowUI);
    given.handbrake = Held(handbrakeUI);
    // An assist may shape the controls, a replay puts back recorded ones, a recorder keeps what is driven.
    ControlStage::ApplyAll(given);
    if (given.assisted) {
        ++assistedSteps_;
    }
    const bool gas = given.gas;
    const bool brakePressed = given.brake;
    const bool left = given.left;
    const bool right = given.right;
    const bool handbrake = given.handbrake;

    // Direction: the pedal that would push the other way, held at a standstill, turns the gearbox round.
    const bool standing = std::fabs(forwardSpeedKmh_) < tuning.standstillKmh;
    const bool wantsOtherWay = reversing_ ? (gas && !brakePressed) : (brakePressed && !gas);
    // The time must be unbroken: letting go, pressing both pedals or starting to roll sets the
    // timer back to zero. With a delay of 0.5 s and steps of 0.02 s, the turn takes about 25
    // steps.
    if (standing && wantsOtherWay) {
        standstillTimer_ += dt;
        if (standstillTimer_ >= tuning.reverseDelay) {
            reversing_ = !reversing_;
            standstillTimer_ = 0.0f;
            gear_ = 0;
        }
    } else {
        standstillTimer_ = 0.0f;
    }
    const bool accelerate = reversing_ ? brakePressed : gas;
    const bool decelerate = reversing_ ? gas : brakePressed;
    // The pedals ramp instead of jumping: a rate of 2 per second moves the throttle by 0.04 in a
    // 0.02 s step. With both pedals held, the brake wins and the throttle falls to zero.
    throttle_ =
        Mathf::MoveTowards(throttle_, accelerate && !decelerate ? 1.0f : 0.0f, tuning.throttleRate * dt);
    brakePedal_ = Mathf::MoveTowards(brakePedal_, decelerate ? 1.0f : 0.0f, tuning.brakeRate * dt);

    // Gearbox and engine. The driven wheels' mean radius turns road speed into wheel turns.
    float drivenRadius = 0.0f;
    int driven = 0;
    for (const WheelSetup& setup : tuning.wheels) {
        if (setup.driven) {
            drivenRadius += setup.radius;
            ++driven;
        }
    }
    drivenRadius = driven > 0 ? drivenRadius / static_cast<float>(driven) : 0.5f;
    // Metres per second over the circumference gives turns per second, then per minute: 10 m/s on
    // a 0.5 m radius is about 3.18 turns per second, or 191 rpm.
    const float wheelRpm = std::fabs(forwardSpeed) / (kTwoPi * drivenRadius) * 60.0f;
    const int gears = static_cast<int>(tuning.gearRatios.size());
    // Keeps the index valid if the tuning now has fewer gears. At least one gear is required,
    // which Initialize checks before building the vehicle.
    gear_ = std::clamp(gear_, 0, gears - 1);
    if (!reversing_) {
        shiftTimer_ -= dt;
        const float rpmInGear =
            wheelRpm * tuning.gearRatios[static_cast<std::size_t>(gear_)] * tuning.finalDriveRatio;
        // One shift at a time, then a pause. The shift-down speed must lie below the engine speed
        // left after a shift up, or the gearbox would hunt between two gears. With ratios 3.5 and
        // 2 and a shift up at 2100 rpm, the engine drops to 1200 rpm.
        if (shiftTimer_ <= 0.0f) {
            if (rpmInGear > tuning.shiftUpRpm && gear_ + 1 < gears) {
                ++gear_;
                shiftTimer_ = tuning.shiftPause;
            } else if (rpmInGear < tuning.shiftDownRpm && gear_ > 0) {
                --gear_;
                shiftTimer_ = tuning.shiftPause;
            }
        }
    }
    const float ratio =
        (reversing_ ? tuning.reverseRatio : tuning.gearRatios[static_cast<std::size_t>(gear_)]) *
        tuning.finalDriveRatio;
    const float drivenRpm = wheelRpm * ratio;
    // Below idle the torque converter slips and the engine holds its idle speed.
    engineRpm_ = Mathf::Clamp(drivenRpm, tuning.idleRpm, tuning.maxRpm);
    // The limit tests the unclamped speed, because engineRpm_ never exceeds maxRpm. At or above
    // the limit the drive is cut until the wheels slow down.
    float engineTorque = drivenRpm < tuning.maxRpm ? EngineTorqueAt(engineRpm_) * throttle_ : 0.0f;
    // Speed carries no sign, so the same subtraction limits both directions. With a top speed of
    // 80 km/h, 79 km/h leaves half the torque and 80 none.
    const float topSpeed = reversing_ ? tuning.reverseTopSpeedKmh : tuning.topSpeedKmh;
    // The governor fades the drive over the last 2 km/h below the top speed.
    engineTorque *= Mathf::Clamp01((topSpeed - speed) / 2.0f);
    // Gearing multiplies the torque, and the driven wheels share it equally: 1000 Nm at a ratio of
    // 14 and efficiency 0.9 gives 6300 Nm to each of two wheels.
    const float wheelTorque = engineTorque * ratio * tuning.drivetrainEfficiency *
                              (reversing_ ? -1.0f : 1.0f) / static_cast<float>(std::max(driven, 1));

    for (std::size_t i = 0; i < tuning.wheels.size() && i < motorTorque_.size(); ++i) {
        const WheelSetup& setup = tuning.wheels[i];
        float braking = brakePedal_ * tuning.brake;
        if (handbrake && setup.handbrake) {
            braking += tuning.handbrakeTorque;
        }
        brakeTorque_[i] = braking;
        // Any braking on a wheel removes its drive, so after the brake pedal is released the drive
        // returns only once brakePedal_ has ramped down to exactly zero.
        motorTorque_[i] = setup.driven && braking == 0.0f ? wheelTorque : 0.0f;
    }

    // Steering: toward the held arrow, back to the centre faster, with less lock the faster the bus goes.
    const float steerTarget = (right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f);
    // Steering against the current lock also uses the return rate, until the wheels pass the
    // centre.
    const bool returning = steerTarget == 0.0f || steerTarget * steer_ < 0.0f;
    steer_ =
        Mathf::MoveTowards(steer_, steerTarget, (returning ? tuning.steerReturnRate : tuning.steerRate) * dt);
    // With 40 degrees at rest, 10 at high speed and a fade speed of 80 km/h, the lock at 40 km/h
    // is 25 degrees.
    const float lock =
        Mathf::Lerp(tuning.maxSteerAngle, tuning.highSpeedSteerAngle, speed / tuning.steerFadeSpeedKmh);
    const float steerRadians = steer_ * lock * Mathf::Deg2Rad;
    for (std::size_t i = 0; i < tuning.wheels.size(); ++i) {
        vehicle_->setSteeringValue(tuning.wheels[i].steers ? steerRadians : 0.0f, static_cast<int>(i));
    }

    // Rolling resistance (faded in over the first 0.1 m/s, so that it never pushes a bus at rest)
    // and air drag, against the motion.
    const float metresPerSecond = velocity.Magnitude();
    // The threshold keeps the division by speed below away from zero.
    if (metresPerSecond > 1e-3f) {
        const float rolling =
            tuning.rollingResistance * tuning.mass * 9.81f * Mathf::Clamp01(metresPerSecond / 0.1f);
        const float drag = 0.5f * 1.2f * tuning.dragArea * metresPerSecond * metresPerSecond;
        // Dividing by the speed makes the velocity a unit vector, so the force has exactly the
        // size of rolling plus drag.
        body->AddForce(velocity * (-(rolling + drag) / metresPerSecond));
    }
}

float CarController::brakeLevel() const {
    // Without a positive full torque there is nothing to measure against, so the level reads zero
    // instead of dividing by zero.
    if (brakeTorque_.empty() || !(tuning.brake > 0.0f)) {
        return 0.0f;
    }
    float sum = 0.0f;
    for (float torque : brakeTorque_) {
        sum += torque;
    }
    return sum / static_cast<float>(brakeTorque_.size()) / tuning.brake;
}

void CarController::DisableRigidBody() {
    // Written straight into the wheels' torques, because the disabled controller no longer
    // computes them. Gear, direction and steering keep their values.
    std::fill(brakeTorque_.begin(), brakeTorque_.end(), tuning.brake * kFreezeFactor);
    std::fill(motorTorque_.begin(), motorTorque_.end(), 0.0f);
    throttle_ = 0.0f;
    SetEnabled(false);
    if (RigidBody* body = rigid.Get()) {
        body->SetVelocity(Vector3::Zero);
        body->SetAngularVelocity(Vector3::Zero);
    }
    speed = 0.0f;
}

// Leaves the freeze torques in place; the next OnPhysicsStep replaces them with values from the
// pedals.
void CarController::EnableRigidBody() {
    SetEnabled(true);
}

void CarController::Pause() {
    // Torques and velocities have to be read before DisableRigidBody, which sets them to zero.
    float sum = 0.0f;
    for (float torque : motorTorque_) {
        sum += torque;
    }
    pausedDriveTorque_ = motorTorque_.empty() ? 0.0f : sum / static_cast<float>(motorTorque_.size());
    if (const RigidBody* body = rigid.Get()) {
        pausedVelocity_ = body->Velocity();
        pausedAngularVelocity_ = body->AngularVelocity();
    }
    DisableRigidBody();
}

void CarController::ContinueFromPause() {
    // The mean goes back to the driven wheels, which are the ones that had it.
    int driven = 0;
    for (const WheelSetup& setup : tuning.wheels) {
        driven += setup.driven ? 1 : 0;
    }
    // Undoes the averaging over all wheels: two of four wheels driven at 600 Nm were stored as a
    // mean of 300, and 300 * 4 / 2 gives each its 600 back.
    const float perDriven =
        driven > 0 ? pausedDriveTorque_ * static_cast<float>(motorTorque_.size()) / static_cast<float>(driven)
                   : 0.0f;
    for (std::size_t i = 0; i < motorTorque_.size(); ++i) {
        motorTorque_[i] = tuning.wheels[i].driven ? perDriven : 0.0f;
        brakeTorque_[i] = 0.0f;
    }
    if (RigidBody* body = rigid.Get()) {
        body->SetVelocity(pausedVelocity_);
        body->SetAngularVelocity(pausedAngularVelocity_);
    }
    pausedDriveTorque_ = 0.0f;
    pausedVelocity_ = Vector3::Zero;
    pausedAngularVelocity_ = Vector3::Zero;
    SetEnabled(true);
}

WheelReading CarController::Wheel(int index) const {
    WheelReading reading;
    // Before the vehicle is built, after teardown or for an index out of range, the caller gets a
    // default reading with grounded false and zero torques.
    if (vehicle_ == nullptr || index < 0 || index >= vehicle_->getNumWheels()) {
        return reading;
    }
    const btWheelInfo& wheel = vehicle_->getWheelInfo(index);
    const auto i = static_cast<std::size_t>(index);
    reading.position = FromBullet(wheel.m_worldTransform.getOrigin());
    reading.steerDegrees = wheel.m_steering * Mathf::Rad2Deg;
    // Rolling forward turns the top of the wheel forward: a positive turn about the axle (our Right).
    reading.rotation = GetTransform().Rotation() * Quaternion::AngleAxis(reading.steerDegrees, Vector3::Up) *
                       Quaternion::AngleAxis(wheel.m_rotation * Mathf::Rad2Deg, Vector3::Right);
    reading.grounded = wheel.m_raycastInfo.m_isInContact;
    // These are the torques last set by the controller, not forces measured by Bullet, so a wheel
    // in the air can still show drive.
    reading.motorTorque = motorTorque_[i];
    reading.brakeTorque = brakeTorque_[i];
    reading.suspensionLength = wheel.m_raycastInfo.m_suspensionLength;
    return reading;
}

} // namespace engine
