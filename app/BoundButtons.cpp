/** @file BoundButtons.cpp */
#include "app/BoundButtons.h"

#include "engine/runtime/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/HandleVisitor.h"
#include "engine/ui/Button.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiHitTest.h"
#include "engine/ui/UiPointerInput.h"

namespace kestrova {

// Turns pressed input actions into clicks on screen buttons. Bindings accumulate in the order they
// are made, and each frame a pressed action clicks the first button bound to it that a pointer
// could hit. Several buttons may share one action, so binding order is their priority.
void BoundButtons::Bind(std::string action, engine::Button* button) {
    entries_.push_back({std::move(action), engine::Handle<engine::Button>(button)});
}

// Being clickable is not enough: the hit test at the button's centre must return this very button,
// so one covered there by another is refused.
bool BoundButtons::Reachable(engine::Button& button) {
    if (!button.IsClickable()) {
        return false;
    }
    const engine::Vector2 centre = engine::UiPointerInput::ScreenCentreOf(button.GetGameObject());
    const engine::UiHitTest::Hit hit = engine::UiHitTest::Find(engine::Screen::Size(), centre);
    return hit.button == &button;
}

void BoundButtons::OnFrame() {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry& entry = entries_[i];
        // An action is handled at its first entry; later entries of the same action are its alternatives.
        bool seenBefore = false;
        // With back, fire, back bound, a press of back is handled at index 0, which tries 0 then
        // 2; index 2 is skipped, so one press cannot click twice.
        for (std::size_t j = 0; j < i && !seenBefore; ++j) {
            seenBefore = entries_[j].action == entry.action;
        }
        if (seenBefore || !engine::Input::ActionPressed(entry.action)) {
            continue;
        }
        for (std::size_t k = i; k < entries_.size(); ++k) {
            if (entries_[k].action != entry.action) {
                continue;
            }
            engine::Button* button = entries_[k].button.Get();
            if (button != nullptr && Reachable(*button)) {
                button->Click();
                break;
            }
        }
    }
}

void BoundButtons::VisitHandles(engine::HandleVisitor& visit) {
    engine::Behaviour::VisitHandles(visit);
    for (Entry& entry : entries_) {
        visit(entry.button);
    }
}

} // namespace kestrova
