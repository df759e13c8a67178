/*
 * Checks reading an index file and matching it to its data file. The tests build both files byte
 * by byte with PodBytes, open them read-only, and ask BelongsTo whether they go together before
 * trusting the records. Opening and belonging are separate answers: a file can open well and still
 * be the index of other data.
 */
#include "pod/CPodDataFile.h"
#include "pod/CPodIndexFile.h"

#include "PodFileTestSupport.h"

namespace {

using Bytes = std::vector<uint8_t>;

class CPodIndexFileTest : public PodFileTestBase {
protected:
    // A first-format index file of node data size 8 whose records hold the
    // given entries; the last record is only its 12 bytes long.
    static Bytes IndexBytes(int32_t dataVersion, int32_t stamp, const std::vector<CPodIndexEntry>& entries)
    {
        // Both files carry the same header values, so the data version and stamp given here decide
        // whether the index matches a data file.
        PodBytes bytes;
        bytes.Header(8, 1, dataVersion, stamp, static_cast<int32_t>(entries.size()));
        for (size_t i = 0; i < entries.size(); ++i) {
            bytes.I32(entries[i].classID).I32(entries[i].objectID).I32(entries[i].firstNode);
            // Records start 24 bytes apart, but the last one ends after its three integers. Two
            // entries therefore take 24 + 12 = 36 bytes after the header.
            if (i + 1 < entries.size()) {
                bytes.Zeros(12);  // the rest of a 24-byte node
            }
        }
        return bytes.Get();
    }
};

TEST_F(CPodIndexFileTest, ReadsTheRecordsOfAnIndexThatBelongsToItsDataFile)
{
    const std::string dataPath = WriteFile("old.tvp", PodBytes().Header(8, 1, 140, 77, 1).Node(5, 2, -1, 0, Bytes(8)).Get());
    // The second entry describes the node in the data file: class 5, object 2, starting at node 0.
    const std::vector<CPodIndexEntry> entries{{0, -1, -1}, {5, 2, 0}};
    EXPECT_EQ(CPodIndexFile::PathFor(dataPath), dataPath + ".index");
    WriteFile("old.tvp.index", IndexBytes(140, 77, entries));

    CPodDataFile data;
    ASSERT_TRUE(data.OpenReadOnly(dataPath));
    CPodIndexFile index;
    ASSERT_TRUE(index.OpenReadOnly(CPodIndexFile::PathFor(dataPath)));
    EXPECT_TRUE(index.BelongsTo(data));
    ASSERT_EQ(index.GetNodeCount(), 2);
    for (int32_t record = 0; record < 2; ++record) {
        CPodIndexEntry entry;
        ASSERT_TRUE(index.ReadIndexEntry(record, entry));
        EXPECT_EQ(entry, entries[static_cast<size_t>(record)]);
    }
    CPodIndexEntry entry;
    // Valid records are 0 and 1, so 2 is the first past the end. The trace check below looks at
    // the last line, which comes from the read of -1.
    EXPECT_FALSE(index.ReadIndexEntry(2, entry));
    EXPECT_FALSE(index.ReadIndexEntry(-1, entry));
    EXPECT_EQ(TraceLines().back(), "Failed reading node -1 to the Pod index-file\n");
}

TEST_F(CPodIndexFileTest, AnIndexOfAnotherStampVersionOrFormatDoesNotBelong)
{
    CPodDataFile data;
    ASSERT_TRUE(data.OpenReadOnly(WriteFile("old.tvp", PodBytes().Header(8, 1, 140, 77, 0).Get())));
    struct Case {
        const char* name;
        Bytes bytes;
    };
    // Each case changes one value the files must share: stamp 78 for 77, data version 141 for 140,
    // format 2 for 1. The node counts differ too, but they also do in the matching pair above.
    const Case cases[] = {
        {"other stamp", IndexBytes(140, 78, {{0, -1, -1}})},
        {"other data version", IndexBytes(141, 77, {{0, -1, -1}})},
        {"other format", PodBytes().Header(8, 2, 140, 77, 1).I32(0).I32(-1).I32(-1).Get()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPodIndexFile index;
        // Even the index of another format opens, so a caller has to ask BelongsTo before using
        // the records.
        ASSERT_TRUE(index.OpenReadOnly(WriteFile("old.tvp.index", c.bytes)));
        EXPECT_FALSE(index.BelongsTo(data));
    }
}

TEST_F(CPodIndexFileTest, RefusesAnIndexWhoseLastRecordIsCutShort)
{
    Bytes bytes = IndexBytes(140, 77, {{0, -1, -1}, {5, 2, 0}});
    // Leaves 35 of the 36 record bytes. The last record may lack its padding but not part of its
    // three integers, so the open itself fails.
    bytes.pop_back();
    CPodIndexFile index;
    EXPECT_FALSE(index.OpenReadOnly(WriteFile("old.tvp.index", bytes)));
}

}  // namespace
