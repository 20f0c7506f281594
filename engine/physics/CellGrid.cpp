/** @file CellGrid.cpp */
#include "engine/physics/CellGrid.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/GridSpan.h"

namespace engine {

namespace {
bool Finite(const CellGrid::Rect& r) {
    return std::isfinite(r.minX) && std::isfinite(r.minZ) && std::isfinite(r.maxX) && std::isfinite(r.maxZ) &&
           r.minX <= r.maxX && r.minZ <= r.maxZ;
}
} // namespace

namespace {
// The cell of a coordinate already in cells, held to [-1, count]: a float's floor without a call into the
// maths library, which the grid's every visit would otherwise make four times.
int CellOf(float at, int count) {
    const auto last = static_cast<float>(count);
    at = at < -1.0f ? -1.0f : (at > last ? last : at);
    const int cell = static_cast<int>(at);
    return static_cast<float>(cell) > at ? cell - 1 : cell;
}
} // namespace

bool CellGrid::Cells(const Rect& area, int& x0, int& z0, int& x1, int& z1) const {
    if (countX_ == 0 || !Finite(area)) {
        return false;
    }
    const int lowX = CellOf((area.minX - originX_) * perCell_, countX_);
    const int lowZ = CellOf((area.minZ - originZ_) * perCell_, countZ_);
    const int highX = CellOf((area.maxX - originX_) * perCell_, countX_);
    const int highZ = CellOf((area.maxZ - originZ_) * perCell_, countZ_);
    if (highX < 0 || highZ < 0 || lowX >= countX_ || lowZ >= countZ_) {
        return false;
    }
    x0 = std::max(lowX, 0);
    z0 = std::max(lowZ, 0);
    x1 = std::min(highX, countX_ - 1);
    z1 = std::min(highZ, countZ_ - 1);
    return true;
}

void CellGrid::Build(const std::vector<Rect>& rects, float cell) {
    GroundBounds bounds;
    for (const Rect& r : rects) {
        if (Finite(r)) {
            bounds.Add(r.minX, r.minZ, r.maxX, r.maxZ);
        }
    }
    items_.clear();
    if (!bounds.any) {
        countX_ = countZ_ = 0;
        starts_.assign(1, 0);
        return;
    }
    const GridSpan span =
        GridSpan::Over(bounds.minX, bounds.minZ, bounds.maxX, bounds.maxZ, cell, kMostCells);
    cell_ = span.cell;
    perCell_ = 1.0f / cell_;
    originX_ = span.originX;
    originZ_ = span.originZ;
    countX_ = span.countX;
    countZ_ = span.countZ;
    const std::size_t cells = static_cast<std::size_t>(countX_) * static_cast<std::size_t>(countZ_);
    starts_.assign(cells + 1, 0);
    // Each rectangle's cells are worked out once, for the count and the fill. The counts, summed, become
    // each cell's end; the fill, from the last item back, walks each end down to the cell's start, and
    // leaves the items of every cell in their order.
    ranges_.resize(rects.size());
    for (std::size_t item = 0; item < rects.size(); ++item) {
        const Rect& r = rects[item];
        Range& range = ranges_[item];
        bool listed = false;
        if (r.minX == r.maxX && r.minZ == r.maxZ && Finite(r)) {
            // A point (a held body's centre): one cell, as Cells would find it.
            const int x = CellOf((r.minX - originX_) * perCell_, countX_);
            const int z = CellOf((r.minZ - originZ_) * perCell_, countZ_);
            listed = x >= 0 && z >= 0 && x < countX_ && z < countZ_;
            range = Range{x, z, x, z};
        } else {
            listed = Cells(r, range.x0, range.z0, range.x1, range.z1);
        }
        if (!listed) {
            range = Range{0, 0, -1, -1}; // no cell
            continue;
        }
        for (int z = range.z0; z <= range.z1; ++z) {
            for (int x = range.x0; x <= range.x1; ++x) {
                ++starts_[static_cast<std::size_t>(z) * static_cast<std::size_t>(countX_) +
                          static_cast<std::size_t>(x)];
            }
        }
    }
    for (std::size_t c = 1; c < cells; ++c) {
        starts_[c] += starts_[c - 1];
    }
    starts_[cells] = starts_[cells - 1];
    items_.resize(static_cast<std::size_t>(starts_[cells]));
    for (std::size_t item = rects.size(); item-- > 0;) {
        const Range& range = ranges_[item];
        for (int z = range.z1; z >= range.z0; --z) {
            for (int x = range.x1; x >= range.x0; --x) {
                const std::size_t c = static_cast<std::size_t>(z) * static_cast<std::size_t>(countX_) +
                                      static_cast<std::size_t>(x);
                items_[static_cast<std::size_t>(--starts_[c])] = static_cast<int>(item);
            }
        }
    }
}

} // namespace engine
