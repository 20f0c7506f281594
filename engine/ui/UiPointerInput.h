/** @file UiPointerInput.h Turns pointer presses and releases into button clicks, as a tap on a phone does. */
#pragma once

#include <vector>

#include "engine/math/Vector2.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Handle.h"

namespace engine {

class Button;
class GameObject;

// A button is clicked when a pointer goes down on it and comes up on it again: both points are hit tested
// (UiHitTest, at Screen::Size()) and must reach the same button. Moving off and back before the release
// still clicks; going down on one button and up on another clicks neither. A press and release fed between
// two frames are taken in that order within one frame. Clicks run in this component's frame hook.
//
// One per running game, on a persistent object (the application puts it there); a test adds one to any
// object. A second one would click every button twice.
class UiPointerInput : public Behaviour {
public:
    UiPointerInput() = default;
    // A copy starts with no pointer down.
    UiPointerInput(const UiPointerInput& other) : Behaviour(other) {}

    void OnFrame() override;
    void OnDeactivated() override;

    // The middle of the object's rectangle on the screen, in pixels: where a test or the autopilot presses.
    static Vector2 ScreenCentreOf(const GameObject& object);

private:
    struct Press {
        int pointer = 0;
        Handle<Button> button;
    };
    std::vector<Press> presses_;
};

} // namespace engine
