/** @file PointGrid.cpp */
#include "engine/physics/PointGrid.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/GridSpan.h"

namespace engine {

namespace {
// Laid out anew once this many points lie outside (and more than a sixteenth of them).
constexpr int kFewOutside = 32;
// The area laid out reaches this far past the points it was laid out over: traffic drives on.
constexpr float kMargin = 128.0f;
} // namespace

// Turns a position into the index of its chain in heads_: cells come first, row by row along x,
// and outside_ follows them. Add(), Move() and Relay() all place points by this result.
int PointGrid::CellAt(float x, float z) const {
    const float cx = (x - originX_) * perCell_;
    const float cz = (z - originZ_) * perCell_;
    // Also false for a point that is not finite.
    if (!(cx >= 0.0f && cz >= 0.0f && cx < static_cast<float>(countX_) && cz < static_cast<float>(countZ_))) {
        return outside_;
    }
    // The casts drop the fraction, which is a floor since both values are at least zero here. With
    // countX_ 10, cx 3.7 and cz 2.2 give 2 * 10 + 3 = 23.
    return static_cast<int>(cz) * countX_ + static_cast<int>(cx);
}

// Puts the point at the head of the chain, overwriting its old links, so it must be in no chain
// that is still in use.
void PointGrid::Link(std::size_t point, int cell) {
    Point& p = points_[point];
    p.cell = cell;
    p.previous = -1;
    int& head = heads_[static_cast<std::size_t>(cell)];
    p.next = head;
    if (head >= 0) {
        points_[static_cast<std::size_t>(head)].previous = static_cast<int>(point);
    }
    head = static_cast<int>(point);
    outsideCount_ += cell == outside_ ? 1 : 0;
}

void PointGrid::Unlink(std::size_t point) {
    const Point& p = points_[point];
    if (p.previous >= 0) {
        points_[static_cast<std::size_t>(p.previous)].next = p.next;
    } else {
        // No previous point means this one heads its chain, so the head moves on to the next, or
        // to -1 if the chain is now empty.
        heads_[static_cast<std::size_t>(p.cell)] = p.next;
    }
    if (p.next >= 0) {
        points_[static_cast<std::size_t>(p.next)].previous = p.previous;
    }
    outsideCount_ -= p.cell == outside_ ? 1 : 0;
}

void PointGrid::Add(float x, float z) {
    points_.push_back(Point{x, z, outside_, -1, -1});
    Link(points_.size() - 1, CellAt(x, z));
    // With 33 points outside, 33 * 16 = 528, so the area is laid out anew at 527 points in all but
    // not at 528.
    if (outsideCount_ > kFewOutside && outsideCount_ * 16 > static_cast<int>(points_.size())) {
        Relay();
    }
}

void PointGrid::Move(std::size_t point, float x, float z) {
    Point& p = points_[point];
    // Stored even if the cell stays the same, since Relay() lays out by these positions.
    p.x = x;
    p.z = z;
    const int cell = CellAt(x, z);
    if (cell == p.cell) {
        return;
    }
    Unlink(point);
    Link(point, cell);
    if (cell == outside_ && outsideCount_ > kFewOutside &&
        outsideCount_ * 16 > static_cast<int>(points_.size())) {
        Relay();
    }
}

void PointGrid::Remove(std::size_t point) {
    // Must come before the last point is copied: if the two are neighbours in a chain, this
    // changes the last point's links, and the copy needs the new ones.
    Unlink(point);
    const std::size_t last = points_.size() - 1;
    if (point != last) {
        // The last point takes the freed number, its neighbours in its chain told so.
        const Point moved = points_[last];
        points_[point] = moved;
        if (moved.previous >= 0) {
            points_[static_cast<std::size_t>(moved.previous)].next = static_cast<int>(point);
        } else {
            heads_[static_cast<std::size_t>(moved.cell)] = static_cast<int>(point);
        }
        if (moved.next >= 0) {
            points_[static_cast<std::size_t>(moved.next)].previous = static_cast<int>(point);
        }
    }
    points_.pop_back();
}

void PointGrid::Clear() {
    points_.clear();
    std::fill(heads_.begin(), heads_.end(), -1);
    outsideCount_ = 0;
}

void PointGrid::Relay() {
    GroundBounds bounds;
    for (const Point& p : points_) {
        if (std::isfinite(p.x) && std::isfinite(p.z)) {
            bounds.Add(p.x, p.z, p.x, p.z);
        }
    }
    // If no point is finite the counts stay zero, CellAt() answers outside_ for every position,
    // and heads_ holds that one chain.
    countX_ = countZ_ = 0;
    if (bounds.any) {
        const GridSpan span =
            GridSpan::Over(bounds.minX - kMargin, bounds.minZ - kMargin, bounds.maxX + kMargin,
                           bounds.maxZ + kMargin, cell_, CellGrid::kMostCells);
        // The span's cell size replaces the old one, and perCell_ has to follow it or CellAt()
        // would scale wrongly.
        cell_ = span.cell;
        perCell_ = 1.0f / cell_;
        originX_ = span.originX;
        originZ_ = span.originZ;
        countX_ = span.countX;
        countZ_ = span.countZ;
    }
    outside_ = countX_ * countZ_;
    heads_.assign(static_cast<std::size_t>(outside_) + 1, -1);
    // Link() counts the outside points again from zero as it rebuilds each chain.
    outsideCount_ = 0;
    for (std::size_t point = 0; point < points_.size(); ++point) {
        Link(point, CellAt(points_[point].x, points_[point].z));
    }
}

} // namespace engine
