/** @file LevelCompletePanel.cpp */
#include "level/LevelCompletePanel.h"

#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "engine/ui/Text.h"
#include "flow/SaveScore.h"

namespace {

void ShowText(const engine::Handle<engine::Text>& text, std::string shown) {
    if (engine::Text* target = text.Get()) {
        target->SetText(std::move(shown));
    }
}

// Seven significant digits, trailing zeros dropped: the float's own precision, so that 0.8 - 1 reads -20
// and not -19.999998.
std::string ShortNumber(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(value));
    return buffer;
}

// Sums of money are made in 64 bits and brought back through here, so a balance near the int limit
// stops at the limit instead of overflowing.
int Clamped(std::int64_t value) {
    if (value > std::numeric_limits<int>::max()) {
        return std::numeric_limits<int>::max();
    }
    if (value < std::numeric_limits<int>::min()) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(value);
}

} // namespace

void LevelCompletePanel::VisitHandles(engine::HandleVisitor& visit) {
    Panel::VisitHandles(visit);
    visit(amountOfPassengerText, feeEarnedText, happinessBonusText, penaltyOrBonusText,
          totalPenaltyOrBonusText, totalGoldEarnedText);
}

void LevelCompletePanel::SetLevelCompleteScreen(int amountOfPassengers, int feeEarned,
                                                float happinessMultiplier, int totalPenaltyOrBonus,
                                                int totalGold) {
    ShowText(amountOfPassengerText, std::to_string(amountOfPassengers));
    ShowText(feeEarnedText, std::to_string(feeEarned));

    // A multiplier of 1.25 gives 25 and gets its plus sign here; 0.8 gives about -20, whose minus
    // sign comes from the number itself; exactly 1 gives 0 and is shown without any sign.
    const float percent = (happinessMultiplier - 1.0f) * 100.0f;
    std::string happiness = percent > 0.0f ? "+" : "";
    // -0 would read "-0".
    happiness += percent == 0.0f ? std::string("0") : ShortNumber(percent);
    if (percent != 0.0f) {
        happiness += "%";
    }
    ShowText(happinessBonusText, std::move(happiness));

    const bool isPenalty = totalPenaltyOrBonus < 0;
    ShowText(penaltyOrBonusText, isPenalty ? "Driving Penalty" : "Driving Bonus");
    if (engine::Text* amount = totalPenaltyOrBonusText.Get()) {
        amount->SetColor(isPenalty ? penalty : bonus);
        // A negative number brings its own minus sign, so only the bonus needs one put in front.
        amount->SetText(isPenalty ? std::to_string(totalPenaltyOrBonus)
                                  : "+" + std::to_string(totalPenaltyOrBonus));
    }
    SetTotalGoldAmount(totalGold);
}

void LevelCompletePanel::SetTotalGoldAmount(int totalGold) {
    // Kept for the ad credit, which works from this figure and not from the text.
    currentGold = totalGold;
    ShowText(totalGoldEarnedText, std::to_string(totalGold));
}

void LevelCompletePanel::onRVAdCreditedEvent(int /*obj*/) {
    SaveScore& save = SaveScore::Instance();
    // LevelHandler::EndLevel has already paid this gold once, so one more payment matches the
    // doubled display: 300 shown, 300 paid again, 600 displayed. Both the sum and the doubling are
    // done in 64 bits.
    save.SetMoney(Clamped(std::int64_t{save.Money()} + currentGold));
    ShowText(totalGoldEarnedText, std::to_string(std::int64_t{currentGold} * 2));
}
