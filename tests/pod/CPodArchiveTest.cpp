/*
 * Pins down the byte format and failure rules of archives in which one Serialize call either
 * stores or loads, depending on the archive's direction. A table of primitives gives a store step,
 * the exact bytes and a load step for each case; it is run once whole and once with the last byte
 * cut off. The string tests approach the length limit from both sides. The reference tests combine
 * an in-memory archive with a fake object store, and check how pointers become pairs of ids and
 * how the database is set for one call and then put back.
 */
#include "pod/CPodArchive.h"

#include "FakeObjectStore.h"
#include "pod/CPodBadDataException.h"
#include "pod/CPodStorable.h"
#include "pod/CPodStreamReadArchive.h"
#include "pod/CPodStreamWriteArchive.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<std::uint8_t>;

// Each char keeps its bit pattern, so a char of -1 becomes 0xFF whether or not char is signed.
Bytes BytesOf(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

std::string TextOf(const Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// Stores through a stream write archive and returns the bytes written.
Bytes Store(const std::function<void(CPodArchive&)>& serialize)
{
    std::ostringstream stream;
    CPodStreamWriteArchive archive(stream);
    serialize(archive);
    // An ASSERT macro would need a function that returns void, so a failure is only recorded here
    // and the bytes are returned anyway.
    EXPECT_FALSE(archive.HasFailed());
    return BytesOf(stream.str());
}

// A stand-in with the shape of the fixed-point number: one raw int32 and FromRaw.
struct RawFixed
{
    std::int32_t raw = 0;
    static RawFixed FromRaw(int raw)
    {
        RawFixed value;
        value.raw = raw;
        return value;
    }
};

// One primitive: how to store its value, the exact bytes, how to load and check it.
struct PrimitiveCase
{
    const char* name;
    std::function<void(CPodArchive&)> store;
    Bytes bytes;
    std::function<void(CPodArchive&)> loadAndCheck;
};

// Both table tests run these cases, so a new primitive added here is checked for exact bytes and
// for truncation. Each load starts from a value other than the expected one, so a load that
// changes nothing is caught.
std::vector<PrimitiveCase> PrimitiveCases()
{
    // Multi-byte values go out with the low byte first: -300 is 0xFED4 in 16 bits and gives D4 FE,
    // and -4096 is 0xFFFFF000 and gives 00 F0 FF FF. An int stored as a byte keeps its value
    // modulo 256, so 300 loads as 44 and -1 as 255.
    return {
        {"int32 negative",
         [](CPodArchive& a) { std::int32_t v = -2; a.SerializeInt32(v); },
         {0xFE, 0xFF, 0xFF, 0xFF},
         [](CPodArchive& a) { std::int32_t v = 0; a.SerializeInt32(v); EXPECT_EQ(v, -2); }},
        {"int32 little-endian",
         [](CPodArchive& a) { std::int32_t v = 0x12345678; a.SerializeInt32(v); },
         {0x78, 0x56, 0x34, 0x12},
         [](CPodArchive& a) { std::int32_t v = 0; a.SerializeInt32(v); EXPECT_EQ(v, 0x12345678); }},
        {"uint32 high bit",
         [](CPodArchive& a) { std::uint32_t v = 0x80000001U; a.SerializeInt32(v); },
         {0x01, 0x00, 0x00, 0x80},
         [](CPodArchive& a) { std::uint32_t v = 0; a.SerializeInt32(v); EXPECT_EQ(v, 0x80000001U); }},
        {"short negative",
         [](CPodArchive& a) { std::int16_t v = -300; a.SerializeShort(v); },
         {0xD4, 0xFE},
         [](CPodArchive& a) { std::int16_t v = 0; a.SerializeShort(v); EXPECT_EQ(v, -300); }},
        {"unsigned short",
         [](CPodArchive& a) { std::uint16_t v = 0xBEEF; a.SerializeShort(v); },
         {0xEF, 0xBE},
         [](CPodArchive& a) { std::uint16_t v = 0; a.SerializeShort(v); EXPECT_EQ(v, 0xBEEF); }},
        {"byte",
         [](CPodArchive& a) { std::uint8_t v = 0xA5; a.SerializeByte(v); },
         {0xA5},
         [](CPodArchive& a) { std::uint8_t v = 0; a.SerializeByte(v); EXPECT_EQ(v, 0xA5); }},
        {"signed char",
         [](CPodArchive& a) { char v = static_cast<char>(-1); a.SerializeByte(v); },
         {0xFF},
         [](CPodArchive& a) { char v = 0; a.SerializeByte(v); EXPECT_EQ(v, static_cast<char>(-1)); }},
        {"bool true",
         [](CPodArchive& a) { bool v = true; a.SerializeByte(v); },
         {0x01},
         [](CPodArchive& a) { bool v = false; a.SerializeByte(v); EXPECT_TRUE(v); }},
        {"bool false",
         [](CPodArchive& a) { bool v = false; a.SerializeByte(v); },
         {0x00},
         [](CPodArchive& a) { bool v = true; a.SerializeByte(v); EXPECT_FALSE(v); }},
        {"int as byte in range",
         [](CPodArchive& a) { std::int32_t v = 200; a.SerializeIntAsByte(v); },
         {0xC8},
         [](CPodArchive& a) { std::int32_t v = -7; a.SerializeIntAsByte(v); EXPECT_EQ(v, 200); }},
        {"int as byte 300 keeps the low byte",
         [](CPodArchive& a) { std::int32_t v = 300; a.SerializeIntAsByte(v); },
         {0x2C},
         [](CPodArchive& a) { std::int32_t v = 0; a.SerializeIntAsByte(v); EXPECT_EQ(v, 44); }},
        {"int as byte -1 zero-extends",
         [](CPodArchive& a) { std::int32_t v = -1; a.SerializeIntAsByte(v); },
         {0xFF},
         [](CPodArchive& a) { std::int32_t v = 0; a.SerializeIntAsByte(v); EXPECT_EQ(v, 255); }},
        {"empty string is four zero bytes",
         [](CPodArchive& a) { std::string v; a.SerializeString(v); },
         {0, 0, 0, 0},
         [](CPodArchive& a) { std::string v = "old"; a.SerializeString(v); EXPECT_EQ(v, ""); }},
        {"string without terminator",
         [](CPodArchive& a) { std::string v = "Tank"; a.SerializeString(v); },
         {4, 0, 0, 0, 'T', 'a', 'n', 'k'},
         [](CPodArchive& a) { std::string v; a.SerializeString(v); EXPECT_EQ(v, "Tank"); }},
        {"string keeps an inner zero byte",
         [](CPodArchive& a) { std::string v("a\0b", 3); a.SerializeString(v); },
         {3, 0, 0, 0, 'a', 0, 'b'},
         [](CPodArchive& a) { std::string v; a.SerializeString(v); EXPECT_EQ(v, std::string("a\0b", 3)); }},
        {"fixed point as its raw int32",
         [](CPodArchive& a) { RawFixed v = RawFixed::FromRaw(-4096); a.SerializeFloat(v); },
         {0x00, 0xF0, 0xFF, 0xFF},
         [](CPodArchive& a) { RawFixed v; a.SerializeFloat(v); EXPECT_EQ(v.raw, -4096); }},
        {"write-only int32, short, byte and bytes",
         [](CPodArchive& a) {
             // The Write calls take plain values, where the Serialize calls need a variable to
             // load into. Both use the same format, so the load step below reads them with
             // ordinary Serialize calls.
             a.WriteInt32(7);
             a.WriteShort(-2);
             a.WriteByte(9);
             // The count of 4 includes the literal's terminating zero. Unlike SerializeString,
             // this puts no length in front.
             a.WriteBytes("POD", 4);
         },
         {7, 0, 0, 0, 0xFE, 0xFF, 9, 'P', 'O', 'D', 0},
         [](CPodArchive& a) {
             std::int32_t i = 0;
             std::int16_t s = 0;
             std::uint8_t b = 0;
             char magic[4] = {};
             a.SerializeInt32(i);
             a.SerializeShort(s);
             a.SerializeByte(b);
             // Fills the array including the stored zero, which EXPECT_STREQ needs to find the
             // end.
             a.Transfer(magic, 4);
             EXPECT_EQ(i, 7);
             EXPECT_EQ(s, -2);
             EXPECT_EQ(b, 9);
             EXPECT_STREQ(magic, "POD");
         }},
    };
}

TEST(CPodArchiveTest, PrimitivesStoreTheirExactBytesAndLoadBack)
{
    for (const PrimitiveCase& primitive : PrimitiveCases()) {
        SCOPED_TRACE(primitive.name);
        const Bytes written = Store(primitive.store);
        EXPECT_EQ(written, primitive.bytes);

        std::istringstream stream(TextOf(written));
        CPodStreamReadArchive archive(stream);
        primitive.loadAndCheck(archive);
        EXPECT_FALSE(archive.HasFailed());
        // Nothing is left over, so the load took exactly as many bytes as the store wrote.
        EXPECT_EQ(archive.GetRemainingBytes(), 0);
    }
}

TEST(CPodArchiveTest, PrimitivesReadPastTheEndLoadZeroAndFail)
{
    for (const PrimitiveCase& primitive : PrimitiveCases()) {
        SCOPED_TRACE(primitive.name);
        Bytes truncated = Store(primitive.store);
        // Each case stores at least one byte, so there is one to remove. For Tank the length still
        // says 4 but three letters remain, while a one-byte case is left with an empty stream.
        truncated.pop_back();
        std::istringstream stream(TextOf(truncated));
        CPodStreamReadArchive archive(stream);
        // The value checks fail on the zeroed bytes; only the archive's state matters here.
        testing::TestPartResultArray ignored;
        {
            // Gathers the failures of the load step's own checks in the ignored list. The inner
            // block ends this before the HasFailed check, which has to count.
            testing::ScopedFakeTestPartResultReporter quiet(
                testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &ignored);
            primitive.loadAndCheck(archive);
        }
        EXPECT_TRUE(archive.HasFailed());
    }
}

TEST(CPodArchiveTest, StringOfExactly65536BytesIsAccepted)
{
    std::string text(CPodArchive::kMaxStringLength, 'x');
    const Bytes written = Store([&](CPodArchive& a) { a.SerializeString(text); });
    // The limit is inclusive: 65536 letters and the four length bytes make 65540.
    ASSERT_EQ(written.size(), 4U + CPodArchive::kMaxStringLength);

    std::istringstream stream(TextOf(written));
    CPodStreamReadArchive archive(stream);
    std::string loaded;
    archive.SerializeString(loaded);
    EXPECT_EQ(loaded, text);
}

// Once a read has failed, what follows is no string's length: it loads
// empty instead of throwing for a length it never had.
TEST(CPodArchiveTest, AStringReadAfterTheArchiveFailedLoadsEmptyAndThrowsNothing)
{
    // Read as a length this is 0x7FFFFFFF, or 2147483647, far over the limit. The same bytes serve
    // both halves of the test, so the failure flag alone decides between an empty string and an
    // exception.
    const Bytes written = Bytes{0xff, 0xff, 0xff, 0x7f};
    std::istringstream stream(TextOf(written));
    CPodStreamReadArchive archive(stream);
    archive.SetFailed();
    std::string loaded = "old";
    EXPECT_NO_THROW(archive.SerializeString(loaded));
    EXPECT_EQ(loaded, "");
    EXPECT_TRUE(archive.HasFailed());

    std::istringstream fresh(TextOf(written));
    CPodStreamReadArchive unfailed(fresh);
    EXPECT_THROW(unfailed.SerializeString(loaded), CPodBadDataException);
}

TEST(CPodArchiveTest, StoringALongerStringWritesTheLengthThenThrows)
{
    std::string text(CPodArchive::kMaxStringLength + 1, 'x');
    std::ostringstream stream;
    CPodStreamWriteArchive archive(stream);
    EXPECT_THROW(archive.SerializeString(text), CPodBadDataException);
    // 65537 is 0x00010001, stored as 01 00 01 00. A caller that catches the exception is left with
    // this length in the stream and no text behind it.
    EXPECT_EQ(BytesOf(stream.str()), (Bytes{0x01, 0x00, 0x01, 0x00}));
}

TEST(CPodArchiveTest, LoadingALongerStringThrowsBeforeReadingMore)
{
    // A length of 65537 (and one of 0xFFFFFFFF, which a signed reader would take as -1).
    for (const Bytes& length : {Bytes{0x01, 0x00, 0x01, 0x00}, Bytes{0xFF, 0xFF, 0xFF, 0xFF}}) {
        Bytes data = length;
        data.push_back('z');
        std::istringstream stream(TextOf(data));
        CPodStreamReadArchive archive(stream);
        std::string loaded = "kept";
        // Written out instead of using EXPECT_THROW so that the exception's text can be checked as
        // well.
        try {
            archive.SerializeString(loaded);
            ADD_FAILURE() << "no exception";
        } catch (const CPodBadDataException& error) {
            EXPECT_STREQ(error.what(), "Database is corrupt");
        }
        // A length over the limit leaves the old value alone, whereas a string cut short by the
        // end of the data is emptied.
        EXPECT_EQ(loaded, "kept");
        // Only the four length bytes were taken; the z is still unread.
        EXPECT_EQ(stream.tellg(), std::streampos(4));
    }
}

TEST(CPodArchiveTest, StringLongerThanTheRestFailsWithoutAllocatingOrReading)
{
    // 32768 is within the limit of 65536, so the length raises no exception. It is the comparison
    // with the 2 bytes left that fails the archive.
    Bytes data = {0x00, 0x80, 0x00, 0x00, 'a', 'b'}; // claims 32768 bytes, holds 2
    std::istringstream stream(TextOf(data));
    CPodStreamReadArchive archive(stream);
    std::string loaded = "kept";
    archive.SerializeString(loaded);
    EXPECT_TRUE(archive.HasFailed());
    EXPECT_EQ(loaded, "");
}

TEST(CPodArchiveTest, WriteOperationsOnALoadingArchiveTouchNothing)
{
    std::istringstream stream(std::string("abcd"));
    CPodStreamReadArchive archive(stream);
    const char constant[4] = {'w', 'x', 'y', 'z'};
    // When loading, Transfer writes into the buffer it is given, and this one is constant.
    // WriteBytes therefore has to fail the archive instead of passing the buffer on.
    archive.WriteBytes(constant, 4);
    EXPECT_TRUE(archive.HasFailed());
    EXPECT_EQ(std::string(constant, 4), "wxyz");
}

TEST(CPodArchiveTest, NegativeTransferCountFails)
{
    std::ostringstream stream;
    CPodStreamWriteArchive archive(stream);
    char byte = 0;
    archive.Transfer(&byte, -1);
    EXPECT_TRUE(archive.HasFailed());
}

TEST(CPodArchiveTest, CanReadComparesWithTheRest)
{
    std::istringstream stream(std::string(10, 'x'));
    CPodStreamReadArchive archive(stream);
    EXPECT_TRUE(archive.CanRead(10));
    EXPECT_FALSE(archive.CanRead(11));
    // A negative count is refused even though it is smaller than what remains.
    EXPECT_FALSE(archive.CanRead(-1));

    std::ostringstream output;
    CPodStreamWriteArchive writer(output);
    // A storing archive has no input to run out of, so even a million bytes get a yes.
    EXPECT_TRUE(writer.CanRead(1'000'000));
}

// An archive on a plain byte vector using every base behaviour, as the network
// and recording archives of other subsystems do.
class VectorArchive : public CPodArchive
{
public:
    explicit VectorArchive(bool storing) : CPodArchive(storing) {}
    std::int32_t GetVersion() const override { return 188; }
    // Moves the bytes one by one in the archive's direction. Loading past the end gives zeros and
    // marks the archive failed, but goes on to fill the whole buffer, so the caller is not left
    // with old data. A count of zero or less does nothing.
    void Transfer(void* bytes, std::int32_t count) override
    {
        auto* data = static_cast<std::uint8_t*>(bytes);
        for (std::int32_t i = 0; i < count; ++i) {
            if (IsStoring()) {
                bytes_.push_back(data[i]);
            } else if (position_ < bytes_.size()) {
                data[i] = bytes_[position_++];
            } else {
                data[i] = 0;
                SetFailed();
            }
        }
    }
    Bytes bytes_;
    // Advances only when loading; storing appends to the end of the vector.
    std::size_t position_ = 0;
};

TEST(CPodArchiveTest, BaseRuleStoresNullAsMinus255AndMinus1)
{
    VectorArchive archive(true);
    CPodPersistent* none = nullptr;
    archive.SerializeReference(none);
    // Null has no ids of its own, so -255 stands in for the class and -1 for the object, in that
    // order.
    EXPECT_EQ(archive.bytes_, Int32Bytes({-255, -1}));
}

// A value whose references resolve in whatever database the archive names.
struct ReferenceHolder : CPodStorable
{
    // No database is passed here: the reference resolves in the one that SerializeWithDatabase has
    // set on the archive for the length of the call.
    void Serialize(CPodArchive& archive) override { archive.SerializeReference(object); }
    CPodPersistent* object = nullptr;
};

TEST(CPodArchiveTest, BaseRuleReadsEveryObjectIDMinus1AsNull)
{
    FakeObjectStore store;
    // The store really holds a record under id -1. A null result therefore comes from the id
    // itself and not from a failed lookup, and the empty list of reads at the end confirms that
    // the store was not asked.
    store.Put(TestRecord::GetStaticClassID(), -1, TestRecordBytes(1, "", 0, -1));
    // The class id varies while the object id stays at -1, which shows that the object id alone
    // decides.
    for (std::int32_t classID : {-255, 0, TestRecord::GetStaticClassID()}) {
        SCOPED_TRACE(classID);
        VectorArchive archive(false);
        archive.bytes_ = Int32Bytes({classID, -1});
        TestRecord previous;
        ReferenceHolder loaded;
        // Starts as a real pointer, so the load has to write the null itself.
        loaded.object = &previous;
        archive.SerializeWithDatabase(loaded, &store);
        EXPECT_EQ(loaded.object, nullptr);
        EXPECT_FALSE(archive.HasFailed());
    }
    EXPECT_TRUE(store.reads.empty());
}

TEST(CPodArchiveTest, BaseRuleRoundTripsAReferenceThroughTheReferenceDatabase)
{
    FakeObjectStore store;
    store.Put(TestRecord::GetStaticClassID(), 5, TestRecordBytes(77, "HQ", 0, -1));

    VectorArchive writer(true);
    ReferenceHolder stored;
    // The store is the source of both the object and, when writing, the ids 5 and its class that
    // stand for it.
    stored.object = store.GetObject(TestRecord::GetStaticClassID(), 5);
    ASSERT_NE(stored.object, nullptr);
    writer.SerializeWithDatabase(stored, &store);
    EXPECT_EQ(writer.bytes_, Int32Bytes({TestRecord::GetStaticClassID(), 5}));

    VectorArchive reader(false);
    reader.bytes_ = writer.bytes_;
    ReferenceHolder loaded;
    reader.SerializeWithDatabase(loaded, &store);
    // The same ids in the same store give back the same object and not a second copy.
    EXPECT_EQ(loaded.object, stored.object);
    // The archive had no database before the call, so null is the value to put back.
    EXPECT_EQ(reader.GetObjectStore(), nullptr) << "reference database restored";
}

TEST(CPodArchiveTest, BaseRuleWithoutADatabaseLoadsNull)
{
    VectorArchive reader(false);
    // These ids look like a real reference, but SerializeStorable sets no database to resolve them
    // in.
    reader.bytes_ = Int32Bytes({TestRecord::GetStaticClassID(), 5});
    ReferenceHolder loaded;
    reader.SerializeStorable(loaded);
    EXPECT_EQ(loaded.object, nullptr);
}

// Throws from inside its Serialize, as a too-long string does.
struct ThrowingValue : CPodStorable
{
    void Serialize(CPodArchive&) override { throw CPodBadDataException(); }
};

TEST(CPodArchiveTest, ReferenceDatabaseIsRestoredWhenSerializeThrows)
{
    FakeObjectStore store;
    VectorArchive archive(true);
    ThrowingValue value;
    // The exception has to reach the caller, yet the database must be put back on the way out. If
    // it stayed set, later references would resolve in the wrong store.
    EXPECT_THROW(archive.SerializeWithDatabase(value, &store), CPodBadDataException);
    EXPECT_EQ(archive.GetObjectStore(), nullptr);
}

TEST(CPodArchiveTest, ExceptionTexts)
{
    EXPECT_STREQ(CPodException().what(), "Unknown Pod error");
    EXPECT_STREQ(CPodBadDataException().what(), "Database is corrupt");
}
} // namespace
