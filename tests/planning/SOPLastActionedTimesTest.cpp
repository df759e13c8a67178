// The standing-procedure timers of a unit: when a procedure is due again,
// how stamping one kind stamps its group, and the stored form of older files.

#include "../forces/ForceTestWorld.h"

#include "allocation/OperationTiming.h"
#include "estab/EstabForce.h"
#include "estab/EstabService.h"
#include "forces/ScenRealForce.h"
#include "planning/SOPLastActionedTimes.h"
#include "pod/CPodByteArchive.h"
#include "scenario/ScenCommander.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
// Checks the table of stamps and extra intervals that a unit keeps for its procedures. Most tests
// make a unit whose establishment has a chosen size class, stamp kinds at the scenario's current
// time and ask IsDue about later moments. The clock itself is not moved, so a wait is written as
// Now() plus minutes. The constructor sets the service's review times before a unit exists,
// because the expected waits rest on them. The archive test needs no unit and works on bare
// tables.
class SOPLastActionedTimesTest : public ::testing::Test
{
protected:
    // The service reviews a plan in 180 minutes at the largest size, 20
    // minutes less a size class smaller.
    SOPLastActionedTimesTest()
    {
        for (std::int32_t sizeClass = 0; sizeClass <= 8; ++sizeClass)
            world.builder.GetService()->SetTime(3, sizeClass, FPDuration(180 - 20 * sizeClass));
    }

    FPDateTime Now() const { return world.scenario->GetCurrentTime(); }

    // A unit without task whose establishment has the size class.
    ScenRealForce* UnitOfSize(std::int32_t sizeClass)
    {
        // The size is set on the establishment, not on the unit, so units sharing it would change
        // size together. Each caller therefore makes one unit per scenario.
        EstabForce* estab = world.builder.GetHeadquarters();
        estab->SetSize(sizeClass);
        return world.AddUnit(estab, 100);
    }

    ForceTestWorld world;
};

TEST_F(SOPLastActionedTimesTest, TheFullReplanOfALargeHeadquartersWaitsItsCycleCappedAt240MinutesAndSixStandardIntervals)
{
    ScenRealForce* hq = UnitOfSize(0);
    const FPDuration cycle = GetReviewIntervalForForce(*hq);
    ASSERT_GT(cycle.GetMinutes(), 0U);
    struct Case
    {
        std::string name;
        CPodFloat rating; // the commander's; below 0, no commander (a middling one)
        FPDuration extra;
        FPDuration wait;
    };
    const FPDuration standard = FPDuration::FromMinutes(240 * 6);
    const auto capped = [](FPDuration d) { return std::min(d, FPDuration::FromMinutes(240)); };
    // The cap covers cycle and extra together, and the standard interval is added after it. With a
    // cycle of 180 minutes, an extra of 30 waits 210 + 1440 = 1650 minutes. An extra of 600 gives
    // 780, cut to 240, so 1680 in all. A rating of 1 takes 180 down to 135.
    const std::vector<Case> cases = {
        {"no commander, no extra", CPodFloat(-1), FPDuration(), capped(cycle) + standard},
        {"a middling commander, extra", CPodFloat(0.5), FPDuration::FromMinutes(30),
         capped(cycle + FPDuration::FromMinutes(30)) + standard},
        {"the extra runs into the cap", CPodFloat(0.5), FPDuration::FromMinutes(600), FPDuration::FromMinutes(240) + standard},
        {"a quick commander shortens the cycle", CPodFloat(1), FPDuration(),
         capped(cycle * CPodFloat(0.75)) + standard},
    };
    for (const Case& c : cases) {
        // One headquarters serves all the cases, so its commander must be removed or replaced each
        // time, or the rating of the case before would still count.
        if (c.rating < CPodFloat(0)) {
            hq->SetCommander(nullptr);
        } else {
            auto* commander = world.Add<ScenCommander>();
            commander->SetEfficiency(c.rating);
            hq->SetCommander(commander);
        }
        SOPLastActionedTimes& procedures = hq->GetSOPLastActionedTimes();
        procedures.SetActioned(SOPLastActionedTimes::kKindReplanAll, Now(), c.extra);
        EXPECT_EQ(procedures.GetStandardInterval(SOPLastActionedTimes::kKindReplanAll), standard) << c.name;
        // At the exact end of the wait the kind is not yet due; one minute later it is. The wait
        // must be exceeded, not just reached.
        EXPECT_FALSE(procedures.IsDue(SOPLastActionedTimes::kKindReplanAll, Now() + c.wait, true)) << c.name;
        EXPECT_TRUE(procedures.IsDue(SOPLastActionedTimes::kKindReplanAll, Now() + c.wait + FPDuration(1), true))
            << c.name;
    }
}

TEST_F(SOPLastActionedTimesTest, StampingAGroupKindStampsTheGroupsBelowItAndKeepsNoExtraInterval)
{
    ScenRealForce* unit = UnitOfSize(3);
    SOPLastActionedTimes& procedures = unit->GetSOPLastActionedTimes();
    const FPDateTime earlier = Now() - FPDuration(100);
    const FPDuration extra = FPDuration::FromMinutes(45);
    struct Case
    {
        std::int32_t kind;
        std::vector<std::int32_t> stamped;
        bool keepsExtra;
    };
    // Stamps pass downwards only: 15 takes 14 and 13 along, 14 takes 13, and 13 leaves the two
    // above it alone.
    const std::vector<Case> cases = {
        {15, {13, 14, 15}, false},
        {14, {13, 14}, false},
        {13, {13}, true},
        {5, {5}, true},
    };
    for (const Case& c : cases) {
        procedures.ResetAll();
        // MarkActioned writes the one slot without passing the stamp down, so the four kinds start
        // from the same earlier time with no extra interval.
        for (std::int32_t kind : {5, 13, 14, 15})
            procedures.MarkActioned(kind, earlier, FPDuration());
        procedures.SetActioned(c.kind, Now(), extra);
        for (std::int32_t kind : {5, 13, 14, 15}) {
            const bool stamped = std::find(c.stamped.begin(), c.stamped.end(), kind) != c.stamped.end();
            EXPECT_EQ(procedures.GetLastActioned(kind), stamped ? Now() : earlier) << c.kind << " -> " << kind;
        }
        // The 45 minutes are passed in every case, yet kinds 14 and 15 must end with a zero extra
        // interval.
        EXPECT_EQ(procedures.GetExtraInterval(c.kind), c.keepsExtra ? extra : FPDuration()) << c.kind;
    }
    procedures.ResetAll();
    for (std::int32_t kind = 0; kind < SOPLastActionedTimes::kKindCount; ++kind) {
        EXPECT_EQ(procedures.GetLastActioned(kind), FPZeroDateTime);
        EXPECT_EQ(procedures.GetExtraInterval(kind), FPDuration());
    }
}

TEST_F(SOPLastActionedTimesTest, WithoutTheStandardIntervalAKindWaitsForTheLaterOfItsOwnAndItsGroupsStamp)
{
    // Kind 7 answers to group 13 in a large formation, to group 14 in a
    // small one; only a stamp of its own group holds it off.
    struct Case
    {
        std::string name;
        std::int32_t sizeClass;
        std::int32_t stampedGroup;
        bool due;
    };
    const std::vector<Case> cases = {
        {"large, own group stamped", 3, 13, false},
        {"large, other group stamped", 3, 14, true},
        {"small, own group stamped", 7, 14, false},
        {"small, other group stamped", 7, 13, true},
    };
    for (const Case& c : cases) {
        world.NewScenario();
        ScenRealForce* unit = UnitOfSize(c.sizeClass);
        ASSERT_GT(GetReviewIntervalForForce(*unit).GetMinutes(), 6U) << c.name;
        SOPLastActionedTimes& procedures = unit->GetSOPLastActionedTimes();
        EXPECT_EQ(procedures.GetGroupKind(7), c.sizeClass <= 5 ? 13 : 14) << c.name;
        // SetActioned would not do here: on 14 it stamps 13 as well, and the large formation would
        // be held off in the case that expects kind 7 to be due.
        procedures.MarkActioned(c.stampedGroup, Now(), FPDuration());
        EXPECT_EQ(procedures.IsDue(7, Now() + FPDuration(1), false), c.due) << c.name;
        EXPECT_TRUE(procedures.IsDue(7, Now() + FPDuration(1), true)) << c.name << ": its own stamp alone counts";
    }
}

TEST_F(SOPLastActionedTimesTest, AKindOutsideTheTablesHasNoSlot)
{
    ScenRealForce* unit = UnitOfSize(3);
    SOPLastActionedTimes& procedures = unit->GetSOPLastActionedTimes();
    for (std::int32_t kind : {-1, 33, 1000}) {
        procedures.SetActioned(kind, Now(), FPDuration(5));
        // Without a slot a kind never becomes due, here not even after 100000 minutes. The other
        // queries answer with fixed fallbacks: the zero time, group 15 and 360 minutes.
        EXPECT_FALSE(procedures.IsDue(kind, Now() + FPDuration(100000), true)) << kind;
        EXPECT_EQ(procedures.GetLastActioned(kind), FPZeroDateTime) << kind;
        EXPECT_EQ(procedures.GetGroupKind(kind), 15) << kind;
        EXPECT_EQ(procedures.GetStandardInterval(kind), FPDuration(120 * 3)) << kind << ": 120 minutes, grown";
    }
    // The stamp must not land in a neighbouring slot, nor reach group 15, which such kinds are
    // said to answer to.
    for (std::int32_t kind = 0; kind < SOPLastActionedTimes::kKindCount; ++kind)
        EXPECT_EQ(procedures.GetLastActioned(kind), FPZeroDateTime) << "nothing else was stamped";
}

TEST_F(SOPLastActionedTimesTest, OlderFilesHoldFewerProceduresAndTheRestKeepTheirStart)
{
    struct Case
    {
        std::int32_t version;
        std::int32_t kinds;
        bool intervals;
    };
    // Version 79 stores times alone, 11 * 4 = 44 bytes. The later versions add an interval to each
    // kind: 12 * 8 = 96 bytes for 80, 192 for 105 and 264 for 181.
    const std::vector<Case> cases = {{79, 11, false}, {80, 12, true}, {105, 24, true}, {181, 33, true}};
    for (const Case& c : cases) {
        SOPLastActionedTimes written(nullptr);
        // Every slot gets values of its own, so one read back into the wrong slot shows.
        for (std::int32_t kind = 0; kind < SOPLastActionedTimes::kKindCount; ++kind)
            written.MarkActioned(kind, FPDateTime(1000 + kind), FPDuration(10 + kind));
        CPodByteArchive out(c.version, nullptr);
        written.Serialize(out);
        const std::size_t perKind = c.intervals ? 8 : 4;
        EXPECT_EQ(out.GetBytes().size(), perKind * static_cast<std::size_t>(c.kinds)) << c.version;

        SOPLastActionedTimes read(nullptr);
        CPodByteArchive in(out.GetBytes().data(), out.GetBytes().size(), c.version, nullptr);
        read.Serialize(in);
        EXPECT_FALSE(in.HasFailed()) << c.version;
        for (std::int32_t kind = 0; kind < SOPLastActionedTimes::kKindCount; ++kind) {
            // For version 80, kinds 0 to 11 come back as written, while 12 to 32 keep the zero
            // time and interval of a new table.
            const bool held = kind < c.kinds;
            EXPECT_EQ(read.GetLastActioned(kind), held ? FPDateTime(1000 + kind) : FPZeroDateTime)
                << c.version << " kind " << kind;
            EXPECT_EQ(read.GetExtraInterval(kind), held && c.intervals ? FPDuration(10 + kind) : FPDuration())
                << c.version << " kind " << kind;
        }
    }
}
} // namespace
