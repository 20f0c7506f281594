/** @file TrafficLight.cpp */
#include "traffic/TrafficLight.h"

namespace Traffic {

void TrafficLight::SwitchPassable(bool newPassable) {
    if (newPassable == passable) {
        return;
    }
    passable = newPassable;
    SwitchLights();
}

void TrafficLight::VisitHandles(engine::HandleVisitor& visit) {
    engine::Behaviour::VisitHandles(visit);
    visit(border);
}

} // namespace Traffic
