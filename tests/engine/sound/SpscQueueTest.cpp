/** @file SpscQueueTest.cpp The hand-over queue on one thread: full, empty, order across the wrap. */
#include <gtest/gtest.h>

#include <memory>

#include "engine/sound/SpscQueue.h"
#include "tests/support/EngineTest.h"

namespace {

class SpscQueueTest : public testing_support::EngineTest {};

TEST_F(SpscQueueTest, HoldsExactlyItsCapacityAndGivesItemsBackInOrderAcrossTheWrap) {
    engine::SpscQueue<int, 8> queue;
    int out = -1;
    EXPECT_FALSE(queue.TryPop(out));
    EXPECT_EQ(out, -1) << "an empty queue leaves the target alone";

    int next = 0;
    int expected = 0;
    // Uneven pushes and pops, so the indices wrap round the slots many times at every offset.
    for (int round = 0; round < 50; ++round) {
        while (queue.TryPush(next)) {
            ++next;
        }
        EXPECT_EQ(queue.SizeApprox(), 8u);
        EXPECT_FALSE(queue.TryPush(999)) << "full";
        for (int i = 0; i < 1 + round % 8; ++i) {
            ASSERT_TRUE(queue.TryPop(out));
            EXPECT_EQ(out, expected++);
        }
    }
    while (queue.TryPop(out)) {
        EXPECT_EQ(out, expected++);
    }
    EXPECT_EQ(expected, next);
    EXPECT_EQ(queue.SizeApprox(), 0u);
}

TEST_F(SpscQueueTest, ItemsAreMovedOutSoTheQueueKeepsNothingAlive) {
    engine::SpscQueue<std::shared_ptr<int>, 4> queue;
    auto item = std::make_shared<int>(7);
    ASSERT_TRUE(queue.TryPush(item));
    std::shared_ptr<int> out;
    ASSERT_TRUE(queue.TryPop(out));
    EXPECT_EQ(item.use_count(), 2) << "the test and `out`, not the slot";
}

} // namespace
