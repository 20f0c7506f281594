/** @file PenaltyRewardHandler.h The pop-up naming a penalty or reward and the gold it brought or cost. */
#pragma once

#include <string>
#include <string_view>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Handle.h"

namespace engine {
class Text;
}

// On the in-level interface. An appearance grows both texts from startScale to endScale over the transition
// time while the amount text moves from the event text's place towards its own, then stays for the stay time
// and vanishes. A new appearance cuts a running one short.
class PenaltyRewardHandler : public engine::Behaviour {
public:
    PenaltyRewardHandler() = default;
    PenaltyRewardHandler(const PenaltyRewardHandler&) = default;

    // Shows `displayText` and the amount as "+50 Gold", "-100 Gold" or "0 Gold".
    void ShowPopUpText(std::string_view displayText, int rewardOrPenalty);
    // Hides the pop-up at once.
    void Reset();
    // True, with an error line, when either text is missing.
    bool CheckIfNull();

    // Takes the timers' lengths and the two places, and hides both texts.
    void OnStart() override;
    // Once per frame: the appearance's growth, stay and end.
    void OnFrame() override;
    void VisitHandles(engine::HandleVisitor& visit) override;

    engine::Color penaltyColor{1.0f, 0.0f, 0.0f, 1.0f};
    engine::Color rewardColor{0.0f, 1.0f, 0.0f, 1.0f};
    engine::Handle<engine::Text> displayEventText;
    engine::Handle<engine::Text> penaltyRewardText;
    float startScale = 0.0f;
    float endScale = 1.0f;
    // Local positions of the amount text at the start and at the end of the growth.
    engine::Vector3 startPosition;
    engine::Vector3 endPosition;
    // Seconds into the growth and its length (the editor's value of transitionTimer, taken at start).
    float transitionTimer = 0.5f;
    float baseTransitionTimer = 0.0f;
    // Seconds stayed and how long to stay (the editor's value of stayInScreenTimer, taken at start).
    float stayInScreenTimer = 1.5f;
    float baseStayInScreenTimer = 0.0f;
    // Object names of the two texts, to find them again among the children should they go missing.
    std::string displayName;
    std::string penaltyName;

private:
    void FindTextsAgain();
    void ScaleTexts(float scale);
};
