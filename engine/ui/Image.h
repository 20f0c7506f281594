/** @file Image.h An interface picture from a sprite, tinted, whole or filled in part (gauges, timers). */
#pragma once

#include <memory>

#include "engine/media/DistanceShape.h"
#include "engine/media/Sprite.h"
#include "engine/ui/UiGraphic.h"

namespace engine {

// Without a sprite it is a plain rectangle of its colour. Filled, it shows FillAmount() of its sprite, cut
// by the fill method from the fill origin; hits still cover the whole rectangle.
//
// A plain rectangle (no sprite, drawn whole) may have rounded corners and stand raised on a darker lip below
// it; a raised button sinks onto its lip while pressed, with everything on it. Both are in the units of the
// rectangle (canvas units), and only looks: hits still cover the whole rectangle.
class Image : public UiGraphic {
public:
    enum class Mode {
        Simple,
        Filled,
    };
    enum class Fill {
        Horizontal, // origin 0 left, 1 right
        Vertical,   // origin 0 bottom, 1 top
        Radial90,   // origins 0 to 3: the bottom-left, top-left, top-right and bottom-right corner
        Radial180,  // origins 0 to 3: the bottom, left, top and right edge
        Radial360,  // origins 0 to 3: starting at the bottom, left, top and right
    };

    const std::shared_ptr<Sprite>& GetSprite() const { return sprite_; }
    // A shape shown in the image's colour over its rectangle, in place of the sprite; null for none.
    const std::shared_ptr<const DistanceShape>& Shape() const { return shape_; }
    void SetShape(std::shared_ptr<const DistanceShape> shape) { shape_ = std::move(shape); }
    void SetSprite(std::shared_ptr<Sprite> sprite) { sprite_ = std::move(sprite); }
    Mode DrawMode() const { return mode_; }
    void SetDrawMode(Mode mode) { mode_ = mode; }
    Fill FillMethod() const { return fill_; }
    void SetFillMethod(Fill fill) { fill_ = fill; }
    // 0 to 1, clamped; what is not a number is taken as 0.
    float FillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);
    int FillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(int origin) { fillOrigin_ = origin; }
    // Radial fills only.
    bool FillClockwise() const { return fillClockwise_; }
    void SetFillClockwise(bool clockwise) { fillClockwise_ = clockwise; }
    // At most half the shorter side takes effect; 0 or less (or not a number) gives square corners.
    float CornerRadius() const { return cornerRadius_; }
    void SetCornerRadius(float radius) { cornerRadius_ = radius > 0.0f ? radius : 0.0f; }
    // How far the face stands above its lip; 0 or less (or not a number): flat, no lip.
    float Depth() const { return depth_; }
    void SetDepth(float depth) { depth_ = depth > 0.0f ? depth : 0.0f; }

private:
    std::shared_ptr<Sprite> sprite_;
    std::shared_ptr<const DistanceShape> shape_;
    Mode mode_ = Mode::Simple;
    Fill fill_ = Fill::Radial360;
    float fillAmount_ = 1.0f;
    int fillOrigin_ = 0;
    bool fillClockwise_ = true;
    float cornerRadius_ = 0.0f;
    float depth_ = 0.0f;
};

} // namespace engine
