/** @file TrafficLightGroup.h Lights that may show green together, and the groups that must be red meanwhile.
 */
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace Traffic {

class TrafficLight;

// Only the light handler turns a group green or red; a light is green while all of its groups are.
class TrafficLightGroup : public engine::Component {
public:
    TrafficLightGroup() = default;
    TrafficLightGroup(const TrafficLightGroup&) = default;

    const std::vector<engine::Handle<TrafficLight>>& TheTrafficLightsOfThisGroup() const {
        return theTrafficLightsOfThisGroup;
    }
    const std::vector<engine::Handle<TrafficLightGroup>>& CancelsOutTheseTrafficGroups() const {
        return cancelsOutTheseTrafficGroups;
    }

    void VisitHandles(engine::HandleVisitor& visit) override {
        engine::Component::VisitHandles(visit);
        visit(theTrafficLightsOfThisGroup, cancelsOutTheseTrafficGroups);
    }

    std::vector<engine::Handle<TrafficLight>> theTrafficLightsOfThisGroup;
    // Red while this group is green.
    std::vector<engine::Handle<TrafficLightGroup>> cancelsOutTheseTrafficGroups;
    bool Passable = true;
};

} // namespace Traffic
