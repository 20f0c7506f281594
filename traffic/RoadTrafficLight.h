/** @file RoadTrafficLight.h A junction's light: green lamps while passable, red ones while not. */
#pragma once

#include <vector>

#include "engine/media/MeshRenderer.h"
#include "engine/scene/Handle.h"
#include "traffic/TrafficLight.h"

namespace Traffic {

class RoadTrafficLight : public TrafficLight {
public:
    RoadTrafficLight() = default;
    RoadTrafficLight(const RoadTrafficLight&) = default;

    void SwitchLights() override;
    // As every light, then the traffic car the collider belongs to learns it is in or out of the zone.
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    void VisitHandles(engine::HandleVisitor& visit) override;

    std::vector<engine::Handle<engine::MeshRenderer>> greenLights;
    std::vector<engine::Handle<engine::MeshRenderer>> redLights;
};

} // namespace Traffic
