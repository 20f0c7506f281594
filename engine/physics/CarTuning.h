/** @file CarTuning.h The numbers that make a bus drive the way it does: content data of each bus template. */
#pragma once

#include <vector>

#include "engine/math/Vector3.h"

namespace engine {

// One point of the engine's torque curve at full throttle.
struct TorquePoint {
    float rpm = 0.0f;
    float torque = 0.0f; // newton-metres at the crankshaft
};

struct WheelSetup {
    // Centre of the wheel with its spring at rest length (unloaded), in the bus's local space, metres.
    Vector3 position;
    float radius = 0.5f; // metres
    bool steers = false;
    bool driven = false;
    bool handbrake = false;
};

// Plain data, so that content files can fill it; the defaults are a twelve-metre city bus with a rear
// engine: front wheels steer, rear wheels drive and carry the handbrake. The controller reads the wheel
// list and the suspension once, at its start-up; everything else it reads every physics step.
struct CarTuning {
    float mass = 12000.0f; // kilograms
    // Local space, metres: low and a little ahead of the rear axle, as the engine and floor sit.
    Vector3 centerOfMass{0.0f, 0.9f, 0.2f};

    // --- Engine and automatic gearbox ------------------------------------------------------------------
    std::vector<TorquePoint> torqueCurve{{600.0f, 850.0f},   {1000.0f, 1150.0f}, {1300.0f, 1250.0f},
                                         {1700.0f, 1200.0f}, {2100.0f, 1000.0f}, {2400.0f, 700.0f}};
    float idleRpm = 600.0f;
    float maxRpm = 2400.0f; // no drive beyond it
    std::vector<float> gearRatios{3.4f, 2.0f, 1.4f, 1.0f, 0.78f};
    float reverseRatio = 3.6f;
    float finalDriveRatio = 4.6f;
    float drivetrainEfficiency = 0.9f;
    float shiftUpRpm = 2000.0f;
    float shiftDownRpm = 1050.0f;
    float shiftPause = 0.5f; // seconds after a shift before the next one
    float topSpeedKmh = 80.0f;
    float reverseTopSpeedKmh = 15.0f;

    // --- Pedals and brakes -----------------------------------------------------------------------------
    float throttleRate = 3.0f;        // how fast the throttle opens and closes, full travel per second
    float brakeRate = 8.0f;           // the same for the brake
    float brake = 7500.0f;            // newton-metres: the full brake torque of one wheel
    float handbrakeTorque = 15000.0f; // newton-metres on each handbrake wheel
    // Holding the brake this long at a standstill (below standstillKmh) selects reverse; holding the gas
    // as long while reversing selects drive again.
    float reverseDelay = 0.4f;
    float standstillKmh = 1.0f;

    // --- Steering --------------------------------------------------------------------------------------
    float maxSteerAngle = 35.0f;      // degrees of the steering wheels at a standstill
    float highSpeedSteerAngle = 8.0f; // degrees at steerFadeSpeedKmh and above
    float steerFadeSpeedKmh = 70.0f;
    float steerRate = 1.5f;       // full lock per second while an arrow is held
    float steerReturnRate = 2.5f; // back toward the centre per second

    // --- Suspension and tyres --------------------------------------------------------------------------
    float suspensionRestLength = 0.3f; // metres
    float suspensionTravel = 0.2f;     // metres either way from the rest length
    // Spring force per metre of compression and per kilogram of bus, and the dampers per metre per second
    // and kilogram; so the bus sits the same way whatever it weighs.
    float suspensionStiffness = 25.0f;
    float dampingCompression = 3.5f;
    float dampingRelaxation = 4.0f;
    float maxSuspensionForce = 250000.0f; // newtons per wheel
    float grip = 1.0f;                    // tyre friction coefficient
    // How much of the tyres' sideways push rolls the bus (0 none, 1 all); a tall bus needs little.
    float rollInfluence = 0.05f;

    // --- Resistance ------------------------------------------------------------------------------------
    float rollingResistance = 0.012f; // of the bus's weight
    float dragArea = 5.5f;            // drag coefficient times frontal area, square metres

    std::vector<WheelSetup> wheels{
        {{-1.05f, 0.42f, 3.6f}, 0.5f, true, false, false},
        {{1.05f, 0.42f, 3.6f}, 0.5f, true, false, false},
        {{-1.05f, 0.42f, -2.5f}, 0.5f, false, true, true},
        {{1.05f, 0.42f, -2.5f}, 0.5f, false, true, true},
    };
};

} // namespace engine
