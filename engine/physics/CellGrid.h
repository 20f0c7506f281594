/** @file CellGrid.h A uniform grid over the ground (x and z) that lists items by the cells their rectangles
 * cover. Internal to engine/physics. */
#pragma once

#include <cstddef>
#include <vector>

namespace engine {

// Built whole from a list of rectangles, in two passes over them and none over the cells' contents: the items
// of every cell sit side by side in one array. Building allocates only when the items or the cells outgrow
// every earlier build; a visit never allocates. Thousands of cars are listed again every fixed step for a few
// microseconds.
class CellGrid {
public:
    struct Rect {
        float minX, minZ, maxX, maxZ;
    };

    // `cell` is the side of a cell in metres; it grows when the rectangles spread so far that more than
    // kMostCells cells would be needed. A rectangle that is not finite is listed in no cell.
    void Build(const std::vector<Rect>& rects, float cell);
    // Calls visit(item) for the items of every cell the rectangle touches; an item that covers several of
    // them comes once per cell.
    template <class Visitor> void Visit(const Rect& area, Visitor&& visit) const;
    // The cells a rectangle touches, clamped to the grid; false when it lies outside it.
    bool Cells(const Rect& area, int& x0, int& z0, int& x1, int& z1) const;
    template <class Visitor> void VisitCell(int x, int z, Visitor&& visit) const;

    float CellSize() const { return cell_; }
    bool Empty() const { return items_.empty(); }

    static constexpr std::size_t kMostCells = std::size_t{1} << 18;

private:
    float cell_ = 16.0f;
    float perCell_ = 1.0f / 16.0f;
    float originX_ = 0.0f;
    float originZ_ = 0.0f;
    int countX_ = 0;
    int countZ_ = 0;
    // starts_[c] .. starts_[c + 1] index items_ for cell c = z * countX_ + x.
    std::vector<int> starts_;
    std::vector<int> items_;
    // Build's scratch: the cells of each rectangle.
    struct Range {
        int x0, z0, x1, z1;
    };
    std::vector<Range> ranges_;
};

template <class Visitor> void CellGrid::VisitCell(int x, int z, Visitor&& visit) const {
    const auto cell =
        static_cast<std::size_t>(z) * static_cast<std::size_t>(countX_) + static_cast<std::size_t>(x);
    for (int i = starts_[cell]; i < starts_[cell + 1]; ++i) {
        visit(items_[static_cast<std::size_t>(i)]);
    }
}

template <class Visitor> void CellGrid::Visit(const Rect& area, Visitor&& visit) const {
    int x0 = 0;
    int z0 = 0;
    int x1 = 0;
    int z1 = 0;
    if (!Cells(area, x0, z0, x1, z1)) {
        return;
    }
    for (int z = z0; z <= z1; ++z) {
        for (int x = x0; x <= x1; ++x) {
            VisitCell(x, z, visit);
        }
    }
}

} // namespace engine
