/*
 * Tests CPodVector: its stored form, loading into empty and filled vectors, counts that the data
 * cannot back, and the lookup and iterator helpers. Stored bytes are a four-byte little-endian
 * count followed by each element in its own encoding. Most loading tests build such bytes by hand,
 * run them through a MemoryArchive and check both the elements and whether the archive has failed.
 */
#include "pod/CPodVector.h"

#include "FakeObjectStore.h"
#include "PodPointerTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<std::uint8_t>;

// Stores the vector, checks the bytes, reads them into a fresh vector and
// checks that it equals the original.
template <class T>
void ExpectStoredForm(CPodVector<T> vector, const Bytes& expected)
{
    EXPECT_EQ(StoreValue(vector), expected);
    MemoryArchive archive(expected);
    CPodVector<T> loaded;
    loaded.Serialize(archive);
    EXPECT_FALSE(archive.HasFailed());
    // The read position must land exactly at the end; equal elements alone would not reveal
    // trailing bytes left unread.
    EXPECT_EQ(archive.position, expected.size());
    // The casts select the comparison of std::vector, so the elements are compared and nothing
    // depends on an operator of CPodVector.
    EXPECT_EQ(static_cast<const std::vector<T>&>(loaded), static_cast<const std::vector<T>&>(vector));
}

TEST(CPodVectorTest, StoresCountThenEachElementInItsOwnEncoding)
{
    {
        SCOPED_TRACE("char");
        ExpectStoredForm<char>({'a', 'b'}, Bytes{2, 0, 0, 0, 'a', 'b'});
    }
    {
        SCOPED_TRACE("unsigned char");
        ExpectStoredForm<unsigned char>({0xFF}, Bytes{1, 0, 0, 0, 0xFF});
    }
    {
        SCOPED_TRACE("short");
        // Each short takes two bytes, low byte first: -2 is 0xFFFE and becomes FE FF, 0x1234
        // becomes 34 12.
        ExpectStoredForm<short>({-2, 0x1234}, Bytes{2, 0, 0, 0, 0xFE, 0xFF, 0x34, 0x12});
    }
    {
        SCOPED_TRACE("string");
        // Each string carries its own four-byte length, so the empty one still takes four zero
        // bytes.
        ExpectStoredForm<std::string>({"ab", ""}, Bytes{2, 0, 0, 0, 2, 0, 0, 0, 'a', 'b', 0, 0, 0, 0});
    }
    {
        SCOPED_TRACE("storable value");
        ExpectStoredForm<TestPair>({{1, 2}, {3, 4}}, Int32Bytes({2, 1, 2, 3, 4}));
    }
    {
        SCOPED_TRACE("empty");
        ExpectStoredForm<TestPair>({}, Int32Bytes({0}));
    }
}

TEST(CPodVectorTest, LoadingReadsOverTheElementsAlreadyThere)
{
    // A file from before the second field: the elements that were there keep
    // theirs, new ones take the default, and surplus ones go.
    CPodVector<TestPair> vector{{1, 91}, {2, 92}};
    // At one version before kVersionSecondField a pair is a single int, so three elements need
    // three values after the count. 91 and 92 survive because loading reads into the existing
    // elements instead of replacing them.
    MemoryArchive archive(Int32Bytes({3, 10, 20, 30}), TestPair::kVersionSecondField - 1);
    vector.Serialize(archive);
    EXPECT_FALSE(archive.HasFailed());
    EXPECT_EQ(static_cast<const std::vector<TestPair>&>(vector),
              (std::vector<TestPair>{{10, 91}, {20, 92}, {30, 0}}));

    CPodVector<TestPair> longer{{1, 1}, {2, 2}, {3, 3}};
    MemoryArchive shorter(Int32Bytes({1, 7, 8}));
    longer.Serialize(shorter);
    EXPECT_EQ(static_cast<const std::vector<TestPair>&>(longer), (std::vector<TestPair>{{7, 8}}));
}

TEST(CPodVectorTest, CountsTheDataCannotHoldFailWithoutGrowing)
{
    struct Case
    {
        const char* name;
        Bytes bytes;
        bool knowsRemaining;
    };
    const Case cases[] = {
        {"negative count", Int32Bytes({-1, 5}), true},
        {"more elements than bytes", Int32Bytes({5, 5, 6}), true},
        {"huge count", Int32Bytes({0x7FFFFFFF, 1, 2}), true},
        {"huge count, rest unknown", Int32Bytes({0x7FFFFFFF, 1, 2}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryArchive archive(c.bytes);
        archive.knowsRemaining = c.knowsRemaining;
        // Elements of two bytes make the second case tight: a count of 5 needs 10 bytes, but 8
        // follow the count.
        CPodVector<std::int16_t> vector;
        vector.Serialize(archive);
        EXPECT_TRUE(archive.HasFailed());
        EXPECT_LE(vector.capacity(), 16U) << "nothing allocated for the count";
        // The 2 allows for one int16 attempted past the end. With the remaining size unknown, the
        // count cannot be refused up front, so the loop itself has to stop at the first failed
        // read.
        EXPECT_LE(archive.transferred, static_cast<std::int64_t>(c.bytes.size()) + 2)
            << "reading stops at the first element past the end";
    }
}

TEST(CPodVectorTest, AStringCountIsCheckedAtFourBytesAnElement)
{
    // Eight bytes follow the count of 3. Checked at one byte an element they would seem enough; at
    // four bytes, the size of a string's length field, they are not.
    MemoryArchive archive(Int32Bytes({3, 0, 0}));
    CPodVector<std::string> vector;
    vector.Serialize(archive);
    EXPECT_TRUE(archive.HasFailed()) << "three strings need at least twelve bytes";
    EXPECT_TRUE(vector.empty());
}

TEST(CPodVectorTest, ContainsSizeAndIterator)
{
    CPodVector<TestPair> vector{{1, 2}, {3, 4}};
    EXPECT_EQ(vector.GetSize(), 2);
    EXPECT_FALSE(vector.IsEmpty());
    EXPECT_TRUE(vector.Contains(TestPair(3, 4)));
    EXPECT_FALSE(vector.Contains(TestPair(3, 5)));

    std::vector<std::int32_t> seen;
    for (CPodVectorIterator<TestPair> it = vector.GetIterator(); !it.AtEnd(); it.Next())
        seen.push_back(it.Current().first);
    EXPECT_EQ(seen, (std::vector<std::int32_t>{1, 3}));

    CPodVector<TestPair> empty;
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_TRUE(empty.GetIterator().AtEnd());
}
} // namespace
