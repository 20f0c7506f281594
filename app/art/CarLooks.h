/** @file CarLooks.h Turns a traffic car's wheels with its speed and lights its brake lamps as it slows. */
#pragma once

#include <cstdint>
#include <memory>

#include "engine/media/Mesh.h"

#include "engine/media/Material.h"
#include "engine/media/MeshRenderer.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Transform.h"

namespace Traffic {
class TrafficCar;
} // namespace Traffic

namespace kestrova::art {

// On every traffic car template; the car generator fills it. It reads the car and never changes it. It works
// only in frames that are drawn (headless, thousands of cars cost nothing here): per drawn frame a car near
// the bus costs its heading's change and three transform writes (two steered front wheels, the rear axle)
// and, only when its braking changes, one material swap; a car farther away costs one distance test.
// Nothing is allocated after a car's first use.
class CarLooks : public engine::Behaviour {
public:
    // Beyond this many metres from the bus a wheel's turning is not seen.
    static constexpr float kLookDistance = 120.0f;
    // Below this speed (metres per second) a car stands, with its brakes held.
    static constexpr float kStandingSpeed = 0.3f;
    // Beyond this many metres from the bus the car shows its far mesh, wheels and body in one.
    static constexpr float kDetailDistance = 20.0f;
    // The front wheels steer no further than this, degrees.
    static constexpr float kMaxSteerDegrees = 35.0f;

    CarLooks() = default;
    CarLooks(const CarLooks&) = default;

    // Each use of a pooled car paints it again.
    void OnActivated() override;
    // Once per drawn frame, after the traffic moved, right before drawing.
    void OnBeforeDraw() override;
    void VisitHandles(engine::HandleVisitor& visit) override;

    bool BrakeLampsLit() const { return lit_; }
    bool ShowsFarMesh() const { return far_; }
    float WheelDegrees() const { return rolled_; }
    // How far the front wheels are steered, degrees, positive to the right: the turn the car's heading
    // makes, as a car of this wheelbase would steer for it.
    float SteerDegrees() const { return steer_; }

    engine::Handle<Traffic::TrafficCar> car;
    engine::Handle<engine::Transform> frontWheels[2];
    engine::Handle<engine::Transform> rearAxle;
    engine::Handle<engine::MeshRenderer> body;
    engine::Handle<engine::MeshRenderer> brakeLamps;
    // The body's mesh near the bus, and the one that stands for body and wheels farther away.
    std::shared_ptr<engine::Mesh> nearMesh;
    std::shared_ptr<engine::Mesh> farMesh;
    std::shared_ptr<engine::Material> lampsOff;
    std::shared_ptr<engine::Material> lampsOn;
    // Metres.
    float wheelRadius = 0.32f;
    float wheelBase = 2.6f;
    // Repaints the body at each use from the car palette; a taxi keeps its colours.
    bool repaint = true;
    std::uint32_t seed = 0;

private:
    void Paint();
    void ShowFar(bool far);

    float rolled_ = 0.0f;
    float lastSpeed_ = 0.0f;
    float steer_ = 0.0f;
    // The heading last frame, radians about the vertical from +z; known from the first frame of a use.
    float lastHeading_ = 0.0f;
    bool headingKnown_ = false;
    // The frame last drawn: the heading's change is a turn rate only between two frames in a row.
    std::int64_t drawnFrame_ = -2;
    bool lit_ = false;
    bool painted_ = false;
    bool far_ = false;
};

} // namespace kestrova::art
