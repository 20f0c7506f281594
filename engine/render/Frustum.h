/** @file Frustum.h The six planes of a view volume, for culling boxes on the CPU. */
#pragma once

#include <cmath>

#include "engine/math/Bounds.h"
#include "engine/math/Matrix4x4.h"

namespace engine {

// Made from any world-to-clip matrix (a camera's projection × view, a light's box): a point p is inside
// when every plane gives a·x + b·y + c·z + d ≥ 0. One box test costs six dot products.
struct Frustum {
    float planes[6][4] = {};

    static Frustum FromClip(const Matrix4x4& clip) {
        Frustum frustum;
        // Rows of the matrix combined as clip space bounds them: -w ≤ x, y, z ≤ w.
        for (int axis = 0; axis < 3; ++axis) {
            for (int side = 0; side < 2; ++side) {
                const float sign = side == 0 ? 1.0f : -1.0f;
                float* plane = frustum.planes[axis * 2 + side];
                for (int column = 0; column < 4; ++column) {
                    plane[column] = clip(3, column) + sign * clip(axis, column);
                }
            }
        }
        return frustum;
    }

    // False only when the box lies wholly outside one plane; a box across a corner may pass, which only
    // costs a draw.
    bool Intersects(const Bounds& box) const {
        for (const auto& plane : planes) {
            const float distance =
                plane[0] * box.center.x + plane[1] * box.center.y + plane[2] * box.center.z + plane[3];
            const float radius = std::fabs(plane[0]) * box.extents.x + std::fabs(plane[1]) * box.extents.y +
                                 std::fabs(plane[2]) * box.extents.z;
            if (distance + radius < 0.0f) {
                return false;
            }
        }
        return true;
    }
};

} // namespace engine
