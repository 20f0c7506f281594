/** @file RectTransform.h Where an interface element lies in its parent: anchors, pivot, position and size. */
#pragma once

#include <array>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector2.h"
#include "engine/media/Rect.h"
#include "engine/scene/Component.h"

namespace engine {

class GameObject;

// Sits beside the object's Transform. The anchors are fractions of the parent's rectangle: equal anchors pin
// the element to one point of the parent, spread anchors stretch it with the parent. The pivot is a fraction
// of the element's own rectangle; it is the point the anchored position places (relative to the anchors'
// reference point) and the point the element turns and scales about. The size delta is the size beyond the
// anchors' span, so with equal anchors it is the size itself.
//
// The Transform's local position, rotation and scale apply on top of the layout, about the pivot: an offset
// in the parent's units, a turn, a scale. Units are canvas units (the canvas's reference pixels), Y up.
class RectTransform : public Component {
public:
    // An element's place on screen: its rectangle in its own frame (the origin at its pivot) and the map from
    // that frame to screen pixels (origin at the bottom left).
    struct Frame {
        Rect rect;
        Matrix4x4 toScreen;

        // Bottom left, top left, top right, bottom right, in screen pixels.
        std::array<Vector2, 4> Corners() const;
        // Minimum edges inside, maximum edges outside; nothing is inside a frame scaled to nothing.
        bool Contains(const Vector2& screenPoint) const;
    };

    const Vector2& AnchorMin() const { return anchorMin_; }
    void SetAnchorMin(const Vector2& anchor) { anchorMin_ = anchor; }
    const Vector2& AnchorMax() const { return anchorMax_; }
    void SetAnchorMax(const Vector2& anchor) { anchorMax_ = anchor; }
    void SetAnchors(const Vector2& min, const Vector2& max) {
        anchorMin_ = min;
        anchorMax_ = max;
    }
    const Vector2& Pivot() const { return pivot_; }
    void SetPivot(const Vector2& pivot) { pivot_ = pivot; }
    const Vector2& AnchoredPosition() const { return anchoredPosition_; }
    void SetAnchoredPosition(const Vector2& position) { anchoredPosition_ = position; }
    const Vector2& SizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(const Vector2& size) { sizeDelta_ = size; }

    // The element's rectangle in its parent's space (the same units and origin as `parentRect`), from the
    // layout alone.
    Rect LayoutIn(const Rect& parentRect) const;
    // The layout's pivot point in the parent's space.
    Vector2 PivotIn(const Rect& parentRect) const;
    // The element's frame inside its parent's frame, with the Transform's offset, turn and scale.
    Frame FrameIn(const Frame& parent) const;
    // The element's frame on a screen of this size, through every rectangle up to its root canvas (or the
    // whole screen at one pixel per unit, without a canvas).
    Frame ScreenFrame(const Vector2& screenSize) const;
    // The same for any object of an interface tree: its own frame when it has a rectangle, else the frame
    // its nearest rectangle above it (or its root canvas) gives.
    static Frame ScreenFrameOf(const GameObject& object, const Vector2& screenSize);
    // The corners of ScreenFrame: bottom left, top left, top right, bottom right, in screen pixels.
    std::array<Vector2, 4> WorldCorners(const Vector2& screenSize) const;

private:
    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 anchoredPosition_{0.0f, 0.0f};
    Vector2 sizeDelta_{100.0f, 100.0f};
};

} // namespace engine
