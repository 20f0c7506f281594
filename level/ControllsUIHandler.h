/** @file ControllsUIHandler.h The on-screen driving controls handed to the bus, and the open-doors button. */
#pragma once

#include "engine/physics/PressControl.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"

namespace engine {
class CarController;
}

// On the in-level interface. Tapping the open-doors button is a switch to the passengers panel, made by the
// button itself; this component only shows and hides it.
class ControllsUIHandler : public engine::Behaviour {
public:
    ControllsUIHandler() = default;
    ControllsUIHandler(const ControllsUIHandler&) = default;

    // The bus reads its pedals, arrows and handbrake from these controls (missing ones leave it without).
    void SetGuiControllsForCar(engine::CarController& theCar) const;
    // Shows or hides the open-doors button; nothing when it already is as asked.
    void SwitchEnabledStateButton(bool activity);

    void VisitHandles(engine::HandleVisitor& visit) override;

    engine::Handle<engine::PressControl> gas;
    engine::Handle<engine::PressControl> brake;
    engine::Handle<engine::PressControl> left;
    engine::Handle<engine::PressControl> right;
    engine::Handle<engine::PressControl> handbrake;
    engine::Handle<engine::GameObject> openDoorsButton;
};
