/** @file ChangeMoneyLabelTest.cpp The money label shows the balance and follows each change as it is made. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ChangeMoneyEvent.h"
#include "core/EventSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "flow/SaveScore.h"
#include "tests/support/EngineTest.h"
#include "ui/ChangeMoneyLabel.h"

namespace {

class MoneyLabel : public testing_support::EngineTest {
protected:
    void SetUp() override {
        SaveScore::Instance().SetMoney(250);
        engine::GameObject* object = engine::GameObject::Create("Money");
        object->SetActive(false);
        text = object->AddComponent<engine::Text>();
        label = object->AddComponent<Bus_UI::ChangeMoneyLabel>();
        label->moneyLabel = text;
        object->SetActive(true);
    }
    Bus_UI::ChangeMoneyLabel* label = nullptr;
    engine::Text* text = nullptr;
};

// Registered after the label: sees what the label shows while the store still holds the old balance.
struct DuringTheChange {
    static inline std::string shown;
    static inline engine::Text* text = nullptr;
    static void Look(Bus_UI::ChangeMoneyEvent&) { shown = text->GetText(); }
};

TEST_F(MoneyLabel, ItShowsTheBalanceAsPlainDigitsAndTheNewBalanceDuringTheChange) {
    EXPECT_EQ(text->GetText(), "250");
    DuringTheChange::text = text;
    auto& events = Tarnwick::Events::EventSystem::Instance();
    events.AddListener<Bus_UI::ChangeMoneyEvent>(&DuringTheChange::Look);
    for (int money : {1234567, 0, -40, 2147483647}) {
        SCOPED_TRACE(money);
        SaveScore::Instance().SetMoney(money);
        EXPECT_EQ(DuringTheChange::shown, std::to_string(money));
        EXPECT_EQ(text->GetText(), std::to_string(money));
    }
    events.RemoveListener<Bus_UI::ChangeMoneyEvent>(&DuringTheChange::Look);
}

TEST_F(MoneyLabel, AnInactiveLabelIgnoresChangesAndCatchesUpWhenActivated) {
    label->SetEnabled(false);
    SaveScore::Instance().SetMoney(900);
    EXPECT_EQ(text->GetText(), "250");
    label->SetEnabled(true);
    EXPECT_EQ(text->GetText(), "900");
    // A label without a text is skipped.
    label->moneyLabel.Reset();
    SaveScore::Instance().SetMoney(5);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

} // namespace
