/*
 * Hand-built files with no usable index record are opened here, and the database has to work its
 * index out of the node headers alone. The fixture turns a list of node headers into a file, a
 * test opens it and calls EnsureIndex, RebuildIndex or CheckIntegrity, and the outcome is read
 * from the entries, the head of the free list and the collected trace lines. Opening succeeds for
 * the damaged files as well, so the verdict comes from the call after it. The last two tests bound
 * how many bytes the process reads while doing this.
 */
#include "PodDatabaseTestSupport.h"

#include "pod/CPodBlob.h"

#include <algorithm>
#include <cstdint>

#include <unistd.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::int32_t kIntegrityRecordClass = TestRecord::GetStaticClassID();

// Files of one-node records with node data size 16 and no meta-data, so that
// every open rebuilds the index from the node headers.
class CPodDatabaseIntegrityTest : public PodFileTestBase
{
protected:
    // Brings the bytes to exactly one node's data size, so that a record's whole content sits in
    // the node whose header the test describes.
    static Bytes RecordData(std::int32_t value)
    {
        Bytes data = TestRecordBytes(value, "", 0, -1);
        data.resize(16, 0);
        return data;
    }

    // The position in the list is the node number that nextNode refers to. Each record's value is
    // its object ID, and the node count in the header follows from the list.
    std::string FileOf(const std::vector<CPodNodeHeader>& nodes, bool withIndex = false)
    {
        PodBytes file;
        file.Header(16, 2, 188, 1, static_cast<std::int32_t>(nodes.size()));
        for (const CPodNodeHeader& node : nodes)
            file.Node(node.classID, node.objectID, node.nextNode, node.chunk, RecordData(node.objectID));
        if (withIndex)
            file.I32(-1).I32(12).I32(0).I32(-1).I32(-1).I32(kPodMetaDataEndMarker);
        return WriteFile("rebuild.tvs", file.Get());
    }

    bool HasTrace(const std::string& text) const
    {
        return std::any_of(TraceLines().begin(), TraceLines().end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }
};

// IDs 1 to 4 go to the records and 5 to the payload. Deleting record 4 puts a node on the free
// list, so the comparison covers the free list's head as well as the entries.
TEST_F(CPodDatabaseIntegrityTest, AnIntactFileRebuildsToTheIndexItWasSavedWith)
{
    const std::string path = PathOf("intact.tvs");
    std::vector<std::uint8_t> stored;
    {
        TestDatabase database;
        for (std::int32_t value = 1; value <= 4; ++value)
            database.AddObject(NewRecord(value, value == 2 ? std::string(40, 'x') : ""));
        database.AddObject(NewPayload(100, 1));
        // Nodes of 16 bytes make the 40-character name and the 100-byte payload run over several
        // nodes, so the rebuild has real chains to follow.
        ASSERT_TRUE(database.Create(path, 188, 16));
        database.Delete(kIntegrityRecordClass, 4);
        ASSERT_TRUE(database.Save());
        // The blob is reached through the database, so its bytes are copied out before the inner
        // scope ends and takes the database with it.
        const CPodBlob* index = database.GetMetaData(kPodIndexMetaKey);
        stored.assign(index->BeginRead(), index->BeginRead() + index->GetSize());
    }
    TestDatabase database;
    ASSERT_TRUE(database.Open(path, CPodDatabase::kModeReadWrite));
    // Emptying the index record in memory leaves EnsureIndex nothing to decode, which forces the
    // rebuild although the file itself is intact.
    database.GetMetaData(kPodIndexMetaKey)->SetSize(0);
    EXPECT_TRUE(database.EnsureIndex());
    EXPECT_TRUE(HasTrace("attempting to rebuild"));
    // Taken from the highest ID still in the node headers: the payload has 5, so the next is 6,
    // although record 4 is gone.
    EXPECT_EQ(database.NextObjectID(), 6);
    ASSERT_TRUE(database.Save());
    const CPodBlob* index = database.GetMetaData(kPodIndexMetaKey);
    EXPECT_EQ(Bytes(index->BeginRead(), index->BeginRead() + index->GetSize()), stored);
    EXPECT_TRUE(database.CheckIntegrity());
}

TEST_F(CPodDatabaseIntegrityTest, TheFreeListIsFoundBackwardsFromItsLowestTail)
{
    // Records in 0 to 2; free nodes 3 (next -1), 4 (next 3) and 5 (next 3):
    // the tail is 3, its lowest predecessor 4.
    TestDatabase database;
    ASSERT_TRUE(database.Open(FileOf({{kIntegrityRecordClass, 1, -1, 0},
                                      {kIntegrityRecordClass, 2, 2, 0},
                                      {kIntegrityRecordClass, 2, -1, 1},
                                      CPodNodeHeader::Free(-1),
                                      CPodNodeHeader::Free(3),
                                      CPodNodeHeader::Free(4)}),
                              CPodDatabase::kModeReadOnly));
    EXPECT_TRUE(database.EnsureIndex());
    // The list is worked out from its end. Node 3 has no successor and is the tail, node 4 names
    // 3, node 5 names 4, and no node names 5, so 5 is the head.
    EXPECT_EQ(database.GetFirstFreeNode(), 5);
    // Three nodes give two entries, because nodes 1 and 2 are chunks 0 and 1 of object 2.
    EXPECT_EQ(database.CountEntries(kIntegrityRecordClass), 2);
    EXPECT_EQ(database.NextObjectID(), 3);
    EXPECT_NE(database.GetObject(kIntegrityRecordClass, 2), nullptr);
}

// One damaged file: a label for failure messages, its node headers in node order, and a piece of
// text that has to occur in some trace line.
struct BrokenFileCase
{
    const char* name;
    std::vector<CPodNodeHeader> nodes;
    const char* trace;
};

// Each file fails the rebuild or the check that follows it, and is closed.
TEST_F(CPodDatabaseIntegrityTest, ADamagedFileFailsTheRebuildAndIsClosed)
{
    // Where a list has several possible tails, the lowest becomes the real one and the others are
    // reported: of the free nodes 1 and 2, both without a successor, node 2 is left over. Two free
    // nodes that name each other offer no tail at all, so both stay unreferenced and node 0 is
    // reported first.
    const BrokenFileCase cases[] = {
        {"orphaned free node", {{kIntegrityRecordClass, 1, -1, 0}, CPodNodeHeader::Free(-1), CPodNodeHeader::Free(-1)},
         "Node 2 is unreferenced in the database"},
        {"chunk without a first node", {{kIntegrityRecordClass, 1, -1, 0}, {kIntegrityRecordClass, 2, -1, 1}},
         "Node 1 is unreferenced in the database"},
        {"object ID without a class ID", {{kIntegrityRecordClass, 1, -1, 0}, {0, 5, -1, -1}},
         "Node 1 has an ObjectID but no ClassID!"},
        {"two first nodes of one object", {{kIntegrityRecordClass, 1, -1, 0}, {kIntegrityRecordClass, 1, -1, 0}},
         "whose first node has already been processed"},
        {"unknown class", {{kIntegrityRecordClass, 1, -1, 0}, {99, 1, -1, 0}}, "unknown class ID of 99"},
        {"class out of range", {{kIntegrityRecordClass, 1, -1, 0}, {1000, 1, -1, 0}}, "unknown class ID of 1000"},
        {"object ID -1", {{kIntegrityRecordClass, -1, -1, 0}}, "invalid object ID of -1"},
        {"chain off the end", {{kIntegrityRecordClass, 1, 7, 0}}, "is an invalid node-number: 7"},
        {"chain into another object", {{kIntegrityRecordClass, 1, 1, 0}, {kIntegrityRecordClass, 2, -1, 0}},
         "is a member of two different node-chains"},
        {"wrong chunk", {{kIntegrityRecordClass, 1, 1, 0}, {kIntegrityRecordClass, 1, -1, 2}}, "Chunk Number 2, should be 1"},
        {"chain that loops", {{kIntegrityRecordClass, 1, 1, 0}, {kIntegrityRecordClass, 1, 0, 1}},
         "is a member of two different node-chains"},
        {"free list that loops", {CPodNodeHeader::Free(1), CPodNodeHeader::Free(0)},
         "Node 0 is unreferenced in the database"},
        // 7 -> 3 -> end and 9 -> end: the tail is 3 (lower than 9), then 7;
        // 9 is left over.
        {"second free list",
         {{kIntegrityRecordClass, 1, -1, 0}, {kIntegrityRecordClass, 2, -1, 0}, {kIntegrityRecordClass, 3, -1, 0}, CPodNodeHeader::Free(-1),
          {kIntegrityRecordClass, 4, -1, 0}, {kIntegrityRecordClass, 5, -1, 0}, {kIntegrityRecordClass, 6, -1, 0}, CPodNodeHeader::Free(3),
          {kIntegrityRecordClass, 7, -1, 0}, CPodNodeHeader::Free(-1)},
         "Node 9 is unreferenced in the database"},
    };
    for (const BrokenFileCase& c : cases) {
        SCOPED_TRACE(c.name);
        // HasTrace looks through all collected lines, so a message left by an earlier case would
        // otherwise satisfy this one.
        TraceLines().clear();
        TestDatabase database;
        ASSERT_TRUE(database.Open(FileOf(c.nodes), CPodDatabase::kModeReadOnly));
        EXPECT_FALSE(database.EnsureIndex());
        EXPECT_FALSE(database.IsOpen());
        EXPECT_TRUE(HasTrace(c.trace));
        // A database closed by the failed rebuild answers lookups with null, even for object 1,
        // which many of these files do hold.
        EXPECT_EQ(database.GetObject(kIntegrityRecordClass, 1), nullptr);
    }
}

// Uses the nodes of the second free list case but calls RebuildIndex directly. The call still
// fails over node 9, yet the head it had already found, 7 in front of 3, can be read afterwards.
TEST_F(CPodDatabaseIntegrityTest, TheSecondFreeListCaseTakesSevenAsTheHead)
{
    TestDatabase database;
    ASSERT_TRUE(database.Open(FileOf({{kIntegrityRecordClass, 1, -1, 0}, {kIntegrityRecordClass, 2, -1, 0}, {kIntegrityRecordClass, 3, -1, 0},
                                      CPodNodeHeader::Free(-1), {kIntegrityRecordClass, 4, -1, 0}, {kIntegrityRecordClass, 5, -1, 0},
                                      {kIntegrityRecordClass, 6, -1, 0}, CPodNodeHeader::Free(3), {kIntegrityRecordClass, 7, -1, 0},
                                      CPodNodeHeader::Free(-1)}),
                              CPodDatabase::kModeReadOnly));
    std::vector<CPodNodeHeader> headers;
    ASSERT_TRUE(database.ReadAllNodeHeaders(headers));
    EXPECT_EQ(headers.size(), 10u);
    EXPECT_FALSE(database.RebuildIndex());
    EXPECT_EQ(database.GetFirstFreeNode(), 7);
}

TEST_F(CPodDatabaseIntegrityTest, TheCheckOfAStoredIndexFindsAChainThatCrossesAnother)
{
    // The stored index is fine on its face, but object 1's chain runs into
    // object 2's node.
    PodBytes file;
    // Node 0 names node 1 as its successor, while node 1's header says it is chunk 0 of object 2.
    file.Header(16, 2, 188, 1, 2).Node(kIntegrityRecordClass, 1, 1, 0, RecordData(1)).Node(kIntegrityRecordClass, 2, -1, 0, RecordData(2));
    // The 36 bytes are three entries of 12: entry 0 with the head of the free list (-1, none),
    // then object 1 at node 0 and object 2 at node 1.
    file.I32(-1).I32(36).I32(0).I32(-1).I32(-1).I32(kIntegrityRecordClass).I32(1).I32(0).I32(kIntegrityRecordClass).I32(2).I32(1);
    file.I32(kPodMetaDataEndMarker);
    TestDatabase database;
    ASSERT_TRUE(database.Open(WriteFile("crossing.tvs", file.Get()), CPodDatabase::kModeReadOnly));
    EXPECT_FALSE(database.CheckIntegrity());
    EXPECT_TRUE(HasTrace("has an incorrect header in chunk 1 (node 1)"));
    // CheckIntegrity only reports; unlike a failed EnsureIndex it leaves the database open.
    EXPECT_TRUE(database.IsOpen());
}

// Reading every node header and then checking every chain costs about the
// bytes of the file, not a buffer's worth per node.
TEST_F(CPodDatabaseIntegrityTest, ARebuildReadsEachByteOfTheFileAboutOnce)
{
    std::vector<CPodNodeHeader> nodes;
    for (std::int32_t objectID = 1; objectID <= 4000; ++objectID)
        nodes.push_back({kIntegrityRecordClass, objectID, -1, 0});
    const std::string path = FileOf(nodes);
    const auto fileBytes = static_cast<std::int64_t>(ReadFile(path).size());
    // Taken after ReadFile, so the test's own reading of the file is not counted.
    const std::int64_t before = ProcessBytesRead();
    TestDatabase database;
    ASSERT_TRUE(database.Open(path, CPodDatabase::kModeReadOnly));
    EXPECT_TRUE(database.EnsureIndex());
    EXPECT_EQ(database.CountEntries(kIntegrityRecordClass), 4000);
    // 4000 nodes of 16 + 16 bytes are 128000 bytes behind the 32-byte header. Three times that
    // leaves room for buffering, but not for a separate buffer fill per node.
    EXPECT_LT(ProcessBytesRead() - before, 3 * fileBytes);
}

// A header that claims 2 GiB of nodes over a file of zeros (sparse, so it
// costs no disk): the first node header already dooms the rebuild, so neither
// the rest of the file nor a table of all its headers is needed.
TEST_F(CPodDatabaseIntegrityTest, TwoGigabytesOfZerosWithoutAnIndexAreRefusedAfterReadingLittle)
{
    constexpr std::int64_t kFileBytes = INT32_MAX;
    // A node takes 32 bytes here, 16 of header and 16 of data, so (2147483647 - 32) / 32 gives
    // 67108862 nodes, all of which fit in the file's length.
    constexpr auto kNodes = static_cast<std::int32_t>((kFileBytes - 32) / 32);
    const std::string path = WriteFile("zeros.tvs", PodBytes().Header(16, 2, 188, 1, kNodes).Get());
    // Extends the 32-byte file; the added range reads as zeros. A zero node header has class ID 0
    // and object ID 0, and 0 counts as an object ID without a class.
    ASSERT_EQ(::truncate(path.c_str(), kFileBytes), 0);
    const std::int64_t before = ProcessBytesRead();
    TestDatabase database;
    ASSERT_TRUE(database.Open(path, CPodDatabase::kModeReadOnly));
    EXPECT_FALSE(database.EnsureIndex());
    EXPECT_FALSE(database.IsOpen());
    EXPECT_TRUE(HasTrace("Node 0 has an ObjectID but no ClassID!"));
    // The limit is 1 MiB out of almost 2 GiB.
    EXPECT_LT(ProcessBytesRead() - before, std::int64_t{1} << 20);
}

} // namespace
