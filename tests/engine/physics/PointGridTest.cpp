/** @file PointGridTest.cpp The grid of moving points that tells the physics step which held bodies are near
 * what moves: every visit finds every point inside its area, whatever moved, left or was renumbered. */
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <random>
#include <set>
#include <vector>

#include "engine/physics/PointGrid.h"

namespace {

using engine::CellGrid;
using engine::PointGrid;

struct Spot {
    float x, z;
};

// Every point of `spots` inside the area is visited, and no point is visited twice.
void ExpectVisitFindsAll(const PointGrid& grid, const std::vector<Spot>& spots, const CellGrid::Rect& area) {
    std::multiset<std::size_t> visited;
    grid.Visit(area, [&](std::size_t point) { visited.insert(point); });
    for (std::size_t point : visited) {
        ASSERT_LT(point, spots.size());
        ASSERT_EQ(visited.count(point), 1u) << "point " << point << " came twice";
    }
    for (std::size_t point = 0; point < spots.size(); ++point) {
        const Spot& s = spots[point];
        if (s.x >= area.minX && s.x <= area.maxX && s.z >= area.minZ && s.z <= area.maxZ) {
            EXPECT_EQ(visited.count(point), 1u) << "point " << point << " at " << s.x << ", " << s.z;
        }
    }
}

// Points added, moved (within a cell, across cells, far out of the laid out area) and removed at random,
// as held cars are, checked against the plain list after every change.
TEST(PointGrid, AVisitFindsEveryPointInsideAsPointsMoveLeaveAndAreRenumbered) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> near(-300.0f, 300.0f);
    std::uniform_real_distribution<float> far(-20000.0f, 20000.0f);
    std::uniform_real_distribution<float> small(-3.0f, 3.0f);
    std::uniform_int_distribution<int> action(0, 9);
    PointGrid grid(16.0f);
    std::vector<Spot> spots;
    for (int round = 0; round < 3000; ++round) {
        const int what = action(random);
        if (spots.empty() || what < 3) {
            const Spot s = what == 0 ? Spot{far(random), far(random)} : Spot{near(random), near(random)};
            grid.Add(s.x, s.z);
            spots.push_back(s);
        } else if (what < 7) {
            const std::size_t point = random() % spots.size();
            Spot& s = spots[point];
            s = what == 3 ? Spot{far(random), far(random)}
                          : (what == 4 ? Spot{near(random), near(random)}
                                       : Spot{s.x + small(random), s.z + small(random)});
            grid.Move(point, s.x, s.z);
        } else if (what < 9) {
            const std::size_t point = random() % spots.size();
            grid.Remove(point);
            spots[point] = spots.back();
            spots.pop_back();
        }
        ASSERT_EQ(grid.Size(), spots.size());
        const float x = near(random);
        const float z = near(random);
        const float reach = what == 9 ? 400.0f : 20.0f;
        ExpectVisitFindsAll(grid, spots, CellGrid::Rect{x - reach, z - reach, x + reach, z + reach});
        if (testing::Test::HasFailure()) {
            return;
        }
    }
}

TEST(PointGrid, PointsThatAreNotFiniteAndAreasThatAreNotCostNothingAndBreakNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    PointGrid grid(16.0f);
    std::vector<Spot> spots;
    for (int i = 0; i < 100; ++i) {
        spots.push_back({static_cast<float>(i), static_cast<float>(-i)});
        grid.Add(spots.back().x, spots.back().z);
    }
    grid.Move(5, nan, 0.0f);
    spots[5] = {nan, 0.0f};
    grid.Move(6, inf, -inf);
    spots[6] = {inf, -inf};
    ExpectVisitFindsAll(grid, spots, CellGrid::Rect{-10.0f, -200.0f, 200.0f, 10.0f});
    ExpectVisitFindsAll(grid, spots, CellGrid::Rect{-inf, -inf, inf, inf});
    int visits = 0;
    grid.Visit(CellGrid::Rect{nan, 0.0f, 1.0f, 1.0f}, [&](std::size_t) { ++visits; });
    EXPECT_LE(visits, 2) << "only the points outside every cell";
    grid.Remove(5);
    spots[5] = spots.back();
    spots.pop_back();
    ExpectVisitFindsAll(grid, spots, CellGrid::Rect{-10.0f, -200.0f, 200.0f, 10.0f});
    grid.Clear();
    grid.Visit(CellGrid::Rect{-inf, -inf, inf, inf}, [&](std::size_t) { ADD_FAILURE() << "cleared"; });
}

} // namespace
