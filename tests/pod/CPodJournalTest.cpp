#include "pod/CPodJournal.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

CPodJournal SampleJournal()
{
    CPodJournal journal;
    journal.originalLength = 400;
    journal.savedStamp = 0x1234;
    Bytes header = {'P', 'O', 'D', 0, 32, 0, 0, 0, 16, 0, 0, 0, 128, 0, 0, 0, 2, 0, 0, 0, 188, 0, 0, 0,
                    0x33, 0x12, 0, 0, 7, 0, 0, 0};
    journal.regions.push_back({0, header});
    journal.regions.push_back({200, Bytes(37, 0xab)});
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
}

// A crash while the journal is written leaves any prefix of it, or garbage.
TEST(CPodJournalTest, AJournalCutShortOrWithAnyByteChangedDoesNotDecode)
{
    const Bytes whole = SampleJournal().Encode();
    for (std::size_t length = 0; length < whole.size(); ++length) {
        SCOPED_TRACE("cut to " + std::to_string(length));
        CPodJournal decoded;
        EXPECT_FALSE(decoded.Decode(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length))));
        EXPECT_TRUE(decoded.regions.empty());
    }
    for (std::size_t at = 0; at < whole.size(); ++at) {
        SCOPED_TRACE("byte " + std::to_string(at) + " changed");
        Bytes changed = whole;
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
        journal.regions.push_back({c.offset, Bytes(c.length, 1)});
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
    EXPECT_TRUE(journal.BelongsTo(old));
    EXPECT_TRUE(journal.BelongsTo(saved));
    EXPECT_FALSE(journal.BelongsTo(otherStamp));
    EXPECT_FALSE(journal.BelongsTo(otherNodeSize));
    EXPECT_FALSE(journal.BelongsTo(Bytes(old.begin(), old.begin() + 20)));
    CPodJournal headerless = journal;
    headerless.regions.erase(headerless.regions.begin());
    EXPECT_FALSE(headerless.BelongsTo(old));
}

} // namespace
