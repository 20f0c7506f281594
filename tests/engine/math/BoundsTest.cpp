/** @file BoundsTest.cpp Axis-aligned boxes: containment and overlap on the faces, growth and distances. */
#include <gtest/gtest.h>

#include "tests/engine/math/MathTestSupport.h"

namespace engine {
namespace {

using test::Near;

// A box from (-1, 0, 2) to (3, 2, 8): different extents per axis, off the origin.
const Bounds kBox = Bounds::FromMinMax({-1, 0, 2}, {3, 2, 8});

// The constructor takes the centre and the half sizes. Centre (1, 1, 5) with extents (2, 1, 3)
// reaches from (-1, 0, 2) to (3, 2, 8), and Size() is twice the extents.
TEST(BoundsTest, ConstructionFromExtentsOrCorners) {
    const Bounds b({1, 1, 5}, {2, 1, 3});
    EXPECT_EQ(b, kBox);
    EXPECT_EQ(b.Size(), (Vector3{4, 2, 6}));
    EXPECT_EQ(b.Min(), (Vector3{-1, 0, 2}));
    EXPECT_EQ(b.Max(), (Vector3{3, 2, 8}));
    Bounds moved;
    // Corners are turned back into centre and half size: on y, 0 to 4 gives centre 2 and extent 2.
    moved.SetMinMax({0, 0, 0}, {2, 4, 6});
    EXPECT_EQ(moved.center, (Vector3{1, 2, 3}));
    EXPECT_EQ(moved.extents, (Vector3{1, 2, 3}));
}

// A point inside or on the surface is its own closest point at distance 0. One outside is clamped
// on each axis by itself: (5, 5, 0) goes to (3, 2, 2), off by 2, 3 and 2, so the squared distance
// is 4 + 9 + 4 = 17.
TEST(BoundsTest, PointQueries) {
    struct Case {
        Vector3 point;
        bool contained;
        Vector3 closest;
        float sqrDistance;
    };
    const Case cases[] = {
        {{1, 1, 5}, true, {1, 1, 5}, 0},
        {{3, 2, 8}, true, {3, 2, 8}, 0},   // corner
        {{-1, 1, 5}, true, {-1, 1, 5}, 0}, // face
        {{-1.001f, 1, 5}, false, {-1, 1, 5}, 0.001f * 0.001f},
        {{5, 1, 5}, false, {3, 1, 5}, 4},
        {{1, -3, 5}, false, {1, 0, 5}, 9},
        {{1, 1, 10}, false, {1, 1, 8}, 4},
        {{5, 5, 0}, false, {3, 2, 2}, 4 + 9 + 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.point));
        EXPECT_EQ(kBox.Contains(c.point), c.contained);
        EXPECT_TRUE(Near(kBox.ClosestPoint(c.point), c.closest));
        EXPECT_NEAR(kBox.SqrDistance(c.point), c.sqrDistance, 1e-6f);
    }
}

// Boxes overlap only if their ranges meet on all three axes, so the "apart" rows separate them on
// a single axis and leave the other two overlapping. Sharing the plane x = 3 counts as meeting; a
// gap of 0.01 does not.
TEST(BoundsTest, IntersectsIsSymmetricAndCountsTouching) {
    struct Case {
        const char* name;
        Bounds other;
        bool intersects;
    };
    const Case cases[] = {
        {"inside", Bounds({1, 1, 5}, {0.1f, 0.1f, 0.1f}), true},
        {"enclosing", Bounds({1, 1, 5}, {10, 10, 10}), true},
        {"overlapping a corner", Bounds::FromMinMax({2, 1, 7}, {4, 3, 9}), true},
        {"touching a face", Bounds::FromMinMax({3, 0, 2}, {4, 2, 8}), true},
        {"apart on x", Bounds::FromMinMax({3.01f, 0, 2}, {4, 2, 8}), false},
        {"apart on y only", Bounds::FromMinMax({-1, 2.5f, 2}, {3, 3, 8}), false},
        {"apart on z only", Bounds::FromMinMax({-1, 0, -5}, {3, 2, 1.9f}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kBox.Intersects(c.other), c.intersects);
        // Asked the other way round as well: a test that looked only for corners of one box inside
        // the other would fail for "inside" or "enclosing" in one direction.
        EXPECT_EQ(c.other.Intersects(kBox), c.intersects);
    }
}

TEST(BoundsTest, EncapsulateGrowsOnlyAsFarAsNeeded) {
    Bounds b = kBox;
    b.Encapsulate(Vector3{1, 1, 5});
    EXPECT_EQ(b, kBox);
    // Only the sides the point lies beyond may move: x min goes to -4 and z max to 9, while y
    // stays as 1 is already inside.
    b.Encapsulate(Vector3{-4, 1, 9});
    EXPECT_EQ(b.Min(), (Vector3{-4, 0, 2}));
    EXPECT_EQ(b.Max(), (Vector3{3, 2, 9}));
    // This box sticks out on both sides of y and below on z. Its x range of 0 to 1 is already
    // covered and must change nothing.
    b.Encapsulate(Bounds::FromMinMax({0, -1, 0}, {1, 5, 1}));
    EXPECT_EQ(b.Min(), (Vector3{-4, -1, 0}));
    EXPECT_EQ(b.Max(), (Vector3{3, 5, 9}));

    // Starting from an empty box at a point gives the tight box of all points.
    Bounds points(Vector3{2, 2, 2}, Vector3::Zero);
    for (const Vector3& p : {Vector3{0, 3, 2}, Vector3{4, 1, -1}}) {
        points.Encapsulate(p);
    }
    EXPECT_EQ(points, Bounds::FromMinMax({0, 1, -1}, {4, 3, 2}));
}

// The amount is added to the full size, so each side moves by half of it: 2 takes the minimum from
// (-1, 0, 2) to (-2, -1, 1).
TEST(BoundsTest, ExpandAddsToTheSize) {
    Bounds b = kBox;
    b.Expand(2.0f);
    EXPECT_EQ(b.center, kBox.center);
    EXPECT_EQ(b.Size(), kBox.Size() + Vector3::One * 2.0f);
    EXPECT_EQ(b.Min(), (Vector3{-2, -1, 1}));
    // Amounts are per axis and a negative one shrinks: size (6, 4, 8) becomes (4, 4, 12).
    b.Expand(Vector3{-2, 0, 4});
    EXPECT_EQ(b.Size(), (Vector3{4, 4, 12}));
}

} // namespace
} // namespace engine
