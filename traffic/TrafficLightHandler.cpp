/** @file TrafficLightHandler.cpp */
#include "traffic/TrafficLightHandler.h"

#include <algorithm>
#include <string>

#include "engine/runtime/Log.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/Time.h"

namespace Traffic {

namespace {
using GroupList = std::vector<engine::Handle<TrafficLightGroup>>;

// Every caller below rules out a null group first, so the search is only ever asked for a real one
// and an empty list simply answers false.
bool Lists(const GroupList& list, const TrafficLightGroup* group) {
    return std::any_of(list.begin(), list.end(),
                       [&](const engine::Handle<TrafficLightGroup>& h) { return h == group; });
}
} // namespace

// The collected lights are left out too, and lightsCollected stays false in the copy, so the
// copy's own OnSetUp gathers its lights afresh.
TrafficLightHandler::TrafficLightHandler(const TrafficLightHandler& other)
    : engine::Behaviour(other), allTrafficGroups(other.allTrafficGroups),
      timeTillTrafficLightsAreSwitched(other.timeTillTrafficLightsAreSwitched),
      baseTimeTillTrafficLightsAreSwitched(other.baseTimeTillTrafficLightsAreSwitched),
      pauseTrafficLightSwitch(other.pauseTrafficLightSwitch) {}

void TrafficLightHandler::OnSetUp() {
    // Collection has to come before the random start, which ends by refreshing the lights in
    // allTrafficLights.
    if (!lightsCollected) {
        GetAllTrafficLights();
    }
    // One field is both the configured interval and the running countdown. Its value is kept here
    // before OnFrame begins to eat into it, so that each switch can reload it.
    baseTimeTillTrafficLightsAreSwitched = timeTillTrafficLightsAreSwitched;
    RandomizeTrafficLights();
}

void TrafficLightHandler::GetAllTrafficLights() {
    lightsCollected = true;
    for (const engine::Handle<TrafficLightGroup>& groupHandle : allTrafficGroups) {
        TrafficLightGroup* group = groupHandle.Get();
        if (group == nullptr) {
            continue;
        }
        for (const engine::Handle<TrafficLight>& lightHandle : group->theTrafficLightsOfThisGroup) {
            TrafficLight* light = lightHandle.Get();
            if (light == nullptr) {
                continue;
            }
            // A light may belong to several groups. Listed twice, it would be subscribed twice and
            // updated twice a frame.
            const bool listed =
                std::any_of(allTrafficLights.begin(), allTrafficLights.end(),
                            [&](const engine::Handle<TrafficLight>& h) { return h == light; });
            if (!listed) {
                allTrafficLights.emplace_back(light);
            }
            // Outside the check above, since a light already listed through one group must still
            // learn of its others.
            light->AssignToGroup(group);
        }
    }
}

void TrafficLightHandler::OnActivated() {
    for (const engine::Handle<TrafficLight>& handle : allTrafficLights) {
        if (TrafficLight* light = handle.Get()) {
            // The callback holds a bare pointer to this handler, which is also the key
            // OnDeactivated uses to take it off again. Lights not yet collected get no
            // subscription.
            light->TrafficLightCollisonEvent.Subscribe(
                this, [this](engine::Collider& collider, TrafficLight& from) {
                    HandleTrafficLightCollision(collider, from);
                });
        }
    }
}

void TrafficLightHandler::OnDeactivated() {
    for (const engine::Handle<TrafficLight>& handle : allTrafficLights) {
        if (TrafficLight* light = handle.Get()) {
            light->TrafficLightCollisonEvent.Unsubscribe(this);
        }
    }
}

// Conflicts may be named on one side only. Say A cancels B, but B does not name A: if B is drawn
// first, A stays in the draw, turns green later and puts B on the red list as well, so B ends red.
void TrafficLightHandler::RandomizeTrafficLights() {
    ResetTrafficList();
    std::vector<TrafficLightGroup*> unplaced;
    for (const engine::Handle<TrafficLightGroup>& handle : allTrafficGroups) {
        // A group listed twice is drawn once, and dead handles are dropped.
        if (TrafficLightGroup* group = handle.Get();
            group != nullptr && std::find(unplaced.begin(), unplaced.end(), group) == unplaced.end()) {
            unplaced.push_back(group);
        }
    }
    while (!unplaced.empty()) {
        const auto pick =
            static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(unplaced.size())));
        TrafficLightGroup* green = unplaced[pick];
        // Each round takes out at least the drawn group, so the loop ends whatever the conflict
        // lists say.
        unplaced.erase(unplaced.begin() + static_cast<std::ptrdiff_t>(pick));
        activeTrafficLightGroups.emplace_back(green);
        for (const engine::Handle<TrafficLightGroup>& cancelled : green->cancelsOutTheseTrafficGroups) {
            TrafficLightGroup* red = cancelled.Get();
            if (red == nullptr) {
                continue;
            }
            // Red is applied after green, so a group that cancelled itself would end red. The
            // entry is reported and skipped, and the group stays green.
            if (red == green) {
                engine::Log::Error("TrafficLightGroup " + green->Name() +
                                   " includes itself as a canceled out traffic group.");
                continue;
            }
            inactiveTrafficLightGroup.emplace_back(red);
            // A cancelled group must leave the draw, or it could still be picked as green and turn
            // its own conflicts red.
            std::erase(unplaced, red);
        }
    }
    ResetActiveStateOfTrafficGroups();
}

void TrafficLightHandler::AddTrafficLightGroup(TrafficLightGroup* group) {
    if (group == nullptr) {
        return;
    }
    activeTrafficLightGroups.emplace_back(group);
    for (const engine::Handle<TrafficLightGroup>& cancelled : group->cancelsOutTheseTrafficGroups) {
        if (cancelled.Get() != nullptr) {
            inactiveTrafficLightGroup.push_back(cancelled);
        }
    }
}

// Builds on whatever the caller has put in the lists. With A, B and C queued, A cancelling B and C
// free of conflicts, A and C turn green while B stays queued for a later switch.
void TrafficLightHandler::AddAdditionalTrafficLightgroups() {
    for (const engine::Handle<TrafficLightGroup>& handle : nextTrafficLightGroups) {
        TrafficLightGroup* group = handle.Get();
        if (group == nullptr || InRedList(group)) {
            continue;
        }
        // The red list covers groups cancelled by an earlier green. This covers the other
        // direction, a candidate that would itself cancel a group already green.
        const bool blocked = std::any_of(
            group->cancelsOutTheseTrafficGroups.begin(), group->cancelsOutTheseTrafficGroups.end(),
            [&](const engine::Handle<TrafficLightGroup>& h) { return InGreenList(h.Get()); });
        if (!blocked) {
            AddTrafficLightGroup(group);
        }
    }
    // Done after the loop, which is still iterating over the queue. Groups passed over keep their
    // order.
    std::erase_if(nextTrafficLightGroups, [&](const engine::Handle<TrafficLightGroup>& h) {
        return !h.IsValid() || InGreenList(h.Get());
    });
    ResetActiveStateOfTrafficGroups();
}

// Only the lists are emptied: each group's Passable stays as it was until the lists are applied
// again.
void TrafficLightHandler::ResetTrafficList() {
    activeTrafficLightGroups.clear();
    inactiveTrafficLightGroup.clear();
}

void TrafficLightHandler::ResetActiveStateOfTrafficGroups() {
    for (const engine::Handle<TrafficLightGroup>& handle : activeTrafficLightGroups) {
        if (TrafficLightGroup* group = handle.Get()) {
            group->Passable = true;
        }
    }
    for (const engine::Handle<TrafficLightGroup>& handle : inactiveTrafficLightGroup) {
        if (TrafficLightGroup* group = handle.Get()) {
            group->Passable = false;
        }
    }
    // Last, so that the lights are checked against the final state of their groups.
    for (const engine::Handle<TrafficLight>& handle : allTrafficLights) {
        if (TrafficLight* light = handle.Get()) {
            (void)light->CheckIfTurnedOn();
        }
    }
}

// A null group still lets the queue through. The countdown is left alone.
void TrafficLightHandler::ForceLightsPassable(TrafficLightGroup* traffic) {
    ResetTrafficList();
    AddTrafficLightGroup(traffic);
    AddAdditionalTrafficLightgroups();
}

void TrafficLightHandler::ForceLightsNotPassable(TrafficLightGroup* traffic) {
    ResetTrafficList();
    if (traffic != nullptr) {
        // On the red list before the queue is applied, so a queued request for this same group is
        // passed over and keeps waiting.
        inactiveTrafficLightGroup.emplace_back(traffic);
    }
    AddAdditionalTrafficLightgroups();
}

void TrafficLightHandler::HandleTrafficLightCollision(engine::Collider& /*collider*/, TrafficLight& light) {
    AskForOneGroupOf(light);
}

void TrafficLightHandler::AskForWaitingRedLights() {
    for (const engine::Handle<TrafficLight>& handle : allTrafficLights) {
        TrafficLight* light = handle.Get();
        if (light != nullptr && !light->Passable() && light->CollidersInZone() > 0) {
            AskForOneGroupOf(*light);
        }
    }
}

void TrafficLightHandler::AskForOneGroupOf(TrafficLight& light) {
    const auto& groups = light.TheGroupsIBelongTo();
    // With no groups there is nothing to draw from, and index 0 would already be out of range.
    if (groups.empty()) {
        return;
    }
    const auto pick = static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(groups.size())));
    TrafficLightGroup* group = groups[pick].Get();
    // The test is the list of the last switch, not Passable. A group still green from an earlier
    // switch can therefore queue, and serving it turns its conflicts red again.
    if (group != nullptr && !InGreenList(group) && !Queued(group)) {
        nextTrafficLightGroups.emplace_back(group);
    }
}

void TrafficLightHandler::OnFrame() {
    if (!pauseTrafficLightSwitch) {
        // The countdown stops once it has run out, so a later demand is served in the frame that
        // finds it. With 0.02 left and a frame of 0.05 it rests at -0.03, and the reload drops
        // that overshoot.
        if (timeTillTrafficLightsAreSwitched > 0.0f) {
            timeTillTrafficLightsAreSwitched -= engine::Time::Delta();
        }
        if (timeTillTrafficLightsAreSwitched <= 0.0f) {
            AskForWaitingRedLights();
        }
        if (timeTillTrafficLightsAreSwitched <= 0.0f && !nextTrafficLightGroups.empty()) {
            timeTillTrafficLightsAreSwitched = baseTimeTillTrafficLightsAreSwitched;
            // With both lists empty, the first live group in the queue cannot be blocked, so every
            // switch serves at least that one.
            ResetTrafficList();
            AddAdditionalTrafficLightgroups();
        }
    }
    // Runs during a pause as well: only the switching stops, not the lights' own updates.
    for (const engine::Handle<TrafficLight>& handle : allTrafficLights) {
        if (TrafficLight* light = handle.Get()) {
            light->LightUpdate();
        }
    }
}

bool TrafficLightHandler::InGreenList(const TrafficLightGroup* group) const {
    return group != nullptr && Lists(activeTrafficLightGroups, group);
}

bool TrafficLightHandler::InRedList(const TrafficLightGroup* group) const {
    return group != nullptr && Lists(inactiveTrafficLightGroup, group);
}

bool TrafficLightHandler::Queued(const TrafficLightGroup* group) const {
    return group != nullptr && Lists(nextTrafficLightGroups, group);
}

void TrafficLightHandler::VisitHandles(engine::HandleVisitor& visit) {
    engine::Behaviour::VisitHandles(visit);
    visit(allTrafficGroups, activeTrafficLightGroups, inactiveTrafficLightGroup, nextTrafficLightGroups,
          allTrafficLights);
}

} // namespace Traffic
