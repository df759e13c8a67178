/*
 * Checks that a list is stored as a count followed by its elements, and that loading refuses a
 * count the data cannot hold.
 */
#include "pod/CPodList.h"

#include "FakeObjectStore.h"
#include "PodPointerTestSupport.h"

#include <gtest/gtest.h>

#include <list>

namespace
{
TEST(CPodListTest, StoresCountThenElementsInListOrder)
{
    CPodList<TestPair> list{{3, 30}, {1, 10}};
    const std::vector<std::uint8_t> bytes = StoreValue(list);
    EXPECT_EQ(bytes, Int32Bytes({2, 3, 30, 1, 10}));

    MemoryArchive archive(bytes);
    // Starts with three other elements, so the final size of 2 shows that loading replaces the
    // contents and does not append.
    CPodList<TestPair> loaded{{9, 9}, {9, 9}, {9, 9}};
    loaded.Serialize(archive);
    EXPECT_FALSE(archive.HasFailed());
    EXPECT_EQ(static_cast<const std::list<TestPair>&>(loaded), static_cast<const std::list<TestPair>&>(list));
    EXPECT_EQ(loaded.GetSize(), 2);
}

TEST(CPodListTest, CountsTheDataCannotHoldFail)
{
    // Only one pair, 8 bytes, follows the count: -5 is negative, and 3 pairs would need 24 bytes.
    for (std::int32_t count : {-5, 3, 0x7FFFFFFF}) {
        SCOPED_TRACE(count);
        MemoryArchive archive(Int32Bytes({count, 1, 2}));
        CPodList<TestPair> list;
        list.Serialize(archive);
        EXPECT_TRUE(archive.HasFailed());
        EXPECT_TRUE(list.IsEmpty());
    }
}
} // namespace
