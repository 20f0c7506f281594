/** @file DirectionalArrow.cpp */
#include "level/DirectionalArrow.h"

#include "core/UtilityFunctions.h"
#include "engine/media/MeshRenderer.h"
#include "engine/scene/GameObject.h"

void DirectionalArrow::OnStart() {
    if (!UtilityFunctions::IsInGame()) {
        TurnOff();
        return;
    }
    eulerAngles = GetTransform().LocalEulerAngles();
}

void DirectionalArrow::VisitHandles(engine::HandleVisitor& visit) {
    Behaviour::VisitHandles(visit);
    visit(target);
}

void DirectionalArrow::SetTarget(engine::Transform* newTarget) {
    target = newTarget;
    if (newTarget == nullptr) {
        TurnOff();
    } else {
        TurnOn();
    }
}

void DirectionalArrow::TurnOn() {
    on_ = true;
    ShowRenderer(true);
}

void DirectionalArrow::TurnOff() {
    on_ = false;
    ShowRenderer(false);
}

void DirectionalArrow::ShowRenderer(bool show) {
    if (engine::MeshRenderer* renderer = GetGameObject().GetComponentInChildren<engine::MeshRenderer>(true)) {
        renderer->SetEnabled(show);
    }
}

void DirectionalArrow::OnPhysicsStep() {
    const engine::Transform* aim = target.Get();
    if (!on_ || aim == nullptr) {
        return;
    }
    engine::Transform& self = GetTransform();
    self.LookAt(aim->Position());
    self.Rotate(eulerAngles);
}
