/** @file ChangeMoneyLabel.h A text that shows the player's gold and follows every change of it. */
#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Text.h"

namespace Bus_UI {

struct ChangeMoneyEvent;

// Plain decimal digits, no separators.
class ChangeMoneyLabel : public engine::Behaviour {
public:
    ChangeMoneyLabel() = default;
    ChangeMoneyLabel(const ChangeMoneyLabel&) = default;

    void VisitHandles(engine::HandleVisitor& visit) override;
    // Shows the balance the save store holds.
    void OnActivated() override;
    void OnDeactivated() override;

    // Shows NewMoney: the store still holds the old balance while the event is raised.
    void HandleChangeMoneyEvent(ChangeMoneyEvent& e);

    engine::Handle<engine::Text> moneyLabel;

private:
    void Show(int money);
};

} // namespace Bus_UI
