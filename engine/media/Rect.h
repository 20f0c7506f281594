/** @file Rect.h Axis-aligned 2D rectangle for pixel regions, texture coordinates and interface layout. */
#pragma once

#include "engine/math/Vector2.h"

namespace engine {

// Position is the minimum corner; with Y up that is the bottom left. Width and height are not kept
// positive: a layout may produce a negative size, and such a rectangle contains nothing.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float xValue, float yValue, float widthValue, float heightValue)
        : x(xValue), y(yValue), width(widthValue), height(heightValue) {}
    constexpr Rect(const Vector2& position, const Vector2& size)
        : Rect(position.x, position.y, size.x, size.y) {}
    static constexpr Rect FromMinMax(const Vector2& min, const Vector2& max) { return {min, max - min}; }

    constexpr bool operator==(const Rect& o) const = default;

    constexpr Vector2 Min() const { return {x, y}; }
    constexpr Vector2 Max() const { return {x + width, y + height}; }
    constexpr Vector2 Size() const { return {width, height}; }
    constexpr Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }

    // The minimum edges belong to the rectangle and the maximum edges do not, so a point on the border
    // between two neighbours lies in exactly one of them.
    constexpr bool Contains(const Vector2& p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }

    static bool Approximately(const Rect& a, const Rect& b, float epsilon = 1e-4f) {
        return Vector2::Approximately(a.Min(), b.Min(), epsilon) &&
               Vector2::Approximately(a.Size(), b.Size(), epsilon);
    }
};

} // namespace engine
