/** @file CellGrid.cpp */
#include "engine/physics/CellGrid.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
bool Finite(const CellGrid::Rect& r) {
    return std::isfinite(r.minX) && std::isfinite(r.minZ) && std::isfinite(r.maxX) && std::isfinite(r.maxZ) &&
           r.minX <= r.maxX && r.minZ <= r.maxZ;
}
} // namespace

bool CellGrid::Cells(const Rect& area, int& x0, int& z0, int& x1, int& z1) const {
    if (countX_ == 0 || !Finite(area)) {
        return false;
    }
    const float fx0 = std::floor((area.minX - originX_) * perCell_);
    const float fz0 = std::floor((area.minZ - originZ_) * perCell_);
    const float fx1 = std::floor((area.maxX - originX_) * perCell_);
    const float fz1 = std::floor((area.maxZ - originZ_) * perCell_);
    const auto lastX = static_cast<float>(countX_ - 1);
    const auto lastZ = static_cast<float>(countZ_ - 1);
    if (fx1 < 0.0f || fz1 < 0.0f || fx0 > lastX || fz0 > lastZ) {
        return false;
    }
    x0 = static_cast<int>(std::max(fx0, 0.0f));
    z0 = static_cast<int>(std::max(fz0, 0.0f));
    x1 = static_cast<int>(std::min(fx1, lastX));
    z1 = static_cast<int>(std::min(fz1, lastZ));
    return true;
}

void CellGrid::Build(const std::vector<Rect>& rects, float cell) {
    float minX = 0.0f;
    float minZ = 0.0f;
    float maxX = 0.0f;
    float maxZ = 0.0f;
    bool any = false;
    for (const Rect& r : rects) {
        if (!Finite(r)) {
            continue;
        }
        minX = any ? std::min(minX, r.minX) : r.minX;
        minZ = any ? std::min(minZ, r.minZ) : r.minZ;
        maxX = any ? std::max(maxX, r.maxX) : r.maxX;
        maxZ = any ? std::max(maxZ, r.maxZ) : r.maxZ;
        any = true;
    }
    items_.clear();
    if (!any) {
        countX_ = countZ_ = 0;
        starts_.assign(1, 0);
        return;
    }
    cell_ = cell;
    // In double: a spread of kilometres in cells of metres must not round the count down.
    const auto span = [&](float low, float high) {
        return std::floor((static_cast<double>(high) - low) / cell_) + 1.0;
    };
    while (span(minX, maxX) * span(minZ, maxZ) > static_cast<double>(kMostCells)) {
        cell_ *= 2.0f;
    }
    perCell_ = 1.0f / cell_;
    originX_ = minX;
    originZ_ = minZ;
    countX_ = static_cast<int>(span(minX, maxX));
    countZ_ = static_cast<int>(span(minZ, maxZ));
    const std::size_t cells = static_cast<std::size_t>(countX_) * static_cast<std::size_t>(countZ_);
    starts_.assign(cells + 1, 0);
    // Counts, shifted by one, become the starts once summed; the fill then walks each start forward.
    for (const Rect& r : rects) {
        int x0 = 0;
        int z0 = 0;
        int x1 = 0;
        int z1 = 0;
        if (!Cells(r, x0, z0, x1, z1)) {
            continue;
        }
        for (int z = z0; z <= z1; ++z) {
            for (int x = x0; x <= x1; ++x) {
                ++starts_[static_cast<std::size_t>(z) * static_cast<std::size_t>(countX_) +
                          static_cast<std::size_t>(x) + 1];
            }
        }
    }
    for (std::size_t c = 0; c < cells; ++c) {
        starts_[c + 1] += starts_[c];
    }
    items_.resize(static_cast<std::size_t>(starts_[cells]));
    for (std::size_t item = 0; item < rects.size(); ++item) {
        int x0 = 0;
        int z0 = 0;
        int x1 = 0;
        int z1 = 0;
        if (!Cells(rects[item], x0, z0, x1, z1)) {
            continue;
        }
        for (int z = z0; z <= z1; ++z) {
            for (int x = x0; x <= x1; ++x) {
                const std::size_t c = static_cast<std::size_t>(z) * static_cast<std::size_t>(countX_) +
                                      static_cast<std::size_t>(x);
                items_[static_cast<std::size_t>(starts_[c]++)] = static_cast<int>(item);
            }
        }
    }
    // The fill moved every start to the next cell's: shift them back.
    for (std::size_t c = cells; c > 0; --c) {
        starts_[c] = starts_[c - 1];
    }
    starts_[0] = 0;
}

} // namespace engine
