/** @file RoadTrafficLight.cpp */
#include "traffic/RoadTrafficLight.h"

#include "traffic/TrafficCar.h"

namespace Traffic {

// Shows `passable` on the two lamp lists and passes zone entries and exits on to the traffic car
// concerned, which decides in its own update whether to brake. Both trigger handlers run the base
// class first, so the light's own record of the zone is settled before the car hears of it.
void RoadTrafficLight::SwitchLights() {
    for (const engine::Handle<engine::MeshRenderer>& lamp : greenLights) {
        if (engine::MeshRenderer* renderer = lamp.Get()) {
            renderer->SetEnabled(passable);
        }
    }
    for (const engine::Handle<engine::MeshRenderer>& lamp : redLights) {
        if (engine::MeshRenderer* renderer = lamp.Get()) {
            renderer->SetEnabled(!passable);
        }
    }
}

void RoadTrafficLight::OnTriggerEnter(engine::Collider& other) {
    TrafficLight::OnTriggerEnter(other);
    if (TrafficCar* car = CarOf(other)) {
        car->EnteredTrafficLight(this);
    }
}

void RoadTrafficLight::OnTriggerExit(engine::Collider& other) {
    TrafficLight::OnTriggerExit(other);
    if (TrafficCar* car = CarOf(other)) {
        // From here this light no longer holds the car, even if it is still red.
        car->LeftTrafficLight(this);
    }
}

void RoadTrafficLight::VisitHandles(engine::HandleVisitor& visit) {
    TrafficLight::VisitHandles(visit);
    visit(greenLights, redLights);
}

} // namespace Traffic
