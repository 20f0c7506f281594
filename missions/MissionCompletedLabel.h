/** @file MissionCompletedLabel.h The banner that slides in with a completed mission's name and slides back.
 */
#pragma once

#include "engine/runtime/Routine.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Handle.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

struct MissionCompletionEvent;

// Hidden at startY, shown at endY. Each completion starts over from the hidden height and schedules its own
// slide back; earlier slides back are not cancelled and still run at their times, so completions close
// together can pull the banner back early.
class MissionCompletedLabel : public engine::Behaviour {
public:
    MissionCompletedLabel() = default;
    MissionCompletedLabel(const MissionCompletedLabel&) = default;

    void VisitHandles(engine::HandleVisitor& visit) override;
    void OnActivated() override;
    void OnDeactivated() override;
    // Places the banner at its hidden height.
    void OnStart() override;

    // Completed missions only: a failure raises the same event.
    void HandleMissionComplesionEvent(MissionCompletionEvent& e);

    // The banner that moves, and its text.
    engine::Handle<engine::RectTransform> missionCompletedContainer;
    engine::Handle<engine::Text> missionTitle;
    // Seconds of each slide, and of the stay in view between them.
    float transitionTime = 0.5f;
    float timeToStayInScreen = 2.0f;
    // The hidden height is a world height; the slides move the local height to endY and back to startY (the
    // same as long as the banner's parent sits at height 0).
    float startY = 0.0f;
    float endY = 0.0f;

private:
    void PlaceAtHiddenHeight();
    void SlideTo(float y);
    engine::Routine SlideBackAfter(float seconds);
};
