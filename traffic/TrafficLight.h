/** @file TrafficLight.h A light at a junction or a crossing: whether it may be passed, its stop line, its
 * groups and its zone. */
#pragma once

#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Transform.h"
#include "traffic/LocalEvent.h"

namespace engine {
class Collider;
}

namespace Traffic {

class TrafficLightGroup;
class TrafficCar;

// The light's trigger collider is its zone. Anything entering the zone asks for one of the light's groups to
// turn green (through TrafficLightCollisonEvent, which the level's TrafficLightHandler listens to), and the
// light keeps track of what is inside so that the handler can ask again for whatever still waits there at
// red; the player's bus leaving it on the far side while it is red is reported as ThroughRedLightEvent,
// unless the bus's front was already over the stop line when the light turned red: the lights switch without
// warning, and a long bus that entered the junction on green cannot help its rear still being over the line.
// The kinds of light (road, crossing) add the lamps and tell the traffic cars in the zone about the light.
class TrafficLight : public engine::Behaviour {
public:
    TrafficLight() = default;
    TrafficLight(const TrafficLight& other);

    // Green.
    bool Passable() const { return passable; }
    // The stop line, which cars measure their braking distance to; may be none.
    engine::Transform* Border() const { return border.Get(); }
    const std::vector<engine::Handle<TrafficLightGroup>>& TheGroupsIBelongTo() const {
        return theGroupsIBelongTo;
    }

    // The lamps match the state the light starts in.
    void OnSetUp() override;
    // Every frame from the light handler, paused or not; lamps that animate do it here.
    virtual void LightUpdate() {}
    // Stores a new value and shows it on the lamps; the same value changes nothing.
    virtual void SwitchPassable(bool newPassable);
    // Shows `passable` on the lamps; a light without lamps has nothing to show.
    virtual void SwitchLights() {}
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    // No exits reach a light that is off, so it forgets what was in its zone.
    void OnDeactivated() override;

    // Colliders in the zone now, each once. Entries whose collider was destroyed or switched off are dropped
    // here, so a car taken back into the pool inside the zone without an exit is not counted.
    int CollidersInZone();

    // Green exactly when every group of the light is green; a light in no group is green.
    bool CheckIfTurnedOn();
    void AssignToGroup(TrafficLightGroup* theGroup);
    // The red-light test for the bus leaving the zone: once per pass, and only on the light's negative
    // local-x side, so the light's orientation in the level says which way through counts.
    void CheckIfOnRightSide(const engine::Transform& player);
    // Whether some part of `collider` lies past the stop line, on the light's far (negative local-x) side.
    // A light without a stop line has nothing to be past.
    bool OverStopLine(const engine::Collider& collider) const;
    // The light whose red-light event is being raised now, or null: what a receipt names.
    static const TrafficLight* Raising() { return raising; }

    void VisitHandles(engine::HandleVisitor& visit) override;

    // Raised for every collider entering the zone, with that collider and this light.
    LocalEvent<engine::Collider&, TrafficLight&> TrafficLightCollisonEvent;

    engine::Handle<engine::Transform> border;
    // Filled by the light handler at its start-up.
    std::vector<engine::Handle<TrafficLightGroup>> theGroupsIBelongTo;
    bool passable = true;
    // Colliders tagged "Player" inside the zone: a bus may have several. Those destroyed or switched off
    // without an exit are not counted.
    int playersEntered = 0;
    // The red-light test has run for the bus during the current pass.
    bool playerPenaltilizied = false;

protected:
    // The traffic car that `other` belongs to (on its object or a parent), or null.
    static TrafficCar* CarOf(const engine::Collider& other);

private:
    inline static const TrafficLight* raising = nullptr;
    void ForgetGonePlayers();
    bool CrossedOnGreen(const engine::Collider& player) const;

    std::vector<engine::Handle<engine::Collider>> inZone_;
    std::vector<engine::Handle<engine::Collider>> playersInZone_;
    // Of those, the ones whose front was over the stop line when the light last turned red.
    std::vector<engine::Handle<engine::Collider>> crossedOnGreen_;
};

} // namespace Traffic
