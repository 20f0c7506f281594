/** @file CarLooks.cpp */
#include "app/art/CarLooks.h"

#include <cmath>
#include <vector>

#include "app/art/ArtShapes.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "traffic/TrafficCar.h"

namespace kestrova::art {

namespace {

// Dresses one traffic car for the frame about to be drawn. OnActivated only clears flags, so a
// reused car is painted in its first drawn frame, when OnBeforeDraw finds painted_ false.
// OnBeforeDraw then works from cheap to dear: distance to the bus, choice of mesh through ShowFar,
// brake lamps, and last the wheels, leaving early as soon as the rest would not be seen. Steering
// is derived from two successive headings, so paths that skip the wheels also drop the remembered
// heading.
const std::vector<engine::Color>& Paints() {
    static const std::vector<engine::Color> colours{
        {0.78f, 0.12f, 0.10f}, {0.14f, 0.28f, 0.70f}, {0.92f, 0.92f, 0.90f}, {0.12f, 0.12f, 0.13f},
        {0.60f, 0.62f, 0.65f}, {0.18f, 0.48f, 0.26f}, {0.85f, 0.55f, 0.10f}, {0.40f, 0.12f, 0.45f},
        {0.35f, 0.60f, 0.80f}, {0.55f, 0.08f, 0.12f}, {0.85f, 0.80f, 0.62f}, {0.20f, 0.22f, 0.30f},
        {0.95f, 0.82f, 0.20f}, {0.45f, 0.30f, 0.18f}};
    return colours;
}

} // namespace

void CarLooks::VisitHandles(engine::HandleVisitor& visit) {
    Behaviour::VisitHandles(visit);
    visit(car, frontWheels[0], frontWheels[1], rearAxle, body, brakeLamps);
}

void CarLooks::OnActivated() {
    painted_ = false;
    headingKnown_ = false;
    steer_ = 0.0f;
}

// Sets painted_ before the checks, so a car that keeps its colours or has no body is not tried
// again each frame.
void CarLooks::Paint() {
    painted_ = true;
    engine::MeshRenderer* shown = body.Get();
    if (!repaint || shown == nullptr) {
        return;
    }
    // Where the car comes into play picks its paint: the same traffic has the same colours.
    const engine::Vector3 at = GetTransform().Position();
    // Half-metre steps: x = 10.2 gives 20 and x = 10.4 gives 21. Negative places wrap to large
    // unsigned values, which the hash takes as well as others.
    const std::uint32_t place = static_cast<std::uint32_t>(std::lround(at.x * 2.0f)) * 73856093u ^
                                static_cast<std::uint32_t>(std::lround(at.z * 2.0f)) * 19349663u;
    if (engine::Material* paint = shown->GetMaterial(0)) {
        paint->SetMainColor(Pick(Paints(), seed ^ place));
    }
}

// far_ changes even when a mesh is missing, so OnBeforeDraw does not call again until the distance
// band changes.
void CarLooks::ShowFar(bool far) {
    far_ = far;
    engine::MeshRenderer* shown = body.Get();
    if (shown == nullptr || nearMesh == nullptr || farMesh == nullptr) {
        return;
    }
    shown->SetMesh(far ? farMesh : nearMesh);
    // Put away whole, so the frame's walks over the scene stop at them.
    for (const engine::Handle<engine::Transform>* wheel : {&frontWheels[0], &frontWheels[1], &rearAxle}) {
        if (engine::Transform* at = wheel->Get()) {
            at->GetGameObject().SetActive(!far);
        }
    }
}

void CarLooks::OnBeforeDraw() {
    const Traffic::TrafficCar* agent = car.Get();
    if (agent == nullptr) {
        return;
    }
    if (!painted_) {
        Paint();
    }
    const std::int64_t frame = engine::Time::FrameCount();
    // A gap in drawn frames makes the old heading useless as a turn rate. The starting value of -2
    // makes frame 0 count as a gap too.
    if (frame != drawnFrame_ + 1) {
        headingKnown_ = false;
    }
    drawnFrame_ = frame;
    // Without a bus to measure from, the car stays in full detail.
    bool far = false;
    if (const engine::Transform* bus = agent->playerCar.Get()) {
        const float away = (bus->Position() - GetTransform().Position()).SqrMagnitude();
        if (away > kLookDistance * kLookDistance) {
            headingKnown_ = false;
            return;
        }
        far = away > kDetailDistance * kDetailDistance;
    }
    if (far != far_) {
        ShowFar(far);
    }
    const float speed = agent->move ? agent->movementSpeed : 0.0f;
    // The small margin keeps rounding noise at a steady speed from lighting the lamps: 8.0 to 7.9
    // lights them, 8.0 to 7.99995 does not.
    const bool braking = speed < kStandingSpeed || speed < lastSpeed_ - 1e-4f;
    lastSpeed_ = speed;
    if (braking != lit_) {
        lit_ = braking;
        if (engine::MeshRenderer* lamps = brakeLamps.Get()) {
            lamps->SetSharedMaterial(braking ? lampsOn : lampsOff);
        }
    }
    if (far_) {
        headingKnown_ = false;
        return;
    }
    // Steering from the heading's turn: a car turning at `rate` radians a second at `speed` follows a curve
    // of radius speed / rate, and its front wheels stand at atan(wheelbase / radius).
    const engine::Vector3 forward = GetTransform().Forward();
    const float heading = std::atan2(forward.x, forward.z);
    const float delta = engine::Time::Delta();
    // Leaving here also keeps the division by speed below away from zero.
    if (speed <= kStandingSpeed) {
        // A standing car keeps its wheels as they are and costs no writes.
        lastHeading_ = heading;
        headingKnown_ = true;
        return;
    }
    float wanted = 0.0f;
    if (headingKnown_ && delta > 0.0f) {
        // DeltaAngle takes the short way round: from 177 to -177 degrees is a turn of 6, not -354.
        const float rate = engine::Mathf::DeltaAngle(lastHeading_ * engine::Mathf::Rad2Deg,
                                                     heading * engine::Mathf::Rad2Deg) *
                           engine::Mathf::Deg2Rad / delta;
        // At 5 m/s, turning 0.5 radians a second with a 2.6 m wheelbase, this is atan(0.26), about
        // 14.6 degrees.
        wanted = engine::Mathf::Clamp(std::atan(wheelBase * rate / speed) * engine::Mathf::Rad2Deg,
                                      -kMaxSteerDegrees, kMaxSteerDegrees);
    }
    lastHeading_ = heading;
    headingKnown_ = true;
    // Eased, so the frame-to-frame jitter of the traffic's turning does not shake the wheels.
    steer_ += (wanted - steer_) * engine::Mathf::Clamp01(8.0f * delta);
    if (wheelRadius > 0.0f) {
        // Kept within one turn so the angle stays precise on long drives. At 10 m/s for 0.02 s, a
        // 0.32 m wheel rolls 0.625 radians, about 36 degrees.
        rolled_ =
            engine::Mathf::Repeat(rolled_ + speed * delta / wheelRadius * engine::Mathf::Rad2Deg, 360.0f);
    }
    const engine::Quaternion roll = engine::Quaternion::AngleAxis(rolled_, engine::Vector3::Right);
    // Roll is applied first and steering second; the other way round, the steering axis would spin
    // with the wheel.
    const engine::Quaternion steered = engine::Quaternion::AngleAxis(steer_, engine::Vector3::Up) * roll;
    for (const auto& wheel : frontWheels) {
        if (engine::Transform* shown = wheel.Get()) {
            shown->SetLocalRotation(steered);
        }
    }
    if (engine::Transform* shown = rearAxle.Get()) {
        shown->SetLocalRotation(roll);
    }
}

} // namespace kestrova::art
