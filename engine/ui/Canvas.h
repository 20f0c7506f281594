/** @file Canvas.h The root of an interface tree: how it covers the screen and how it scales with it. */
#pragma once

#include "engine/math/Vector2.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiGraphic.h"

#include <cstdint>
#include <vector>

namespace engine {

// A root canvas (one with no canvas above it) covers the whole screen in front of every camera. Its
// children are laid out in canvas units: with a reference resolution, the screen is taken to be the
// reference size scaled to fit, so an interface made for 1024 × 768 keeps its proportions on any screen.
// A canvas inside another one is an ordinary element of its parent's tree. Switching a canvas off hides
// its tree and takes it out of hit testing.
class Canvas : public Behaviour {
public:
    enum class RenderMode {
        ScreenOverlay,
    };
    enum class ScaleMode {
        ConstantPixelSize,   // ConstantScale() screen pixels per canvas unit
        ScaleWithScreenSize, // from the reference resolution and the width-or-height match
    };

    RenderMode GetRenderMode() const { return renderMode_; }
    void SetRenderMode(RenderMode mode) { renderMode_ = mode; }
    ScaleMode GetScaleMode() const { return scaleMode_; }
    void SetScaleMode(ScaleMode mode) { scaleMode_ = mode; }
    const Vector2& ReferenceResolution() const { return referenceResolution_; }
    void SetReferenceResolution(const Vector2& resolution) { referenceResolution_ = resolution; }
    // 0 scales with the width, 1 with the height, and between the two in proportion (on a log scale, so that
    // halving one dimension and doubling the other cancel out at 0.5). Clamped to 0..1.
    float MatchWidthOrHeight() const { return match_; }
    void SetMatchWidthOrHeight(float match);
    float ConstantScale() const { return constantScale_; }
    // Scales of 0 or less are refused.
    void SetConstantScale(float scale);
    // Root canvases draw in increasing order, and the highest one is hit first.
    int SortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }

    // Screen pixels per canvas unit on a screen of this size; 1 for a screen or a reference without area.
    float ScaleFactor(float screenWidth, float screenHeight) const;
    // The screen's size in canvas units.
    Vector2 CanvasSize(const Vector2& screenSize) const;
    // The frame its children are laid out in: the whole screen, origin at the bottom left, in canvas units.
    RectTransform::Frame RootFrame(const Vector2& screenSize) const;
    bool IsRootCanvas() const;

    // The elements of its tree that catch taps and are switched on, nested canvases that are switched on
    // included, in drawing order (depth first, a child after its parent). Made again only after an element,
    // a canvas or the hierarchy changed, so a pointer press walks this list, not the scene.
    const std::vector<UiGraphic*>& RaycastTargets() const;
    // The root canvases switched on, lowest drawn first as hit testing orders them; made again only after a
    // canvas or the hierarchy changed.
    static const std::vector<Canvas*>& ActiveRootCanvases();

    void OnActivated() override { UiGraphic::NoteTargetsChange(); }
    void OnDeactivated() override { UiGraphic::NoteTargetsChange(); }

private:
    struct TargetList {
        TargetList() = default;
        // A copy makes its own list.
        TargetList(const TargetList&) {}
        TargetList& operator=(const TargetList&) { return *this; }

        std::vector<UiGraphic*> targets;
        std::uint64_t builtTargets = ~std::uint64_t{0};
        std::uint64_t builtHierarchy = ~std::uint64_t{0};
    };
    void Collect(const GameObject& object, std::vector<UiGraphic*>& out) const;

    mutable TargetList hitList_;
    RenderMode renderMode_ = RenderMode::ScreenOverlay;
    ScaleMode scaleMode_ = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution_{800.0f, 600.0f};
    float match_ = 0.0f;
    float constantScale_ = 1.0f;
    int sortingOrder_ = 0;
};

} // namespace engine
