/*
 * Runs blobs through Serialize against in-memory archives and checks the stored form, a size
 * followed by the bytes, in both directions. The same Serialize call writes or reads depending on
 * the archive it is given, so the round trip feeds what one blob stored to another. Loads that
 * claim more data than arrives must mark the archive as failed, both for a string stream and for
 * an archive of this file's own that simply runs dry. The remaining tests check resizing, the
 * modification count and copying without an archive.
 */
#include "pod/CPodBlob.h"

#include "pod/CPodStreamReadArchive.h"
#include "pod/CPodStreamWriteArchive.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace
{
std::string Stored(CPodBlob& blob)
{
    // The text is taken while the archive still exists, so the bytes must have reached the stream
    // by the end of Serialize, not when the archive is destroyed.
    std::ostringstream stream;
    CPodStreamWriteArchive archive(stream);
    blob.Serialize(archive);
    return stream.str();
}

TEST(CPodBlobTest, RoundTripsSizeThenBytes)
{
    CPodBlob blob;
    ASSERT_TRUE(blob.SetData("\x01\x00\xFF", 3));
    const std::string bytes = Stored(blob);
    // The size takes four bytes, lowest first: 3 is stored as 03 00 00 00, which makes seven bytes
    // with the data. The explicit length 7 is needed because the literal holds zero bytes that
    // would otherwise end the string.
    EXPECT_EQ(bytes, std::string("\x03\x00\x00\x00\x01\x00\xFF", 7));

    std::istringstream stream(bytes);
    CPodStreamReadArchive archive(stream);
    CPodBlob loaded;
    loaded.Serialize(archive);
    EXPECT_FALSE(archive.HasFailed());
    ASSERT_EQ(loaded.GetSize(), 3);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(loaded.BeginRead()), 3), std::string("\x01\x00\xFF", 3));
}

TEST(CPodBlobTest, ResizedToZeroHoldsNoBufferAndStoresFourZeroBytes)
{
    CPodBlob blob;
    // A size of 10 comes first so that Resize(0) has a buffer to give up.
    ASSERT_TRUE(blob.SetSize(10));
    ASSERT_TRUE(blob.Resize(0));
    EXPECT_EQ(blob.BeginRead(), nullptr);
    EXPECT_EQ(Stored(blob), std::string(4, '\0'));
}

TEST(CPodBlobTest, AStoredSizeBeyondTheDataFailsWithoutAllocating)
{
    // The claimed sizes are 2147483647 with nothing behind it, 5 with a single byte behind it, and
    // -1 when the four FF bytes are read as a signed number.
    for (const std::string& bytes : {std::string("\xFF\xFF\xFF\x7F", 4), std::string("\x05\x00\x00\x00\x01", 5),
                                     std::string("\xFF\xFF\xFF\xFF", 4)}) {
        std::istringstream stream(bytes);
        CPodStreamReadArchive archive(stream);
        CPodBlob blob;
        // The blob holds data before the load, so a Serialize that cleared it before checking the
        // size would be noticed.
        ASSERT_TRUE(blob.SetData("ab", 2));
        blob.Serialize(archive);
        EXPECT_TRUE(archive.HasFailed());
        EXPECT_EQ(blob.GetSize(), 2) << "left as it was";
    }
}

// An archive that cannot tell how much is left, as a network stream.
class UnsizedArchive : public CPodArchive
{
public:
    explicit UnsizedArchive(std::string bytes) : CPodArchive(false), m_bytes(std::move(bytes)) {}
    std::int32_t GetVersion() const override { return 188; }
    // Hands out the bytes in order across calls, so the size and the data may be fetched
    // separately. Once they run out, the rest of the caller's memory is filled with zeros and the
    // archive is marked as failed, which means a short read still delivers what there was.
    void Transfer(void* bytes, std::int32_t count) override
    {
        auto* out = static_cast<char*>(bytes);
        for (std::int32_t i = 0; i < count; ++i) {
            if (m_position < m_bytes.size()) {
                out[i] = m_bytes[m_position++];
            } else {
                out[i] = 0;
                SetFailed();
            }
        }
    }

private:
    std::string m_bytes;
    // Index of the next byte to hand out; it stops at the size of m_bytes.
    std::size_t m_position = 0;
};

TEST(CPodBlobTest, WithoutAKnownRestTheBlobGrowsOnlyWithTheArrivingBytes)
{
    // The size claims 2147483647 bytes but 16 follow. The blob must end up empty instead of
    // keeping the part that arrived.
    UnsizedArchive truncated(std::string("\xFF\xFF\xFF\x7F", 4) + "only a few bytes");
    CPodBlob blob;
    blob.Serialize(truncated);
    EXPECT_TRUE(truncated.HasFailed());
    EXPECT_EQ(blob.GetSize(), 0);

    // 00 00 02 00 is 0x20000, or 131072 bytes, all of which are there. Loading into the same blob
    // also shows that the failed load left it usable.
    std::string whole = std::string("\x00\x00\x02\x00", 4) + std::string(0x20000, 'k');
    UnsizedArchive complete(whole);
    blob.Serialize(complete);
    EXPECT_FALSE(complete.HasFailed());
    ASSERT_EQ(blob.GetSize(), 0x20000);
    EXPECT_EQ(blob.BeginRead()[0x1FFFF], 'k');
}

TEST(CPodBlobTest, GrowingKeepsTheBytesAndZeroesTheNewOnes)
{
    CPodBlob blob;
    ASSERT_TRUE(blob.SetData("xy", 2));
    ASSERT_TRUE(blob.SetSize(4));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(blob.BeginRead()), 4), std::string("xy\0\0", 4));
    // A negative size is refused and the blob stays at 4 bytes.
    EXPECT_FALSE(blob.SetSize(-1));
    EXPECT_EQ(blob.GetSize(), 4);
}

TEST(CPodBlobTest, ChangesRaiseTheModificationCount)
{
    CPodBlob blob;
    std::int32_t count = blob.GetModificationCount();
    ASSERT_TRUE(blob.SetSize(4));
    EXPECT_GT(blob.GetModificationCount(), count);

    count = blob.GetModificationCount();
    EXPECT_TRUE(blob.Resize(4));
    EXPECT_EQ(blob.GetModificationCount(), count) << "same size changes nothing";

    blob.EndWrite();
    EXPECT_EQ(blob.GetModificationCount(), count) << "no write access was open";
    // The count is compared after EndWrite, so the test does not settle which half of the
    // BeginWrite and EndWrite pair raises it.
    blob.BeginWrite()[0] = 'q';
    blob.EndWrite();
    EXPECT_GT(blob.GetModificationCount(), count);
}

TEST(CPodBlobTest, CopyFromAndCopyConstructionDuplicateTheBytes)
{
    CPodBlob source;
    ASSERT_TRUE(source.SetData("data", 4));
    // The source gets an ID of its own so that a copy constructor that carried it over would show
    // 8 below instead of -1.
    source.SetObjectID(8);
    CPodBlob target;
    ASSERT_TRUE(target.CopyFrom(source));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(target.BeginRead()), 4), "data");
    // Equal bytes at different addresses: each blob has its own buffer, so writing to one cannot
    // change the other.
    EXPECT_NE(target.BeginRead(), source.BeginRead());

    CPodBlob copy(source);
    EXPECT_EQ(copy.GetSize(), 4);
    EXPECT_EQ(copy.GetObjectID(), -1) << "a copy is a new object";
}
} // namespace
