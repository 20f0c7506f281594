/** @file MissionCompletedLabel.cpp */
#include "missions/MissionCompletedLabel.h"

#include <string>

#include "core/EventSystem.h"
#include "core/MissionCompletionEvent.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Tweens.h"
#include "missions/Mission.h"

// Shows a banner for each completed mission and takes it away again. While active, the label
// listens for MissionCompletionEvent; the handler writes the title, puts the banner at startY,
// slides it to endY and starts a routine that later slides it back.
void MissionCompletedLabel::VisitHandles(engine::HandleVisitor& visit) {
    Behaviour::VisitHandles(visit);
    visit(missionCompletedContainer);
    visit(missionTitle);
}

void MissionCompletedLabel::OnActivated() {
    Tarnwick::Events::EventSystem::Instance().AddListener<MissionCompletionEvent>(
        this, &MissionCompletedLabel::HandleMissionComplesionEvent);
}

// Must name the same object and method as OnActivated, so that the listener added there is the one
// removed.
void MissionCompletedLabel::OnDeactivated() {
    Tarnwick::Events::EventSystem::Instance().RemoveListener<MissionCompletionEvent>(
        this, &MissionCompletedLabel::HandleMissionComplesionEvent);
}

void MissionCompletedLabel::OnStart() {
    PlaceAtHiddenHeight();
}

void MissionCompletedLabel::HandleMissionComplesionEvent(MissionCompletionEvent& e) {
    if (e.TheMission == nullptr || e.TheMission->CompletedState != Mission::Completion::Completed) {
        return;
    }
    // Text and container are checked separately: the title is still written when there is no
    // banner to move.
    if (engine::Text* text = missionTitle.Get()) {
        text->SetText("Mission Completed:\n" + e.TheMission->NameOfMission);
    }
    if (missionCompletedContainer.Get() == nullptr) {
        return;
    }
    PlaceAtHiddenHeight();
    SlideTo(endY);
    // The wait begins together with the upward slide, so it includes that slide's time: 0.5 + 2.0
    // = 2.5 seconds leave two full seconds in view.
    StartRoutine(SlideBackAfter(transitionTime + timeToStayInScreen));
}

void MissionCompletedLabel::PlaceAtHiddenHeight() {
    if (engine::RectTransform* container = missionCompletedContainer.Get()) {
        engine::Transform& transform = container->GetTransform();
        const engine::Vector3 position = transform.Position();
        transform.SetPosition({position.x, startY, position.z});
    }
}

void MissionCompletedLabel::SlideTo(float y) {
    if (engine::RectTransform* container = missionCompletedContainer.Get()) {
        const engine::Vector3 local = container->GetTransform().LocalPosition();
        engine::Tweens::MoveLocalPosition(*container, {local.x, y, local.z}, transitionTime);
    }
}

engine::Routine MissionCompletedLabel::SlideBackAfter(float seconds) {
    co_await engine::WaitSeconds{seconds};
    // SlideTo looks the container up again after the wait, and does nothing if it is gone by then.
    SlideTo(startY);
}
