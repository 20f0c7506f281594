/** @file TrafficLightHandler.h Decides which light groups of a level are green: on demand, at most once per
 * switch interval. */
#pragma once

#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Handle.h"
#include "traffic/TrafficLight.h"
#include "traffic/TrafficLightGroup.h"

namespace engine {
class Collider;
}

namespace Traffic {

// One per level. There is no cycle: anything entering a light's zone queues one of its groups, and once the
// switch interval has run out the queued groups turn green in queue order and the groups they cancel out
// turn red. Groups named at neither end of a switch keep their state. A level crossing forces its group and
// pauses the switching while a train passes.
//
// An entry alone would strand whatever stands in a zone whose light turns red after it entered (it asked
// while green, or its demand lost to a cross street's): nothing enters behind it, the cars queued behind
// stand outside the zone. So whenever a switch is allowed, every red light with something in its zone asks
// again, as an entry would.
class TrafficLightHandler : public engine::Behaviour {
public:
    TrafficLightHandler() = default;
    // The level's set-up only: the lists of a switch and the queue belong to the handler in play.
    TrafficLightHandler(const TrafficLightHandler& other);

    // Collects the lights, takes the interval and gives the groups a random consistent start.
    void OnSetUp() override;
    void OnActivated() override;
    void OnDeactivated() override;
    void OnFrame() override;

    void SetTimeTillTrafficLightsAreSwitched(float seconds) { timeTillTrafficLightsAreSwitched = seconds; }

    // Green (or red) now, whatever the interval; the queue is applied on top.
    void ForceLightsPassable(TrafficLightGroup* traffic);
    void ForceLightsNotPassable(TrafficLightGroup* traffic);
    void PauseCalculateNextTrafficGroups() { pauseTrafficLightSwitch = true; }
    void UnPauseCalculateNextTrafficGroupsSwitch() { pauseTrafficLightSwitch = false; }

    // Draws groups green one by one, each turning its conflicts red, until every group is placed.
    void RandomizeTrafficLights();
    void GetAllTrafficLights();
    // Green, with its conflicts red, at the next application of the lists.
    void AddTrafficLightGroup(TrafficLightGroup* group);
    // Turns the queued groups green in order, skipping those that conflict with the switch so far.
    void AddAdditionalTrafficLightgroups();
    void ResetTrafficList();
    // Green list first, then red (a group in both ends red), then every light follows its groups.
    void ResetActiveStateOfTrafficGroups();
    // Something entered the light's zone: the light's demand.
    void HandleTrafficLightCollision(engine::Collider& collider, TrafficLight& light);
    // A demand: one of the light's groups, drawn at random, joins the queue unless it is green at the last
    // switch or queued already.
    void AskForOneGroupOf(TrafficLight& light);
    // The demand of every red light with something in its zone, in the order of allTrafficLights.
    void AskForWaitingRedLights();

    bool InGreenList(const TrafficLightGroup* group) const;
    bool InRedList(const TrafficLightGroup* group) const;
    bool Queued(const TrafficLightGroup* group) const;

    void VisitHandles(engine::HandleVisitor& visit) override;

    std::vector<engine::Handle<TrafficLightGroup>> allTrafficGroups;
    // Seconds until a switch is allowed.
    float timeTillTrafficLightsAreSwitched = 3.0f;
    float baseTimeTillTrafficLightsAreSwitched = 3.0f;
    bool pauseTrafficLightSwitch = false;
    // Turned green, and red, at the last switch.
    std::vector<engine::Handle<TrafficLightGroup>> activeTrafficLightGroups;
    std::vector<engine::Handle<TrafficLightGroup>> inactiveTrafficLightGroup;
    // Waiting to turn green, in the order asked.
    std::vector<engine::Handle<TrafficLightGroup>> nextTrafficLightGroups;
    // Every light of every group, once each; collected at the first set-up.
    std::vector<engine::Handle<TrafficLight>> allTrafficLights;
    bool lightsCollected = false;
};

} // namespace Traffic
