/** @file UiGraphic.h What every visible interface element has: a colour and whether it catches taps. */
#pragma once

#include <cstdint>

#include "engine/math/Color.h"
#include "engine/scene/Behaviour.h"

namespace engine {

class RectTransform;

// The base of Text, Image and RawImage. An element is drawn and hit where its object's RectTransform puts
// it; switched off (SetEnabled), it is neither. Elements that catch taps hide the ones behind them, even
// when fully transparent, so an invisible panel can block the screen.
class UiGraphic : public Behaviour {
public:
    const Color& GetColor() const { return color_; }
    void SetColor(const Color& color) { color_ = color; }
    // Catches taps; on by default.
    bool RaycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool target);
    // Each interface element switched on or off, or made to catch taps or not, counts here, so that the
    // canvases' hit lists know when to be made again.
    static std::uint64_t TargetsVersion() { return targetsVersion_; }
    static void NoteTargetsChange() { ++targetsVersion_; }

    void OnActivated() override { NoteTargetsChange(); }
    void OnDeactivated() override { NoteTargetsChange(); }
    // The rectangle beside it on the same object, or null.
    RectTransform* GetRectTransform() const;

private:
    static inline std::uint64_t targetsVersion_ = 0;
    Color color_ = Color::White;
    bool raycastTarget_ = true;
};

} // namespace engine
