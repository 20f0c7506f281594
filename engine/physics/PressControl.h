/** @file PressControl.h An on-screen control that is pressed while a pointer, a key or a front-end holds it.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/runtime/Input.h"
#include "engine/scene/Behaviour.h"

namespace engine {

// The bus's pedals, arrows and handbrake. Pressed() is read when asked, so the control costs nothing per
// frame; a disabled or inactive control is never pressed.
class PressControl : public Behaviour {
public:
    PressControl() = default;
    PressControl(const PressControl&) = default;

    // Where pointers hold it: an object with a RectTransform is held where its rectangle lies on the
    // screen now (at Screen::Size(), so a resized window keeps the pedals under the fingers); an object
    // without one uses the rectangle set here, in screen pixels, origin at the bottom left, as pointers
    // report them. An empty rectangle (the default) takes no pointer.
    void SetScreenRect(const Vector2& min, const Vector2& max);
    const Vector2& ScreenMin() const { return screenMin_; }
    const Vector2& ScreenMax() const { return screenMax_; }
    // The rectangle pointers hold it in now, by either rule above; min and max of the turned corners.
    void CurrentScreenRect(Vector2& min, Vector2& max) const;
    // A named action of the engine's InputBindings that holds it too (empty: none).
    void SetAction(std::string action) { action_ = std::move(action); }
    const std::string& Action() const { return action_; }
    // Keys that hold it down, any one of them.
    void SetKeys(std::vector<Key> keys) { keys_ = std::move(keys); }
    const std::vector<Key>& Keys() const { return keys_; }
    // For a front-end that feeds neither keys nor pointers, such as a gamepad: holds until released.
    void SetHeld(bool held) { held_ = held; }

    // Held by a front-end, a key of it is down, its action is held, or a pointer is down inside its
    // rectangle.
    bool Pressed() const;

    void OnActivated() override;
    void OnDeactivated() override;
    // How many controls are on screen now: while any is, the arrows drive instead of moving a menu focus.
    static int ActiveCount() { return activeCount; }

private:
    inline static int activeCount = 0;

    Vector2 screenMin_;
    Vector2 screenMax_;
    std::vector<Key> keys_;
    std::string action_;
    bool held_ = false;
};

} // namespace engine
