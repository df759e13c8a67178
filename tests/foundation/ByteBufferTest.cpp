/*
 * The tests append bytes, integers and strings to a buffer, then check its capacity, its stored
 * layout and what the reads give back. Reading moves a position of its own through the stored
 * bytes, so the bytes left are the length less that position. Each test works on fresh buffers,
 * and no state passes between tests.
 */
#include "foundation/ByteBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

TEST(ByteBufferTest, CapacityStartsAt1024AndDoubles)
{
    ByteBuffer buffer;
    const std::vector<std::uint8_t> bytes(1500, 0xAB);
    buffer.Append(bytes.data(), 1);
    EXPECT_EQ(buffer.GetCapacity(), 1024u);
    // The length becomes 1 + 1500 = 1501, past 1024, so one doubling to 2048 is enough.
    buffer.Append(bytes.data(), 1500);
    EXPECT_EQ(buffer.GetCapacity(), 2048u);
    EXPECT_EQ(buffer.GetLength(), 1501u);
    // One append far past the capacity doubles as often as needed.
    ByteBuffer big;
    const std::vector<std::uint8_t> many(5000, 1);
    // 5000 bytes need three doublings in one call: 1024, 2048, 4096, 8192.
    big.Append(many.data(), many.size());
    EXPECT_EQ(big.GetCapacity(), 8192u);
}

TEST(ByteBufferTest, IntegersAndStringsAreLittleEndianWithLengthPrefix)
{
    ByteBuffer buffer;
    buffer.AppendInt32(0x01020304);
    buffer.AppendString("ab");
    // The integer's lowest byte comes first, then the length 2 as four bytes, then the two
    // characters with no terminator: ten bytes in all.
    const std::vector<std::uint8_t> expected = {4, 3, 2, 1, 2, 0, 0, 0, 'a', 'b'};
    ASSERT_EQ(buffer.GetLength(), expected.size());
    EXPECT_EQ(std::vector<std::uint8_t>(buffer.GetData(), buffer.GetData() + buffer.GetLength()), expected);

    std::int32_t value = 0;
    std::string text;
    ASSERT_TRUE(buffer.ReadInt32(value));
    ASSERT_TRUE(buffer.ReadString(text));
    EXPECT_EQ(value, 0x01020304);
    EXPECT_EQ(text, "ab");
    EXPECT_EQ(buffer.GetRemaining(), 0u);
}

TEST(ByteBufferTest, ShortReadFailsAndKeepsThePosition)
{
    ByteBuffer buffer;
    const std::uint8_t bytes[3] = {1, 2, 3};
    buffer.Append(bytes, 3);
    // 77 is a marker: a failed read must leave the caller's variable as it was.
    std::int32_t value = 77;
    EXPECT_FALSE(buffer.ReadInt32(value));
    EXPECT_EQ(value, 77);
    EXPECT_EQ(buffer.GetReadPosition(), 0u);
    std::uint8_t two[2];
    // The failed read consumed nothing, so two of the three bytes can still be read from position
    // 0.
    EXPECT_TRUE(buffer.Read(two, 2));
    EXPECT_EQ(buffer.GetReadPosition(), 2u);
}

TEST(ByteBufferTest, ReadStringRefusesBadLengths)
{
    struct Case {
        const char* name;
        std::int32_t length;
        std::size_t bytesAfter;
    };
    const Case cases[] = {
        {"length 0x100000 is above the limit", 0x100000, 0},
        {"negative length", -1, 0},
        {"length longer than the bytes left", 10, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ByteBuffer buffer;
        // Only the prefix is written here, so a case can claim a length its filler does not match,
        // such as 10 with 9 bytes following.
        buffer.AppendInt32(c.length);
        const std::vector<std::uint8_t> filler(c.bytesAfter, 'x');
        buffer.Append(filler.data(), filler.size());
        std::string text = "kept";
        EXPECT_FALSE(buffer.ReadString(text));
        EXPECT_EQ(text, "kept");
    }
    ByteBuffer limit;
    // The limit itself is still a valid length.
    limit.AppendInt32(ByteBuffer::kMaxStringLength);
    const std::vector<std::uint8_t> filler(ByteBuffer::kMaxStringLength, 'y');
    limit.Append(filler.data(), filler.size());
    std::string text;
    EXPECT_TRUE(limit.ReadString(text));
    EXPECT_EQ(text.size(), static_cast<std::size_t>(ByteBuffer::kMaxStringLength));
}

TEST(ByteBufferTest, ClearKeepsMemoryAndPrepareForLoadSizesExactly)
{
    ByteBuffer buffer;
    buffer.AppendInt32(5);
    buffer.Clear();
    EXPECT_EQ(buffer.GetLength(), 0u);
    EXPECT_EQ(buffer.GetCapacity(), 1024u);

    ByteBuffer load;
    load.PrepareForLoad(6);
    // An exact load is not rounded up to the 1024 that appending starts with.
    EXPECT_EQ(load.GetCapacity(), 6u);
    EXPECT_EQ(load.GetLength(), 6u);
    const std::uint8_t bytes[6] = {9, 0, 0, 0, 7, 7};
    std::copy(bytes, bytes + 6, load.GetData());
    std::int32_t value = 0;
    ASSERT_TRUE(load.ReadInt32(value));
    EXPECT_EQ(value, 9);
    // A smaller load reuses the memory.
    load.PrepareForLoad(2);
    EXPECT_EQ(load.GetCapacity(), 6u);
    // Two bytes remain although four were read before, so preparing a load also puts the read
    // position back to 0.
    EXPECT_EQ(load.GetRemaining(), 2u);
}
