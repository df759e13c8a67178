/*
 * Checks the layout of the Pod data file at the byte level, below the database: header, chained
 * nodes, then the meta-data records. One hand-written image serves both ways, as the expected
 * output of a write and as the input of a read, so an error shared by writer and reader still
 * shows. Further tests feed in damaged or shrunken meta-data areas and a first-format file without
 * one. Writers follow one order: nodes, seek to the meta-data, records, end marker, header, flush.
 * The last test takes the index entry encoding alone.
 */
#include "pod/CPodBlob.h"
#include "pod/CPodDataFile.h"
#include "pod/CPodIndexEntry.h"

#include "PodFileTestSupport.h"

namespace {

using Bytes = std::vector<uint8_t>;

CPodBlob BlobOf(const Bytes& bytes)
{
    CPodBlob blob;
    blob.SetData(bytes.data(), static_cast<int32_t>(bytes.size()));
    return blob;
}

// Copies the bytes out, so the result stays valid when the blob is filled again by the next record
// read.
Bytes BytesOf(const CPodBlob& blob)
{
    return Bytes(blob.BeginRead(), blob.BeginRead() + blob.GetSize());
}

class CPodFileLayoutTest : public PodFileTestBase {};

// A small file written through CPodFile, byte for byte. Node data size 8, data
// version 188, stamp 0x00050003, two objects:
//   object (class 5, ID 1), 10 bytes "ABCDEFGHIJ", in nodes 0 and 1;
//   object (class 7, ID 2), 3 bytes 01 02 03, in node 2;
// then the index under key -1 and one application record under key 1.
const Bytes kGoldenFile = {
    // Header: magic, header size 32, node-header size 16, node data size 8,
    // format version 2, data version 188, stamp, node count 3.
    'P', 'O', 'D', 0x00,   0x20, 0x00, 0x00, 0x00,   0x10, 0x00, 0x00, 0x00,   0x08, 0x00, 0x00, 0x00,
    0x02, 0x00, 0x00, 0x00, 0xbc, 0x00, 0x00, 0x00,  0x03, 0x00, 0x05, 0x00,   0x03, 0x00, 0x00, 0x00,
    // Node 0 at 32: class 5, object 1, next node 1, chunk 0; data "ABCDEFGH".
    0x05, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,  0x01, 0x00, 0x00, 0x00,   0x00, 0x00, 0x00, 0x00,
    'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H',
    // Node 1 at 56: class 5, object 1, last (-1), chunk 1; "IJ" and six zeros.
    0x05, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,  0xff, 0xff, 0xff, 0xff,   0x01, 0x00, 0x00, 0x00,
    'I', 'J', 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    // Node 2 at 80: class 7, object 2, last, chunk 0; 01 02 03 and five zeros.
    0x07, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00,  0xff, 0xff, 0xff, 0xff,   0x00, 0x00, 0x00, 0x00,
    0x01, 0x02, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00,
    // Meta-data at 104. Key -1, 36 bytes: entries (0, -1, no free node),
    // (5, 1, node 0), (7, 2, node 2).
    0xff, 0xff, 0xff, 0xff, 0x24, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0xff, 0xff, 0xff, 0xff,  0xff, 0xff, 0xff, 0xff,
    0x05, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,  0x00, 0x00, 0x00, 0x00,
    0x07, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00,  0x02, 0x00, 0x00, 0x00,
    // Key 1, 2 bytes AA BB.
    0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00,  0xaa, 0xbb,
    // End-of-meta-data marker 0x08000000.
    0x00, 0x00, 0x00, 0x08,
};

// The node count of 3 in the expected header is never set here; it has to follow from the three
// node writes.
TEST_F(CPodFileLayoutTest, WritesTheGoldenFileByteForByte)
{
    const std::string path = PathOf("golden.tvs");
    CPodDataFile file;
    ASSERT_TRUE(file.Create(path, 8));
    file.SetDataVersion(188);
    file.SetStamp(0x00050003);
    const std::string text = "ABCDEFGHIJ";
    const Bytes first(text.begin(), text.end());
    ASSERT_TRUE(file.WriteNode(0, {5, 1, 1, 0}, std::span(first).first(8)));
    // Only two bytes are left for a node of eight. The expected image has six zeros after them, so
    // the writer must pad a short node.
    ASSERT_TRUE(file.WriteNode(1, {5, 1, -1, 1}, std::span(first).subspan(8)));
    ASSERT_TRUE(file.WriteNode(2, {7, 2, -1, 0}, Bytes{1, 2, 3}));
    ASSERT_TRUE(file.SeekMetaData());
    // Three entries of three 32-bit numbers make 36 bytes, the 0x24 in the expected record header.
    // The first entry is no object: its last number is the free node, -1 for none.
    ASSERT_TRUE(file.WriteMetaRecord(kPodIndexMetaKey, BlobOf(CPodIndexEntry::EncodeRecord({{0, -1, -1}, {5, 1, 0}, {7, 2, 2}}))));
    ASSERT_TRUE(file.WriteMetaRecord(1, BlobOf({0xaa, 0xbb})));
    ASSERT_TRUE(file.WriteMetaEnd());
    ASSERT_TRUE(file.WriteHeader());
    ASSERT_TRUE(file.Flush());
    ASSERT_TRUE(file.Close());
    EXPECT_EQ(ReadFile(path), kGoldenFile);
}

TEST_F(CPodFileLayoutTest, ReadsEverythingTheGoldenFileHolds)
{
    CPodDataFile file;
    ASSERT_TRUE(file.OpenReadOnly(WriteFile("golden.tvs", kGoldenFile)));
    EXPECT_EQ(file.GetNodeDataSize(), 8);
    EXPECT_EQ(file.GetDataVersion(), 188);
    EXPECT_EQ(file.GetStamp(), 0x00050003);
    EXPECT_EQ(file.GetNodeCount(), 3);

    ASSERT_TRUE(file.SeekMetaData());
    int32_t key = 0;
    CPodBlob blob;
    ASSERT_TRUE(file.ReadMetaRecord(key, blob));
    EXPECT_EQ(key, -1);
    std::vector<CPodIndexEntry> index;
    // The golden byte count is 36, so exactly three entries must come out, in file order.
    ASSERT_TRUE(CPodIndexEntry::DecodeRecord(blob.BeginRead(), static_cast<size_t>(blob.GetSize()), index));
    EXPECT_EQ(index, (std::vector<CPodIndexEntry>{{0, -1, -1}, {5, 1, 0}, {7, 2, 2}}));
    ASSERT_TRUE(file.ReadMetaRecord(key, blob));
    EXPECT_EQ(key, 1);
    EXPECT_EQ(BytesOf(blob), (Bytes{0xaa, 0xbb}));
    EXPECT_FALSE(file.ReadMetaRecord(key, blob));  // the end marker

    Bytes chain;
    // A chain comes back in whole nodes: 10 bytes of content give 2 * 8 = 16 bytes, padding
    // included. The node layer does not tell where the content ends.
    ASSERT_TRUE(file.ReadChain(5, 1, 0, chain));
    EXPECT_EQ(chain, (Bytes{'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 0, 0, 0, 0, 0, 0}));
    ASSERT_TRUE(file.ReadChain(7, 2, 2, chain));
    EXPECT_EQ(chain, (Bytes{1, 2, 3, 0, 0, 0, 0, 0}));
}

TEST_F(CPodFileLayoutTest, AShorterMetaDataAreaLeavesStaleBytesThatNoReaderSees)
{
    const std::string path = WriteFile("shrink.tvs", kGoldenFile);
    {
        CPodDataFile file;
        ASSERT_TRUE(file.OpenReadWrite(path));
        ASSERT_TRUE(file.SeekMetaData());
        // The new area takes 8 + 12 + 4 = 24 bytes from offset 104, so it ends at 128. The old
        // area ran to 162, which leaves 34 old bytes behind the new end marker.
        ASSERT_TRUE(file.WriteMetaRecord(kPodIndexMetaKey, BlobOf(CPodIndexEntry::EncodeRecord({{0, -1, -1}}))));
        ASSERT_TRUE(file.WriteMetaEnd());
        ASSERT_TRUE(file.WriteHeader());
        ASSERT_TRUE(file.Flush());
    }
    EXPECT_EQ(ReadFile(path).size(), kGoldenFile.size());  // never truncated
    CPodDataFile file;
    ASSERT_TRUE(file.OpenReadOnly(path));
    ASSERT_TRUE(file.SeekMetaData());
    int32_t key = 0;
    CPodBlob blob;
    ASSERT_TRUE(file.ReadMetaRecord(key, blob));
    EXPECT_EQ(blob.GetSize(), 12);
    // The new end marker must stop the reader here; going on would take leftovers of the old index
    // for a key and a byte count.
    EXPECT_FALSE(file.ReadMetaRecord(key, blob));
}

// Meta-data areas that end early or claim more than the file holds: the read
// stops with false, allocates nothing for the bad count, and the file can
// still be used afterwards.
TEST_F(CPodFileLayoutTest, RefusesMetaDataRecordsThatDoNotFitTheFile)
{
    struct Case {
        const char* name;
        Bytes area;
        // How many records must be read before the first refusal. A good record ahead of a bad one
        // still counts.
        int goodRecords;
    };
    const Case cases[] = {
        {"byte count past the end", PodBytes().I32(1).I32(5).Raw({1, 2, 3, 4}).Get(), 0},
        {"byte count of two gigabytes", PodBytes().I32(1).I32(INT32_MAX).Raw({1, 2, 3, 4}).Get(), 0},
        {"negative byte count", PodBytes().I32(1).I32(-4).Raw({1, 2, 3, 4}).Get(), 0},
        {"key cut short", PodBytes().Raw({1, 0}).Get(), 0},
        {"byte count cut short", PodBytes().I32(1).Raw({4, 0, 0}).Get(), 0},
        {"no end marker after a good record", PodBytes().I32(1).I32(1).Raw({9}).Get(), 1},
        {"second record runs past the end", PodBytes().I32(1).I32(1).Raw({9}).I32(2).I32(100).Get(), 1},
        {"nothing at all", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PodBytes bytes;
        // One node of 4 data bytes ends at 32 + 16 + 4 = 52, and the area under test is appended
        // right there.
        bytes.Header(4, 2, 188, 1, 1).Node(3, 1, -1, 0, {1, 2, 3, 4});
        Bytes file = bytes.Get();
        file.insert(file.end(), c.area.begin(), c.area.end());
        CPodDataFile pod;
        ASSERT_TRUE(pod.OpenReadOnly(WriteFile("meta.tvs", file)));
        ASSERT_TRUE(pod.SeekMetaData());
        int32_t key = 0;
        CPodBlob blob;
        int records = 0;
        // The limit of 10 ends the loop even if a reader kept returning true without moving on.
        while (records < 10 && pod.ReadMetaRecord(key, blob)) {
            ++records;
        }
        EXPECT_EQ(records, c.goodRecords);
        CPodNodeHeader header;
        // A refused record must not leave the file in a failed state: node 0 is still readable.
        EXPECT_TRUE(pod.ReadNodeHeader(0, header));
    }
}

TEST_F(CPodFileLayoutTest, AFirstFormatFileHasNoMetaDataArea)
{
    // Bytes that would read as a record if anyone looked for one.
    const Bytes bytes = PodBytes().Header(4, 1, 140, 9, 1).Node(3, 1, -1, 0, {1, 2, 3, 4}).I32(1).I32(0).Get();
    CPodDataFile file;
    ASSERT_TRUE(file.OpenReadWrite(WriteFile("old.tvp", bytes)));
    EXPECT_EQ(file.GetFormatVersion(), 1);
    // Seeking succeeds even without an area; it is the record read that reports there is nothing.
    ASSERT_TRUE(file.SeekMetaData());
    // A value the trailing bytes do not hold. Had they been read as a record, the key would be 1
    // with a size of 0, and only the key would give it away.
    int32_t key = 7;
    CPodBlob blob;
    EXPECT_FALSE(file.ReadMetaRecord(key, blob));
    EXPECT_EQ(key, 7);
    EXPECT_EQ(blob.GetSize(), 0);
}

TEST_F(CPodFileLayoutTest, AFreshFileWithThreeOneNodeObjects)
{
    const std::string path = PathOf("three.tvs");
    CPodDataFile file;
    ASSERT_TRUE(file.Create(path, 128));
    file.SetDataVersion(188);
    const int32_t created = CPodFile::NewStamp();
    file.SetStamp(created);
    file.AdvanceStamp();  // as every save does before the header is written
    // The free-list entry comes first and is there even when no node is free.
    std::vector<CPodIndexEntry> index{{0, -1, -1}};
    for (int32_t node = 0; node < 3; ++node) {
        ASSERT_TRUE(file.WriteNode(node, {10, node + 1, -1, 0}, Bytes{static_cast<uint8_t>(node)}));
        index.push_back({10, node + 1, node});
    }
    const CPodBlob record = BlobOf(CPodIndexEntry::EncodeRecord(index));
    // Four entries of 12 bytes: the free-list entry and three objects.
    EXPECT_EQ(record.GetSize(), 48);
    ASSERT_TRUE(file.SeekMetaData());
    ASSERT_TRUE(file.WriteMetaRecord(kPodIndexMetaKey, record));
    ASSERT_TRUE(file.WriteMetaEnd());
    ASSERT_TRUE(file.WriteHeader());
    ASSERT_TRUE(file.Flush());
    ASSERT_TRUE(file.Close());

    CPodDataFile reopened;
    ASSERT_TRUE(reopened.OpenReadOnly(path));
    EXPECT_EQ(reopened.GetNodeCount(), 3);
    EXPECT_EQ(reopened.GetStamp(), created + 1);
    // Header 32, three nodes of 16 + 128 = 144, the record's key and byte count 8, the index 48,
    // the end marker 4: 524 bytes in all.
    EXPECT_EQ(ReadFile(path).size(), 32u + 3u * 144u + 8u + 48u + 4u);
}

TEST(CPodIndexEntryTest, DecodesOnlyWholeEntries)
{
    // Negative numbers and both 32-bit limits show that the encoding keeps sign and full range.
    const std::vector<CPodIndexEntry> entries{{0, -1, 7}, {92, 3, 0}, {-2, INT32_MAX, INT32_MIN}};
    const Bytes bytes = CPodIndexEntry::EncodeRecord(entries);
    ASSERT_EQ(bytes.size(), 36u);
    std::vector<CPodIndexEntry> decoded;
    ASSERT_TRUE(CPodIndexEntry::DecodeRecord(bytes.data(), bytes.size(), decoded));
    EXPECT_EQ(decoded, entries);
    // 35 bytes hold two whole entries and 11 bytes of a third. The decoder refuses them all and
    // empties the output, so no earlier result is left to be mistaken for this one.
    EXPECT_FALSE(CPodIndexEntry::DecodeRecord(bytes.data(), 35, decoded));
    EXPECT_TRUE(decoded.empty());
    // Null with length zero is a valid empty record, not an error.
    EXPECT_TRUE(CPodIndexEntry::DecodeRecord(nullptr, 0, decoded));
}

}  // namespace
