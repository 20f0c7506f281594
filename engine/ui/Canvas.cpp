/** @file Canvas.cpp */
#include "engine/ui/Canvas.h"

#include <cmath>
#include <vector>

#include "engine/math/Mathf.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace engine {

// Works out how large a canvas is drawn on a given screen, and which graphics and root canvases
// are live for hit testing. ScaleFactor feeds both CanvasSize and RootFrame, so the two agree. The
// setters keep unusable numbers out: a NaN match becomes 0, which follows width alone. The two
// lists are cached and rebuilt only when the version counters of UiGraphic or Transform have
// moved, so their contents rely on those counters.
void Canvas::SetMatchWidthOrHeight(float match) {
    match_ = std::isnan(match) ? 0.0f : Mathf::Clamp01(match);
}

void Canvas::SetConstantScale(float scale) {
    // NaN fails the comparison, and zero, negative or infinite values are refused too; the
    // previous scale then stays, so CanvasSize never divides by a bad one.
    if (scale > 0.0f && std::isfinite(scale)) {
        constantScale_ = scale;
    }
}

float Canvas::ScaleFactor(float screenWidth, float screenHeight) const {
    if (scaleMode_ == ScaleMode::ConstantPixelSize) {
        return constantScale_;
    }
    // Written as a negated "all positive" so that a NaN size also lands here instead of reaching
    // the logarithms.
    if (!(screenWidth > 0.0f && screenHeight > 0.0f && referenceResolution_.x > 0.0f &&
          referenceResolution_.y > 0.0f)) {
        return 1.0f;
    }
    // Blending logarithms makes doubling and halving cancel out. With an 800x600 reference, a
    // 1600x300 screen gives 1 and -1; a match of 0.5 blends them to 0, so the scale is 1, where a
    // plain average of 2 and 0.5 would give 1.25.
    const float logWidth = std::log2(screenWidth / referenceResolution_.x);
    const float logHeight = std::log2(screenHeight / referenceResolution_.y);
    return std::exp2(Mathf::Lerp(logWidth, logHeight, match_));
}

Vector2 Canvas::CanvasSize(const Vector2& screenSize) const {
    return screenSize / ScaleFactor(screenSize.x, screenSize.y);
}

RectTransform::Frame Canvas::RootFrame(const Vector2& screenSize) const {
    const float scale = ScaleFactor(screenSize.x, screenSize.y);
    // The rectangle shrinks by the scale and the matrix grows it back: at scale 2, a 1600x1200
    // screen is laid out as 800x600 units.
    return {Rect(Vector2::Zero, screenSize / scale), Matrix4x4::Scale(Vector3{scale, scale, 1.0f})};
}

bool Canvas::IsRootCanvas() const {
    const Transform* parent = GetTransform().Parent();
    return parent == nullptr || parent->GetGameObject().GetComponentInParent<Canvas>() == nullptr;
}

const std::vector<UiGraphic*>& Canvas::RaycastTargets() const {
    if (hitList_.builtTargets != UiGraphic::TargetsVersion() ||
        hitList_.builtHierarchy != Transform::HierarchyVersion()) {
        hitList_.targets.clear();
        Collect(GetGameObject(), hitList_.targets);
        hitList_.builtTargets = UiGraphic::TargetsVersion();
        hitList_.builtHierarchy = Transform::HierarchyVersion();
    }
    return hitList_.targets;
}

void Canvas::Collect(const GameObject& object, std::vector<UiGraphic*>& out) const {
    // As the elements draw: an object's own elements, then its children in order. A switched-off object, or a
    // nested canvas switched off, hides its whole tree.
    static thread_local std::vector<UiGraphic*> graphics;
    // One scratch vector per thread serves every level of the recursion; that works because this
    // level has finished reading it before the child loop calls Collect again.
    graphics.clear();
    object.GetComponents<UiGraphic>(graphics);
    for (UiGraphic* graphic : graphics) {
        if (graphic->IsActive() && graphic->RaycastTarget()) {
            out.push_back(graphic);
        }
    }
    for (const Transform* child : object.GetTransform().Children()) {
        const GameObject& childObject = child->GetGameObject();
        if (!childObject.ActiveInHierarchy()) {
            continue;
        }
        if (const Canvas* nested = childObject.GetComponent<Canvas>();
            nested != nullptr && !nested->IsActive()) {
            continue;
        }
        Collect(childObject, out);
    }
}

const std::vector<Canvas*>& Canvas::ActiveRootCanvases() {
    struct Cache {
        const World* world = nullptr;
        std::uint64_t builtTargets = ~std::uint64_t{0};
        std::uint64_t builtHierarchy = ~std::uint64_t{0};
        std::vector<Canvas*> canvases;
    };
    static thread_local Cache cache;
    const World* world = &World::Current();
    // The world is compared as well, so switching worlds rebuilds the list even when both counters
    // stand still.
    if (cache.world != world || cache.builtTargets != UiGraphic::TargetsVersion() ||
        cache.builtHierarchy != Transform::HierarchyVersion()) {
        cache.canvases.clear();
        world->FindObjectsOfType<Canvas>(cache.canvases);
        std::erase_if(cache.canvases,
                      [](const Canvas* canvas) { return !canvas->IsActive() || !canvas->IsRootCanvas(); });
        cache.world = world;
        cache.builtTargets = UiGraphic::TargetsVersion();
        cache.builtHierarchy = Transform::HierarchyVersion();
    }
    return cache.canvases;
}

} // namespace engine
