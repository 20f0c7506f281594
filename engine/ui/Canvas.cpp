/** @file Canvas.cpp */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

void Canvas::SetMatchWidthOrHeight(float match) {
    match_ = std::isnan(match) ? 0.0f : Mathf::Clamp01(match);
}

void Canvas::SetConstantScale(float scale) {
    if (scale > 0.0f && std::isfinite(scale)) {
        constantScale_ = scale;
    }
}

float Canvas::ScaleFactor(float screenWidth, float screenHeight) const {
    if (scaleMode_ == ScaleMode::ConstantPixelSize) {
        return constantScale_;
    }
    if (!(screenWidth > 0.0f && screenHeight > 0.0f && referenceResolution_.x > 0.0f &&
          referenceResolution_.y > 0.0f)) {
        return 1.0f;
    }
    const float logWidth = std::log2(screenWidth / referenceResolution_.x);
    const float logHeight = std::log2(screenHeight / referenceResolution_.y);
    return std::exp2(Mathf::Lerp(logWidth, logHeight, match_));
}

Vector2 Canvas::CanvasSize(const Vector2& screenSize) const {
    return screenSize / ScaleFactor(screenSize.x, screenSize.y);
}

RectTransform::Frame Canvas::RootFrame(const Vector2& screenSize) const {
    const float scale = ScaleFactor(screenSize.x, screenSize.y);
    return {Rect(Vector2::Zero, screenSize / scale), Matrix4x4::Scale(Vector3{scale, scale, 1.0f})};
}

bool Canvas::IsRootCanvas() const {
    const Transform* parent = GetTransform().Parent();
    return parent == nullptr || parent->GetGameObject().GetComponentInParent<Canvas>() == nullptr;
}

} // namespace engine
