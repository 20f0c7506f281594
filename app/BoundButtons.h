/** @file BoundButtons.h Clicks an interface button when its bound action is pressed (a key or a
 * controller button), as a tap on it would. */
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Handle.h"

namespace engine {
class Button;
} // namespace engine

namespace kestrova {

// A button is clicked only where a tap on its middle would reach it: it is clickable and nothing covers it
// (a pop-up's shade, another panel), so an action never clicks what the player cannot see or touch. An
// action with several buttons (Doors: "Open Doors", "Close Doors") clicks the first that a tap would reach,
// and only one per press, so a click that shows the next button does not click that one too.
class BoundButtons : public engine::Behaviour {
public:
    BoundButtons() = default;
    BoundButtons(const BoundButtons&) = default;

    // Borrowed: a button destroyed later is skipped.
    void Bind(std::string action, engine::Button* button);

    void OnFrame() override;
    void VisitHandles(engine::HandleVisitor& visit) override;

private:
    struct Entry {
        std::string action;
        engine::Handle<engine::Button> button;
    };
    static bool Reachable(engine::Button& button);
    std::vector<Entry> entries_;
};

} // namespace kestrova
