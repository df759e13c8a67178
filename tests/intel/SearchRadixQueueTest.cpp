#include "intel/SearchRadixQueue.h"

#include "intel/MapAStarSearchParams.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <queue>
#include <random>
#include <vector>

namespace
{
TEST(SearchRadixQueueTest, NodesComeOutInOrderOfCostAsACheapestCostSearchPushesThem)
{
    // Each node taken pushes a few that cost no less, some equal, some far
    // dearer (bits high above the last cost), as a search over uneven ground does.
    std::mt19937 draw(3);
    SearchRadixQueue<MapAStarSearchState> queue;
    std::priority_queue<std::int32_t, std::vector<std::int32_t>, std::greater<>> reference;
    queue.Push(MapAStarSearchState{0, 0, 0});
    reference.push(0);
    std::int32_t pushed = 1;
    std::int32_t last = 0;
    while (!queue.IsEmpty()) {
        ASSERT_FALSE(reference.empty());
        const MapAStarSearchState top = queue.Pop();
        EXPECT_EQ(top.cost, reference.top());
        EXPECT_GE(top.cost, last);
        last = top.cost;
        reference.pop();
        for (int k = 0; k < 3 && pushed < 5000; ++k, ++pushed) {
            const std::int32_t step = k == 0 ? 0 : static_cast<std::int32_t>(draw() % (k == 1 ? 300 : 400000));
            queue.Push(MapAStarSearchState{pushed, top.cost + step, 0});
            reference.push(top.cost + step);
        }
    }
    EXPECT_TRUE(reference.empty());
    EXPECT_EQ(pushed, 5000);

    queue.Push(MapAStarSearchState{1, 5, 0});
    queue.Clear();
    EXPECT_TRUE(queue.IsEmpty());
    queue.Push(MapAStarSearchState{1, 7, 0});
    EXPECT_EQ(queue.Pop().cost, 7);
}
} // namespace
