/** @file DrivingAssist.cpp */
#include "app/DrivingAssist.h"

#include <cmath>
#include <limits>

#include "app/AccessSettings.h"
#include "app/ContentSet.h"
#include "engine/math/Mathf.h"
#include "engine/physics/CarController.h"
#include "engine/physics/PressControl.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "flow/GameManager.h"
#include "level/LevelHandler.h"

namespace kestrova {

using engine::Vector3;

namespace {

// Works the player's gas and brake through an AutopilotDriver that is made on first need and
// stepped by hand. A physics step notices a change of bus, lets go of what the assist held before,
// gives way if a pedal is still pressed or the bus reverses, and otherwise refreshes the path and
// runs the driver. The acting_ flag links the steps: it tells the assist's holds from the
// player's, and Adjust passes it on to the control state.
constexpr float kAheadSpacing = 2.0f;
// Heading within about 60 degrees of the route counts as following it.
constexpr float kHeadingCosine = 0.5f;

// With the height dropped, distances and headings are compared on the ground plane, so a height
// difference alone does not put the bus off its route.
Vector3 Flat(const Vector3& v) {
    return {v.x, 0.0f, v.z};
}

bool PlayerHolds(const engine::Handle<engine::PressControl>& control) {
    const engine::PressControl* pressControl = control.Get();
    return pressControl != nullptr && pressControl->Pressed();
}

void Release(const engine::Handle<engine::PressControl>& control) {
    if (engine::PressControl* pressControl = control.Get()) {
        pressControl->SetHeld(false);
    }
}

} // namespace

// The driver, the run and the route state keep their defaults, so a copy makes a driver of its own
// instead of sharing this one's.
DrivingAssist::DrivingAssist(const DrivingAssist& other)
    : engine::Behaviour(other), level(other.level), content(other.content), layout(other.layout),
      junctions(other.junctions), override_(other.override_) {}

DrivingAssist* DrivingAssist::Find() {
    return engine::World::Current().FindObjectOfType<DrivingAssist>();
}

void DrivingAssist::VisitHandles(engine::HandleVisitor& visit) {
    engine::Behaviour::VisitHandles(visit);
    visit(level, driver_, run_);
}

bool DrivingAssist::Wanted() const {
    // An override of false counts as much as true; only nullopt falls through to the setting.
    return override_.has_value() ? *override_ : AccessSettings::Instance().OneThumb();
}

AutopilotDriver* DrivingAssist::MakeDriver() {
    // The bot's driver on an object of its own, switched off so that the frame never runs it: the assist runs
    // it, when it is wanted and the player leaves it the pedals.
    engine::GameObject* object = engine::GameObject::Create("One-Thumb Pedals", &GetTransform());
    AutopilotDriver* driver = object->AddComponent<AutopilotDriver>();
    driver->SetEnabled(false);
    // A player standing still at the stop is no bot that is stuck.
    driver->settings.stuckSeconds = std::numeric_limits<float>::infinity();
    // A player is never to be fined for a light the assist could have waited at.
    driver->settings.yieldToChangingLights = true;
    // Assigned only here, so junctions has to be filled before the first step that needs a driver.
    driver->junctions = junctions;
    driver_ = driver;
    return driver;
}

void DrivingAssist::OnActivated() {
    engine::ControlStage::Add(this, engine::ControlStage::kAssist);
}

void DrivingAssist::OnDeactivated() {
    // Lets go first, so that the pedals don't stay held with no further step to release them.
    LetGo();
    engine::ControlStage::Remove(this);
}

void DrivingAssist::OnDestroyed() {
    engine::ControlStage::Remove(this);
}

void DrivingAssist::Adjust(engine::ControlState& state) {
    // Or-ed in, so a mark already set in the state is kept.
    state.assisted = state.assisted || acting_;
}

void DrivingAssist::NewRun(engine::CarController* car) {
    // Has to come before run_ changes, because LetGo finds the pedals to release through the old
    // bus. The -1 below matches no count of parked stops, so the next FollowRoute looks the route
    // up afresh.
    LetGo();
    run_ = car;
    wasOn_ = false;
    routedPart_ = -1;
    onRoute_ = false;
    lookTimer_ = 0.0f;
    route_.clear();
    if (AutopilotDriver* driver = driver_.Get()) {
        driver->Stop();
        driver->car = car;
        driver->gas = car != nullptr ? car->gasPedalUI.Get() : nullptr;
        driver->brake = car != nullptr ? car->brakePedalUI.Get() : nullptr;
    }
}

void DrivingAssist::LetGo() {
    // Without this test the release below would also drop pedals that the player holds. If the bus
    // is already gone, the flag is still cleared.
    if (!acting_) {
        return;
    }
    acting_ = false;
    if (const engine::CarController* car = run_.Get()) {
        Release(car->gasPedalUI);
        Release(car->brakePedalUI);
    }
}

void DrivingAssist::OnPhysicsStep() {
    LevelHandler* handler = level.Get();
    engine::CarController* car = handler != nullptr ? handler->theCarController.Get() : nullptr;
    if (car != run_.Get()) {
        NewRun(car);
    }
    if (!Wanted() || car == nullptr || !car->IsInitialized()) {
        LetGo();
        return;
    }
    AutopilotDriver* driver = driver_.Get();
    if (driver == nullptr) {
        driver = MakeDriver();
        // The earlier NewRun, if there was one, found no driver to set up; this one gives the new
        // driver its car, gas and brake.
        NewRun(car);
    }
    // Whatever is still pressed once the assist has let go is the player's.
    LetGo();
    if (PlayerHolds(car->gasPedalUI) || PlayerHolds(car->brakePedalUI) || car->IsReversing()) {
        return;
    }
    FollowRoute(*handler, *car);
    acting_ = true;
    wasOn_ = true;
    driver->OnPhysicsStep();
}

// Looks for a segment whose nearest point is within kOnRoute of the bus and whose direction agrees
// with its heading. For a segment from z = 0 to z = 20 and a bus at x = 3, z = 10 facing +Z, t is
// 200 / 400 = 0.5, the distance 3 and the cosine 1, so it matches; facing -Z the cosine is -1 and
// it doesn't. A route of fewer than two points gives false.
bool DrivingAssist::NearRoute(const engine::Transform& bus) const {
    const Vector3 at = Flat(bus.Position());
    const Vector3 heading = Flat(bus.Forward()).Normalized();
    for (std::size_t i = 0; i + 1 < route_.size(); ++i) {
        const Vector3 a = Flat(route_[i]);
        const Vector3 ab = Flat(route_[i + 1]) - a;
        const float length = ab.SqrMagnitude();
        // Two route points in the same place would make the division below one by zero.
        if (length < 1e-6f) {
            continue;
        }
        const float t = engine::Mathf::Clamp01(Vector3::Dot(at - a, ab) / length);
        if ((a + ab * t - at).Magnitude() <= kOnRoute &&
            Vector3::Dot(ab.Normalized(), heading) > kHeadingCosine) {
            return true;
        }
    }
    return false;
}

void DrivingAssist::FollowRoute(const LevelHandler& handler, const engine::CarController& car) {
    AutopilotDriver& driver = *driver_.Get();
    const int part = handler.timesParked;
    // The route is looked up once per part and cleared first, so when a check below fails it stays
    // empty and the road straight ahead is used. The zeroed timer makes the look happen in this
    // same step.
    if (part != routedPart_) {
        routedPart_ = part;
        route_.clear();
        onRoute_ = false;
        lookTimer_ = 0.0f;
        const GameManager& game = GameManager::Instance();
        const int pack = game.CurrentLevelPackIndex();
        const int levelIndex = game.CurrentLevelIndex();
        if (content != nullptr && layout != nullptr && pack >= 0 &&
            static_cast<std::size_t>(pack) < content->packs.size() && levelIndex >= 0 &&
            static_cast<std::size_t>(levelIndex) <
                content->packs[static_cast<std::size_t>(pack)].levels.size()) {
            const auto& stops = content->packs[static_cast<std::size_t>(pack)]
                                    .levels[static_cast<std::size_t>(levelIndex)]
                                    .stops;
            // Part n runs from stop n - 1 to stop n. With four stops, part 2 joins stops[1] to
            // stops[2], while parts 0 and 4 have no such pair and get no route.
            if (part >= 1 && static_cast<std::size_t>(part) < stops.size()) {
                const int from = content->city.StopIndex(stops[static_cast<std::size_t>(part) - 1].stop);
                const int to = content->city.StopIndex(stops[static_cast<std::size_t>(part)].stop);
                if (from >= 0 && to >= 0) {
                    route_ = layout->Route(from, to);
                }
            }
        }
    }
    lookTimer_ -= engine::Time::Delta();
    if (lookTimer_ > 0.0f) {
        return;
    }
    lookTimer_ = kLookSeconds;
    const engine::Transform& bus = car.GetTransform();
    if (NearRoute(bus)) {
        // The route is handed over only on joining it. Off the route the path is handed over at
        // each look, since the straight line moves with the bus.
        if (!onRoute_) {
            onRoute_ = true;
            driver.Drive(route_);
        }
        return;
    }
    onRoute_ = false;
    const Vector3 at = bus.Position();
    const Vector3 heading = Flat(bus.Forward()).Normalized();
    ahead_.clear();
    // Both ends are included: 0 to 100 metres in steps of 2 gives 51 points, all at the bus's own
    // height.
    for (float s = 0.0f; s <= kAhead; s += kAheadSpacing) {
        ahead_.push_back(at + heading * s);
    }
    driver.Drive(ahead_);
}

} // namespace kestrova
