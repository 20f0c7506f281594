/** @file PressControl.cpp */
#include "engine/physics/PressControl.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"

namespace engine {

// Works out, when asked, whether a control is pressed. Pressed() turns away an inactive control,
// then tries the front-end's hold, the keys, the named action and last the pointers, stopping at
// the first that holds. Pointers are tested against CurrentScreenRect(), which prefers the
// object's RectTransform to the rectangle stored here. Activation and deactivation keep a count
// shared by all controls.
void PressControl::SetScreenRect(const Vector2& min, const Vector2& max) {
    screenMin_ = min;
    screenMax_ = max;
}

void PressControl::CurrentScreenRect(Vector2& min, Vector2& max) const {
    const RectTransform* rect = GetGameObject().GetComponent<RectTransform>();
    if (rect == nullptr) {
        min = screenMin_;
        max = screenMax_;
        return;
    }
    const auto corners = rect->ScreenFrame(Screen::Size()).Corners();
    min = corners[0];
    max = corners[0];
    for (const Vector2& corner : corners) {
        min = {std::min(min.x, corner.x), std::min(min.y, corner.y)};
        max = {std::max(max.x, corner.x), std::max(max.y, corner.y)};
    }
}

bool PressControl::Pressed() const {
    if (!IsActive()) {
        return false;
    }
    if (held_) {
        return true;
    }
    for (Key key : keys_) {
        if (Input::KeyHeld(key)) {
            return true;
        }
    }
    if (!action_.empty() && Input::ActionHeld(action_)) {
        return true;
    }
    const std::vector<Pointer>& pointers = Input::Pointers();
    // With no pointer down, the rectangle need not be worked out.
    if (std::none_of(pointers.begin(), pointers.end(), [](const Pointer& p) { return p.held; })) {
        return false;
    }
    Vector2 min;
    Vector2 max;
    CurrentScreenRect(min, max);
    // The test below includes the edges, so a pointer exactly on a rectangle of no size would pass
    // it.
    if (!(max.x > min.x && max.y > min.y)) {
        return false;
    }
    for (const Pointer& pointer : pointers) {
        const Vector2& at = pointer.position;
        if (pointer.held && at.x >= min.x && at.x <= max.x && at.y >= min.y && at.y <= max.y) {
            return true;
        }
    }
    return false;
}

void PressControl::OnActivated() {
    ++activeCount;
}

void PressControl::OnDeactivated() {
    --activeCount;
}

} // namespace engine
