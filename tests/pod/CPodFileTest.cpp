/*
 * Exercises the node file behind CPodDataFile by building files byte by byte, opening or creating
 * them, and comparing results with hand-computed bytes. A file here is a 32-byte header, then
 * nodes of a 16-byte node header (class, object, next node, chunk) plus a fixed number of data
 * bytes, then a meta-data area. Files made with Create stay out of sight until WriteHeader and
 * then Flush have run, so tests that read such a file back by path must make both calls first.
 * Reads, chain walks, writes and stamps are covered both for accepted input and for input that has
 * to be refused.
 */
#include "pod/CPodDataFile.h"
#include "pod/CPodFile.h"

#include "FakeObjectStore.h"
#include "PodFileTestSupport.h"

#include <algorithm>
#include <array>
#include <climits>
#include <ctime>
#include <string>
#include <unistd.h>

namespace {

using Bytes = std::vector<uint8_t>;

class CPodFileTest : public PodFileTestBase {
protected:
    // A version-2 file of node data size 4 with the given nodes and an empty
    // meta-data area (just the end marker).
    std::string SmallFile(const std::string& name, const std::vector<std::array<int32_t, 5>>& nodes)
    {
        PodBytes bytes;
        bytes.Header(4, 2, 188, 77, static_cast<int32_t>(nodes.size()));
        // The first four numbers of a node are class, object, next node and chunk; the fifth is
        // its four data bytes stored as one little-endian integer. 0x55667788 therefore reads back
        // as the bytes 88 77 66 55.
        for (const auto& node : nodes) {
            bytes.Node(node[0], node[1], node[2], node[3], {});
            bytes.I32(node[4]);
        }
        bytes.I32(kPodMetaDataEndMarker);
        return WriteFile(name, bytes.Get());
    }
};

TEST_F(CPodFileTest, OpensAHeaderWhoseMagicIsPodAndReadsEveryField)
{
    // The Header arguments run node data size, format version, data version, stamp, node count.
    // Each gets a different value here, so two fields read in swapped order would show up.
    const std::string path = WriteFile("a.tvs", PodBytes().Header(128, 2, 188, 0x12345678, 0).I32(kPodMetaDataEndMarker).Get());
    CPodDataFile file;
    ASSERT_TRUE(file.OpenReadOnly(path));
    EXPECT_TRUE(file.IsOpen());
    EXPECT_EQ(file.GetNodeDataSize(), 128);
    EXPECT_EQ(file.GetFormatVersion(), 2);
    EXPECT_EQ(file.GetDataVersion(), 188);
    EXPECT_EQ(file.GetStamp(), 0x12345678);
    EXPECT_EQ(file.GetNodeCount(), 0);
    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(file.IsOpen());
}

// Headers that must be refused at open, read-only and read/write alike; the
// file is left closed and untouched. A header as written over a file too
// short for its nodes says the file was cut short.
TEST_F(CPodFileTest, RefusesHeadersThatDoNotDescribeTheFile)
{
    struct Case {
        const char* name;
        Bytes bytes;
        bool cutShort = false;
    };
    // A well-formed 20-byte node for node data size 4. It is put behind faulty headers so that a
    // refusal comes from the header field under test and not from a missing node.
    const Bytes goodNode = PodBytes().Node(5, 1, -1, 0, {1, 2, 3, 4}).Get();
    const Bytes fullHeader = PodBytes().Header(4, 2, 0, 0, 0).Get();
    const Bytes oneNodeFile = [&] {
        Bytes bytes = PodBytes().Header(4, 2, 0, 0, 1).Get();
        bytes.insert(bytes.end(), goodNode.begin(), goodNode.end());
        return bytes;
    }();
    auto withNode = [&](PodBytes header) {
        Bytes bytes = header.Get();
        bytes.insert(bytes.end(), goodNode.begin(), goodNode.end());
        return bytes;
    };
    // Each entry breaks one thing. The entry with header size 36 carries 8 extra bytes, 40 in all,
    // so the file is long enough for the size it claims and only the field itself can cause the
    // refusal. The cut node header ends at 32 + 15 = 47 bytes, one short of a whole node header.
    // Sizes that overflow or dwarf the file are expected to fail without being reported as cut
    // short.
    const Case cases[] = {
        {"empty file", {}},
        {"shorter than the header", Bytes(fullHeader.begin(), fullHeader.end() - 1)},
        {"fourth magic byte not zero", PodBytes().Raw({'P', 'O', 'D', '!'}).I32(32).I32(16).I32(4).I32(2).I32(0).I32(0).I32(0).Get()},
        {"wrong magic", PodBytes().Raw({'P', 'O', 'E', 0}).I32(32).I32(16).I32(4).I32(2).I32(0).I32(0).I32(0).Get()},
        {"header size not 32", PodBytes().Raw({'P', 'O', 'D', 0}).I32(36).I32(16).I32(4).I32(2).I32(0).I32(0).I32(0).Zeros(8).Get()},
        {"node-header size not 16", withNode(PodBytes().Raw({'P', 'O', 'D', 0}).I32(32).I32(8).I32(4).I32(2).I32(0).I32(0).I32(1))},
        {"node data size zero", PodBytes().Header(0, 2, 0, 0, 0).Get()},
        {"node data size negative", PodBytes().Header(-16, 2, 0, 0, 0).Get()},
        {"node count negative", PodBytes().Header(4, 2, 0, 0, -1).Get()},
        {"more nodes than the file holds", withNode(PodBytes().Header(4, 2, 0, 0, 2)), true},
        {"last node's header cut short", Bytes(oneNodeFile.begin(), oneNodeFile.begin() + 32 + 15), true},
        {"node area overflows 32 bits", withNode(PodBytes().Header(INT32_MAX, 2, 0, 0, INT32_MAX))},
        {"node data size larger than the file", withNode(PodBytes().Header(1 << 30, 2, 0, 0, 1))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = WriteFile("bad.tvs", c.bytes);
        CPodDataFile file;
        EXPECT_FALSE(file.OpenReadOnly(path));
        EXPECT_FALSE(file.IsOpen());
        // Comparing the two booleans checks both directions: a cut file must report kCutShort, and
        // any other bad header must not.
        EXPECT_EQ(file.GetLastError() == CPodFileError::kCutShort, c.cutShort);
        EXPECT_FALSE(file.OpenReadWrite(path));
        EXPECT_FALSE(file.IsOpen());
        EXPECT_EQ(file.GetLastError() == CPodFileError::kCutShort, c.cutShort);
        // Compared after the read/write attempt as well, so a refused open that had altered or
        // lengthened the file would fail here.
        EXPECT_EQ(ReadFile(path), c.bytes);
    }
    EXPECT_FALSE(TraceLines().empty());
}

TEST_F(CPodFileTest, RefusesAFileLargerThanThirtyTwoBitOffsetsReach)
{
    // The file is valid before it is stretched, which leaves its size as the one reason to refuse
    // it.
    const std::string path = WriteFile("huge.tvs", PodBytes().Header(4, 2, 0, 0, 0).I32(kPodMetaDataEndMarker).Get());
    // Sparse: costs no disk space.
    ASSERT_EQ(::truncate(path.c_str(), int64_t{INT32_MAX} + 1), 0);
    CPodDataFile file;
    EXPECT_FALSE(file.OpenReadOnly(path));
}

TEST_F(CPodFileTest, MissingFileIsRefused)
{
    CPodDataFile file;
    EXPECT_FALSE(file.OpenReadOnly(PathOf("none.tvs")));
    EXPECT_FALSE(file.OpenReadWrite(PathOf("none.tvs")));
    // The front line belongs to the read-only attempt because that one ran first; the read/write
    // attempt may add lines after it.
    EXPECT_EQ(TraceLines().front(), "Couldn't open Pod file \"" + PathOf("none.tvs") + "\" as read-only\n");
}

TEST_F(CPodFileTest, ReadsNodesAndRefusesNodeNumbersOutsideTheFile)
{
    const std::string path = SmallFile("n.tvs", {{{7, 3, 1, 0, 0x11223344}}, {{7, 3, -1, 1, 0x55667788}}});
    CPodDataFile file;
    ASSERT_TRUE(file.OpenReadOnly(path));

    CPodNodeHeader header;
    std::array<uint8_t, 4> data{};
    ASSERT_TRUE(file.ReadNode(1, header, data));
    EXPECT_EQ(header, (CPodNodeHeader{7, 3, -1, 1}));
    EXPECT_EQ(data, (std::array<uint8_t, 4>{0x88, 0x77, 0x66, 0x55}));

    // With two nodes, 2 is the first number past the end. The extreme values would overflow a
    // 32-bit offset calculation if the range check came after it.
    for (const int32_t node : {-1, 2, INT32_MAX, INT32_MIN}) {
        SCOPED_TRACE(node);
        EXPECT_FALSE(file.ReadNodeHeader(node, header));
        EXPECT_FALSE(file.ReadNode(node, header, data));
    }
    // The buffer must hold a whole node's data: three bytes for a node data size of 4 is refused,
    // although node 0 exists.
    std::array<uint8_t, 3> tooSmall{};
    EXPECT_FALSE(file.ReadNode(0, header, tooSmall));
    // Refused look-ups leave the file usable.
    EXPECT_TRUE(file.ReadNodeHeader(0, header));
    EXPECT_EQ(header, (CPodNodeHeader{7, 3, 1, 0}));
}

TEST_F(CPodFileTest, ReadsAChainInChunkOrderWhateverTheNodeOrder)
{
    // Object (9, 4) in nodes 2 -> 0 -> 1; node data size 4.
    const std::string path = SmallFile("c.tvs", {{{9, 4, 1, 1, 0x0b0a0908}}, {{9, 4, -1, 2, 0x0f0e0d0c}},
                                                 {{9, 4, 0, 0, 0x07060504}}});
    CPodDataFile file;
    ASSERT_TRUE(file.OpenReadOnly(path));
    Bytes bytes;
    ASSERT_TRUE(file.ReadChain(9, 4, 2, bytes));
    EXPECT_EQ(bytes, (Bytes{4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
}

TEST_F(CPodFileTest, RefusesChainsThatLoopLeaveTheFileOrBelongToAnotherObject)
{
    struct Case {
        const char* name;
        std::vector<std::array<int32_t, 5>> nodes;
        int32_t firstNode;
    };
    // Every chain is read as class 9, object 4. In the first loop, 0 -> 1 -> 0, the third step
    // meets chunk 0 where chunk 2 is due. The single-node entries matter because the first node
    // needs the same class, object and chunk checks as its successors, even when the chain ends
    // right there.
    const Case cases[] = {
        {"loops back to its first node", {{{9, 4, 1, 0, 0}}, {{9, 4, 0, 1, 0}}}, 0},
        {"loops onto itself with chunk numbers that agree", {{{9, 4, 0, 0, 0}}}, 0},
        {"next node past the end", {{{9, 4, 5, 0, 0}}}, 0},
        {"next node negative", {{{9, 4, -7, 0, 0}}}, 0},
        {"first node past the end", {{{9, 4, -1, 0, 0}}}, 1},
        {"first node -1", {{{9, 4, -1, 0, 0}}}, -1},
        {"node of another object", {{{9, 4, 1, 0, 0}}, {{9, 5, -1, 1, 0}}}, 0},
        {"node of another class", {{{9, 4, 1, 0, 0}}, {{8, 4, -1, 1, 0}}}, 0},
        {"chunk out of order", {{{9, 4, 1, 0, 0}}, {{9, 4, -1, 2, 0}}}, 0},
        {"free node in the chain", {{{9, 4, 1, 0, 0}}, {{0, -1, -1, -1, 0}}}, 0},
        {"single node of another object", {{{9, 5, -1, 0, 0}}}, 0},
        {"single node of another class", {{{8, 4, -1, 0, 0}}}, 0},
        {"single node that is not the first chunk", {{{9, 4, -1, 1, 0}}}, 0},
        {"single free node", {{{0, -1, -1, -1, 0}}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPodDataFile file;
        ASSERT_TRUE(file.OpenReadOnly(SmallFile("bad-chain.tvs", c.nodes)));
        Bytes bytes;
        EXPECT_FALSE(file.ReadChain(9, 4, c.firstNode, bytes));
    }
}

TEST_F(CPodFileTest, AppendedNodesAreZeroFilledAndCountedRewrittenOnesKeepTheirTail)
{
    const std::string path = PathOf("w.tvs");
    CPodDataFile file;
    ASSERT_TRUE(file.Create(path, 4));
    // An object of node data size + 1 bytes takes two nodes; the second holds
    // one byte and three zeros.
    const Bytes object{1, 2, 3, 4, 5};
    // Node 0 already names node 1 as its successor although node 1 is not written yet. WriteNode
    // accepts such forward links, which lets a chain be written front to back.
    ASSERT_TRUE(file.WriteNode(0, {3, 1, 1, 0}, std::span(object).first(4)));
    ASSERT_TRUE(file.WriteNode(1, {3, 1, -1, 1}, std::span(object).subspan(4)));
    EXPECT_EQ(file.GetNodeCount(), 2);
    Bytes chain;
    ASSERT_TRUE(file.ReadChain(3, 1, 0, chain));
    EXPECT_EQ(chain, (Bytes{1, 2, 3, 4, 5, 0, 0, 0}));

    // Rewriting node 0 in place with two bytes leaves the other two as they were.
    const Bytes shorter{9, 9};
    // The new header also sets next node to -1, so the chain now ends at node 0. Node 1 stays in
    // the file and in the node count; it is just no longer reached from node 0.
    ASSERT_TRUE(file.WriteNode(0, {3, 1, -1, 0}, shorter));
    EXPECT_EQ(file.GetNodeCount(), 2);
    ASSERT_TRUE(file.ReadChain(3, 1, 0, chain));
    EXPECT_EQ(chain, (Bytes{9, 9, 3, 4}));
}

// Reads, writes in place, appends and header rewrites mixed in runs, as a
// save and the loads around it mix them: every read sees what was written
// before it, and the file ends up byte for byte as written, whatever the
// stream skipped or gathered on the way.
TEST_F(CPodFileTest, MixedReadsAndWritesSeeEveryEarlierWrite)
{
    for (const int32_t nodeDataSize : {4, 128, 1100}) {
        SCOPED_TRACE("node data size " + std::to_string(nodeDataSize));
        const std::string path = PathOf("mixed-" + std::to_string(nodeDataSize) + ".tvs");
        const size_t stride = 16 + static_cast<size_t>(nodeDataSize);
        CPodDataFile file;
        ASSERT_TRUE(file.Create(path, nodeDataSize));
        // The model is the expected file image in memory. Its first 32 bytes are placeholders for
        // the header and are left out of the final comparison.
        Bytes model(32, 0);  // the header is written last
        // Mirrors one write into the model, growing it with zeros when the write ends past its
        // current size.
        auto put = [&](size_t offset, const Bytes& bytes) {
            if (model.size() < offset + bytes.size()) {
                model.resize(offset + bytes.size(), 0);
            }
            std::copy(bytes.begin(), bytes.end(), model.begin() + static_cast<std::ptrdiff_t>(offset));
        };
        uint32_t seed = 12345;
        // A small generator with a fixed seed, so a failure repeats identically on each run.
        // Unsigned arithmetic wraps by definition. Bound must not be zero, which is why an empty
        // file is sent to the append branch before a node number is drawn.
        auto next = [&seed](uint32_t bound) {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 16) % bound;
        };
        for (int step = 0; step < 400; ++step) {
            const int32_t count = file.GetNodeCount();
            const uint32_t choice = next(5);
            // Of the five choices, 0 appends, 1 rewrites from a random node, 2 rewrites a node
            // header alone, and 3 and 4 read. With no nodes yet, any choice appends.
            if (count == 0 || choice <= 1) {
                // Append, or rewrite a node in place, with a run of the following nodes.
                int32_t node = choice == 0 || count == 0 ? count : static_cast<int32_t>(next(static_cast<uint32_t>(count)));
                // Writes one to four nodes in a row. The count is asked for again on each pass
                // since appending raises it, so a run that begins as a rewrite near the end turns
                // into appends once it reaches the count.
                for (int32_t run = static_cast<int32_t>(next(4)); run >= 0 && node <= file.GetNodeCount(); --run, ++node) {
                    const bool appending = node == file.GetNodeCount();
                    // Between one byte and a full node of data, so short writes are common and
                    // both tail rules, zero fill and keep, get used.
                    Bytes data(next(static_cast<uint32_t>(nodeDataSize)) + 1, static_cast<uint8_t>(step));
                    // The links are arbitrary numbers, not real chains. That is fine here because
                    // nodes are read back singly with ReadNode, which does not follow them.
                    const CPodNodeHeader header{step, node, step - 1, node};
                    ASSERT_TRUE(file.WriteNode(node, header, data));
                    const size_t offset = 32 + static_cast<size_t>(node) * stride;
                    put(offset, Int32Bytes({header.classID, header.objectID, header.nextNode, header.chunk}));
                    // Only an appended node is padded with zeros in the model. A rewritten one
                    // keeps the old bytes behind the new data, so padding it here would make the
                    // expectation wrong.
                    if (appending) {
                        data.resize(static_cast<size_t>(nodeDataSize), 0);
                    }
                    put(offset + 16, data);
                }
            } else if (choice == 2) {
                const int32_t node = static_cast<int32_t>(next(static_cast<uint32_t>(count)));
                const CPodNodeHeader header{-step, node, 0, -1};
                // Replaces 16 bytes in the middle of the file and must leave the data behind them
                // alone; the model changes in the same 16 bytes only.
                ASSERT_TRUE(file.WriteNodeHeader(node, header));
                put(32 + static_cast<size_t>(node) * stride, Int32Bytes({header.classID, header.objectID, header.nextNode, header.chunk}));
            } else {
                // Read a run of nodes.
                for (int32_t node = static_cast<int32_t>(next(static_cast<uint32_t>(count))), run = static_cast<int32_t>(next(4));
                     run >= 0 && node < count; --run, ++node) {
                    CPodNodeHeader header;
                    Bytes data(static_cast<size_t>(nodeDataSize));
                    ASSERT_TRUE(file.ReadNode(node, header, data));
                    const size_t offset = 32 + static_cast<size_t>(node) * stride;
                    // The header is turned back into bytes to compare it with the model, and the
                    // data that follows is compared up to the end of the stride. Both must reflect
                    // writes made earlier in the loop, flushed or not.
                    EXPECT_EQ(Int32Bytes({header.classID, header.objectID, header.nextNode, header.chunk}),
                              Bytes(model.begin() + static_cast<std::ptrdiff_t>(offset), model.begin() + static_cast<std::ptrdiff_t>(offset + 16)));
                    EXPECT_EQ(data, Bytes(model.begin() + static_cast<std::ptrdiff_t>(offset + 16),
                                          model.begin() + static_cast<std::ptrdiff_t>(offset + stride)));
                }
            }
        }
        // The created file appears under its path only once a header has been written and flushed,
        // so both calls have to precede ReadFile.
        ASSERT_TRUE(file.WriteHeader());
        ASSERT_TRUE(file.Flush());
        const Bytes written = ReadFile(path);
        // Sizes are asserted first because std::equal walks the model for the length of the
        // written bytes and would run past its end if the model were shorter.
        ASSERT_EQ(written.size(), model.size());
        EXPECT_TRUE(std::equal(written.begin() + 32, written.end(), model.begin() + 32));
    }
}

TEST_F(CPodFileTest, AppendingToAnOpenedFileWithLargeNodesZeroesTheWholeNode)
{
    const int32_t nodeDataSize = 100000;
    const std::string path = WriteFile("big.tvs", PodBytes().Header(nodeDataSize, 2, 188, 1, 0).I32(kPodMetaDataEndMarker).Get());
    CPodDataFile file;
    ASSERT_TRUE(file.OpenReadWrite(path));
    // Node 0 starts at offset 32, where the end marker stood, so the append overwrites the marker.
    // One byte is supplied and the remaining 99999 must be filled in.
    ASSERT_TRUE(file.WriteNode(0, {3, 1, -1, 0}, Bytes{7}));
    ASSERT_TRUE(file.Flush());
    const Bytes written = ReadFile(path);
    ASSERT_EQ(written.size(), 32u + 16u + static_cast<size_t>(nodeDataSize));
    // Offset 48 is the 32-byte header plus the 16-byte node header, hence the first data byte.
    EXPECT_EQ(written[48], 7);
    EXPECT_TRUE(std::all_of(written.begin() + 49, written.end(), [](uint8_t b) { return b == 0; }));
}

TEST_F(CPodFileTest, RefusesWritesThatWouldLeaveHolesOrSpillIntoTheNextNode)
{
    CPodDataFile file;
    ASSERT_TRUE(file.Create(PathOf("w.tvs"), 4));
    const Bytes five{1, 2, 3, 4, 5};
    // Five bytes do not fit a node of four. The next call skips node 0 and would leave a gap,
    // since an append is accepted only at the current node count.
    EXPECT_FALSE(file.WriteNode(0, {3, 1, -1, 0}, five));
    EXPECT_FALSE(file.WriteNode(1, {3, 1, -1, 0}, std::span(five).first(4)));
    EXPECT_FALSE(file.WriteNode(-1, {3, 1, -1, 0}, std::span(five).first(4)));
    EXPECT_FALSE(file.WriteNodeHeader(0, {3, 1, -1, 0}));  // node 0 does not exist yet
    EXPECT_EQ(file.GetNodeCount(), 0);
}

TEST_F(CPodFileTest, RefusesNodesBeyondThirtyTwoBitOffsets)
{
    CPodDataFile file;
    // 32 + 16 + (INT32_MAX - 48) is exactly INT32_MAX, the largest end offset allowed. One byte
    // more, as in the Create call with INT32_MAX - 47, already goes past it and is refused.
    const int32_t nodeDataSize = INT32_MAX - 48;  // exactly one node fits
    ASSERT_TRUE(file.Create(PathOf("w.tvs"), nodeDataSize));
    file.SetNodeCount(1);  // pretend the first node is there; the second cannot be
    EXPECT_FALSE(file.WriteNode(1, {3, 1, -1, 0}, {}));
    EXPECT_FALSE(file.SeekNode(2));
    EXPECT_FALSE(file.Create(PathOf("x.tvs"), INT32_MAX - 47));
    EXPECT_FALSE(file.Create(PathOf("x.tvs"), 0));
}

TEST_F(CPodFileTest, AReadOnlyFileRefusesEveryWriteAndStaysAsItWas)
{
    const std::string path = SmallFile("r.tvs", {{{7, 3, -1, 0, 1}}});
    const Bytes before = ReadFile(path);
    CPodDataFile file;
    ASSERT_TRUE(file.OpenReadOnly(path));
    EXPECT_TRUE(file.IsReadOnly());
    const Bytes data{1, 2, 3, 4};
    // Covers a rewrite in place and, next, an append, followed by the two header writes; the
    // comparison after closing shows that none of them reached the disk.
    EXPECT_FALSE(file.WriteNode(0, {1, 1, -1, 0}, data));
    EXPECT_FALSE(file.WriteNode(1, {1, 1, -1, 0}, data));
    EXPECT_FALSE(file.WriteNodeHeader(0, CPodNodeHeader::Free(-1)));
    EXPECT_FALSE(file.WriteHeader());
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(ReadFile(path), before);
}

TEST_F(CPodFileTest, HeaderWriteStoresCurrentFormatAndHeaderCopy)
{
    const std::string path = PathOf("h.tvs");
    CPodDataFile file;
    ASSERT_TRUE(file.Create(path, 128));
    file.SetDataVersion(188);
    file.SetStamp(0x0abc0123);
    file.SetFormatVersion(1);  // a header is always written as the current format
    ASSERT_TRUE(file.WriteHeader());
    ASSERT_TRUE(file.Flush());
    ASSERT_TRUE(file.Close());
    // The expected header carries version 2 although 1 was set just before. With no nodes and no
    // meta-data written, these 32 bytes are the entire file.
    EXPECT_EQ(ReadFile(path), PodBytes().Header(128, 2, 188, 0x0abc0123, 0).Get());
}

TEST_F(CPodFileTest, ACreatedFileReplacesTheOldOneOnlyWhenItsHeaderHasBeenFlushed)
{
    const Bytes old = PodBytes().Header(4, 2, 188, 5, 0).I32(kPodMetaDataEndMarker).Get();
    const std::string path = WriteFile("s.tvs", old);

    {
        // A save that fails before the header: the old file stays, no leftovers.
        CPodDataFile file;
        ASSERT_TRUE(file.Create(path, 4));
        ASSERT_TRUE(file.WriteNode(0, {1, 1, -1, 0}, Bytes{1}));
        ASSERT_TRUE(file.Flush());  // nodes alone do not put the file in place
        EXPECT_EQ(ReadFile(path), old);
        file.Close();
        EXPECT_EQ(ReadFile(path), old);
        // One directory entry means the unfinished file was removed on Close and only the old file
        // is left. The braces stand for an end iterator.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_folder), {}), 1);
    }
    {
        CPodDataFile file;
        ASSERT_TRUE(file.Create(path, 4));
        ASSERT_TRUE(file.WriteNode(0, {1, 1, -1, 0}, Bytes{1}));
        ASSERT_TRUE(file.WriteHeader());
        // WriteHeader by itself does not swap the files; the old content must still be visible
        // until Flush succeeds.
        EXPECT_EQ(ReadFile(path), old);
        ASSERT_TRUE(file.Flush());
        // One node takes 16 + 4 = 20 bytes behind the 32-byte header; after the second node it is
        // 40.
        EXPECT_EQ(ReadFile(path).size(), 32u + 20u);
        // Later writes go to the file now in place.
        ASSERT_TRUE(file.WriteNode(1, {1, 2, -1, 0}, Bytes{2}));
        // The header stores the node count, so it has to be written again after an append. Without
        // this the reopened file would still claim one node.
        ASSERT_TRUE(file.WriteHeader());
        ASSERT_TRUE(file.Flush());
        ASSERT_TRUE(file.Close());
        EXPECT_EQ(ReadFile(path).size(), 32u + 40u);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_folder), {}), 1);
    }
    CPodDataFile reopened;
    ASSERT_TRUE(reopened.OpenReadOnly(path));
    EXPECT_EQ(reopened.GetNodeCount(), 2);
}

TEST_F(CPodFileTest, CreateFailsInAMissingFolder)
{
    CPodDataFile file;
    EXPECT_FALSE(file.Create(PathOf("no/such/folder.tvs"), 128));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(TraceLines().back(), "Couldn't create Pod file \"" + PathOf("no/such/folder.tvs") + "\"\n");
}

TEST(CPodFileStampTest, StampIsLowFifteenBitsOfTheTimeOverARandomNumber)
{
    struct Case {
        int64_t seconds;
        int32_t random;
        int32_t stamp;
    };
    // The time's low 15 bits go to bits 16 to 30 and the random number's low 15 bits to bits 0 to
    // 14, so bit 31 stays clear. For example, 40000 & 0x7fff is 7232, and 1700000000 & 0x7fff is
    // 28928, giving 28928 * 65536 + 7232.
    const Case cases[] = {
        {0, 0, 0},
        {1, 32767, 0x00017fff},
        {0x7fff, 32767, 0x7fff7fff},
        {0x18000, 5, 0x00000005},  // only the low 15 bits of the time count
        {1700000000, 40000, static_cast<int32_t>((1700000000 & 0x7fff) * 65536 + (40000 & 0x7fff))},
        {-1, -1, 0x7fff7fff},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(CPodFile::MakeStamp(c.seconds, c.random), c.stamp);
    }
}

TEST(CPodFileStampTest, NewStampsAreNeverNegativeAndCarryTheTime)
{
    for (int i = 0; i < 100; ++i) {
        // The clock is read on both sides of the call because the second may change in between;
        // the stamp may carry either reading.
        const int64_t before = std::time(nullptr) & 0x7fff;
        const int32_t stamp = CPodFile::NewStamp();
        const int64_t after = std::time(nullptr) & 0x7fff;
        ASSERT_GE(stamp, 0);
        const int64_t timeBits = stamp >> 16;
        EXPECT_TRUE(timeBits == before || timeBits == after);
    }
}

TEST(CPodFileStampTest, EverySaveAddsOneWithoutOverflowing)
{
    CPodDataFile file;
    file.SetStamp(41);
    file.AdvanceStamp();
    EXPECT_EQ(file.GetStamp(), 42);
    // Advancing past INT32_MAX wraps to INT32_MIN, so a stamp can become negative through saves
    // even though a new one starts out non-negative. Code that compares stamps must not rely on
    // the sign.
    file.SetStamp(INT32_MAX);
    file.AdvanceStamp();
    EXPECT_EQ(file.GetStamp(), INT32_MIN);
}

}  // namespace
