// The digest that names a game's files: bytes summed into 17 buckets in turn.

#include "foundation/CRC17.h"

#include "platform/TempFolder.h"
#include "pod/CPodByteArchive.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace
{
std::filesystem::path WriteCRC17TestFile(const std::filesystem::path& path, const std::string& bytes)
{
    // The stream is a temporary that closes at the end of this statement, so the bytes are written
    // out before the caller opens the path. Binary mode keeps them unchanged.
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

TEST(CRC17Test, BytesGoIntoSeventeenBucketsInTurnWrappingAt256)
{
    TempFolder folder;
    struct Case
    {
        const char* name;
        std::string bytes;
        // Two hex digits for each of the 17 buckets, then a colon and the bucket the next byte
        // goes to. Eighteen 0xff bytes put two in the first bucket: 255 + 255 = 510, which wraps
        // to 254 or fe, and the position is 18 - 17 = 1.
        std::string text;
    } const cases[] = {
        {"empty", "", "0000000000000000000000000000000000:0"},
        {"a, b and c", "abc", "6162630000000000000000000000000000:3"},
        // The eighteenth byte comes round to the first bucket again.
        {"eighteen 0xff", std::string(18, '\xff'), "feffffffffffffffffffffffffffffffff:1"},
        {"seventeen bytes", std::string(17, '\x01'), "0101010101010101010101010101010101:0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRC17 checksum;
        // Starting at -1 shows that the call really sets the size, even to 0 for the empty file.
        std::int64_t size = -1;
        std::string error;
        ASSERT_TRUE(checksum.ComputeFromFile(WriteCRC17TestFile(folder.Path() / "file", c.bytes), size, error)) << error;
        EXPECT_EQ(size, static_cast<std::int64_t>(c.bytes.size()));
        EXPECT_EQ(checksum.ToText(), c.text);
        // The same bytes in pieces of any length give the same digest.
        CRC17 pieces;
        for (const char byte : c.bytes) {
            // A plain char may be signed, so it is turned into an unsigned byte before its address
            // is passed on.
            const auto value = static_cast<std::uint8_t>(byte);
            pieces.Update(&value, 1);
        }
        EXPECT_EQ(pieces, checksum);
    }
}

TEST(CRC17Test, ADigestTellsOneChangedByteAndAFileItCannotReadSaysWhy)
{
    TempFolder folder;
    CRC17 first;
    CRC17 second;
    std::int64_t size = 0;
    std::string error;
    ASSERT_TRUE(first.ComputeFromFile(WriteCRC17TestFile(folder.Path() / "a", "the same file"), size, error));
    // Both texts have the same length, so the positions agree and only the last byte's bucket
    // tells the digests apart.
    ASSERT_TRUE(second.ComputeFromFile(WriteCRC17TestFile(folder.Path() / "b", "the same fild"), size, error));
    EXPECT_FALSE(first == second);

    // The object still holds the digest of the file before, and size its 13 bytes; a failure must
    // clear both.
    EXPECT_FALSE(second.ComputeFromFile(folder.Path() / "missing", size, error));
    EXPECT_EQ(error, "No such file or directory");
    EXPECT_EQ(size, 0);
    EXPECT_EQ(second, CRC17()) << "reset";
    // The folder exists but is a directory, so it gives another message than a missing path.
    EXPECT_FALSE(second.ComputeFromFile(folder.Path(), size, error));
    EXPECT_EQ(error, "not a regular file");
}

TEST(CRC17Test, StoredAsItsBucketsThenItsPositionAndAnImpossiblePositionFails)
{
    TempFolder folder;
    CRC17 checksum;
    std::int64_t size = 0;
    std::string error;
    ASSERT_TRUE(checksum.ComputeFromFile(WriteCRC17TestFile(folder.Path() / "a", "abc"), size, error));
    CPodByteArchive out(0, nullptr);
    checksum.Serialize(out);
    std::vector<std::uint8_t> bytes = out.GetBytes();
    // One byte for each bucket, then the position as a 32-bit integer whose low byte is at index
    // 17.
    ASSERT_EQ(bytes.size(), 17u + 4u);
    EXPECT_EQ(bytes[0], 0x61);
    EXPECT_EQ(bytes[17], 3);
    CRC17 read;
    CPodByteArchive in(bytes.data(), bytes.size(), 0, nullptr);
    read.Serialize(in);
    EXPECT_FALSE(in.HasFailed());
    EXPECT_EQ(read, checksum);

    // Positions run from 0 to 16, so 17 is the first impossible one. The object read into holds
    // the digest of "abc" and must come back empty.
    bytes[17] = 17;
    CPodByteArchive bad(bytes.data(), bytes.size(), 0, nullptr);
    read.Serialize(bad);
    EXPECT_TRUE(bad.HasFailed());
    EXPECT_EQ(read, CRC17());
}
} // namespace
