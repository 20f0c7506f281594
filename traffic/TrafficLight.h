/** @file TrafficLight.h A light at a junction as the traffic sees it: whether it may be passed, and its stop line. */
#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Transform.h"

namespace Traffic {

// The stop signal the network gives a car: a light's zone tells the cars inside it about the light
// (TrafficCar::EnteredTrafficLight and LeftTrafficLight), and they brake while it is not passable. The
// light groups, the zone's own handling and the lamps build on this.
class TrafficLight : public engine::Behaviour {
public:
    TrafficLight() = default;
    TrafficLight(const TrafficLight&) = default;

    // Green.
    bool Passable() const { return passable; }
    // The stop line, which cars measure their braking distance to; may be none.
    engine::Transform* Border() const { return border.Get(); }

    // Stores a new value and shows it on the lamps; the same value changes nothing.
    virtual void SwitchPassable(bool newPassable);
    // Shows `passable` on the lamps; a light without lamps has nothing to show.
    virtual void SwitchLights() {}

    void VisitHandles(engine::HandleVisitor& visit) override;

    engine::Handle<engine::Transform> border;
    bool passable = true;
};

} // namespace Traffic
