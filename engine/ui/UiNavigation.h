/** @file UiNavigation.h Moves a focus between the shown buttons with the arrows, a d-pad or a stick, and
 * clicks the focused one on Confirm: menus without a pointer. */
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Handle.h"

namespace engine {

class Button;

// Reads named actions of the engine's InputBindings (MenuUp, MenuDown, MenuLeft, MenuRight, Confirm unless
// set otherwise). Only buttons a tap could click take the focus: clickable, and reached by a tap on their
// middle (UiHitTest), so a pop-up's shade or a canvas on top keeps the focus off what lies under it.
//
// Nothing is focused until a direction is pressed, so a mouse player never sees a focus; the first press
// focuses the button nearest the middle of the screen, the next ones the button nearest in that direction,
// within 45 degrees of it (by the centres of their screen rectangles; one straight ahead beats one off to
// the side); with none there the focus stays. A held
// direction repeats. The focus drops when its button can no longer be clicked, or when a pointer goes
// down. Runs in its frame hook; one per running game, on a persistent object.
class UiNavigation : public Behaviour {
public:
    enum class Direction { Up, Down, Left, Right };

    UiNavigation() = default;
    // A copy starts with no focus.
    UiNavigation(const UiNavigation& other);

    void SetActions(std::string up, std::string down, std::string left, std::string right,
                    std::string confirm);
    // While this says so (the driving screen, where the arrows steer), nothing is focused or clicked.
    void SetSuspendedWhen(std::function<bool()> suspended) { suspended_ = std::move(suspended); }

    // The focused button, which the interface draws highlighted; null when none.
    Button* Focused() const;
    void ClearFocus() { focused_ = Handle<Button>(); }
    // Moves the focus as a press of that direction does; the focus afterwards.
    Button* Move(Direction direction);
    // Clicks the focused button; false when none is focused or it took no click.
    bool Confirm();

    void OnFrame() override;
    void OnDeactivated() override;
    void VisitHandles(HandleVisitor& visit) override;

    // Seconds a direction is held before it repeats, and between repeats (unscaled time, so a paused game's
    // menus repeat too).
    static constexpr float kRepeatDelay = 0.45f;
    static constexpr float kRepeatInterval = 0.15f;

private:
    bool Reachable(Button& button) const;
    void CollectCandidates();

    std::string actions_[4] = {"MenuUp", "MenuDown", "MenuLeft", "MenuRight"};
    std::string confirm_ = "Confirm";
    std::function<bool()> suspended_;
    Handle<Button> focused_;
    int heldDirection_ = -1;
    float heldSeconds_ = 0.0f;
    float nextRepeat_ = 0.0f;
    std::vector<Button*> buttons_;    // scratch, kept to avoid allocating per press
    std::vector<Button*> candidates_; // scratch
};

} // namespace engine
