// The action history a unit keeps: the ring of the newest entries, the
// once-in-a-quarter-hour rule of some actions, and the shorter rings of older
// files with the repair of their head and count.

#include "estab/EstabForceTestSupport.h"
#include "intel/UnitActionHistory.h"
#include "pod/CPodArchive.h"
#include "pod/CPtr.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenVersions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// Bytes written or read at a data version, outside any database.
using HistoryArchive = EstabVersionArchive;

// Overwrites four bytes with the value, lowest byte first, as the archive stores it. Access
// through at() makes an offset past the end throw instead of writing outside the buffer.
void HistoryPutInt32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::int32_t value)
{
    // The shifts work on the unsigned form, so negative values come out in two's complement: -3
    // becomes FD FF FF FF.
    const auto bits = static_cast<std::uint32_t>(value);
    for (std::size_t i = 0; i < 4; ++i)
        bytes.at(offset + i) = static_cast<std::uint8_t>(bits >> (8 * i));
}

class UnitActionHistoryTest : public ::testing::Test
{
protected:
    // Sets the clock at minute 600. The rule for rate-limited actions measures age from this
    // clock, so a test that depends on it has to move the clock as well as the time it records.
    UnitActionHistoryTest() { scenario->SetCurrentTime(FPDateTime(600)); }

    CPtr<ScenScenario> scenario{new ScenScenario()};
};

TEST_F(UnitActionHistoryTest, TheRingKeepsTheNewestEntriesOldestFirst)
{
    UnitActionHistory history(nullptr);
    EXPECT_TRUE(history.IsEmpty());
    // One entry more than fits, with times from 0 to kCapacity: the last one overwrites time 0,
    // and index 0 then means time 1.
    for (int i = 0; i < UnitActionHistory::kCapacity + 1; ++i)
        history.RecordAction(FPDateTime(i), 3);
    EXPECT_EQ(history.GetCount(), UnitActionHistory::kCapacity);
    EXPECT_EQ(history.GetEntry(0).time, FPDateTime(1));
    EXPECT_EQ(history.GetEntry(UnitActionHistory::kCapacity - 1).time, FPDateTime(UnitActionHistory::kCapacity));
}

TEST_F(UnitActionHistoryTest, SomeActionsAreRecordedOnlyOnceAQuarterHour)
{
    UnitActionHistory history(nullptr);
    history.RecordAction(FPDateTime(590), 14);
    history.RecordAction(FPDateTime(595), 14); // the last 14 is 10 minutes old
    history.RecordAction(FPDateTime(596), 3);
    history.RecordAction(FPDateTime(597), 3); // not rate-limited
    // The second 14 was dropped: at minute 600 the one from 590 is only 10 minutes old. Code 3 has
    // no such limit and is kept twice.
    EXPECT_EQ(history.GetCount(), 3);
    // At 606 the last 14 is 16 minutes old, past the quarter hour, so the next one is kept.
    scenario->SetCurrentTime(FPDateTime(606));
    history.RecordAction(FPDateTime(606), 14);
    EXPECT_EQ(history.GetCount(), 4);
}

TEST_F(UnitActionHistoryTest, OlderFilesHoldShorterRingsAndTheirHeadIsRepaired)
{
    struct Case
    {
        std::int32_t version;
        std::int32_t entries;
    };
    // Pairs a data version with the number of ring slots its files hold. Version 101, for example,
    // has 21 slots and so takes 21 * 5 + 8 = 113 bytes.
    const Case cases[] = {{101, 21}, {102, 35}, {103, 36}, {146, 36}, {147, 38}, {158, 39}, {169, 40},
                          {178, 42}, {179, 43}, {181, 44}, {182, 44}, {183, 46}, {ScenVersions::kScenVersionCurrent, 46}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        UnitActionHistory written(nullptr);
        // Twelve entries fit even the shortest ring of 21, so none may be lost at any version.
        for (int i = 0; i < 12; ++i)
            written.RecordAction(FPDateTime(i), 3);
        HistoryArchive out(c.version);
        written.Serialize(out);
        // Each entry is a time and a one-byte code, then head and count.
        EXPECT_EQ(out.Bytes().size(), static_cast<std::size_t>(c.entries * 5 + 8));

        HistoryArchive in(out.Bytes(), c.version);
        UnitActionHistory read(nullptr);
        read.Serialize(in);
        EXPECT_FALSE(in.HasFailed());
        EXPECT_EQ(read.GetCount(), 12);
        // In a ring that is not yet full the oldest entry sits in slot 0, which is where the head
        // points.
        EXPECT_EQ(read.GetHead(), 0);
        EXPECT_EQ(read.GetEntry(11).time, FPDateTime(11));
    }
}

TEST_F(UnitActionHistoryTest, AHeadAndCountReadFromAFileAlwaysIndexInsideTheRing)
{
    struct Case
    {
        std::int32_t head;
        std::int32_t count;
        std::int32_t expectedHead;
        std::int32_t expectedCount;
    };
    // A count of 0 or less makes the history empty with head -1. A count above 46 is cut to 46. A
    // partly filled ring always starts at 0, so 7/12 becomes 0/12; a full one keeps a head from 0
    // to 45, and any other head becomes 0.
    const Case cases[] = {{5, 0, -1, 0},  {5, -7, -1, 0},  {7, 12, 0, 12},   {-3, 12, 0, 12},
                          {9, 46, 9, 46}, {46, 46, 0, 46}, {-1, 999, 0, 46}, {3, 50, 3, 46}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.head) + "/" + std::to_string(c.count));
        UnitActionHistory history(nullptr);
        HistoryArchive out(ScenVersions::kScenVersionCurrent);
        // An empty history is written first to get bytes of the right layout; then only the last
        // eight, head and count, are replaced.
        history.Serialize(out);
        std::vector<std::uint8_t> bytes = out.Bytes();
        ASSERT_GE(bytes.size(), 8u);
        HistoryPutInt32(bytes, bytes.size() - 8, c.head);
        HistoryPutInt32(bytes, bytes.size() - 4, c.count);
        HistoryArchive in(bytes, ScenVersions::kScenVersionCurrent);
        history.Serialize(in);
        EXPECT_EQ(history.GetHead(), c.expectedHead);
        EXPECT_EQ(history.GetCount(), c.expectedCount);
        // Reads each entry that the repaired count allows, so an index outside the ring would be
        // exercised here.
        for (std::int32_t i = 0; i < history.GetCount(); ++i)
            (void)history.GetEntry(i);
    }
}
} // namespace
