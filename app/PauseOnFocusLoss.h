/** @file PauseOnFocusLoss.h Pauses a level when the window loses the focus, as the pause button would. */
#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Handle.h"

namespace engine {
class Button;
}

namespace kestrova {

// A player who switches to another window comes back to the pause panel, not to a bus that drove on, a stop
// whose time ran out, or a fine. The pause is the driving screen's own button, clicked when it could be
// tapped (the level is being driven and no pop-up is open), so the game pauses by its own rules.
class PauseOnFocusLoss : public engine::Behaviour {
public:
    PauseOnFocusLoss() = default;
    PauseOnFocusLoss(const PauseOnFocusLoss&) = default;

    void VisitHandles(engine::HandleVisitor& visit) override;
    void OnFrame() override;

    engine::Handle<engine::Button> pauseButton;
};

} // namespace kestrova
