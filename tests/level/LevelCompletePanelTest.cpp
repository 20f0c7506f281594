/** @file LevelCompletePanelTest.cpp The win screen's texts, colours and the rewarded video's credit. */
#include <gtest/gtest.h>

#include <string>

#include "engine/math/Color.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "flow/SaveScore.h"
#include "level/LevelCompletePanel.h"
#include "level/LevelFailPanel.h"
#include "services/MainManager.h"
#include "tests/support/EngineTest.h"

namespace {

using engine::GameObject;

// Fills a win panel with made-up level results and reads back its labels, colours and stored gold.
// The constructor hangs six text labels under one container and wires them to the panel, so a test
// only has to call one of the panel's methods and compare. The rewarded video test also needs the
// managers and the saved money, and the last test makes its own panel with no labels.
class LevelCompletePanelTest : public testing_support::EngineTest {
protected:
    LevelCompletePanelTest() {
        GameObject* container = GameObject::Create("win");
        panel = container->AddComponent<LevelCompletePanel>();
        panel->container = container;
        auto text = [container](const char* name) {
            return GameObject::Create(name, &container->GetTransform())->AddComponent<engine::Text>();
        };
        panel->amountOfPassengerText = text("passengers");
        panel->feeEarnedText = text("fares");
        panel->happinessBonusText = text("happiness");
        panel->penaltyOrBonusText = text("caption");
        panel->totalPenaltyOrBonusText = text("driving");
        panel->totalGoldEarnedText = text("total");
        // Two different colours, so a test can tell which of them the panel chose.
        panel->bonus = engine::Color::Green;
        panel->penalty = engine::Color::Red;
    }

    LevelCompletePanel* panel = nullptr;
};

TEST_F(LevelCompletePanelTest, ThePanelsKnowTheirTypes) {
    EXPECT_EQ(panel->MyType(), TypeOfPanel::GAME_SCREEN_WIN);
    // A bare temporary is enough here, as the type is asked for without any scene object.
    EXPECT_EQ(LevelFailPanel().MyType(), TypeOfPanel::GAME_SCREEN_LOSE);
}

TEST_F(LevelCompletePanelTest, TheHappinessMultiplierShowsAsAPercentageChange) {
    struct Case {
        float multiplier;
        const char* shown;
    };
    // The shown figure is (multiplier - 1) * 100, so 0.8 gives -20%. It has to be rounded, since
    // 0.8f comes out as about -19.999999, yet 1.333 keeps one decimal. No change is a plain "0"
    // without sign or percent.
    for (const Case c :
         {Case{1.25f, "+25%"}, Case{0.8f, "-20%"}, Case{1.0f, "0"}, Case{1.5f, "+50%"}, Case{0.5f, "-50%"},
          Case{1.1f, "+10%"}, Case{1.333f, "+33.3%"}, Case{2.0f, "+100%"}}) {
        panel->SetLevelCompleteScreen(3, 300, c.multiplier, 0, 300);
        EXPECT_EQ(panel->happinessBonusText->GetText(), c.shown) << c.multiplier;
    }
}

TEST_F(LevelCompletePanelTest, TheDrivingFigureIsAPenaltyOnlyBelowZero) {
    struct Case {
        int drivingTotal;
        const char* caption;
        const char* shown;
        engine::Color color;
    };
    // Zero is the border case: it counts as a bonus and still carries a plus sign.
    for (const Case& c : {Case{-70, "Driving Penalty", "-70", engine::Color::Red},
                          Case{0, "Driving Bonus", "+0", engine::Color::Green},
                          Case{25, "Driving Bonus", "+25", engine::Color::Green}}) {
        panel->SetLevelCompleteScreen(4, 400, 1.0f, c.drivingTotal, 400 + c.drivingTotal);
        EXPECT_EQ(panel->penaltyOrBonusText->GetText(), c.caption) << c.drivingTotal;
        EXPECT_EQ(panel->totalPenaltyOrBonusText->GetText(), c.shown);
        EXPECT_EQ(panel->totalPenaltyOrBonusText->GetColor(), c.color) << c.drivingTotal;
    }
    EXPECT_EQ(panel->amountOfPassengerText->GetText(), "4");
    EXPECT_EQ(panel->feeEarnedText->GetText(), "400");
    // The loop's last case is still on the panel: 400 + 25.
    EXPECT_EQ(panel->totalGoldEarnedText->GetText(), "425");
    EXPECT_EQ(panel->currentGold, 425);
}

TEST_F(LevelCompletePanelTest, TheRewardedVideoPaysTheGoldOnceMoreAndShowsItDoubled) {
    MainManager::InitializeManagers();
    SaveScore& save = SaveScore::Instance();
    save.SetMoney(1000);
    panel->SetTotalGoldAmount(150);
    panel->onRVAdCreditedEvent(0);
    // Only the level's 150 is added to the 1000. The label shows twice the gold, while currentGold
    // keeps the single amount.
    EXPECT_EQ(save.Money(), 1150);
    EXPECT_EQ(panel->totalGoldEarnedText->GetText(), "300");
    EXPECT_EQ(panel->currentGold, 150);
}

TEST_F(LevelCompletePanelTest, APanelWithoutTextsIsFilledWithoutHarm) {
    auto* bare = GameObject::Create("bare")->AddComponent<LevelCompletePanel>();
    // None of the labels is set, so each write must cope with a missing one, and the gold must
    // still be stored.
    bare->SetLevelCompleteScreen(1, 100, 1.2f, -10, 110);
    EXPECT_EQ(bare->currentGold, 110);
}

} // namespace
