/*
 * Loads object graphs out of a fake store that keeps raw bytes per class and object ID and counts
 * the reads. Some tests ask the store for an object; others build an archive around a root of
 * their own and call Run, for which the root needs its object ID beforehand, since that picks its
 * bytes. The cases follow references through cycles, null forms, missing targets and other
 * databases, and check what is left in the store when a read fails.
 */
#include "pod/CPodDatabaseReadArchive.h"

#include "FakeObjectStore.h"
#include "pod/CPodBadDataException.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

namespace
{
constexpr std::int32_t kRecord = TestRecord::GetStaticClassID();

// An unchecked cast, so it is meant only for objects known to be TestRecord instances. Null stays
// null, which lets the callers test the result afterwards.
TestRecord* AsRecord(CPodPersistent* object)
{
    return static_cast<TestRecord*>(object);
}

TEST(CPodDatabaseReadArchiveTest, ReadsTheRootsFieldsAndReportsTheFilesVersion)
{
    FakeObjectStore store(144);
    store.Put(kRecord, 3, TestRecordBytes(-9, "Panzer", 0, -1));
    TestRecord* record = AsRecord(store.GetObject(kRecord, 3));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->value, -9);
    EXPECT_EQ(record->name, "Panzer");
    EXPECT_EQ(record->other, nullptr);
    EXPECT_EQ(record->GetObjectStore(), &store);

    // The version comes from the store, so it can be asked for without calling Run.
    CPodDatabaseReadArchive archive(store, *record);
    EXPECT_EQ(archive.GetVersion(), 144);
    EXPECT_TRUE(archive.IsLoading());
}

// Object 1 refers to 2 and 2 back to 1. The second reference has to find the instance that is
// still being read; reading it again would go round without end.
TEST(CPodDatabaseReadArchiveTest, ObjectsReferringToEachOtherAreEachReadOnceInOneLoad)
{
    FakeObjectStore store;
    store.Put(kRecord, 1, TestRecordBytes(1, "first", kRecord, 2));
    store.Put(kRecord, 2, TestRecordBytes(2, "second", kRecord, 1));

    TestRecord* first = AsRecord(store.GetObject(kRecord, 1));
    ASSERT_NE(first, nullptr);
    // Loaded only looks up what is already in memory, so a result here shows that loading object 1
    // brought object 2 along.
    TestRecord* second = AsRecord(store.Loaded(kRecord, 2));
    ASSERT_NE(second, nullptr) << "the referenced object was read in the same load";
    EXPECT_EQ(first->other, second);
    EXPECT_EQ(second->other, first);
    EXPECT_EQ(second->name, "second");
    EXPECT_EQ(store.ReadCount(kRecord, 1), 1);
    EXPECT_EQ(store.ReadCount(kRecord, 2), 1);
}

TEST(CPodDatabaseReadArchiveTest, AReferenceToAnAlreadyLoadedObjectIsNotReadAgain)
{
    FakeObjectStore store;
    store.Put(kRecord, 1, TestRecordBytes(1, "", 0, -1));
    store.Put(kRecord, 2, TestRecordBytes(2, "", kRecord, 1));
    CPodPersistent* first = store.GetObject(kRecord, 1);
    TestRecord* second = AsRecord(store.GetObject(kRecord, 2));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->other, first);
    EXPECT_EQ(store.ReadCount(kRecord, 1), 1);
}

// An object ID of -1 makes the reference null whatever the class ID says: 0, -255 or a valid
// class.
TEST(CPodDatabaseReadArchiveTest, NullReferencesOfEitherFormReadAsNull)
{
    FakeObjectStore store;
    store.Put(kRecord, 1, TestRecordBytes(1, "", 0, -1));
    store.Put(kRecord, 2, TestRecordBytes(2, "", -255, -1));
    store.Put(kRecord, 3, TestRecordBytes(3, "", kRecord, -1)); // an object that had no ID when written
    for (std::int32_t objectID : {1, 2, 3}) {
        SCOPED_TRACE(objectID);
        TestRecord* record = AsRecord(store.GetObject(kRecord, objectID));
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->other, nullptr);
    }
}

TEST(CPodDatabaseReadArchiveTest, AReferenceToAnObjectMissingFromTheIndexReadsAsNull)
{
    FakeObjectStore store;
    store.Put(kRecord, 1, TestRecordBytes(1, "kept", kRecord, 99));
    TestRecord* record = AsRecord(store.GetObject(kRecord, 1));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->name, "kept");
    EXPECT_EQ(record->other, nullptr);
}

TEST(CPodDatabaseReadArchiveTest, ABadClassIDInAReferenceReadsAsNull)
{
    FakeObjectStore store;
    store.Put(kRecord, 1, TestRecordBytes(1, "", 5000, 2));
    // Bytes are stored under class 5000 too, so the null has to come from the class ID itself and
    // not from a missing entry.
    store.Put(5000, 2, TestRecordBytes(2, "", 0, -1));
    TestRecord* record = AsRecord(store.GetObject(kRecord, 1));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->other, nullptr);
}

TEST(CPodDatabaseReadArchiveTest, AChainShorterThanItsLayoutFailsWithoutReadingOutside)
{
    FakeObjectStore store;
    std::vector<std::uint8_t> bytes = TestRecordBytes(1, "name", 0, -1);
    // The reference's object ID is the last field, and only one of its four bytes is left. The
    // name lies before the cut and is still read in full.
    bytes.resize(bytes.size() - 3);
    store.Put(kRecord, 1, bytes);

    TestRecord record;
    record.SetObjectID(1);
    record.SetDatabase(&store);
    CPodDatabaseReadArchive archive(store, record);
    archive.Run();
    EXPECT_TRUE(archive.HasFailed());
    EXPECT_EQ(record.name, "name");
    EXPECT_EQ(archive.GetRemainingBytes(), 0);
    // Loading the same bytes through the store gives null rather than a partly read object.
    EXPECT_EQ(store.GetObject(kRecord, 1), nullptr);
}

TEST(CPodDatabaseReadArchiveTest, TrailingNodeBytesAreIgnored)
{
    FakeObjectStore store;
    std::vector<std::uint8_t> bytes = TestRecordBytes(4, "x", 0, -1);
    // A filler other than zero would show up in the fields if the read ran on past the record's
    // end.
    bytes.resize(128, 0xCD); // the rest of the last node
    store.Put(kRecord, 1, bytes);
    TestRecord* record = AsRecord(store.GetObject(kRecord, 1));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->value, 4);
}

TEST(CPodDatabaseReadArchiveTest, AFailedReferencedObjectFailsTheRunAndLeavesNoUnreadInstance)
{
    FakeObjectStore store;
    store.Put(kRecord, 1, TestRecordBytes(1, "", kRecord, 2));
    store.Put(kRecord, 2, TestRecordBytes(2, "", kRecord, 3));
    // The subscript creates the entry with no bytes put into it, so object 3 is known but
    // unreadable. The failure travels back along 1 -> 2 -> 3 to the root.
    store.entries[{kRecord, 3}]; // in the index, but its chain cannot be read

    EXPECT_EQ(store.GetObject(kRecord, 1), nullptr);
    // None of the three may stay loaded. A leftover instance would be taken for a finished object
    // by the next load and its bytes would not be read again.
    EXPECT_EQ(store.Loaded(kRecord, 1), nullptr);
    EXPECT_EQ(store.Loaded(kRecord, 2), nullptr);
    EXPECT_EQ(store.Loaded(kRecord, 3), nullptr);

    // Once the chain is repaired, the next load reads everything afresh.
    store.Put(kRecord, 3, TestRecordBytes(3, "third", 0, -1));
    TestRecord* first = AsRecord(store.GetObject(kRecord, 1));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->other, nullptr);
    TestRecord* third = AsRecord(AsRecord(first->other)->other);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->name, "third");
}

TEST(CPodDatabaseReadArchiveTest, ACorruptStringEndsTheLoadAndDropsWhatItCreated)
{
    FakeObjectStore store;
    store.Put(kRecord, 1, TestRecordBytes(1, "", kRecord, 2));
    // Value 2 followed by a string length of 65537, with no characters behind it.
    std::vector<std::uint8_t> corrupt = Int32Bytes({2, 0x10001});
    store.Put(kRecord, 2, corrupt);

    TestRecord root;
    root.SetObjectID(1);
    root.SetDatabase(&store);
    CPodDatabaseReadArchive archive(store, root);
    // A corrupt length is thrown, whereas a chain that is merely too short is reported through
    // HasFailed.
    EXPECT_THROW(archive.Run(), CPodBadDataException);
    EXPECT_EQ(store.Loaded(kRecord, 2), nullptr);
}

// A scenario record naming an object of the establishment database.
struct CrossReference : CPodStorable
{
    void Serialize(CPodArchive& archive) override { archive.SerializeReference(object); }
    CPodPersistent* object = nullptr;
};

struct CrossRoot : TestRecord
{
    // The base class's fields are not serialised, so the stored bytes are just the reference: a
    // class ID and an object ID. While cross is being read, its reference is looked up in the
    // other store.
    void Serialize(CPodArchive& archive) override { archive.SerializeWithDatabase(cross, other); }
    CrossReference cross;
    CPodObjectStore* other = nullptr;
};

TEST(CPodDatabaseReadArchiveTest, AnotherReferenceDatabaseResolvesByItsOwnLoad)
{
    FakeObjectStore estabs;
    estabs.Put(kRecord, 7, TestRecordBytes(70, "estab", 0, -1));
    FakeObjectStore scenario;
    scenario.Put(kRecord, 1, Int32Bytes({kRecord, 7}));

    CrossRoot root;
    root.SetObjectID(1);
    root.other = &estabs;
    CPodDatabaseReadArchive archive(scenario, root);
    archive.Run();
    EXPECT_FALSE(archive.HasFailed());
    ASSERT_NE(root.cross.object, nullptr);
    EXPECT_EQ(root.cross.object, estabs.Loaded(kRecord, 7));
    EXPECT_EQ(static_cast<TestRecord*>(root.cross.object)->name, "estab");
    // The scenario store has gained no entry for object 7, so the lookup did not go through it.
    EXPECT_EQ(scenario.entries.count({kRecord, 7}), 0U);
    // The switch to the other store ends with the call; afterwards the archive is back on its own.
    EXPECT_EQ(archive.GetObjectStore(), &scenario);
}

// Fields on both sides of a reference into another database, whose object is
// loaded, by a read of its own, in the middle of this one.
struct CrossRootWithFieldsAround : TestRecord
{
    void Serialize(CPodArchive& archive) override
    {
        archive.SerializeInt32(before);
        archive.SerializeWithDatabase(cross, other);
        archive.SerializeInt32(after);
    }
    std::int32_t before = 0;
    std::int32_t after = 0;
    CrossReference cross;
    CPodObjectStore* other = nullptr;
};

TEST(CPodDatabaseReadArchiveTest, AReadNestedInAnotherLeavesTheOuterObjectsBytesIntact)
{
    FakeObjectStore estabs;
    estabs.Put(kRecord, 7, TestRecordBytes(70, std::string(300, 'e'), 0, -1));
    estabs.Put(kRecord, 8, TestRecordBytes(80, "small", 0, -1));
    FakeObjectStore scenario;
    // Sixteen bytes: before, the reference's class ID and object ID, then after. The last number
    // is still unread when the nested load starts.
    scenario.Put(kRecord, 1, Int32Bytes({11, kRecord, 7, 22}));
    // The first root pulls in a 300-character name, far longer than its own bytes, and the second
    // a short one. A read buffer shared carelessly between the two levels would spoil the field
    // after the reference.
    scenario.Put(kRecord, 2, Int32Bytes({33, kRecord, 8, 44}));

    // Twice, so that the second pair of reads runs with whatever buffers the
    // first left behind.
    for (const auto& [rootID, before, after, name] :
         {std::tuple{1, 11, 22, std::string(300, 'e')}, std::tuple{2, 33, 44, std::string("small")}}) {
        SCOPED_TRACE(rootID);
        CrossRootWithFieldsAround root;
        root.SetObjectID(rootID);
        root.other = &estabs;
        CPodDatabaseReadArchive archive(scenario, root);
        archive.Run();
        EXPECT_FALSE(archive.HasFailed());
        EXPECT_EQ(root.before, before);
        EXPECT_EQ(root.after, after);
        ASSERT_NE(root.cross.object, nullptr);
        EXPECT_EQ(static_cast<TestRecord*>(root.cross.object)->name, name);
    }
}
} // namespace
