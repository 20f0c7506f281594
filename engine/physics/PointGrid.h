/** @file PointGrid.h A uniform grid over the ground (x and z) of numbered points that move one at a time.
 * Internal to engine/physics. */
#pragma once

#include <cstddef>
#include <vector>

#include "engine/physics/CellGrid.h"

namespace engine {

// Each cell chains its points, so that moving one costs nothing while it stays in its cell and a few link
// changes when it leaves: a few cars of thousands move in a step, and CellGrid's build from scratch would
// visit them all. Points are numbered 0..Size()-1 as the owner numbers its items, and a removal moves the
// last point into the number it frees, as the owner's packed list does. Points that fall outside the laid
// out area (or are not finite) sit in one extra chain that every visit walks; when it grows long the area
// is laid out anew over all the points. Allocates only when the points or the cells outgrow every earlier
// size; a visit never allocates.
class PointGrid {
public:
    explicit PointGrid(float cell) : cell_(cell) {}

    std::size_t Size() const { return points_.size(); }
    void Reserve(std::size_t count) { points_.reserve(count); }
    // Adds point number Size().
    void Add(float x, float z);
    void Move(std::size_t point, float x, float z);
    void Remove(std::size_t point);
    void Clear();
    // Calls visit(point) at least for every point inside the area, once each, and for others near it.
    template <class Visitor> void Visit(const CellGrid::Rect& area, Visitor&& visit) const;

private:
    struct Point {
        float x, z;
        int cell; // the chain it is in: a cell, or outside_
        int previous;
        int next;
    };
    int CellAt(float x, float z) const;
    void Link(std::size_t point, int cell);
    void Unlink(std::size_t point);
    void Relay();
    template <class Visitor> void VisitChain(int cell, Visitor& visit) const;

    float cell_;
    float perCell_ = 1.0f;
    float originX_ = 0.0f;
    float originZ_ = 0.0f;
    int countX_ = 0;
    int countZ_ = 0;
    int outside_ = 0;      // the index of the outside chain in heads_, after the cells
    int outsideCount_ = 0; // points in it
    std::vector<int> heads_{-1};
    std::vector<Point> points_;
};

template <class Visitor> void PointGrid::VisitChain(int cell, Visitor& visit) const {
    for (int at = heads_[static_cast<std::size_t>(cell)]; at >= 0;
         at = points_[static_cast<std::size_t>(at)].next) {
        visit(static_cast<std::size_t>(at));
    }
}

template <class Visitor> void PointGrid::Visit(const CellGrid::Rect& area, Visitor&& visit) const {
    VisitChain(outside_, visit);
    if (countX_ == 0) {
        return;
    }
    // Floors taken as CellAt takes them, so that a point inside the area lies in a cell visited here.
    const auto clamp = [](float at, int count) {
        if (!(at >= 0.0f)) {
            return 0;
        }
        return at >= static_cast<float>(count) ? count - 1 : static_cast<int>(at);
    };
    if (!(area.minX <= area.maxX && area.minZ <= area.maxZ)) {
        return;
    }
    const int x0 = clamp((area.minX - originX_) * perCell_, countX_);
    const int x1 = clamp((area.maxX - originX_) * perCell_, countX_);
    const int z0 = clamp((area.minZ - originZ_) * perCell_, countZ_);
    const int z1 = clamp((area.maxZ - originZ_) * perCell_, countZ_);
    for (int z = z0; z <= z1; ++z) {
        for (int x = x0; x <= x1; ++x) {
            VisitChain(z * countX_ + x, visit);
        }
    }
}

} // namespace engine
