/** @file TouchLayout.h Sizes the driving controls to the window: a thumb wide on a phone, smaller on a
 * desktop window where they would hide the road. */
#pragma once

#include <vector>

#include "engine/math/Vector2.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Handle.h"
#include "engine/ui/RectTransform.h"

namespace kestrova {

// The controls are laid out at full size, which makes the smallest of them Theme::kTouchTarget canvas units:
// 57 pixels on a 360-pixel-tall window. A taller window scales the canvas up with it, so there the controls
// shrink, each towards its anchor's corner (sizes and offsets alike, so a cluster keeps its shape and its
// gaps), until the smallest is kDesktopPixels tall, and never below kSmallestFactor of full size. Re-laid
// only when the screen's size changes: an idle frame costs one comparison.
class TouchLayout : public engine::Behaviour {
public:
    // The smallest control's height on a tall window: half as much again as a thumb needs.
    static constexpr float kDesktopPixels = 85.0f;
    static constexpr float kSmallestFactor = 0.7f;

    TouchLayout() = default;
    TouchLayout(const TouchLayout&) = default;

    // A control to size; where it is laid out now is its full-size place.
    void Add(engine::RectTransform& control);
    // The controls' factor on a screen this many pixels tall: 1 up to a phone's height.
    static float FactorFor(float screenHeight);

    void VisitHandles(engine::HandleVisitor& visit) override;
    // Called once per frame.
    void OnFrame() override;

private:
    struct Entry {
        engine::Handle<engine::RectTransform> rect;
        engine::Vector2 at;
    };
    std::vector<Entry> entries_;
    engine::Vector2 laidOutFor_{-1.0f, -1.0f};
};

} // namespace kestrova
