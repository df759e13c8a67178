/*
 * Takes databases through their whole life on real files: objects are added, written by Create or
 * Save, read back on first use, deleted and saved again. Most tests start from SavedFile, whose
 * layout they rely on: a 32-byte header, six nodes of 144 bytes, then the meta-data records and an
 * end marker. Results are checked against raw file bytes, against node headers read through a
 * separate file object, or through a second database opened on the same path. Later groups inject
 * write failures and serialisation errors, and open files with damaged indexes, chains or lengths.
 */
#include "PodDatabaseTestSupport.h"

#include "pod/CPodBadDataException.h"
#include "pod/CPodBlob.h"
#include "pod/CPodIndexFile.h"

#include <algorithm>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::int32_t kDatabaseRecordClass = TestRecord::GetStaticClassID();
constexpr std::int32_t kDatabasePayloadClass = TestPayload::GetStaticClassID();
constexpr std::int32_t kFlakyClass = TestFlaky::GetStaticClassID();

class CPodDatabaseTest : public PodFileTestBase
{
protected:
    // Decodes the index record the database holds, with entry 0, which carries the head of the
    // free list, in front. Without an index record the result is empty.
    static std::vector<CPodIndexEntry> IndexOf(TestDatabase& database)
    {
        std::vector<CPodIndexEntry> entries;
        const CPodBlob* blob = database.GetMetaData(kPodIndexMetaKey);
        if (blob != nullptr)
            CPodIndexEntry::DecodeRecord(blob->BeginRead(), static_cast<std::size_t>(blob->GetSize()), entries);
        return entries;
    }

    // Reads through a file object of its own, so it sees what has reached the disk and not what
    // the database under test still keeps in memory.
    static CPodNodeHeader NodeHeaderOf(const std::string& path, std::int32_t node)
    {
        CPodDataFile file;
        CPodNodeHeader header;
        EXPECT_TRUE(file.OpenReadOnly(path));
        EXPECT_TRUE(file.ReadNodeHeader(node, header));
        return header;
    }

    // Matches part of a line among all lines collected so far, so loops that look for a message
    // clear the lines before each case.
    bool HasTrace(const std::string& text) const
    {
        return std::any_of(TraceLines().begin(), TraceLines().end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }

    // A saved file of objects: records 1 and 2, a payload of 300 bytes (3
    // nodes of 128) as object 3 and a record 4 pointing at record 1.
    std::string SavedFile(const std::string& name)
    {
        const std::string path = PathOf(name);
        TestDatabase database;
        // IDs are handed out across classes in the order of the AddObject calls, which is why the
        // payload is object 3 and the last record 4.
        TestRecord* first = NewRecord(11, "first");
        database.AddObject(first);
        database.AddObject(NewRecord(22, "second"));
        database.AddObject(NewPayload(300, 0x5a));
        TestRecord* fourth = NewRecord(44, "fourth");
        fourth->other = first;
        database.AddObject(fourth);
        EXPECT_TRUE(database.Create(path, 188, 128));
        return path;
    }
};

// Three one-node objects in a new scenario-sized file: every byte as stored.
TEST_F(CPodDatabaseTest, ANewFileOfThreeObjectsIsStoredByteForByte)
{
    const std::string path = PathOf("three.tvs");
    TestDatabase database;
    for (std::int32_t value : {7, 8, 9})
        database.AddObject(NewRecord(value));
    ASSERT_TRUE(database.Create(path, 188, 128));

    PodBytes expected;
    // The stamp depends on the time of creation, so the expected header takes it from the
    // database; everything else is fixed.
    expected.Header(128, 2, 188, database.GetStamp(), 3);
    for (std::int32_t id : {1, 2, 3}) {
        // Object 1 holds the value 7, hence 6 + id. The rest of the 128 bytes is expected as
        // zeros.
        Bytes data = TestRecordBytes(6 + id, "", 0, -1);
        data.resize(128, 0);
        expected.Node(kDatabaseRecordClass, id, -1, 0, data);
    }
    // 48 bytes are four entries of 12: entry 0 with no free node, then one for each record.
    expected.I32(kPodIndexMetaKey).I32(48).I32(0).I32(-1).I32(-1);
    // With one node per record and IDs counted from 1, record id lies in node id - 1.
    for (std::int32_t id : {1, 2, 3})
        expected.I32(kDatabaseRecordClass).I32(id).I32(id - 1);
    expected.I32(kPodMetaDataEndMarker);
    EXPECT_EQ(ReadFile(path), expected.Get());
}

TEST_F(CPodDatabaseTest, TheStampOfANewFileIsItsCreationStampPlusOne)
{
    TestDatabase database;
    database.AddObject(NewRecord(1));
    // The clock may move on to the next second during Create, so the time is taken on both sides
    // and either one is accepted.
    const std::int64_t before = static_cast<std::int64_t>(std::time(nullptr));
    ASSERT_TRUE(database.Create(PathOf("stamp.tvs"), 188, 128));
    const std::int64_t after = static_cast<std::int64_t>(std::time(nullptr));
    // Create already counts as one save, which raised the stamp by one; taking that off gives the
    // creation stamp.
    const std::int32_t created = database.GetStamp() - 1;
    EXPECT_GE(created, 0);
    // The upper half holds the low 15 bits of the time in seconds. With only 15 bits in use the
    // sign bit stays clear, so the creation stamp is not negative.
    const std::int32_t seconds = created >> 16;
    EXPECT_TRUE(seconds == (before & 0x7fff) || seconds == (after & 0x7fff));
}

TEST_F(CPodDatabaseTest, ObjectIDsCountUpFromOneAndPastAnyGivenID)
{
    TestDatabase database;
    TestRecord* first = NewRecord(1);
    database.AddObject(first);
    EXPECT_EQ(first->GetObjectID(), 1);
    TestRecord* given = NewRecord(2);
    // An ID set before AddObject is kept, and the counter moves past it: after 50 comes 51, and
    // the gap from 2 to 49 is not filled.
    given->SetObjectID(50);
    database.AddObject(given);
    TestRecord* next = NewRecord(3);
    database.AddObject(next);
    EXPECT_EQ(next->GetObjectID(), 51);
    EXPECT_EQ(first->GetDatabase(), &database);
}

TEST_F(CPodDatabaseTest, AnOpenedFileReadsEachObjectOnFirstUseWithWhatItPointsAt)
{
    const std::string path = SavedFile("lazy.tvs");
    TestDatabase database;
    ASSERT_TRUE(database.Open(path, CPodDatabase::kModeReadOnly));
    EXPECT_EQ(database.GetDataVersion(), 188);
    EXPECT_EQ(database.CountEntries(kDatabaseRecordClass), 3);
    // A kind of -1 counts objects of all classes: three records and the payload.
    EXPECT_EQ(database.CountObjectsOfKind(-1), 4);
    // The entry exists as soon as the file is open, but its object is null until someone asks for
    // it.
    EXPECT_EQ(database.GetClassIndex(kDatabaseRecordClass).at(4).GetObject(), nullptr);

    auto* fourth = dynamic_cast<TestRecord*>(database.GetObject(kDatabaseRecordClass, 4));
    ASSERT_NE(fourth, nullptr);
    EXPECT_EQ(fourth->value, 44);
    EXPECT_EQ(fourth->name, "fourth");
    // Record 1 came in the same run; record 2 is still unread.
    EXPECT_EQ(fourth->other, database.GetClassIndex(kDatabaseRecordClass).at(1).GetObject());
    ASSERT_NE(fourth->other, nullptr);
    EXPECT_EQ(static_cast<TestRecord*>(fourth->other)->value, 11);
    EXPECT_EQ(database.GetClassIndex(kDatabaseRecordClass).at(2).GetObject(), nullptr);
    // A second request returns the same instance, so pointers to loaded objects keep their
    // meaning.
    EXPECT_EQ(database.GetObject(kDatabaseRecordClass, 4), fourth);

    auto* payload = dynamic_cast<TestPayload*>(database.GetObject(kDatabasePayloadClass, 3));
    ASSERT_NE(payload, nullptr);
    EXPECT_EQ(payload->bytes, Bytes(300, 0x5a));
    // Object 3 exists, but as a payload. An entry is found by class and ID together, so the ID
    // alone is not enough.
    EXPECT_EQ(database.GetObject(kDatabaseRecordClass, 3), nullptr);
    EXPECT_EQ(database.GetObject(kDatabaseRecordClass, 99), nullptr);
}

TEST_F(CPodDatabaseTest, ASaveWithoutChangesRaisesOnlyTheStamp)
{
    const std::string path = SavedFile("unchanged.tvs");
    TestDatabase database;
    ASSERT_TRUE(database.Open(path, CPodDatabase::kModeReadWrite));
    // Loads record 4 and, through its reference, record 1. Loading must not mark them as modified,
    // or the save below would write their nodes again.
    ASSERT_NE(database.GetObject(kDatabaseRecordClass, 4), nullptr);
    const Bytes before = ReadFile(path);
    const std::int32_t stamp = database.GetStamp();
    const std::int64_t written = database.GetFile().GetBytesWritten();
    ASSERT_TRUE(database.Save());
    EXPECT_EQ(database.GetStamp(), stamp + 1);
    Bytes after = ReadFile(path);
    ASSERT_EQ(after.size(), before.size());
    // The stamp is the four bytes from offset 24 of the header.
    EXPECT_EQ(PodBytes().I32(stamp + 1).Get(), Bytes(after.begin() + 24, after.begin() + 28));
    // Puts the old stamp back into the copy, so that one comparison covers the rest of the file.
    std::copy(before.begin() + 24, before.begin() + 28, after.begin() + 24);
    EXPECT_EQ(after, before);
    // The header alone: no node, and no byte of the unchanged index and
    // meta-data, was written again.
    EXPECT_EQ(database.GetFile().GetBytesWritten() - written, 32);
}

// Saved in class and object order: records 1, 2 and 4 in nodes 0, 1 and 2,
// the payload (object 3) in 3-4-5. Deleting the payload and then record 2
// frees 3-4-5, then 1 in front of it; a new payload of three nodes takes 1, 3
// and 4 and leaves 5 at the head of the free list.
TEST_F(CPodDatabaseTest, FreedNodesAreReusedLastFreedFirst)
{
    const std::string path = SavedFile("reuse.tvs");
    TestDatabase database;
    ASSERT_TRUE(database.Open(path, CPodDatabase::kModeReadWrite));
    database.Delete(kDatabasePayloadClass, 3);
    database.Delete(kDatabaseRecordClass, 2);
    EXPECT_FALSE(database.Contains(kDatabaseRecordClass, 2));
    ASSERT_TRUE(database.Save());
    // Freed nodes go to the front of the list, so it now runs 1 -> 3 -> 4 -> 5 -> end.
    EXPECT_EQ(database.GetFirstFreeNode(), 1);
    EXPECT_EQ(NodeHeaderOf(path, 1), CPodNodeHeader::Free(3));
    EXPECT_EQ(NodeHeaderOf(path, 3), CPodNodeHeader::Free(4));
    EXPECT_EQ(NodeHeaderOf(path, 5), CPodNodeHeader::Free(-1));
    EXPECT_TRUE(database.CheckIntegrity());

    // 260 bytes do not fit in two nodes of 128, so three are needed.
    TestPayload* payload = NewPayload(260, 0x33);
    database.AddObject(payload);
    // The counter goes on after 4; the IDs 2 and 3 freed above are not given out again.
    EXPECT_EQ(payload->GetObjectID(), 5);
    ASSERT_TRUE(database.Save());
    EXPECT_EQ(NodeHeaderOf(path, 1), (CPodNodeHeader{kDatabasePayloadClass, 5, 3, 0}));
    EXPECT_EQ(NodeHeaderOf(path, 3), (CPodNodeHeader{kDatabasePayloadClass, 5, 4, 1}));
    EXPECT_EQ(NodeHeaderOf(path, 4), (CPodNodeHeader{kDatabasePayloadClass, 5, -1, 2}));
    EXPECT_EQ(NodeHeaderOf(path, 5), CPodNodeHeader::Free(-1));
    // The payload took three of the four free nodes, so the file has not grown.
    EXPECT_EQ(database.GetFile().GetNodeCount(), 6);
    // Entry 0 has class 0 and object ID -1, and its node field is the head of the free list, here
    // 5. The others follow by class and then by object ID, each with the first node of its chain.
    const std::vector<CPodIndexEntry> expected = {
        {0, -1, 5}, {kDatabaseRecordClass, 1, 0}, {kDatabaseRecordClass, 4, 2}, {kDatabasePayloadClass, 5, 1}};
    EXPECT_EQ(IndexOf(database), expected);
    EXPECT_TRUE(database.CheckIntegrity());

    TestDatabase reopened;
    ASSERT_TRUE(reopened.Open(path, CPodDatabase::kModeReadOnly));
    auto* read = dynamic_cast<TestPayload*>(reopened.GetObject(kDatabasePayloadClass, 5));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->bytes, Bytes(260, 0x33));
    EXPECT_EQ(reopened.GetFirstFreeNode(), 5);
}

TEST_F(CPodDatabaseTest, AChangedObjectIsRewrittenIntoItsOwnFreedNodes)
{
    const std::string path = SavedFile("rewrite.tvs");
    TestDatabase database;
    ASSERT_TRUE(database.Open(path, CPodDatabase::kModeReadWrite));
    auto* second = dynamic_cast<TestRecord*>(database.GetObject(kDatabaseRecordClass, 2));
    ASSERT_NE(second, nullptr);
    second->value = 2222;
    // Assigning to the field alone tells the database nothing; Save rewrites the objects that are
    // marked as modified.
    second->MarkModified();
    ASSERT_TRUE(database.Save());
    // The record's old node is freed before its new bytes look for room, so they take it back:
    // still six nodes, and an empty free list.
    EXPECT_EQ(database.GetFile().GetNodeCount(), 6);
    EXPECT_EQ(database.GetFirstFreeNode(), -1);

    TestDatabase reopened;
    ASSERT_TRUE(reopened.Open(path, CPodDatabase::kModeReadOnly));
    auto* read = dynamic_cast<TestRecord*>(reopened.GetObject(kDatabaseRecordClass, 2));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->value, 2222);
}

TEST_F(CPodDatabaseTest, IDsOfDeletedHighestObjectsComeBackOnlyAfterReopening)
{
    const std::string path = SavedFile("ids.tvs");
    {
        TestDatabase database;
        ASSERT_TRUE(database.Open(path, CPodDatabase::kModeReadWrite));
        database.Delete(kDatabaseRecordClass, 4);
        // The counter lives in memory and does not fall when the highest object is deleted.
        EXPECT_EQ(database.NextObjectID(), 5);
        ASSERT_TRUE(database.Save());
    }
    TestDatabase database;
    ASSERT_TRUE(database.Open(path, CPodDatabase::kModeReadWrite));
    // After reopening, the counter starts from the highest ID in the index. That is the payload's
    // 3, so 4 is given out again.
    EXPECT_EQ(database.NextObjectID(), 4);
}

TEST_F(CPodDatabaseTest, DeletingAnUnsavedObjectLeavesNoTrace)
{
    const std::string path = SavedFile("unsaved.tvs");
    TestDatabase database;
    ASSERT_TRUE(database.Open(path, CPodDatabase::kModeReadWrite));
    const Bytes before = ReadFile(path);
    TestRecord* record = NewRecord(5);
    // The test holds a reference of its own, so the record outlives its removal and can still be
    // asked for its database. The matching Release follows that check.
    record->AddRef();
    database.AddObject(record);
    database.DeleteObject(record);
    EXPECT_EQ(record->GetDatabase(), nullptr);
    record->Release();
    ASSERT_TRUE(database.Save());
    Bytes after = ReadFile(path);
    // Only the stamp may differ. The ID that was used up in between leaves no mark in the file.
    std::copy(before.begin() + 24, before.begin() + 28, after.begin() + 24);
    EXPECT_EQ(after, before);
}

TEST_F(CPodDatabaseTest, ADeletedObjectsEntryLivesWhileAHandleUsesIt)
{
    const std::string path = SavedFile("handle.tvs");
    TestDatabase database;
    ASSERT_TRUE(database.Open(path, CPodDatabase::kModeReadWrite));
    {
        CPodObjectHandle handle = database.FindEntry(kDatabaseRecordClass, 2);
        ASSERT_TRUE(handle.NamesEntry());
        CPodObjectHandle copy = handle;
        // Both handles count as uses, and the entry can only go once neither of them is left.
        EXPECT_EQ(database.GetClassIndex(kDatabaseRecordClass).at(2).GetUseCount(), 2);
        database.Delete(kDatabaseRecordClass, 2);
        // The object is gone, but its empty entry still counts while the handles hold it.
        EXPECT_EQ(database.CountEntries(kDatabaseRecordClass), 3);
        EXPECT_TRUE(handle.IsEmpty());
        EXPECT_EQ(database.LoadObject(handle), nullptr);
        // A new lookup does not hand out the emptied entry, although it is still in the index.
        EXPECT_FALSE(database.FindEntry(kDatabaseRecordClass, 2).NamesEntry());
    }
    // Leaving the scope released both handles, and the last release erased the entry.
    EXPECT_EQ(database.CountEntries(kDatabaseRecordClass), 2);
}

// Lookups in order are answered from the entry found last; that entry may be
// erased, or the index cleared, between two lookups.
TEST_F(CPodDatabaseTest, LookupsFindTheRightEntryInAnyOrderAndAfterTheLastOneFoundIsErased)
{
    const std::string path = SavedFile("lookups.tvs");
    TestDatabase database;
    ASSERT_TRUE(database.Open(path, CPodDatabase::kModeReadWrite));
    // The handle is a temporary that is gone when the lambda returns, so the lookups leave no use
    // behind that would keep a deleted entry alive. An object that is not found gives -1.
    const auto objectIDFound = [&](std::int32_t objectID) {
        return database.FindEntry(kDatabaseRecordClass, objectID).GetObjectID();
    };
    // The order mixes repeats, steps forward, steps back and jumps, so that the remembered entry
    // is sometimes the right one, sometimes just before it and sometimes beyond it.
    for (const std::int32_t objectID : {1, 2, 4, 4, 2, 1, 4, 1})
        EXPECT_EQ(objectIDFound(objectID), objectID);
    EXPECT_EQ(objectIDFound(3), -1);  // a payload, not a record
    EXPECT_EQ(objectIDFound(2), 2);
    // Record 2, found last, goes with its entry: no handle uses it.
    database.Delete(kDatabaseRecordClass, 2);
    // The count falls at once here, in contrast to a deletion while a handle is held.
    EXPECT_EQ(database.CountEntries(kDatabaseRecordClass), 2);
    EXPECT_EQ(objectIDFound(2), -1);
    EXPECT_EQ(objectIDFound(4), 4);
    EXPECT_EQ(objectIDFound(1), 1);
    auto* first = dynamic_cast<TestRecord*>(database.GetObject(kDatabaseRecordClass, 1));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->value, 11);
    // Closing clears the index; the file opened next has its own entries.
    database.Close();
    ASSERT_TRUE(database.Open(SavedFile("other.tvs"), CPodDatabase::kModeReadOnly));
    EXPECT_EQ(objectIDFound(1), 1);
    EXPECT_EQ(objectIDFound(2), 2);
}

TEST_F(CPodDatabaseTest, MetaDataRecordsAreKeptAndWrittenInKeyOrder)
{
    const std::string path = SavedFile("meta.tvs");
    {
        TestDatabase database;
        ASSERT_TRUE(database.Open(path, CPodDatabase::kModeReadWrite));
        CPodBlob header;
        header.SetData("\x01\x02", 2);
        // Key 5 is set before key 1, so their order in the file has to come from the keys and not
        // from the calls.
        ASSERT_TRUE(database.SetMetaData(5, header));
        // The same blob is filled again for the second record. Record 5 still has its two bytes
        // after reopening, so the database does not depend on the caller's blob.
        header.SetData("\x03", 1);
        ASSERT_TRUE(database.SetMetaData(1, header));
        ASSERT_TRUE(database.Save());
    }
    TestDatabase database;
    ASSERT_TRUE(database.Open(path, CPodDatabase::kModeReadOnly));
    ASSERT_NE(database.GetMetaData(1), nullptr);
    ASSERT_NE(database.GetMetaData(5), nullptr);
    EXPECT_EQ(database.GetMetaData(5)->GetSize(), 2);
    EXPECT_EQ(database.GetMetaData(2), nullptr);
    // Keys -1, 1, 5 follow the last node in that order.
    const Bytes bytes = ReadFile(path);
    // The header and six nodes of 16 + 128 bytes put the meta-data at offset 896.
    const std::size_t metaData = 32 + 6 * 144;
    // A record is a key and a size of four bytes each, then its data. The index has entry 0 and
    // four objects, 60 bytes, so the record is 68 bytes long and key 1 follows at offset 964.
    const std::size_t index = 8 + static_cast<std::size_t>(database.GetMetaData(kPodIndexMetaKey)->GetSize());
    EXPECT_EQ(Bytes(bytes.begin() + metaData, bytes.begin() + metaData + 4), PodBytes().I32(-1).Get());
    EXPECT_EQ(Bytes(bytes.begin() + metaData + index, bytes.begin() + metaData + index + 4), PodBytes().I32(1).Get());
}

TEST_F(CPodDatabaseTest, CreateMovesAnOpenDatabaseToANewFileWithEveryObject)
{
    const std::string path = SavedFile("old.tvs");
    const std::string moved = PathOf("moved.tvs");
    {
        TestDatabase database;
        ASSERT_TRUE(database.Open(path, CPodDatabase::kModeReadOnly));
        // Neither the deletion nor Create needs write access to the old file; the database was
        // opened for reading only and writes to the new path.
        database.Delete(kDatabaseRecordClass, 2);
        // Nothing has been loaded at this point, so Create has to fetch the remaining objects from
        // the old file before it can write them to the new one.
        ASSERT_TRUE(database.Create(moved, 190, 64));
        EXPECT_EQ(database.GetPath(), moved);
    }
    TestDatabase database;
    ASSERT_TRUE(database.Open(moved, CPodDatabase::kModeReadOnly));
    EXPECT_EQ(database.GetDataVersion(), 190);
    // The new node size cuts the chains afresh: the payload's 300 bytes, three nodes of 128
    // before, now take five of 64.
    EXPECT_EQ(database.GetNodeDataSize(), 64);
    EXPECT_EQ(database.CountObjectsOfKind(-1), 3);
    auto* payload = dynamic_cast<TestPayload*>(database.GetObject(kDatabasePayloadClass, 3));
    ASSERT_NE(payload, nullptr);
    EXPECT_EQ(payload->bytes.size(), 300u);
    auto* fourth = dynamic_cast<TestRecord*>(database.GetObject(kDatabaseRecordClass, 4));
    ASSERT_NE(fourth, nullptr);
    // The reference to record 1 still resolves in the new file.
    EXPECT_NE(fourth->other, nullptr);
    EXPECT_TRUE(database.CheckIntegrity());
}

TEST_F(CPodDatabaseTest, AReadOnlyDatabaseIsNeverSaved)
{
    const std::string path = SavedFile("readonly.tvs");
    TestDatabase database;
    ASSERT_TRUE(database.Open(path, CPodDatabase::kModeReadOnly));
    const std::int32_t stamp = database.GetStamp();
    // Leaves a change waiting, so that the refusal cannot be put down to there being nothing to
    // save.
    database.AddObject(NewRecord(1));
    EXPECT_FALSE(database.Save());
    EXPECT_EQ(database.GetStamp(), stamp);
}

// A first-format file: records 1 and 2 in nodes 0 and 1, the index beside it.
class CPodDatabaseFirstFormatTest : public CPodDatabaseTest
{
protected:
    // Writes the pair of files that make up a first-format database. The index is tied to its data
    // file by the stamp: 0x1234 makes it match, any other value does not.
    std::string FirstFormatFile(std::int32_t indexStamp)
    {
        Bytes first = TestRecordBytes(1, "one", 0, -1);
        first.resize(64, 0);
        Bytes second = TestRecordBytes(2, "two", kDatabaseRecordClass, 1);
        second.resize(64, 0);
        PodBytes data;
        data.Header(64, 1, 150, 0x1234, 2).Node(kDatabaseRecordClass, 1, -1, 0, first).Node(kDatabaseRecordClass, 2, -1, 0, second);
        const std::string path = WriteFile("old.tvs", data.Get());
        PodBytes index;
        // The count of 3 covers entry 0 and the two records. Entries start 80 bytes apart, 12
        // bytes of content and 68 of padding, and the last one has no padding behind it.
        index.Header(64, 1, 150, indexStamp, 3).I32(0).I32(-1).I32(-1).Zeros(68);
        index.I32(kDatabaseRecordClass).I32(1).I32(0).Zeros(68).I32(kDatabaseRecordClass).I32(2).I32(1);
        WriteFile("old.tvs.index", index.Get());
        return path;
    }
};

TEST_F(CPodDatabaseFirstFormatTest, OpensReadOnlyRefusesToSaveAndIsWrittenAnewInTheCurrentFormat)
{
    // The stamps agree, so the index file is used as it stands.
    const std::string path = FirstFormatFile(0x1234);
    TestDatabase database;
    ASSERT_TRUE(database.Open(path, CPodDatabase::kModeReadOnly));
    EXPECT_EQ(database.CountEntries(kDatabaseRecordClass), 2);
    auto* second = dynamic_cast<TestRecord*>(database.GetObject(kDatabaseRecordClass, 2));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->name, "two");
    EXPECT_EQ(database.NextObjectID(), 3);

    // Save writes only the current format, so an old file is refused; the way forward is Create
    // with a new path, as below.
    EXPECT_FALSE(database.Save());
    EXPECT_TRUE(HasTrace("POD ERROR: Can't save Pod files in anything other than the current format.\n"));

    const std::string current = PathOf("current.tvs");
    ASSERT_TRUE(database.Create(current, 188, 128));
    TestDatabase reopened;
    ASSERT_TRUE(reopened.Open(current, CPodDatabase::kModeReadWrite));
    EXPECT_EQ(reopened.GetFile().GetFormatVersion(), kPodFormatCurrent);
    auto* read = dynamic_cast<TestRecord*>(reopened.GetObject(kDatabaseRecordClass, 2));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->name, "two");
    EXPECT_NE(read->other, nullptr);
    EXPECT_TRUE(reopened.Save());
}

TEST_F(CPodDatabaseFirstFormatTest, AnIndexFileOfAnotherStampIsReplacedByARebuild)
{
    const std::string path = FirstFormatFile(0x9999);
    TestDatabase database;
    ASSERT_TRUE(database.Open(path, CPodDatabase::kModeReadOnly));
    // The message is there right after Open, so for this format the mismatch is noticed while
    // opening, before any object is asked for.
    EXPECT_TRUE(HasTrace("does not belong to"));
    EXPECT_TRUE(HasTrace("Couldn't load index - attempting to rebuild it...\n"));
    EXPECT_EQ(database.CountEntries(kDatabaseRecordClass), 2);
    EXPECT_NE(database.GetObject(kDatabaseRecordClass, 1), nullptr);
}

// ---------------------------------------------------------------------------
// A save that fails leaves the file as it was.

class CPodDatabaseSaveFailureTest : public CPodDatabaseTest
{
protected:
    // Every new file gets a stamp of its own: compare the rest.
    static Bytes WithoutStamp(Bytes bytes)
    {
        // The parameter is a copy, so the caller's bytes stay as they were. The range is the
        // stamp's four bytes.
        std::fill(bytes.begin() + 24, bytes.begin() + 28, 0);
        return bytes;
    }

    // Opens the saved file and makes changes that touch every kind of write:
    // a rewritten record, a deleted payload, a new large payload that takes
    // the freed nodes and appends more, a new meta-data record.
    static void ChangeEverything(TestDatabase& database)
    {
        auto* first = dynamic_cast<TestRecord*>(database.GetObject(kDatabaseRecordClass, 1));
        // A failed ASSERT leaves only this helper, not the test that called it, so such a test
        // would go on with an unchanged database.
        ASSERT_NE(first, nullptr);
        first->name = "first, renamed";
        first->MarkModified();
        database.Delete(kDatabasePayloadClass, 3);
        // 1000 bytes need eight nodes of 128. With the rewritten record that makes nine, while
        // four are freed, so the save has to append five. The payload gets object ID 5.
        database.AddObject(NewPayload(1000, 0x77));
        CPodBlob blob;
        blob.SetData("meta", 4);
        database.SetMetaData(3, blob);
    }
};

TEST_F(CPodDatabaseSaveFailureTest, AWriteFailingAtAnyPointLeavesThePreviousFileAndALaterSaveSucceeds)
{
    // What an undisturbed save writes.
    const std::string reference = SavedFile("reference.tvs");
    Bytes expected;
    {
        TestDatabase database;
        ASSERT_TRUE(database.Open(reference, CPodDatabase::kModeReadWrite));
        // The same changes are made in each pass below, so one reference result serves all of
        // them.
        ChangeEverything(database);
        ASSERT_TRUE(database.Save());
        expected = WithoutStamp(ReadFile(reference));
    }
    // Fail at every write of the save in turn, up to the first run that has
    // fewer writes than the failure point.
    bool reachedWholeSave = false;
    // With 0 the very first write fails, and each pass lets one more through. The limit of 1000
    // only stops the loop if no save ever gets through whole.
    for (std::int64_t failAfter = 0; failAfter < 1000 && !reachedWholeSave; ++failAfter) {
        SCOPED_TRACE("writes before the failure: " + std::to_string(failAfter));
        const std::string path = SavedFile("fail.tvs");
        // Each pass starts from a newly written file, since the pass before changed the one at
        // this path.
        const Bytes before = ReadFile(path);
        TestDatabase database;
        ASSERT_TRUE(database.Open(path, CPodDatabase::kModeReadWrite));
        ChangeEverything(database);
        const std::int32_t stamp = database.GetStamp();
        // Set after the changes and just before Save, so that only the writes of the save itself
        // are counted.
        database.GetFile().FailWritesAfter(failAfter);
        const bool saved = database.Save();
        // -1 turns the failures off again, also for the retry further down.
        database.GetFile().FailWritesAfter(-1);
        if (saved) {
            EXPECT_EQ(WithoutStamp(ReadFile(path)), expected);
            reachedWholeSave = true;
            continue;
        }
        // All or nothing: whichever write failed, the file has to hold its previous bytes again,
        // and the database its previous stamp.
        EXPECT_EQ(ReadFile(path), before);
        EXPECT_EQ(database.GetStamp(), stamp);
        {
            // A second database opens the file while the first still has it open, to show that the
            // file on disk is whole and not just the first one's view of it.
            TestDatabase previous;
            ASSERT_TRUE(previous.Open(path, CPodDatabase::kModeReadOnly));
            EXPECT_TRUE(previous.CheckIntegrity());
        }
        // The changes are still waiting after the failure, so the same database can save them
        // without their being made again.
        ASSERT_TRUE(database.Save());
        EXPECT_EQ(WithoutStamp(ReadFile(path)), expected);
        // Only the save that succeeded raises the stamp, whatever was tried before it.
        EXPECT_EQ(database.GetStamp(), stamp + 1);
    }
    // Without this the test would also pass if the loop ran to its limit with failures only.
    EXPECT_TRUE(reachedWholeSave);
}

TEST_F(CPodDatabaseSaveFailureTest, AnExceptionWhileSerialisingTouchesNothingAndReachesTheCaller)
{
    const std::string path = SavedFile("throw.tvs");
    TestDatabase database;
    ASSERT_TRUE(database.Open(path, CPodDatabase::kModeReadWrite));
    ChangeEverything(database);
    auto* flaky = new TestFlaky;
    flaky->throwOnStore = true;
    database.AddObject(flaky);
    const Bytes before = ReadFile(path);
    // The exception passes through Save to the caller. Unchanged bytes are expected, so no
    // object's data may have been written in place by then.
    EXPECT_THROW(database.Save(), std::runtime_error);
    EXPECT_EQ(ReadFile(path), before);

    flaky->throwOnStore = false;
    // Neither the flaky object nor the other changes were forgotten when the exception left Save,
    // so a plain retry stores them all.
    ASSERT_TRUE(database.Save());
    TestDatabase reopened;
    ASSERT_TRUE(reopened.Open(path, CPodDatabase::kModeReadOnly));
    EXPECT_NE(reopened.GetObject(kFlakyClass, flaky->GetObjectID()), nullptr);
    // Object 5 is the large payload from ChangeEverything, added before the flaky object.
    EXPECT_NE(reopened.GetObject(kDatabasePayloadClass, 5), nullptr);
    EXPECT_TRUE(reopened.CheckIntegrity());
}

TEST_F(CPodDatabaseSaveFailureTest, AnObjectThatCannotBeSerialisedFailsTheSaveAndKeepsItsStoredVersion)
{
    const std::string path = PathOf("flaky.tvs");
    auto* flaky = new TestFlaky;
    flaky->value = 1;
    {
        TestDatabase database;
        database.AddObject(flaky);
        database.AddObject(NewRecord(5));
        ASSERT_TRUE(database.Create(path, 188, 128));
    }
    TestDatabase database;
    ASSERT_TRUE(database.Open(path, CPodDatabase::kModeReadWrite));
    auto* stored = dynamic_cast<TestFlaky*>(database.GetObject(kFlakyClass, 1));
    ASSERT_NE(stored, nullptr);
    stored->value = 2;
    // This flag makes storing fail without an exception, so the failure shows in the result of
    // Save.
    stored->failOnStore = true;
    stored->MarkModified();
    auto* record = dynamic_cast<TestRecord*>(database.GetObject(kDatabaseRecordClass, 2));
    record->value = 6;
    record->MarkModified();
    // False does not mean here that nothing was written. Only the object that failed is left out:
    // the file has record 2 with its new value 6 and the flaky object with its old value 1.
    EXPECT_FALSE(database.Save());
    {
        TestDatabase reopened;
        ASSERT_TRUE(reopened.Open(path, CPodDatabase::kModeReadOnly));
        EXPECT_EQ(dynamic_cast<TestFlaky*>(reopened.GetObject(kFlakyClass, 1))->value, 1);
        EXPECT_EQ(dynamic_cast<TestRecord*>(reopened.GetObject(kDatabaseRecordClass, 2))->value, 6);
        EXPECT_TRUE(reopened.CheckIntegrity());
    }
    // The failed object is still marked as modified, so the next save takes it up again without
    // another MarkModified.
    stored->failOnStore = false;
    ASSERT_TRUE(database.Save());
    TestDatabase reopened;
    ASSERT_TRUE(reopened.Open(path, CPodDatabase::kModeReadOnly));
    EXPECT_EQ(dynamic_cast<TestFlaky*>(reopened.GetObject(kFlakyClass, 1))->value, 2);
}

TEST_F(CPodDatabaseSaveFailureTest, AChainThatCannotBeFreedFailsTheSave)
{
    const std::string path = SavedFile("badchain.tvs");
    // Break the payload's second node (node 4): it claims another object.
    {
        CPodDataFile file;
        ASSERT_TRUE(file.OpenReadWrite(path));
        // Only the owner is wrong: the chunk number 1 and the successor 5 are the ones the
        // payload's chain needs. Freeing the chain has to notice the object ID 9.
        ASSERT_TRUE(file.WriteNodeHeader(4, {kDatabasePayloadClass, 9, 5, 1}));
        ASSERT_TRUE(file.Flush());
    }
    TestDatabase database;
    ASSERT_TRUE(database.Open(path, CPodDatabase::kModeReadWrite));
    database.Delete(kDatabasePayloadClass, 3);
    database.Delete(kDatabaseRecordClass, 2);
    EXPECT_FALSE(database.Save());
    EXPECT_TRUE(HasTrace("Header of a deleted node is not a valid deleted-node header\n"));
    // The intact chain was freed; the damaged one waits, unreferenced.
    EXPECT_EQ(database.GetFirstFreeNode(), 1);
    // The damaged chain is still waiting to be freed, so a further save runs into it again and
    // fails too.
    EXPECT_FALSE(database.Save());
}

TEST_F(CPodDatabaseSaveFailureTest, AFailedFirstSaveOfACreatedFileLeavesTheOldFileAtItsPath)
{
    const std::string path = SavedFile("created.tvs");
    const Bytes before = ReadFile(path);
    TestDatabase database;
    database.AddObject(NewRecord(1));
    // Two writes go through and the third fails, so the new file is begun but not finished.
    database.GetFile().FailWritesAfter(2);
    EXPECT_FALSE(database.Create(path, 188, 128));
    database.GetFile().FailWritesAfter(-1);
    EXPECT_EQ(ReadFile(path), before);
    // After the failed Create the database still knows its new path, and Save completes the file
    // there.
    ASSERT_TRUE(database.Save());
    TestDatabase reopened;
    ASSERT_TRUE(reopened.Open(path, CPodDatabase::kModeReadOnly));
    // One object instead of four: the new file has replaced the old one.
    EXPECT_EQ(reopened.CountObjectsOfKind(-1), 1);
}

// Objects of long chains, read one after the other: every byte of the file
// is fetched once, not the headers first and then the bytes again; with
// small nodes and with large ones (whose bytes are read apart from their
// headers).
TEST_F(CPodDatabaseTest, LoadingObjectsOfLongChainsReadsTheFileAboutOnce)
{
    for (const std::int32_t nodeDataSize : {64, 1024}) {
        SCOPED_TRACE("node data size " + std::to_string(nodeDataSize));
        const std::string path = PathOf("chains.tvs");
        {
            TestDatabase database;
            for (std::uint8_t fill = 0; fill < 200; ++fill)
                database.AddObject(NewPayload(5000, fill));  // 79 nodes of 64 bytes, or 5 of 1024
            ASSERT_TRUE(database.Create(path, 188, nodeDataSize));
        }
        const auto fileBytes = static_cast<std::int64_t>(ReadFile(path).size());
        TestDatabase database;
        ASSERT_TRUE(database.Open(path, CPodDatabase::kModeReadOnly));
        std::int32_t loaded = 0;
        // The walk goes by ascending object ID, which is the order in which the payloads were
        // added. The number loaded so far is therefore also the fill byte expected next.
        for (const auto& [objectID, entry] : database.GetClassIndex(kDatabasePayloadClass)) {
            const auto* payload =
                static_cast<const TestPayload*>(database.GetObject(kDatabasePayloadClass, objectID));
            ASSERT_NE(payload, nullptr);
            EXPECT_EQ(payload->bytes, std::vector<std::uint8_t>(5000, static_cast<std::uint8_t>(loaded)));
            ++loaded;
        }
        EXPECT_EQ(loaded, 200);
        // A quarter above the file's size allows for the header, the index and some reading ahead;
        // fetching the bytes of the chains twice would exceed it.
        EXPECT_LT(database.GetFile().GetBytesRead(), fileBytes + fileBytes / 4);
    }
}

// Every record is read where it lies, its size checked against the length of
// the file known from the start, so a million of them cost their own bytes.
TEST_F(CPodDatabaseTest, AMillionEmptyMetaDataRecordsAreReadWithTheirBytesOnce)
{
    constexpr std::int32_t kRecords = 1000000;
    PodBytes bytes;
    // The index record is just the 12 bytes of entry 0, with no objects and no free node. With
    // eight bytes for each empty record, the file comes to a little over 8 MB.
    bytes.Header(128, 2, 188, 1, 0).I32(kPodIndexMetaKey).I32(12).I32(0).I32(-1).I32(-1);
    for (std::int32_t key = 1; key <= kRecords; ++key)
        bytes.I32(key).I32(0);
    bytes.I32(kPodMetaDataEndMarker);
    const std::string path = WriteFile("records.tvs", bytes.Get());
    const auto fileBytes = static_cast<std::int64_t>(bytes.Get().size());
    const std::int64_t before = ProcessBytesRead();
    TestDatabase database;
    ASSERT_TRUE(database.Open(path, CPodDatabase::kModeReadOnly));
    // Only a save compares with the stored area, so a file open for reading
    // reads it once, not a second time to remember it.
    EXPECT_LT(ProcessBytesRead() - before, fileBytes + fileBytes / 2);
    // The last key was read, so the walk over the records came through to the end.
    ASSERT_NE(database.GetMetaData(kRecords), nullptr);
    EXPECT_EQ(database.GetMetaData(kRecords)->GetSize(), 0);
    // An index without objects is still a valid index.
    EXPECT_TRUE(database.EnsureIndex());
}

// ---------------------------------------------------------------------------
// Damaged files

TEST_F(CPodDatabaseTest, AStringLongerThanTheFormatAllowsIsReportedAsCorrupt)
{
    // The value 1, then a string length of 65537. The node is filled up to 128 bytes, so the
    // length is refused for itself and not because the file ends.
    Bytes data = Int32Bytes({1, 0x10001});
    data.resize(128, 0);
    PodBytes file;
    file.Header(128, 2, 188, 1, 1).Node(kDatabaseRecordClass, 1, -1, 0, data);
    file.I32(-1).I32(24).I32(0).I32(-1).I32(-1).I32(kDatabaseRecordClass).I32(1).I32(0).I32(kPodMetaDataEndMarker);
    TestDatabase database;
    ASSERT_TRUE(database.Open(WriteFile("long.tvs", file.Get()), CPodDatabase::kModeReadOnly));
    EXPECT_THROW(database.GetObject(kDatabaseRecordClass, 1), CPodBadDataException);
    // The entry stays in the index but holds no half-read object after the exception.
    EXPECT_EQ(database.GetClassIndex(kDatabaseRecordClass).at(1).GetObject(), nullptr);
}

// An index to be refused: a flat list of class ID, object ID and first node for each entry, and
// the head of the free list that goes into entry 0.
struct DamagedIndexCase
{
    const char* name;
    std::vector<std::int32_t> index; // after entry 0
    std::int32_t firstFree;
};

// Each damaged index is refused and rebuilt from the node headers, which give
// the true index back.
TEST_F(CPodDatabaseTest, ADamagedIndexIsRebuiltFromTheNodeHeaders)
{
    // The file has the nodes 0 and 1 only, so node 7, node -3 and a free list starting at 2 all
    // point outside it. In the last case 12 + 20 = 32 bytes are not a whole number of 12-byte
    // entries.
    const DamagedIndexCase cases[] = {
        {"unregistered class", {kDatabaseRecordClass, 1, 0, 99, 2, 1}, -1},
        {"class out of range", {kDatabaseRecordClass, 1, 0, 500, 2, 1}, -1},
        {"node past the end", {kDatabaseRecordClass, 1, 0, kDatabaseRecordClass, 2, 7}, -1},
        {"negative node", {kDatabaseRecordClass, 1, 0, kDatabaseRecordClass, 2, -3}, -1},
        {"object named twice", {kDatabaseRecordClass, 1, 0, kDatabaseRecordClass, 1, 1}, -1},
        {"object ID -1", {kDatabaseRecordClass, -1, 0, kDatabaseRecordClass, 2, 1}, -1},
        {"free node past the end", {kDatabaseRecordClass, 1, 0, kDatabaseRecordClass, 2, 1}, 2},
        {"part of an entry", {kDatabaseRecordClass, 1, 0, kDatabaseRecordClass, 2}, -1},
    };
    for (const DamagedIndexCase& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes first = TestRecordBytes(1, "", 0, -1);
        first.resize(16, 0);
        Bytes second = TestRecordBytes(2, "", 0, -1);
        second.resize(16, 0);
        PodBytes file;
        file.Header(16, 2, 188, 1, 2).Node(kDatabaseRecordClass, 1, -1, 0, first).Node(kDatabaseRecordClass, 2, -1, 0, second);
        file.I32(-1).I32(static_cast<std::int32_t>(12 + 4 * c.index.size())).I32(0).I32(-1).I32(c.firstFree);
        for (std::int32_t value : c.index)
            file.I32(value);
        file.I32(kPodMetaDataEndMarker);
        TraceLines().clear();
        TestDatabase database;
        ASSERT_TRUE(database.Open(WriteFile("damaged.tvs", file.Get()), CPodDatabase::kModeReadOnly));
        EXPECT_EQ(database.CountEntries(kDatabaseRecordClass), 2);
        EXPECT_TRUE(HasTrace("attempting to rebuild"));
        ASSERT_NE(database.GetObject(kDatabaseRecordClass, 2), nullptr);
        // Comes from the node headers, where no node is free, also in the case whose index claimed
        // node 2.
        EXPECT_EQ(database.GetFirstFreeNode(), -1);
    }
}

TEST_F(CPodDatabaseTest, AChainThatLoopsOrWandersIsNotRead)
{
    // Only the second node differs between the cases. The first is a proper chunk 0 of object 1
    // that names node 1 as its successor.
    const struct
    {
        const char* name;
        CPodNodeHeader second;
    } cases[] = {
        {"loops back", {kDatabaseRecordClass, 1, 0, 1}},
        {"wrong chunk", {kDatabaseRecordClass, 1, -1, 5}},
        {"other object", {kDatabaseRecordClass, 2, -1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PodBytes file;
        file.Header(16, 2, 188, 1, 2).Node(kDatabaseRecordClass, 1, 1, 0, Bytes(16, 0)).Node(
            c.second.classID, c.second.objectID, c.second.nextNode, c.second.chunk, Bytes(16, 0));
        // The index is valid in itself, with object 1 at node 0, so the damage shows only when the
        // chain is followed.
        file.I32(-1).I32(24).I32(0).I32(-1).I32(-1).I32(kDatabaseRecordClass).I32(1).I32(0).I32(kPodMetaDataEndMarker);
        TestDatabase database;
        ASSERT_TRUE(database.Open(WriteFile("chain.tvs", file.Get()), CPodDatabase::kModeReadOnly));
        EXPECT_EQ(database.GetObject(kDatabaseRecordClass, 1), nullptr);
        EXPECT_EQ(database.GetClassIndex(kDatabaseRecordClass).at(1).GetObject(), nullptr);
    }
}

TEST_F(CPodDatabaseTest, AFileWithoutAnIndexOpensAndIsIndexedOnFirstUse)
{
    const std::string path = SavedFile("noindex.tvs");
    std::vector<CPodIndexEntry> stored;
    {
        TestDatabase database;
        ASSERT_TRUE(database.Open(path, CPodDatabase::kModeReadOnly));
        stored = IndexOf(database);
    }
    // Cut the file after the last node: no meta-data at all.
    std::filesystem::resize_file(path, 32 + 6 * 144);
    TestDatabase database;
    ASSERT_TRUE(database.Open(path, CPodDatabase::kModeReadWrite));
    // For this format, opening alone does not rebuild a missing index; the GetObject call that
    // follows sets that off.
    EXPECT_EQ(database.GetMetaData(kPodIndexMetaKey), nullptr);
    ASSERT_NE(database.GetObject(kDatabaseRecordClass, 4), nullptr);
    EXPECT_EQ(database.NextObjectID(), 5);
    // No object has changed, yet the save has to write the index, because the file has none.
    ASSERT_TRUE(database.Save());
    EXPECT_EQ(IndexOf(database), stored);
}

// A file cut anywhere ends before its meta-data area's end marker: it still
// opens, but says it was cut, so a game can refuse it. Saving the database
// writes the area whole again.
TEST_F(CPodDatabaseTest, AFileCutShortAnywhereSaysSoAndStillOpens)
{
    const std::string path = SavedFile("cut.tvs");
    const std::vector<std::uint8_t> whole = ReadFile(path);
    // Six nodes of 16 + 128 bytes behind the 32-byte header, then the area.
    const std::size_t area = 32 + 6 * 144;
    // Makes sure that the cuts below fall inside the file. The index record opens with a key and a
    // size of four bytes each, so a cut at area + 6 goes through the size.
    ASSERT_GT(whole.size(), area + 8);
    struct Case
    {
        const char* name;
        std::size_t length;
        bool cut;
    } const cases[] = {
        {"whole", whole.size(), false},
        {"inside the end marker", whole.size() - 1, true},
        {"inside the index", area + 6, true},
        {"after the last node", area, true},
        {"inside the last node", area - 20, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Writes the file at the same path afresh from the whole bytes, so that the save of one
        // case does not carry over to the next.
        WriteFile("cut.tvs", std::vector<std::uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(c.length)));
        TestDatabase database;
        ASSERT_TRUE(database.Open(path, CPodDatabase::kModeReadWrite));
        EXPECT_EQ(database.IsCutShort(), c.cut);
        if (!c.cut)
            continue;
        // Where the cut has taken the index, this lookup depends on the rebuild from the node
        // headers.
        ASSERT_NE(database.GetObject(kDatabaseRecordClass, 1), nullptr);
        ASSERT_TRUE(database.Save());
        // The flag follows the file: once the save has written the area with its end marker, the
        // database no longer calls it cut.
        EXPECT_FALSE(database.IsCutShort());
        database.Close();
        TestDatabase reopened;
        ASSERT_TRUE(reopened.Open(path, CPodDatabase::kModeReadOnly));
        EXPECT_FALSE(reopened.IsCutShort());
    }
}

// Loading one names two objects that are not stored, one ID above it and one
// below: their entries appear ahead of and behind a walk that loads in order.
class CPodDatabaseTestReferrer : public CPodPersistent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return 31; }
    static constexpr const char* GetStaticClassName() { return "CPodDatabaseTestReferrer"; }

    // While loading, it creates entries for two IDs that have no stored object, which changes the
    // class index in the middle of whatever walk caused the load.
    void Serialize(CPodArchive& archive) override
    {
        CPodPersistent::Serialize(archive);
        archive.SerializeInt32(ahead);
        archive.SerializeInt32(behind);
        if (archive.IsLoading() && GetDatabase() != nullptr) {
            for (const std::int32_t objectID : {ahead, behind})
                referred.push_back(GetDatabase()->CreateEntry(GetStaticClassID(), objectID));
        }
    }
    const CPodClass& GetClass() const override;

    std::int32_t ahead = 0;
    std::int32_t behind = 0;
    // The handles keep the two entries alive, since an empty entry goes when its last handle does.
    // They are released when this object is destroyed.
    std::vector<CPodObjectHandle> referred;
};

// The descriptor is built with the test registry on the first call, and later calls return the
// same one.
const CPodClass& CPodDatabaseTestReferrerClass()
{
    static const CPodClassImp<CPodDatabaseTestReferrer, CPodFactoryImp<CPodDatabaseTestReferrer>> descriptor(
        CPodPersistent::GetStaticClassID(), TestRegistry());
    return descriptor;
}

const CPodClass& CPodDatabaseTestReferrer::GetClass() const
{
    return CPodDatabaseTestReferrerClass();
}

TEST_F(CPodDatabaseTest, AWalkThatLoadsObjectsMeetsTheEntriesTheyAddAheadOfItOnce)
{
    constexpr std::int32_t kReferrerClass = CPodDatabaseTestReferrer::GetStaticClassID();
    // Called for its effect alone, so that the class is known before the first database uses it.
    CPodDatabaseTestReferrerClass();
    const std::string path = PathOf("referrers.tvs");
    {
        TestDatabase database;
        for (std::int32_t objectID = 10; objectID <= 100; objectID += 10) {
            auto* referrer = new CPodDatabaseTestReferrer;
            referrer->SetObjectID(objectID);
            // Object 10 names 15 and 7, object 20 names 25 and 17, and so on. The thirty IDs are
            // all different.
            referrer->ahead = objectID + 5;
            referrer->behind = objectID - 3;
            database.AddObject(referrer);
        }
        ASSERT_TRUE(database.Create(path, 188, 128));
    }
    TestDatabase database;
    ASSERT_TRUE(database.Open(path, CPodDatabase::kModeReadOnly));
    std::vector<std::int32_t> visited;
    std::int32_t loaded = 0;
    // The loop's position has to survive the insertions that GetObject causes in the very index
    // being walked.
    for (const auto& [objectID, entry] : database.GetClassIndex(kReferrerClass)) {
        visited.push_back(objectID);
        // The entries added on the way, such as 15, have no stored object, so GetObject gives null
        // for them and they are not counted.
        loaded += database.GetObject(kReferrerClass, objectID) != nullptr ? 1 : 0;
    }
    std::vector<std::int32_t> expected;
    // The walk meets 10, 15, 20, 25 and so on up to 105. Entry 17 appears only when 20 is loaded
    // and is already behind by then, so it is not visited.
    for (std::int32_t objectID = 10; objectID <= 100; objectID += 10)
        expected.insert(expected.end(), {objectID, objectID + 5});
    EXPECT_EQ(visited, expected);
    EXPECT_EQ(loaded, 10);
    // Ten stored objects, ten entries ahead of them and ten behind.
    EXPECT_EQ(database.CountEntries(kReferrerClass), 30);
    EXPECT_TRUE(database.Close());
    // The referred entries went with the objects that held them.
    EXPECT_EQ(database.CountEntries(kReferrerClass), 0);
}

TEST_F(CPodDatabaseTest, AHandleKeepsItsEntryThroughManyInsertsAndErasesAroundIt)
{
    TestDatabase database;
    for (std::int32_t value = 1; value <= 2000; ++value)
        database.AddObject(NewRecord(value));
    CPodObjectHandle handle = database.FindEntry(kDatabaseRecordClass, 1000);
    ASSERT_TRUE(handle.NamesEntry());
    CPodPersistent* watched = handle.GetObject();
    // The handle refers to the entry itself, so the entry must not move in memory while others
    // around it come and go.
    const CPodObjectEntry* address = handle.GetEntry();
    // Everything else goes one by one, odd IDs first, then new objects come
    // in behind and ahead of it.
    for (const std::int32_t start : {1, 2}) {
        for (std::int32_t objectID = start; objectID <= 2000; objectID += 2) {
            if (objectID != 1000)
                database.Delete(kDatabaseRecordClass, objectID);
        }
    }
    EXPECT_EQ(database.CountEntries(kDatabaseRecordClass), 1);
    // Goes down from 1500 in steps of 7 and passes from 1003 to 996, so it does not collide with
    // the entry that is being watched.
    for (std::int32_t objectID = 1500; objectID > 500; objectID -= 7) {
        TestRecord* record = NewRecord(objectID);
        record->SetObjectID(objectID);
        database.AddObject(record);
    }
    for (std::int32_t value = 0; value < 1000; ++value)
        database.AddObject(NewRecord(value));
    EXPECT_EQ(handle.GetObjectID(), 1000);
    EXPECT_EQ(handle.GetEntry(), address);
    EXPECT_EQ(handle.GetObject(), watched);
    EXPECT_EQ(database.GetObject(kDatabaseRecordClass, 1000), watched);
    // Thousands of insertions and deletions around it have left exactly the one use by this
    // handle.
    EXPECT_EQ(database.GetClassIndex(kDatabaseRecordClass).at(1000).GetUseCount(), 1);
    // Deleted, the object leaves an empty entry for as long as the handle
    // holds it, and no longer.
    const std::int32_t entries = database.CountEntries(kDatabaseRecordClass);
    database.Delete(kDatabaseRecordClass, 1000);
    EXPECT_TRUE(handle.IsEmpty());
    EXPECT_EQ(handle.GetObjectID(), 1000);
    EXPECT_FALSE(database.Contains(kDatabaseRecordClass, 1000));
    // The object is deleted but the number of entries has not changed, because the handle still
    // holds the emptied one.
    EXPECT_EQ(database.CountEntries(kDatabaseRecordClass), entries);
    // Releasing the last handle is what erases the entry, without any further call to the
    // database.
    handle.Reset();
    EXPECT_EQ(database.CountEntries(kDatabaseRecordClass), entries - 1);
    EXPECT_FALSE(database.GetClassIndex(kDatabaseRecordClass).contains(1000));
}

// Indexes written by other tools, and node headers, need not come in key
// order; the class index is ascending all the same.
TEST_F(CPodDatabaseTest, EntriesFoundInAnotherOrderAreWalkedInAscendingOrder)
{
    struct Case
    {
        const char* name;
        bool withIndex;
    };
    for (const Case c : {Case{"index in descending order", true}, Case{"index rebuilt from the nodes", false}}) {
        SCOPED_TRACE(c.name);
        PodBytes file;
        file.Header(16, 3, 188, 1, 3);
        // Nodes 0 to 2 hold records 3, 1 and 2.
        for (const std::int32_t objectID : {3, 1, 2}) {
            // The value is ten times the ID, so the check at the end can tell whether an ID was
            // joined to the wrong node.
            Bytes data = TestRecordBytes(objectID * 10, "", 0, -1);
            data.resize(16, 0);
            file.Node(kDatabaseRecordClass, objectID, -1, 0, data);
        }
        if (c.withIndex) {
            // 12 + 36 bytes: entry 0 with no free node, and three entries for the records.
            file.I32(-1).I32(12 + 36).I32(0).I32(-1).I32(-1);
            // Lists record 3 at node 0, record 2 at node 2 and record 1 at node 1, so the IDs
            // descend while the nodes follow no order.
            for (const std::int32_t value : {kDatabaseRecordClass, 3, 0, kDatabaseRecordClass, 2, 2,
                                             kDatabaseRecordClass, 1, 1})
                file.I32(value);
        }
        file.I32(kPodMetaDataEndMarker);
        TraceLines().clear();
        TestDatabase database;
        ASSERT_TRUE(database.Open(WriteFile("order.tvs", file.Get()), CPodDatabase::kModeReadOnly));
        std::vector<std::int32_t> walked;
        for (const auto& [objectID, entry] : database.GetClassIndex(kDatabaseRecordClass))
            walked.push_back(objectID);
        EXPECT_EQ(walked, (std::vector<std::int32_t>{1, 2, 3}));
        // A descending index is accepted as it is; only the file without one goes through the
        // rebuild.
        EXPECT_EQ(HasTrace("attempting to rebuild"), !c.withIndex);
        for (const std::int32_t objectID : {1, 2, 3}) {
            const auto* record = dynamic_cast<TestRecord*>(database.GetObject(kDatabaseRecordClass, objectID));
            ASSERT_NE(record, nullptr);
            // Sorting the entries must keep each ID with its own node: record 1 reads 10 from node
            // 1 and record 3 reads 30 from node 0.
            EXPECT_EQ(record->value, objectID * 10);
        }
    }
}

} // namespace
