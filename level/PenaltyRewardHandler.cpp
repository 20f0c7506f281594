/** @file PenaltyRewardHandler.cpp */
#include "level/PenaltyRewardHandler.h"

#include <string>

#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Text.h"

namespace {

// Gives an empty string for a missing text, so the error line can be built whichever of the two is
// gone.
std::string NameOf(const engine::Text* text) {
    return text != nullptr ? text->GetGameObject().Name() : "";
}

// An empty name means OnStart never recorded one, so there is nothing to search for.
engine::Text* FindText(const engine::Transform& root, const std::string& name) {
    if (name.empty()) {
        return nullptr;
    }
    const engine::Transform* found = root.FindDeep(name);
    return found != nullptr ? found->GetGameObject().GetComponent<engine::Text>() : nullptr;
}

} // namespace

void PenaltyRewardHandler::OnStart() {
    // Only the lengths are copied. The timers keep their full values, which OnFrame takes as
    // finished, so nothing plays until ShowPopUpText sets them to zero.
    baseTransitionTimer = transitionTimer;
    baseStayInScreenTimer = stayInScreenTimer;
    engine::Text* display = displayEventText.Get();
    engine::Text* amount = penaltyRewardText.Get();
    if (amount != nullptr) {
        endPosition = amount->GetTransform().LocalPosition();
    }
    // The amount text starts at this place and ends at its own. Both are local positions mixed in
    // one interpolation, so the two texts' parents need to share one frame of reference.
    if (display != nullptr) {
        startPosition = display->GetTransform().LocalPosition();
    }
    ScaleTexts(0.0f);
    // Names are kept only when both texts exist; otherwise both stay empty and FindTextsAgain
    // finds nothing.
    if (display != nullptr && amount != nullptr) {
        displayName = display->GetGameObject().Name();
        penaltyName = amount->GetGameObject().Name();
    }
}

bool PenaltyRewardHandler::CheckIfNull() {
    engine::Text* display = displayEventText.Get();
    engine::Text* amount = penaltyRewardText.Get();
    if (display != nullptr && amount != nullptr) {
        return false;
    }
    engine::Log::Error("Could not find one of the popuptext. Dispay text is: " + NameOf(display) +
                           " Penalty Reward Text is: " + NameOf(amount) + ".",
                       this);
    return true;
}

// Carries on after a failed search: whichever text is present is still filled in, and the timers
// run regardless.
void PenaltyRewardHandler::ShowPopUpText(std::string_view displayText, int rewardOrPenalty) {
    if (CheckIfNull()) {
        FindTextsAgain();
    }
    transitionTimer = 0.0f;
    stayInScreenTimer = 0.0f;
    // Zero counts as a reward for the colour, though it gets no plus sign below.
    const engine::Color& color = rewardOrPenalty < 0 ? penaltyColor : rewardColor;
    ScaleTexts(0.0f);
    if (engine::Text* display = displayEventText.Get()) {
        display->SetText(std::string(displayText));
        display->SetColor(color);
    }
    if (engine::Text* amount = penaltyRewardText.Get()) {
        amount->GetTransform().SetLocalPosition(startPosition);
        // Only the plus is added by hand, since to_string already writes the minus: 50 gives "+50
        // Gold", -100 gives "-100 Gold".
        amount->SetText((rewardOrPenalty > 0 ? "+" : "") + std::to_string(rewardOrPenalty) + " Gold");
        amount->SetColor(color);
    }
}

void PenaltyRewardHandler::Reset() {
    if (CheckIfNull()) {
        FindTextsAgain();
    }
    // Full timers make OnFrame skip both phases, so the hidden texts stay hidden.
    transitionTimer = baseTransitionTimer;
    stayInScreenTimer = baseStayInScreenTimer;
    ScaleTexts(0.0f);
    if (engine::Text* amount = penaltyRewardText.Get()) {
        amount->GetTransform().SetLocalPosition(startPosition);
    }
}

void PenaltyRewardHandler::OnFrame() {
    const float delta = engine::Time::Delta();
    // Entering this branch also guarantees a length above zero for the division below, as the
    // timer starts from zero.
    if (transitionTimer < baseTransitionTimer) {
        // Capped at the length so that the last step lands exactly on endScale. With a length of
        // 0.5 and a timer at 0.45, a frame of 0.1 gives 0.5, not 0.55.
        transitionTimer =
            transitionTimer + delta < baseTransitionTimer ? transitionTimer + delta : baseTransitionTimer;
        const float scale = startScale + (endScale - startScale) * transitionTimer / baseTransitionTimer;
        ScaleTexts(scale);
        if (engine::Text* amount = penaltyRewardText.Get()) {
            // The scale, not the time, carries the text: with the usual growth from 0 to 1 the two agree.
            amount->GetTransform().SetLocalPosition(startPosition + (endPosition - startPosition) * scale);
        }
        // The stay is counted from the frame after the growth ends.
        return;
    }
    if (stayInScreenTimer < baseStayInScreenTimer) {
        stayInScreenTimer += delta;
        // Reached once per appearance, because the timer then fails the outer test until the next
        // ShowPopUpText.
        if (stayInScreenTimer >= baseStayInScreenTimer) {
            ScaleTexts(0.0f);
        }
    }
}

void PenaltyRewardHandler::VisitHandles(engine::HandleVisitor& visit) {
    Behaviour::VisitHandles(visit);
    visit(displayEventText, penaltyRewardText);
}

void PenaltyRewardHandler::FindTextsAgain() {
    // A text that is still there is left alone; only the missing one is searched for below this
    // object.
    if (!displayEventText) {
        displayEventText = FindText(GetTransform(), displayName);
    }
    if (!penaltyRewardText) {
        penaltyRewardText = FindText(GetTransform(), penaltyName);
    }
}

// Scale zero is how the pop-up is hidden; the objects are not deactivated. A missing text is
// skipped.
void PenaltyRewardHandler::ScaleTexts(float scale) {
    const engine::Vector3 size{scale, scale, scale};
    if (engine::Text* display = displayEventText.Get()) {
        display->GetTransform().SetLocalScale(size);
    }
    if (engine::Text* amount = penaltyRewardText.Get()) {
        amount->GetTransform().SetLocalScale(size);
    }
}
