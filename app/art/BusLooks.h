/** @file BusLooks.h Moves what shows of a bus as it drives: wheels, doors, brake lamps and the speed needle.
 */
#pragma once

#include <memory>
#include <vector>

#include "app/art/VehicleTextures.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/media/Animation.h"
#include "engine/media/Material.h"
#include "engine/media/MeshRenderer.h"
#include "engine/physics/CarController.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Transform.h"

class DashboardUIHandler;

namespace kestrova::art {

// On the root of each bus template, beside its CarController; the bus generator fills it. Nothing of it
// touches the driving: it reads the controller, the door clips and the dashboard, and moves only objects
// without colliders. Its late-frame hook does a handful of transform writes and no allocation.
class BusLooks : public engine::Behaviour {
public:
    // The lamp's light while the brakes hold, and the faint one of the tail lamps otherwise.
    static constexpr engine::Color kBrakeLit{1.0f, 0.08f, 0.04f, 1.0f};
    static constexpr engine::Color kBrakeUnlit{0.0f, 0.0f, 0.0f, 1.0f};
    // Above this CarController::brakeLevel the brake lamps light: a touch of the pedal shows.
    static constexpr float kBrakeShows = 0.02f;
    // The needle's sweep: from this many degrees left of straight up, at 0 km/h, to as many right at the
    // gauge's top speed, as the dial is painted.
    static constexpr float kNeedleSweepDegrees = kGaugeSweepDegrees;
    // Degrees the steering wheel turns for each degree the front wheels steer.
    static constexpr float kSteeringRatio = 6.0f;

    struct Wheel {
        engine::Handle<engine::Transform> shown;
        // Where the wheel sits with its spring at rest, in the bus's space.
        engine::Vector3 restPosition;
        float radius = 0.5f;
        // Degrees rolled so far.
        float rolled = 0.0f;
    };
    struct DoorLeaf {
        engine::Handle<engine::Transform> shown;
        engine::Vector3 closed;
        // Added to `closed` when the door stands fully open.
        engine::Vector3 openOffset;
    };

    BusLooks() = default;
    BusLooks(const BusLooks&) = default;

    void OnStart() override;
    // Once per rendered frame, after the frame's driving and door clips moved on.
    void OnLateFrame() override;
    void VisitHandles(engine::HandleVisitor& visit) override;

    // How far the doors stand open, 0 shut to 1 open, as the door clips last played say.
    float DoorOpening() const;
    bool BrakeLampsLit() const { return brakeLit_; }
    // What the needle shows, km/h.
    float GaugeKmPerHour() const { return gaugeKmh_; }
    // Degrees the steering wheel stands turned, positive to the right.
    float SteeringWheelDegrees() const { return steeringDegrees_; }

    engine::Handle<engine::CarController> controller;
    std::vector<Wheel> wheels;
    std::vector<DoorLeaf> doorLeaves;
    engine::Handle<engine::Animation> doors;
    // The clips the level plays on `doors`; the later one of them to play says where the doors head.
    std::shared_ptr<engine::AnimationClip> openClip;
    std::shared_ptr<engine::AnimationClip> closeClip;
    engine::Handle<engine::MeshRenderer> brakeLamps;
    engine::Handle<engine::Transform> needle;
    engine::Handle<engine::Transform> steeringWheel;
    // The steering wheel's pose straight ahead; it turns about its own z axis from there.
    engine::Quaternion steeringRest = engine::Quaternion::Identity;
    // The gauge's top speed, km/h.
    float gaugeTopKmh = 100.0f;
    // The spring's rest length of the tuning, metres: a loaded wheel sits this much higher less its
    // spring's present length.
    float suspensionRestLength = 0.0f;

private:
    void SetBrakeLamps(bool lit);

    engine::Handle<DashboardUIHandler> dashboard_;
    bool brakeLit_ = false;
    bool doorsOpen_ = false;
    float opening_ = 0.0f;
    bool lampsOwn_ = false;
    float gaugeKmh_ = 0.0f;
    float steeringDegrees_ = 0.0f;
};

} // namespace kestrova::art
