/** @file UiHitTest.h Finds the interface element under a screen point, so a front-end or a test can tap. */
#pragma once

#include "engine/math/Vector2.h"

namespace engine {

class Button;
class Canvas;
class UiGraphic;

// Elements draw in hierarchy order, depth first: a child over its parent, a later sibling over an earlier
// one. The hit is the topmost active element that catches taps (UiGraphic::RaycastTarget) and contains the
// point; elements that do not catch taps let it through. The button it belongs to is the nearest active
// button on its object or above it, which a tap then clicks (if that button is interactable: an
// element of a button that is not still takes the tap, so nothing behind it is clicked).
//
// Screen points are in pixels from the bottom left, as Input reports pointers.
class UiHitTest {
public:
    struct Hit {
        UiGraphic* graphic = nullptr;
        Button* button = nullptr;
        const Canvas* canvas = nullptr;
        explicit operator bool() const { return graphic != nullptr; }
    };

    // Within one canvas's tree; nothing when the canvas is inactive.
    static Hit Find(const Canvas& canvas, const Vector2& screenSize, const Vector2& point);
    // Over every active root canvas of the loaded scenes, the highest sorting order first; between canvases
    // of the same order, the one found later (in scene and hierarchy order) is on top.
    static Hit Find(const Vector2& screenSize, const Vector2& point);
    // Finds, and clicks the button of the hit. The button when its click ran, else null.
    static Button* Tap(const Vector2& screenSize, const Vector2& point);
};

} // namespace engine
