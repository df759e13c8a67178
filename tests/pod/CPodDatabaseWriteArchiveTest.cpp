/*
 * Checks that running a write archive over a root record serializes it into a growing buffer and
 * hands the bytes to an object store under the record's class and object ID. Each test builds its
 * own in-memory store, sets the record's ID and fields, calls Run, and then inspects either the
 * stored bytes or the archive's state. Failure takes two forms: a store that refuses the write
 * sets a flag, while data that can't be serialized throws out of Run.
 */
#include "pod/CPodDatabaseWriteArchive.h"

#include "FakeObjectStore.h"
#include "pod/CPodBadDataException.h"
#include "pod/CPodDatabaseReadArchive.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
constexpr std::int32_t kWrittenRecordClass = TestRecord::GetStaticClassID();

TEST(CPodDatabaseWriteArchiveTest, WritesTheRootUnderItsClassAndObjectID)
{
    FakeObjectStore store;
    TestRecord record;
    record.SetObjectID(4);
    // Four different byte values, so a swapped byte order would show up in the comparison.
    record.value = 0x01020304;
    record.name = "HQ";
    CPodDatabaseWriteArchive archive(store, record);
    EXPECT_TRUE(archive.IsStoring());
    archive.Run();
    EXPECT_FALSE(archive.HasFailed());
    ASSERT_EQ(store.writes, 1);
    EXPECT_EQ(store.StoredBytes(kWrittenRecordClass, 4), TestRecordBytes(0x01020304, "HQ", 0, -1));
}

TEST(CPodDatabaseWriteArchiveTest, AReferenceIsItsClassAndObjectIDAndNullIsZeroMinus1)
{
    FakeObjectStore store;
    TestRecord target;
    target.SetObjectID(9);
    TestRecord unsaved; // not added to any database yet

    struct Case
    {
        const char* name;
        CPodPersistent* other;
        std::int32_t classID;
        std::int32_t objectID;
    };
    const Case cases[] = {
        {"object", &target, kWrittenRecordClass, 9},
        {"null", nullptr, 0, -1},
        {"object without an ID", &unsaved, kWrittenRecordClass, -1},
    };
    // The store is shared by the cases, and each one writes to ID 1 again, so the bytes compared
    // must be those of the latest write.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestRecord record;
        record.SetObjectID(1);
        record.other = c.other;
        CPodDatabaseWriteArchive archive(store, record);
        archive.Run();
        EXPECT_EQ(store.StoredBytes(kWrittenRecordClass, 1), TestRecordBytes(0, "", c.classID, c.objectID));
    }
}

TEST(CPodDatabaseWriteArchiveTest, WrittenObjectsReadBackThroughTheReadArchive)
{
    FakeObjectStore store;
    TestRecord first;
    TestRecord second;
    first.SetObjectID(1);
    second.SetObjectID(2);
    // 300 characters is more than a single byte can count, so a one-byte length would break the
    // round trip.
    first.name = std::string(300, 'a');
    first.other = &second;
    second.value = -5;
    second.other = &first;
    // A reference stores only IDs, so writing first does not write second; each needs its own
    // archive. First can go out before second is in the store.
    for (TestRecord* record : {&first, &second}) {
        CPodDatabaseWriteArchive archive(store, *record);
        archive.Run();
        ASSERT_FALSE(archive.HasFailed());
    }
    auto* loaded = static_cast<TestRecord*>(store.GetObject(kWrittenRecordClass, 1));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->name, first.name);
    auto* loadedSecond = static_cast<TestRecord*>(loaded->other);
    ASSERT_NE(loadedSecond, nullptr);
    EXPECT_EQ(loadedSecond->value, -5);
    // The two records point at each other, so loading must resolve the back reference to the
    // instance already being read, not to a second copy.
    EXPECT_EQ(loadedSecond->other, loaded);
}

TEST(CPodDatabaseWriteArchiveTest, SeventeenBytesGrowTheBufferFrom16To32)
{
    FakeObjectStore store;
    TestRecord record;
    record.SetObjectID(1);
    record.name = "x"; // 4 + 4 + 1 + 8 = 17 bytes
    CPodDatabaseWriteArchive archive(store, record);
    archive.Run();
    EXPECT_EQ(archive.GetLength(), 17);
    EXPECT_EQ(archive.GetCapacity(), 32);
    // Only the 17 used bytes reach the store, not the full capacity of 32.
    EXPECT_EQ(store.StoredBytes(kWrittenRecordClass, 1).size(), 17U);
}

TEST(CPodDatabaseWriteArchiveTest, ARefusedWriteSetsTheFailedFlag)
{
    FakeObjectStore store;
    store.refuseWrites = true;
    TestRecord record;
    record.SetObjectID(1);
    CPodDatabaseWriteArchive archive(store, record);
    archive.Run();
    EXPECT_TRUE(archive.HasFailed());
}

TEST(CPodDatabaseWriteArchiveTest, ATooLongStringThrowsAndStoresNothing)
{
    FakeObjectStore store;
    TestRecord record;
    record.SetObjectID(1);
    // One character over the limit is the shortest name that must be rejected.
    record.name = std::string(CPodArchive::kMaxStringLength + 1, 'x');
    CPodDatabaseWriteArchive archive(store, record);
    EXPECT_THROW(archive.Run(), CPodBadDataException);
    EXPECT_EQ(store.writes, 0);
}

TEST(CPodDatabaseWriteArchiveTest, VersionAndDatabaseComeFromTheStore)
{
    FakeObjectStore store(140);
    FakeObjectStore other;
    TestRecord record;
    CPodDatabaseWriteArchive archive(store, record);
    EXPECT_EQ(archive.GetVersion(), 140);
    EXPECT_EQ(archive.GetObjectStore(), &store);

    // Records the store visible during the nested call, since the archive's own store is back in
    // place once the call returns.
    struct Probe : CPodStorable
    {
        void Serialize(CPodArchive& archive) override { seen = archive.GetObjectStore(); }
        CPodObjectStore* seen = nullptr;
    } probe;
    archive.SerializeWithDatabase(probe, &other);
    EXPECT_EQ(probe.seen, &other);
    EXPECT_EQ(archive.GetObjectStore(), &store);
}
} // namespace
