/** @file LevelCompletePanel.h The win screen: passengers, fares, happiness, driving bonus and gold paid. */
#pragma once

#include "engine/math/Color.h"
#include "engine/scene/Handle.h"
#include "ui/Panel.h"

namespace engine {
class Text;
}

// The panel of type GAME_SCREEN_WIN, filled by the level handler right after it requests the panel. Every
// text is optional.
class LevelCompletePanel : public Bus_UI::Panel {
public:
    LevelCompletePanel() { myType = TypeOfPanel::GAME_SCREEN_WIN; }
    LevelCompletePanel(const LevelCompletePanel&) = default;

    // `happinessMultiplier` shows as a percentage change ("+25%", "-20%", "0"); a negative
    // `totalPenaltyOrBonus` is a driving penalty, anything else a bonus ("+0" for neither).
    void SetLevelCompleteScreen(int amountOfPassengers, int feeEarned, float happinessMultiplier,
                                int totalPenaltyOrBonus, int totalGold);
    void SetTotalGoldAmount(int totalGold);
    // A rewarded video's credit: the shown gold is paid once more and the total shows it doubled. No ad
    // service is connected to it.
    void onRVAdCreditedEvent(int obj);

    void VisitHandles(engine::HandleVisitor& visit) override;

    engine::Handle<engine::Text> amountOfPassengerText;
    engine::Handle<engine::Text> feeEarnedText;
    engine::Handle<engine::Text> happinessBonusText;
    engine::Handle<engine::Text> penaltyOrBonusText;
    engine::Handle<engine::Text> totalPenaltyOrBonusText;
    engine::Handle<engine::Text> totalGoldEarnedText;
    engine::Color bonus{0.0f, 1.0f, 0.0f, 1.0f};
    engine::Color penalty{1.0f, 0.0f, 0.0f, 1.0f};
    // The total last shown.
    int currentGold = 0;
};
