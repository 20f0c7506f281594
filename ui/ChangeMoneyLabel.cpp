/** @file ChangeMoneyLabel.cpp */
#include "ui/ChangeMoneyLabel.h"

#include <string>

#include "core/ChangeMoneyEvent.h"
#include "core/EventSystem.h"
#include "flow/SaveScore.h"

namespace Bus_UI {

// Shows the stored balance on activation and then each new amount that a money event brings, until
// deactivation.
void ChangeMoneyLabel::VisitHandles(engine::HandleVisitor& visit) {
    Behaviour::VisitHandles(visit);
    visit(moneyLabel);
}

void ChangeMoneyLabel::OnActivated() {
    Tarnwick::Events::EventSystem::Instance().AddListener<ChangeMoneyEvent>(
        this, &ChangeMoneyLabel::HandleChangeMoneyEvent);
    // Changes raised while the label was inactive did not reach it, so the balance is read afresh.
    Show(SaveScore::Instance().Money());
}

void ChangeMoneyLabel::OnDeactivated() {
    // Must name the same object and method as AddListener to match that registration.
    Tarnwick::Events::EventSystem::Instance().RemoveListener<ChangeMoneyEvent>(
        this, &ChangeMoneyLabel::HandleChangeMoneyEvent);
}

void ChangeMoneyLabel::HandleChangeMoneyEvent(ChangeMoneyEvent& e) {
    Show(e.NewMoney);
}

void ChangeMoneyLabel::Show(int money) {
    if (engine::Text* text = moneyLabel.Get()) {
        text->SetText(std::to_string(money));
    }
}

} // namespace Bus_UI
