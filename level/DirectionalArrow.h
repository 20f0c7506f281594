/** @file DirectionalArrow.h The 3D arrow on the bus that points to the next stop. */
#pragma once

#include "engine/math/Color.h"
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

    // The rim drawn round the arrow's shape.
    static constexpr engine::Color kOutlineColor{0.04f, 0.04f, 0.05f, 1.0f};

    // Outside the driving scene the arrow turns itself off; inside it takes its rest rotation, and its model
    // (a single-part mesh) gets a dark rim as a second part.
    void OnStart() override;
    void OnPhysicsStep() override;
    void VisitHandles(engine::HandleVisitor& visit) override;

    engine::Handle<engine::Transform> target;
    engine::Vector3 eulerAngles;

private:
    void ShowRenderer(bool show);
    void Outline();

    bool on_ = true;
};
