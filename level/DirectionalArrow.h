/** @file DirectionalArrow.h The 3D arrow on the bus that points to the next stop. */
#pragma once

#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Transform.h"

// On the arrow object of each bus template. While on and given a target it turns toward the target every
// physics step, then by its own local rotation taken at start (the model's rest turn). Its renderer is the
// MeshRenderer on its object or below; an arrow without one still points.
class DirectionalArrow : public engine::Behaviour {
public:
    DirectionalArrow() = default;
    DirectionalArrow(const DirectionalArrow&) = default;

    engine::Transform* Target() const { return target.Get(); }
    // None turns the arrow off, anything else on.
    void SetTarget(engine::Transform* newTarget);
    void TurnOn();
    void TurnOff();
    bool IsOn() const { return on_; }

    // Outside the driving scene the arrow turns itself off; inside it takes its rest rotation.
    void OnStart() override;
    void OnPhysicsStep() override;
    void VisitHandles(engine::HandleVisitor& visit) override;

    engine::Handle<engine::Transform> target;
    engine::Vector3 eulerAngles;

private:
    void ShowRenderer(bool show);

    bool on_ = true;
};
