/** @file OverrideButton.h The base of every game button: turns the engine button's clicks into ButtonClick.
 */
#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Button.h"

namespace Bus_UI {

// While active, listens to its control's clicks (the engine button given, else the one on its own object)
// and answers each with the most derived ButtonClick. Several game buttons may sit on one control; each
// listens for itself, so one click can raise several requests.
class OverrideButton : public engine::Behaviour {
public:
    OverrideButton() = default;
    // A copy keeps the configuration and starts unconnected.
    OverrideButton(const OverrideButton& other) : Behaviour(other), theButton(other.theButton) {}

    void VisitHandles(engine::HandleVisitor& visit) override;
    void OnActivated() override;
    void OnDeactivated() override;

    // Subclasses call this first, then raise their request.
    virtual void ButtonClick();

    engine::Handle<engine::Button> theButton;

private:
    engine::Handle<engine::Button> connectedTo_;
    engine::Button::ListenerId clickListener_ = engine::Button::kNoListener;
};

} // namespace Bus_UI
