#include "pod/CPodNodePool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>

namespace {

TEST(CPodNodePoolTest, FreedNodesAreReusedAndLiveOnesNeverShareMemory)
{
    CPodNodePool pool;
    std::set<std::uintptr_t> live;
    std::vector<void*> nodes;
    // More nodes than the first blocks hold, so that several blocks are made.
    for (int i = 0; i < 1000; ++i) {
        void* node = pool.Allocate(48, 8);
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(node) % 8, 0u);
        EXPECT_TRUE(live.insert(reinterpret_cast<std::uintptr_t>(node)).second);
        std::memset(node, 0xee, 48);  // the whole node is the caller's
        nodes.push_back(node);
    }
    for (const auto node : live)
        EXPECT_TRUE(live.upper_bound(node) == live.end() || *live.upper_bound(node) - node >= 48);
    pool.Free(nodes[10], 48, 8);
    pool.Free(nodes[20], 48, 8);
    EXPECT_EQ(pool.Allocate(48, 8), nodes[20]);
    EXPECT_EQ(pool.Allocate(48, 8), nodes[10]);
    // Another size is not the pool's: it comes from the heap and goes back there.
    void* other = pool.Allocate(200, 8);
    EXPECT_EQ(live.count(reinterpret_cast<std::uintptr_t>(other)), 0u);
    pool.Free(other, 200, 8);
    for (void* node : nodes)
        pool.Free(node, 48, 8);
}

} // namespace
