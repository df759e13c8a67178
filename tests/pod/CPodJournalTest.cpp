/*
 * Checks the journal that lets a save be rolled back: the old bytes of the regions a save
 * overwrites, plus checksums of what it writes. The tests fill a CPodJournal, pass it through
 * Encode and Decode, and expect damaged or inconsistent input to be refused. BelongsTo then ties a
 * journal to a file by the header that the journal keeps as a region.
 */
#include "pod/CPodJournal.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Describes a file growing from 400 to 520 bytes, with two regions inside the old length and one
// stretch covering exactly the 120 new bytes. Tests that need a bad journal start from this one
// and change a value.
CPodJournal SampleJournal()
{
    CPodJournal journal;
    journal.originalLength = 400;
    journal.savedStamp = 0x1234;
    // An old file header of 32 bytes, low byte first. The node data size 128 is at byte 12, the
    // stamp 0x1233 at byte 24 and the node count 7 at byte 28; savedStamp is the stamp after the
    // save.
    Bytes header = {'P', 'O', 'D', 0, 32, 0, 0, 0, 16, 0, 0, 0, 128, 0, 0, 0, 2, 0, 0, 0, 188, 0, 0, 0,
                    0x33, 0x12, 0, 0, 7, 0, 0, 0};
    journal.regions.push_back({0, header, 0x1111});
    journal.regions.push_back({200, Bytes(37, 0xab), 0x2222});
    journal.newLength = 520;
    journal.appended.push_back({400, 120, 0x3333});
    return journal;
}

TEST(CPodJournalTest, DecodesWhatItEncodes)
{
    const CPodJournal journal = SampleJournal();
    CPodJournal decoded;
    ASSERT_TRUE(decoded.Decode(journal.Encode()));
    EXPECT_EQ(decoded.originalLength, 400);
    EXPECT_EQ(decoded.savedStamp, 0x1234);
    ASSERT_EQ(decoded.regions.size(), 2u);
    EXPECT_EQ(decoded.regions[1].offset, 200);
    EXPECT_EQ(decoded.regions[1].bytes, Bytes(37, 0xab));
    EXPECT_EQ(decoded.regions[0].bytes, journal.regions[0].bytes);
    EXPECT_TRUE(decoded.KnowsNewBytes());
    EXPECT_EQ(decoded.newLength, 520);
    EXPECT_EQ(decoded.regions[0].newChecksum, 0x1111u);
    EXPECT_EQ(decoded.regions[1].newChecksum, 0x2222u);
    ASSERT_EQ(decoded.appended.size(), 1u);
    EXPECT_EQ(decoded.appended[0].offset, 400);
    EXPECT_EQ(decoded.appended[0].length, 120);
    EXPECT_EQ(decoded.appended[0].checksum, 0x3333u);
}

// Journals written before the new bytes were recorded still decode, for a
// rollback.
TEST(CPodJournalTest, AFirstVersionJournalDecodesWithoutNewBytes)
{
    CPodJournal journal = SampleJournal();
    // The sample still has its new length, checksums and stretch set. The version alone makes
    // Encode leave them out.
    journal.version = CPodJournal::kVersionRollBackOnly;
    const Bytes encoded = journal.Encode();
    // Header, the two regions with their headers, the checksum: nothing more.
    EXPECT_EQ(encoded.size(), CPodJournal::kHeaderSize + 2 * CPodJournal::kRegionHeaderSize + 32 + 37 +
                                  CPodJournal::kChecksumSize);
    CPodJournal decoded;
    ASSERT_TRUE(decoded.Decode(encoded));
    EXPECT_FALSE(decoded.KnowsNewBytes());
    EXPECT_EQ(decoded.regions.size(), 2u);
    EXPECT_TRUE(decoded.appended.empty());
    Bytes laterVersion = encoded;
    laterVersion[4] = 3;
    EXPECT_FALSE(decoded.Decode(laterVersion));
}

TEST(CPodJournalTest, AppendedBytesAreRecordedInBoundedStretchesPastTheOriginalLength)
{
    CPodJournal journal;
    journal.originalLength = 100;
    // Written at offset 50, these bytes run 50 bytes inside the original 100 and kMaxStretchLength
    // + 10 beyond it. Only the part beyond is recorded, as one full stretch and one of 10 bytes.
    const Bytes bytes(static_cast<std::size_t>(CPodJournal::kMaxStretchLength) + 60, 7);
    journal.AddAppendedBytes(50, bytes);
    ASSERT_EQ(journal.appended.size(), 2u);
    EXPECT_EQ(journal.appended[0].offset, 100);
    EXPECT_EQ(journal.appended[0].length, CPodJournal::kMaxStretchLength);
    // Index 50 of the buffer lies at file offset 100, which is where the first stretch starts.
    EXPECT_EQ(journal.appended[0].checksum,
              CPodJournal::Checksum(std::span(bytes).subspan(50, CPodJournal::kMaxStretchLength)));
    EXPECT_EQ(journal.appended[1].offset, 100 + CPodJournal::kMaxStretchLength);
    EXPECT_EQ(journal.appended[1].length, 10);
    journal.AddAppendedBytes(0, Bytes(100, 1));  // wholly inside: nothing appended
    EXPECT_EQ(journal.appended.size(), 2u);
}

// A crash while the journal is written leaves any prefix of it, or garbage.
TEST(CPodJournalTest, AJournalCutShortOrWithAnyByteChangedDoesNotDecode)
{
    const Bytes whole = SampleJournal().Encode();
    // Tries each proper prefix, from no bytes at all to one byte short of the whole.
    for (std::size_t length = 0; length < whole.size(); ++length) {
        SCOPED_TRACE("cut to " + std::to_string(length));
        CPodJournal decoded;
        EXPECT_FALSE(decoded.Decode(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length))));
        // A refused journal must leave no regions behind that a caller could take for bytes to
        // restore.
        EXPECT_TRUE(decoded.regions.empty());
    }
    for (std::size_t at = 0; at < whole.size(); ++at) {
        SCOPED_TRACE("byte " + std::to_string(at) + " changed");
        Bytes changed = whole;
        // Flips a single bit at each position in turn, the stored checksum's own bytes included.
        changed[at] ^= 0x10;
        CPodJournal decoded;
        EXPECT_FALSE(decoded.Decode(changed));
    }
    EXPECT_FALSE(CPodJournal().Decode(Bytes(whole.size(), 0)));
}

TEST(CPodJournalTest, RegionsOutsideTheOriginalLengthAreRefusedEvenWithAGoodChecksum)
{
    struct Case {
        const char* name;
        std::int64_t offset;
        std::size_t length;
        std::int64_t originalLength;
    };
    // A region has to lie within the original length: 98 + 4 = 102 passes the end at 100, and a
    // start of 101 is refused even with no bytes.
    const Case cases[] = {
        {"negative offset", -1, 4, 100},
        {"past the end", 98, 4, 100},
        {"starting past the end", 101, 0, 100},
        {"original length beyond the format", 0, 4, std::int64_t{1} << 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPodJournal journal;
        journal.originalLength = c.originalLength;
        // Encode does not check the region, and it computes the checksum over the bad values.
        // Refusing them is left to Decode's own range checks.
        journal.regions.push_back({c.offset, Bytes(c.length, 1)});
        CPodJournal decoded;
        EXPECT_FALSE(decoded.Decode(journal.Encode()));
    }
}

TEST(CPodJournalTest, AppendedStretchesOutsideTheNewBytesAreRefused)
{
    struct Case {
        const char* name;
        std::int64_t newLength;
        CPodJournal::Stretch stretch;
    };
    // With the sample's original length of 400 and new length of 520, a stretch must start at 400
    // or later and end by 520. Offset 399 is one byte too early, and 400 + 121 = 521 is one byte
    // too far.
    const Case cases[] = {
        {"inside the original length", 520, {399, 10, 0}},
        {"past the new length", 520, {400, 121, 0}},
        {"empty", 520, {400, 0, 0}},
        {"longer than a stretch may be", std::int64_t{1} << 30, {400, CPodJournal::kMaxStretchLength + 1, 0}},
        {"new length beyond the format", std::int64_t{1} << 40, {400, 10, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPodJournal journal = SampleJournal();
        journal.newLength = c.newLength;
        // Replaces the sample's good stretch, so the one from the case stands alone.
        journal.appended = {c.stretch};
        CPodJournal decoded;
        EXPECT_FALSE(decoded.Decode(journal.Encode()));
    }
}

TEST(CPodJournalTest, BelongsOnlyToItsFileBeforeOrAfterTheSave)
{
    const CPodJournal journal = SampleJournal();
    const Bytes old = journal.regions[0].bytes;
    Bytes saved = old;
    saved[24] = 0x34;  // the stamp the save writes
    saved[28] = 9;     // and a larger node count
    Bytes otherStamp = old;
    otherStamp[24] = 0x99;
    Bytes otherNodeSize = old;
    otherNodeSize[12] = 64;
    // The file may be found before or after the save wrote its header, so both the old stamp
    // 0x1233 and the saved stamp 0x1234 are accepted. A changed node count does not matter, but a
    // different node data size does.
    EXPECT_TRUE(journal.BelongsTo(old));
    EXPECT_TRUE(journal.BelongsTo(saved));
    EXPECT_FALSE(journal.BelongsTo(otherStamp));
    EXPECT_FALSE(journal.BelongsTo(otherNodeSize));
    // 20 bytes are too few for the 32-byte header and end before the stamp at byte 24.
    EXPECT_FALSE(journal.BelongsTo(Bytes(old.begin(), old.begin() + 20)));
    CPodJournal headerless = journal;
    // Only the region at offset 200 remains, so the journal holds no header to compare the file
    // with.
    headerless.regions.erase(headerless.regions.begin());
    EXPECT_FALSE(headerless.BelongsTo(old));
}

} // namespace
