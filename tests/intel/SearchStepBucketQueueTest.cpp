#include "intel/SearchStepBucketQueue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <vector>

namespace
{
// A cheapest-cost search over a graph whose steps cost at least the width
// (the width itself, up to far beyond the ring's first size): every cell the
// queue gives out, whatever the order within a bucket, has its cheapest cost
// by then, as a search taking cells strictly in order of cost finds them.
TEST(SearchStepBucketQueueTest, CellsTakenBucketByBucketHaveTheirCheapestCosts)
{
    constexpr std::int32_t kWidth = 100;
    constexpr std::int32_t kCells = 3000;
    std::mt19937 draw(7);
    std::vector<std::vector<std::pair<std::int32_t, std::int32_t>>> steps(kCells);
    for (std::int32_t cell = 0; cell < kCells; ++cell)
        for (int k = 0; k < 4; ++k) {
            const auto to = static_cast<std::int32_t>(draw() % kCells);
            // Mostly near the least step, now and then far dearer, so that
            // the ring must grow while it holds cells.
            const std::int32_t cost = k == 3 ? kWidth + static_cast<std::int32_t>(draw() % 200000)
                                             : kWidth + static_cast<std::int32_t>(draw() % 150);
            steps[static_cast<std::size_t>(cell)].emplace_back(to, cost);
        }

    // The reference: taken strictly in order of cost.
    std::vector<std::int32_t> expected(kCells, -1);
    {
        std::multimap<std::int32_t, std::int32_t> open{{0, 0}};
        while (!open.empty()) {
            const auto [cost, cell] = *open.begin();
            open.erase(open.begin());
            if (expected[static_cast<std::size_t>(cell)] >= 0)
                continue;
            expected[static_cast<std::size_t>(cell)] = cost;
            for (const auto& [to, step] : steps[static_cast<std::size_t>(cell)])
                if (expected[static_cast<std::size_t>(to)] < 0)
                    open.emplace(cost + step, to);
        }
    }

    SearchStepBucketQueue queue;
    queue.Reset(kWidth);
    std::vector<std::int32_t> offered(kCells, -1);
    std::vector<std::int32_t> taken(kCells, -1);
    offered[0] = 0;
    queue.Push(0, 0);
    std::int64_t lastBucket = 0;
    std::int32_t settled = 0;
    while (!queue.IsEmpty()) {
        const std::int64_t bucket = queue.LowestBucket();
        EXPECT_GE(bucket, lastBucket);
        lastBucket = bucket;
        const std::int32_t cell = queue.Pop();
        if (taken[static_cast<std::size_t>(cell)] >= 0)
            continue;
        const std::int32_t cost = offered[static_cast<std::size_t>(cell)];
        EXPECT_EQ(cost / kWidth, bucket) << "cell " << cell;
        taken[static_cast<std::size_t>(cell)] = cost;
        ++settled;
        for (const auto& [to, step] : steps[static_cast<std::size_t>(cell)]) {
            std::int32_t& held = offered[static_cast<std::size_t>(to)];
            if (held >= 0 && held <= cost + step)
                continue;
            held = cost + step;
            queue.Push(to, held);
        }
    }
    EXPECT_EQ(taken, expected);
    EXPECT_GT(settled, kCells / 2);

    // Reset empties it and starts the buckets again from cost 0.
    queue.Push(1, 250);
    queue.Reset(kWidth);
    EXPECT_TRUE(queue.IsEmpty());
    queue.Push(2, 30);
    EXPECT_EQ(queue.LowestBucket(), 0);
    EXPECT_EQ(queue.Pop(), 2);
}
} // namespace
