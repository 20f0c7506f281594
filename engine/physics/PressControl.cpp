/** @file PressControl.cpp */
#include "engine/physics/PressControl.h"

namespace engine {

void PressControl::SetScreenRect(const Vector2& min, const Vector2& max) {
    screenMin_ = min;
    screenMax_ = max;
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
    if (!(screenMax_.x > screenMin_.x && screenMax_.y > screenMin_.y)) {
        return false;
    }
    for (const Pointer& pointer : Input::Pointers()) {
        const Vector2& at = pointer.position;
        if (pointer.held && at.x >= screenMin_.x && at.x <= screenMax_.x && at.y >= screenMin_.y &&
            at.y <= screenMax_.y) {
            return true;
        }
    }
    return false;
}

} // namespace engine
