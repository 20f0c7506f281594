/** @file ControllsUIHandler.cpp */
#include "level/ControllsUIHandler.h"

#include "core/UtilityFunctions.h"
#include "engine/physics/CarController.h"

// Links the on-screen controls to a car by copying their handles into it, and switches the doors
// button on or off.
void ControllsUIHandler::VisitHandles(engine::HandleVisitor& visit) {
    Behaviour::VisitHandles(visit);
    visit(gas, brake, left, right, handbrake, openDoorsButton);
}

void ControllsUIHandler::SetGuiControllsForCar(engine::CarController& theCar) const {
    // All five are overwritten, so a handle left empty here also clears the one the car had.
    theCar.gasPedalUI = gas;
    theCar.brakePedalUI = brake;
    theCar.leftArrowUI = left;
    theCar.rightArrowUI = right;
    theCar.handbrakeUI = handbrake;
}

void ControllsUIHandler::SwitchEnabledStateButton(bool activity) {
    UtilityFunctions::ChangeActiveState(openDoorsButton.Get(), activity);
}
