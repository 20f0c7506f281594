/** @file DashboardUIHandler.cpp */
#include "level/DashboardUIHandler.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/media/Sprite.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace {

// Turns driving figures into the texts, colours, sprite and pointer position of the dashboard. The
// update methods do not depend on each other's order; each looks up its widget through a handle
// and leaves the display alone when there is none. Of the figures, only the speed is kept, in
// kmPerHour_. TwoDigits pads the minutes and seconds of the clock and leaves longer numbers whole.
std::string TwoDigits(long long value) {
    std::string text = std::to_string(value);
    return text.size() < 2 ? "0" + text : text;
}

} // namespace

void DashboardUIHandler::VisitHandles(engine::HandleVisitor& visit) {
    Behaviour::VisitHandles(visit);
    visit(kmCounter, timeRemainingCounter, passengerCounter, happinessIcon, goldEarnedText,
          goldEarnedDollarText, brakePointer, BusStopsToGo);
}

void DashboardUIHandler::UpdateDashBoardKMPerHour(float amountOfKilometers) {
    // Stored before the widget check, so the speed is kept even without a counter to show it.
    kmPerHour_ = std::isfinite(amountOfKilometers) ? amountOfKilometers : 0.0f;
    engine::Text* text = kmCounter.Get();
    if (text == nullptr) {
        return;
    }
    // llround has no dependable result for NaN or infinity, so these must not reach it.
    if (!std::isfinite(amountOfKilometers)) {
        text->SetText("0");
        return;
    }
    // A crawl backwards reads "0", not "-0".
    const long long whole = std::llround(amountOfKilometers);
    text->SetText(std::to_string(whole == 0 ? 0 : whole));
}

void DashboardUIHandler::UpdatePassengerCounter(int amountOfPassengers) {
    if (engine::Text* text = passengerCounter.Get()) {
        text->SetText(std::to_string(amountOfPassengers));
    }
}

void DashboardUIHandler::UpdateTimeRemainingCounter(float timeRemaining) {
    engine::Text* text = timeRemainingCounter.Get();
    if (text == nullptr) {
        return;
    }
    std::string shown;
    double t = std::isfinite(timeRemaining) ? static_cast<double>(timeRemaining) : 0.0;
    if (t < 0.0) {
        text->SetColor(tooLateColor);
        shown = "-";
        // The sign comes off before flooring: -75.5 becomes 75.5, then 75 whole seconds, shown as
        // "-01:15". Minutes are not split into hours, so 3700 seconds reads "61:40".
        t = -t;
    } else {
        text->SetColor(inTimeColor);
    }
    const auto seconds = static_cast<long long>(std::floor(t));
    shown += TwoDigits(seconds / 60) + ":" + TwoDigits(seconds % 60);
    text->SetText(std::move(shown));
}

void DashboardUIHandler::UpdateHappinessIcon(const Difficulty::HappinessLevel& theHappinessLevel) {
    if (engine::Image* image = happinessIcon.Get()) {
        // The band's sprite is shared content; the image only draws it.
        image->SetSprite(std::const_pointer_cast<engine::Sprite>(theHappinessLevel.HappinessIcon()));
    }
}

void DashboardUIHandler::UpdateBrakePointer(float minimumBrake, float maximumBrake, float currentBrake) {
    engine::Image* pointer = brakePointer.Get();
    const float span = maximumBrake - minimumBrake;
    // An empty brake range would mean dividing by zero, so the pointer stays where it is.
    if (pointer == nullptr || span == 0.0f) {
        return;
    }
    const float fraction = std::fmin(maximumBrake, currentBrake) / span;
    pointer->GetTransform().SetLocalPosition(brakeStart + (brakeEnd - brakeStart) * fraction);
}

void DashboardUIHandler::UpdateGold(int gold) {
    engine::Text* text = goldEarnedText.Get();
    if (text == nullptr) {
        return;
    }
    // Zero counts as positive, and the dollar text takes the same colour as the amount.
    const engine::Color& color = gold >= 0 ? positiveGold : negativeGold;
    text->SetColor(color);
    text->SetText(std::to_string(gold));
    if (engine::Text* dollar = goldEarnedDollarText.Get()) {
        dollar->SetColor(color);
    }
}

void DashboardUIHandler::UpdateBusStops(int amountOfBusStopsToGo) {
    if (engine::Text* text = BusStopsToGo.Get()) {
        text->SetText(std::to_string(amountOfBusStopsToGo));
    }
}
