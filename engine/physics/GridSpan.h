/** @file GridSpan.h How square cells lie over a ground area, for the physics world's grids. Internal to
 * engine/physics. */
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace engine {

// The least ground area that holds every rectangle added; `any` stays false until one is.
struct GroundBounds {
    float minX = 0.0f;
    float minZ = 0.0f;
    float maxX = 0.0f;
    float maxZ = 0.0f;
    bool any = false;

    void Add(float lowX, float lowZ, float highX, float highZ) {
        minX = any ? std::min(minX, lowX) : lowX;
        minZ = any ? std::min(minZ, lowZ) : lowZ;
        maxX = any ? std::max(maxX, highX) : highX;
        maxZ = any ? std::max(maxZ, highZ) : highZ;
        any = true;
    }
};

// The cells over [minX, maxX] x [minZ, maxZ]: the side starts at `cell` and doubles until at most `mostCells`
// cells cover the area.
struct GridSpan {
    float cell = 0.0f;
    float originX = 0.0f;
    float originZ = 0.0f;
    int countX = 0;
    int countZ = 0;

    static GridSpan Over(float minX, float minZ, float maxX, float maxZ, float cell, std::size_t mostCells) {
        GridSpan span;
        span.cell = cell;
        // In double: a spread of kilometres in cells of metres must not round the count down.
        const auto count = [&](float low, float high) {
            return std::floor((static_cast<double>(high) - low) / span.cell) + 1.0;
        };
        while (count(minX, maxX) * count(minZ, maxZ) > static_cast<double>(mostCells)) {
            span.cell *= 2.0f;
        }
        span.originX = minX;
        span.originZ = minZ;
        span.countX = static_cast<int>(count(minX, maxX));
        span.countZ = static_cast<int>(count(minZ, maxZ));
        return span;
    }
};

} // namespace engine
