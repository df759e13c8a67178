/*
 * Exercises the stored form of a CPodPriorityQueue: a count, then the elements in the order of the
 * compare type. The storing test compares the bytes from StoreValue, while the loading tests feed
 * hand-built Int32Bytes through a MemoryArchive and then look at the queue and the archive's
 * failure flag.
 */
#include "pod/CPodPriorityQueue.h"

#include "FakeObjectStore.h"
#include "PodPointerTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
std::vector<std::int32_t> Keys(const CPodPriorityQueue<TestPair>& queue)
{
    std::vector<std::int32_t> keys;
    for (const TestPair& pair : queue)
        keys.push_back(pair.first);
    return keys;
}

// Orders by the second field, descending: the order comes from here, not the file.
struct BySecondDescending
{
    bool operator()(const TestPair& left, const TestPair& right) const { return left.second > right.second; }
};

TEST(CPodPriorityQueueTest, StoresElementsInTheSetsOrder)
{
    CPodPriorityQueue<TestPair> queue{{5, 0}, {1, 0}, {3, 0}, {1, 1}};
    EXPECT_EQ(StoreValue(queue), Int32Bytes({4, 1, 0, 1, 1, 3, 0, 5, 0}));
}

TEST(CPodPriorityQueueTest, LoadingEmptiesThenInsertsInCompareOrder)
{
    CPodPriorityQueue<TestPair, BySecondDescending> queue{{100, 100}};
    // Count 3, then the pairs (1,10), (2,30) and (3,20). By second field descending the first
    // fields come out as 2, 3, 1, and the old (100,100) is gone.
    MemoryArchive archive(Int32Bytes({3, 1, 10, 2, 30, 3, 20}));
    queue.Serialize(archive);
    EXPECT_FALSE(archive.HasFailed());
    std::vector<std::int32_t> order;
    for (const TestPair& pair : queue)
        order.push_back(pair.first);
    EXPECT_EQ(order, (std::vector<std::int32_t>{2, 3, 1}));
}

TEST(CPodPriorityQueueTest, EqualElementsAreAllKept)
{
    MemoryArchive archive(Int32Bytes({3, 2, 0, 2, 0, 1, 0}));
    CPodPriorityQueue<TestPair> queue;
    queue.Serialize(archive);
    EXPECT_EQ(Keys(queue), (std::vector<std::int32_t>{1, 2, 2}));
}

TEST(CPodPriorityQueueTest, CountsTheDataCannotHoldFail)
{
    for (std::int32_t count : {-1, 3, 0x7FFFFFFF}) {
        SCOPED_TRACE(count);
        // Eight bytes follow the count, enough for one pair, while a count of 3 would need 24. The
        // old element (7,7) must go even though loading fails.
        MemoryArchive archive(Int32Bytes({count, 1, 2}));
        CPodPriorityQueue<TestPair> queue{{7, 7}};
        queue.Serialize(archive);
        EXPECT_TRUE(archive.HasFailed());
        EXPECT_TRUE(queue.IsEmpty());
    }
}
} // namespace
