/** @file BusLooks.cpp */
#include "app/art/BusLooks.h"

#include <cmath>
#include <cstddef>

#include "engine/math/Mathf.h"
#include "engine/runtime/Time.h"
#include "engine/scene/World.h"
#include "level/DashboardUIHandler.h"

namespace kestrova::art {

using engine::Quaternion;
using engine::Vector3;

void BusLooks::VisitHandles(engine::HandleVisitor& visit) {
    Behaviour::VisitHandles(visit);
    visit(controller, doors, brakeLamps, needle, steeringWheel, dashboard_);
    for (Wheel& wheel : wheels) {
        visit(wheel.shown);
    }
    for (DoorLeaf& leaf : doorLeaves) {
        visit(leaf.shown);
    }
}

void BusLooks::OnStart() {
    // The driving scene's dashboard, when there is one: the needle shows what its read-out shows.
    if (engine::World::HasCurrent()) {
        dashboard_ = engine::World::Current().FindObjectOfType<DashboardUIHandler>();
    }
    // This bus's own lamp colour, so braking lights no other bus made from the same template.
    if (engine::MeshRenderer* lamps = brakeLamps.Get(); lamps != nullptr && !lampsOwn_) {
        (void)lamps->GetMaterial(0);
        lampsOwn_ = true;
    }
    SetBrakeLamps(false);
}

float BusLooks::DoorOpening() const {
    return opening_;
}

void BusLooks::SetBrakeLamps(bool lit) {
    brakeLit_ = lit;
    engine::MeshRenderer* lamps = brakeLamps.Get();
    if (lamps == nullptr || !lampsOwn_) {
        return;
    }
    if (engine::Material* material = lamps->GetMaterial(0)) {
        material->SetColor(engine::Material::kEmissionColor, lit ? kBrakeLit : kBrakeUnlit);
    }
}

void BusLooks::OnLateFrame() {
    const engine::CarController* car = controller.Get();
    const bool driving = car != nullptr && car->IsInitialized();
    const float speedKmh = driving ? car->ForwardSpeedKmh() : 0.0f;
    const float delta = engine::Time::Delta();

    // Wheels: rolled by the road speed, turned by the steering, lifted by their springs.
    const float metresPerSecond = speedKmh / 3.6f;
    float steered = 0.0f;
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        Wheel& wheel = wheels[i];
        engine::Transform* shown = wheel.shown.Get();
        if (shown == nullptr) {
            continue;
        }
        float steer = 0.0f;
        Vector3 position = wheel.restPosition;
        if (driving) {
            const engine::WheelReading reading = car->Wheel(static_cast<int>(i));
            steer = reading.steerDegrees;
            if (std::fabs(steer) > std::fabs(steered)) {
                steered = steer;
            }
            if (reading.suspensionLength > 0.0f) {
                position.y += suspensionRestLength - reading.suspensionLength;
            }
            if (wheel.radius > 0.0f) {
                wheel.rolled = engine::Mathf::Repeat(
                    wheel.rolled + metresPerSecond * delta / wheel.radius * engine::Mathf::Rad2Deg, 360.0f);
            }
        }
        shown->SetLocalPose(position, Quaternion::AngleAxis(steer, Vector3::Up) *
                                          Quaternion::AngleAxis(wheel.rolled, Vector3::Right));
    }

    // The steering wheel turns the way the wheels steer: clockwise, as the driver sees it, to the right.
    steeringDegrees_ = steered * kSteeringRatio;
    if (engine::Transform* wheel = steeringWheel.Get()) {
        wheel->SetLocalRotation(steeringRest * Quaternion::AngleAxis(-steeringDegrees_, Vector3::Forward));
    }

    // Doors: the later of the two clips says where they head; while it plays its time says how far.
    if (const engine::Animation* clips = doors.Get()) {
        bool moving = false;
        for (const engine::Animation::ClipState& state : clips->States()) {
            if (!state.playing || state.Length() <= 0.0f) {
                continue;
            }
            const float done = engine::Mathf::Clamp01(state.LocalTime() / state.Length());
            if (state.clip == openClip) {
                doorsOpen_ = true;
                opening_ = done;
                moving = true;
            } else if (state.clip == closeClip) {
                doorsOpen_ = false;
                opening_ = 1.0f - done;
                moving = true;
            }
        }
        if (!moving) {
            opening_ = doorsOpen_ ? 1.0f : 0.0f;
        }
    }
    // Eased, as a door slows into its stop.
    const float eased = opening_ * opening_ * (3.0f - 2.0f * opening_);
    for (DoorLeaf& leaf : doorLeaves) {
        if (engine::Transform* shown = leaf.shown.Get()) {
            shown->SetLocalPosition(leaf.closed + leaf.openOffset * eased);
        }
    }

    // Brake lamps: only on a change, so a steady drive writes nothing.
    const bool braking = driving && car->brakeLevel() > kBrakeShows;
    if (braking != brakeLit_) {
        SetBrakeLamps(braking);
    }

    // The speed needle, from the dashboard's read-out when the scene has one.
    const DashboardUIHandler* board = dashboard_.Get();
    gaugeKmh_ = board != nullptr ? board->KmPerHour() : (car != nullptr ? car->speed : 0.0f);
    if (engine::Transform* pointer = needle.Get()) {
        const float fraction = engine::Mathf::Clamp01(std::fabs(gaugeKmh_) / gaugeTopKmh);
        pointer->SetLocalRotation(
            Quaternion::AngleAxis(kNeedleSweepDegrees * (1.0f - 2.0f * fraction), Vector3::Forward));
    }
}

} // namespace kestrova::art
