/** @file UiPointerInput.cpp */
#include "engine/ui/UiPointerInput.h"

#include <algorithm>

#include "engine/runtime/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiHitTest.h"

namespace engine {

void UiPointerInput::OnFrame() {
    const Vector2 screen = Screen::Size();
    // Copied: a click may change what the game feeds next, never this frame's pointers.
    const std::vector<Pointer> pointers = Input::Pointers();
    for (const Pointer& pointer : pointers) {
        if (pointer.pressedThisFrame) {
            // Drops a press whose release was not seen, so that each pointer id has at most one
            // entry.
            std::erase_if(presses_, [&](const Press& press) { return press.pointer == pointer.id; });
            // Tested where the pointer went down, as it may have moved since within the frame. A
            // press on no button is kept with an empty handle and clicks nothing on release.
            presses_.push_back({pointer.id, UiHitTest::Find(screen, pointer.pressPosition).button});
        }
        if (!pointer.releasedThisFrame) {
            continue;
        }
        auto it = std::find_if(presses_.begin(), presses_.end(),
                               [&](const Press& press) { return press.pointer == pointer.id; });
        if (it == presses_.end()) {
            continue;
        }
        Button* pressed = it->button.Get();
        // Taken out before the click, which may deactivate this component and clear the list,
        // leaving the iterator invalid.
        presses_.erase(it);
        // The handle gives null if the button was destroyed while the pointer was down.
        if (pressed != nullptr && UiHitTest::Find(screen, pointer.position).button == pressed) {
            pressed->Click();
        }
        // The click may have switched this component off, which forgets every press.
        if (!IsActive()) {
            return;
        }
    }
}

void UiPointerInput::OnDeactivated() {
    presses_.clear();
}

Vector2 UiPointerInput::ScreenCentreOf(const GameObject& object) {
    const auto corners = RectTransform::ScreenFrameOf(object, Screen::Size()).Corners();
    // The midpoint of two opposite corners is the centre even when the rectangle is rotated.
    return (corners[0] + corners[2]) * 0.5f;
}

} // namespace engine
