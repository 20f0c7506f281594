/** @file CellGridTest.cpp The grid lists every item in each cell its rectangle touches, in item order. */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "engine/physics/CellGrid.h"

namespace {

using engine::CellGrid;

// Every cell's items against what Cells says of each rectangle on its own.
void ExpectListedAsCellsSays(const CellGrid& grid, const std::vector<CellGrid::Rect>& rects) {
    int countX = 0;
    int countZ = 0;
    int x0 = 0;
    int z0 = 0;
    const float far = 1e9f;
    ASSERT_TRUE(grid.Cells(CellGrid::Rect{-far, -far, far, far}, x0, z0, countX, countZ));
    for (int z = 0; z <= countZ; ++z) {
        for (int x = 0; x <= countX; ++x) {
            std::vector<int> expected;
            for (std::size_t item = 0; item < rects.size(); ++item) {
                int a = 0;
                int b = 0;
                int c = 0;
                int d = 0;
                if (grid.Cells(rects[item], a, b, c, d) && a <= x && x <= c && b <= z && z <= d) {
                    expected.push_back(static_cast<int>(item));
                }
            }
            std::vector<int> listed;
            grid.VisitCell(x, z, [&](int item) { listed.push_back(item); });
            EXPECT_EQ(listed, expected) << "cell " << x << ", " << z;
        }
    }
}

TEST(CellGrid, ListsPointsAndRectanglesInEveryCellTheyTouchInItemOrder) {
    std::mt19937 random(3);
    std::uniform_real_distribution<float> across(-200.0f, 200.0f);
    std::uniform_real_distribution<float> size(0.0f, 40.0f);
    std::vector<CellGrid::Rect> rects;
    for (int i = 0; i < 600; ++i) {
        const float x = across(random);
        const float z = across(random);
        if (i % 3 == 0) {
            rects.push_back({x, z, x + size(random), z + size(random)});
        } else {
            rects.push_back({x, z, x, z}); // a body's centre
        }
    }
    // On a cell's edge, not finite, and upside down: the last two are listed nowhere.
    rects.push_back({-200.0f + 16.0f, 0.0f, -200.0f + 16.0f, 0.0f});
    rects.push_back({std::numeric_limits<float>::quiet_NaN(), 0.0f, 1.0f, 1.0f});
    rects.push_back({5.0f, 5.0f, 4.0f, 4.0f});
    CellGrid grid;
    grid.Build(rects, 16.0f);
    ExpectListedAsCellsSays(grid, rects);

    // Built again from fewer, the grid keeps nothing of the larger build.
    rects.resize(40);
    grid.Build(rects, 16.0f);
    ExpectListedAsCellsSays(grid, rects);
}

} // namespace
