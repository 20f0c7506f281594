/** @file RectTransform.cpp */
#include "engine/ui/RectTransform.h"

#include <array>
#include <cmath>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {

Vector2 Apply(const Matrix4x4& m, float x, float y) {
    const Vector3 p = m.MultiplyPoint3x4(Vector3{x, y, 0.0f});
    return {p.x, p.y};
}

} // namespace

std::array<Vector2, 4> RectTransform::Frame::Corners() const {
    const Vector2 lo = rect.Min();
    const Vector2 hi = rect.Max();
    return {Apply(toScreen, lo.x, lo.y), Apply(toScreen, lo.x, hi.y), Apply(toScreen, hi.x, hi.y),
            Apply(toScreen, hi.x, lo.y)};
}

bool RectTransform::Frame::Contains(const Vector2& screenPoint) const {
    // The interface is flat: only the X-Y part of the map matters, and inverting that alone keeps an
    // element with a zero Z scale hittable.
    const float a = toScreen(0, 0);
    const float b = toScreen(0, 1);
    const float c = toScreen(1, 0);
    const float d = toScreen(1, 1);
    const float determinant = a * d - b * c;
    if (std::fabs(determinant) < 1e-12f) {
        return false;
    }
    const float dx = screenPoint.x - toScreen(0, 3);
    const float dy = screenPoint.y - toScreen(1, 3);
    const Vector2 local{(d * dx - b * dy) / determinant, (a * dy - c * dx) / determinant};
    return rect.Contains(local);
}

Rect RectTransform::LayoutIn(const Rect& parentRect) const {
    const Vector2 parentSize = parentRect.Size();
    const Vector2 anchorLow = parentRect.Min() + Vector2::Scale(parentSize, anchorMin_);
    const Vector2 anchorHigh = parentRect.Min() + Vector2::Scale(parentSize, anchorMax_);
    const Vector2 size = anchorHigh - anchorLow + sizeDelta_;
    const Vector2 pivotPoint = anchorLow + Vector2::Scale(anchorHigh - anchorLow, pivot_) + anchoredPosition_;
    return {pivotPoint - Vector2::Scale(size, pivot_), size};
}

Vector2 RectTransform::PivotIn(const Rect& parentRect) const {
    const Rect layout = LayoutIn(parentRect);
    return layout.Min() + Vector2::Scale(layout.Size(), pivot_);
}

RectTransform::Frame RectTransform::FrameIn(const Frame& parent) const {
    const Rect layout = LayoutIn(parent.rect);
    const Vector2 size = layout.Size();
    const Vector2 pivotPoint = layout.Min() + Vector2::Scale(size, pivot_);
    const Transform& transform = GetTransform();
    const Vector3 offset = transform.LocalPosition();
    const Matrix4x4 local = Matrix4x4::TRS(Vector3{pivotPoint.x + offset.x, pivotPoint.y + offset.y, 0.0f},
                                           transform.LocalRotation(), transform.LocalScale());
    return {Rect(-Vector2::Scale(size, pivot_), size), parent.toScreen * local};
}

RectTransform::Frame RectTransform::ScreenFrame(const Vector2& screenSize) const {
    return ScreenFrameOf(GetGameObject(), screenSize);
}

RectTransform::Frame RectTransform::ScreenFrameOf(const GameObject& start, const Vector2& screenSize) {
    // Asked per control per frame (hit tests, pedals under a finger): a tree of ordinary depth is walked
    // without touching the heap; a deeper one spills into a vector.
    constexpr std::size_t kInline = 24;
    std::array<const RectTransform*, kInline> near{};
    std::size_t count = 0;
    std::vector<const RectTransform*> far;
    const Canvas* root = nullptr;
    for (const Transform* at = &start.GetTransform(); at != nullptr; at = at->Parent()) {
        const GameObject& object = at->GetGameObject();
        if (const Canvas* canvas = object.GetComponent<Canvas>();
            canvas != nullptr && canvas->IsRootCanvas()) {
            root = canvas;
            break;
        }
        // An object without a rectangle passes its parent's on unchanged.
        if (const auto* rect = object.GetComponent<RectTransform>()) {
            if (count < kInline) {
                near[count++] = rect;
            } else {
                far.push_back(rect);
            }
        }
    }
    Frame frame = root != nullptr ? root->RootFrame(screenSize) : Frame{Rect(Vector2::Zero, screenSize), {}};
    // Outermost first: the far ones (nearer the root) before the near ones.
    for (auto it = far.rbegin(); it != far.rend(); ++it) {
        frame = (*it)->FrameIn(frame);
    }
    for (std::size_t i = count; i > 0; --i) {
        frame = near[i - 1]->FrameIn(frame);
    }
    return frame;
}

std::array<Vector2, 4> RectTransform::WorldCorners(const Vector2& screenSize) const {
    return ScreenFrame(screenSize).Corners();
}

} // namespace engine
