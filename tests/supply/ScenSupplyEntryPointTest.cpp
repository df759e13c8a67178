// A supply entry point keeps what the side's supply runs need across a save:
// its priorities by day, share, stock, bases and ratios.

#include "scenario/ScenTestSupport.h"

#include "estab/EstabForce.h"
#include "forces/ScenRealForce.h"
#include "pod/CPodObjectIterator.h"
#include "scenario/ScenSide.h"
#include "scenario/ScenVersions.h"
#include "supply/ScenDailySEPPriority.h"
#include "supply/ScenSupplyEntryPoint.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

namespace
{
// Checks a supply entry point through the fixture's database: what a write and reopen brings back
// at the current data version and at older ones, how the daily records follow the number of days,
// and how long an arrival takes. Each test adds a new point to the database before setting it up.
// The tests that save then fetch the point again with this helper, which gives the first one the
// database iterates to, or null if there is none. Reopening replaces the objects, so pointers
// taken before a save must not be used after it.
ScenSupplyEntryPoint* FirstEntryPoint(ScenTestScenario& fixture)
{
    CPodObjectIterator<ScenSupplyEntryPoint> it(fixture.database.get());
    return it.AtEnd() ? nullptr : it.Current();
}

// The values set here differ from those a point has when a file stores none (name SEP, priority 1,
// share 1, no stock, ratios 1), so a field lost on the way fails its check.
TEST(ScenSupplyEntryPoint, ItsSupplyRecordsSurviveASave)
{
    ScenTestScenario fixture;
    ScenTestFile file;
    auto* side = new ScenSide();
    fixture.database->AddObject(side);
    auto* base = new ScenRealForce();
    fixture.database->AddObject(base);
    auto* entryPoint = new ScenSupplyEntryPoint();
    fixture.database->AddObject(entryPoint);
    entryPoint->SetName("Railhead");
    entryPoint->SetSide(side);
    entryPoint->SetLocation(FPPoint<std::int32_t>(1200, 3400));
    entryPoint->SetArrivalType(ScenSupplyEntryPoint::kAirDrop);
    // The fixture scenario spans three days.
    entryPoint->SyncDailyPriorities(3);
    // The list counts from 0 and the days from 1, so index 1 is day 2. The other two days keep the
    // plain priority 1.
    entryPoint->GetDailyPriorities()[1]->SetPriority(4);
    entryPoint->SetShare(CPodFloat(0.75));
    // Three different amounts, so that kinds of stock swapped in writing or reading would show.
    entryPoint->GetStock().SetAmmo(11);
    entryPoint->GetStock().SetBasics(22);
    entryPoint->GetStock().SetFuel(33);
    entryPoint->AddBase(base);
    // The order is ammunition, basics, fuel. These figures are exact binary fractions, so they can
    // be compared for equality after loading.
    entryPoint->SetRatios(CPodFloat(0.5), CPodFloat(2), CPodFloat(0.25));
    // The objects written go with the database they were in.
    const std::int32_t sideID = side->GetObjectID();
    const std::int32_t baseID = base->GetObjectID();
    ASSERT_TRUE(fixture.WriteAndReopen(file.GetPath()));

    const ScenSupplyEntryPoint* read = FirstEntryPoint(fixture);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetName(), "Railhead");
    ASSERT_NE(read->GetSide(), nullptr);
    // Compared by ID because the side read back is a new object, not the one made above.
    EXPECT_EQ(read->GetSide()->GetObjectID(), sideID);
    EXPECT_EQ(read->GetLocation(), FPPoint<std::int32_t>(1200, 3400));
    EXPECT_EQ(read->GetArrivalType(), ScenSupplyEntryPoint::kAirDrop);
    EXPECT_EQ(read->GetPriorityForDay(1), 1);
    EXPECT_EQ(read->GetPriorityForDay(2), 4);
    EXPECT_EQ(read->GetPriorityForDay(3), 1);
    // A day beyond the last record answers 0, which sets it apart from a recorded day of plain
    // priority 1.
    EXPECT_EQ(read->GetPriorityForDay(4), 0);
    EXPECT_EQ(read->GetShare(), CPodFloat(0.75));
    EXPECT_EQ(read->GetStock().GetAmmo(), 11);
    EXPECT_EQ(read->GetStock().GetBasics(), 22);
    EXPECT_EQ(read->GetStock().GetFuel(), 33);
    ASSERT_EQ(read->GetBases().size(), 1U);
    EXPECT_EQ(read->GetBases()[0]->GetObjectID(), baseID);
    EXPECT_EQ(read->GetAmmoRatio(), CPodFloat(0.5));
    EXPECT_EQ(read->GetBasicsRatio(), CPodFloat(2));
    EXPECT_EQ(read->GetFuelRatio(), CPodFloat(0.25));
}

TEST(ScenSupplyEntryPoint, ItKeepsOneRecordPerDay)
{
    ScenTestScenario fixture;
    auto* entryPoint = new ScenSupplyEntryPoint();
    fixture.database->AddObject(entryPoint);
    entryPoint->SyncDailyPriorities(3);
    ASSERT_EQ(entryPoint->GetDailyPriorities().size(), 3U);
    EXPECT_EQ(entryPoint->GetDailyPriorities()[2]->GetDay(), 3);
    // The ID has to be taken before the next sync, which removes this record; the check afterwards
    // then needs no pointer to it.
    const std::int32_t lastID = entryPoint->GetDailyPriorities()[2]->GetObjectID();
    entryPoint->SyncDailyPriorities(2);
    EXPECT_EQ(entryPoint->GetDailyPriorities().size(), 2U);
    // The records are database objects of their own, so a shorter list is not enough: the dropped
    // record must leave the database too.
    EXPECT_FALSE(fixture.database->Contains(ScenDailySEPPriority::GetStaticClassID(), lastID));
    EXPECT_EQ(entryPoint->GetPriorityForDay(3), 0);
}
TEST(ScenSupplyEntryPoint, MissingDaysArePlainPrioritySurplusDaysGo)
{
    ScenTestScenario fixture;
    auto* entryPoint = new ScenSupplyEntryPoint();
    fixture.database->AddObject(entryPoint);
    entryPoint->SyncDailyPriorities(3);
    entryPoint->GetDailyPriorities()[1]->SetPriority(4);
    // A priority of 0 reads the same as a day without a record. The record itself must still be
    // kept, not replaced by a plain one when the days are synced again.
    entryPoint->GetDailyPriorities()[2]->SetPriority(0);
    // Growing from three to five days leaves the first three records as they are and adds days 4
    // and 5 at priority 1, hence 1, 4, 0, 1, 1.
    entryPoint->SyncDailyPriorities(5);
    ASSERT_EQ(entryPoint->GetDailyPriorities().size(), 5U);
    const std::int32_t expected[] = {1, 4, 0, 1, 1};
    for (std::int32_t day = 1; day <= 5; ++day) {
        EXPECT_EQ(entryPoint->GetDailyPriorities()[day - 1]->GetDay(), day);
        EXPECT_EQ(entryPoint->GetPriorityForDay(day), expected[day - 1]) << day;
    }
    EXPECT_EQ(entryPoint->GetPriorityForDay(6), 0);
}

TEST(ScenSupplyEntryPoint, ArrivalTakesTwoHoursScaledByRoadAndTravel)
{
    struct Case
    {
        const char* name;
        std::int32_t arrivalType;
        std::int32_t moveType;
        std::int32_t roadType;
        std::int32_t minutes;
    };
    // The minutes are 120 times a factor: 1.25 gives 150, 1.1 gives 132, 1.5 gives 180 and a half
    // gives 60. A drop or landing takes the plain 120 whatever the other two settings say: foot on
    // road 1 would be 180 at a ground point, and move type 6 would be 60.
    const Case cases[] = {
        {"wheeled on a highway", ScenSupplyEntryPoint::kGround, kEstabMoveWheeled, 4, 120},
        {"wheeled on a track: 1.4 is just under, so 167", ScenSupplyEntryPoint::kGround, kEstabMoveWheeled, 1, 167},
        {"tracked on a minor road", ScenSupplyEntryPoint::kGround, kEstabMoveTracked, 2, 150},
        {"half-tracked on a road", ScenSupplyEntryPoint::kGround, kEstabMoveHalfTracked, 3, 132},
        {"wheeled with no road", ScenSupplyEntryPoint::kGround, kEstabMoveWheeled, 0, 120},
        {"wheeled on an unknown road", ScenSupplyEntryPoint::kGround, kEstabMoveWheeled, 9, 120},
        {"on foot, whatever the road", ScenSupplyEntryPoint::kGround, kEstabMoveFoot, 1, 180},
        {"by horse", ScenSupplyEntryPoint::kGround, kEstabMoveHorse, 4, 180},
        {"by air to a ground point", ScenSupplyEntryPoint::kGround, 6, 4, 60},
        {"an air drop", ScenSupplyEntryPoint::kAirDrop, kEstabMoveFoot, 1, 120},
        {"an air landing", ScenSupplyEntryPoint::kAirLanding, 6, 1, 120},
    };
    ScenTestScenario fixture;
    auto* entryPoint = new ScenSupplyEntryPoint();
    fixture.database->AddObject(entryPoint);
    // One point serves all the rows; each row sets all three inputs, so nothing carries over from
    // the row before.
    for (const Case& c : cases) {
        entryPoint->SetArrivalType(c.arrivalType);
        entryPoint->SetOffMapMoveType(c.moveType);
        entryPoint->SetRoadType(c.roadType);
        EXPECT_EQ(entryPoint->GetArrivalDuration(), FPDuration::FromMinutes(c.minutes)) << c.name;
    }
}
TEST(ScenSupplyEntryPoint, AfterLoadingItHasOneRecordPerScenarioDay)
{
    struct Case
    {
        // Days from the scenario's start to its end. The day it ends on counts as well, so 4 here
        // means five daily records.
        std::int32_t extraDays;
        std::vector<std::int32_t> priorities;
    };
    // Three stored records, the second at priority 4.
    const Case cases[] = {
        {4, {1, 4, 1, 1, 1}},
        {2, {1, 4, 1}},
        {1, {1, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extraDays);
        ScenTestScenario fixture;
        ScenTestFile file;
        // A day is 1440 minutes, so the end falls at the starting hour, extraDays later.
        fixture.scenario->SetEndTime(fixture.scenario->GetStartTime() + FPDuration::FromMinutes(c.extraDays * 1440));
        auto* entryPoint = new ScenSupplyEntryPoint();
        fixture.database->AddObject(entryPoint);
        // Three records are stored whatever the scenario's length, so loading has to add two,
        // leave them alone or drop one.
        entryPoint->SyncDailyPriorities(3);
        entryPoint->GetDailyPriorities()[1]->SetPriority(4);
        ASSERT_TRUE(fixture.WriteAndReopen(file.GetPath()));
        const ScenSupplyEntryPoint* read = FirstEntryPoint(fixture);
        ASSERT_NE(read, nullptr);
        ASSERT_EQ(read->GetDailyPriorities().size(), c.priorities.size());
        for (std::size_t day = 1; day <= c.priorities.size(); ++day)
            EXPECT_EQ(read->GetPriorityForDay(static_cast<std::int32_t>(day)), c.priorities[day - 1]) << day;
        // The day after the last has no record, so no surplus one was left behind.
        EXPECT_EQ(read->GetPriorityForDay(static_cast<std::int32_t>(c.priorities.size()) + 1), 0);
    }
}

TEST(ScenSupplyEntryPoint, ItKeepsWhatItsDataVersionStores)
{
    // What a file of one data version gives back. Where a flag is false, the point must come back
    // with its default instead of the value set below.
    struct Row
    {
        std::int32_t version;
        bool name;
        bool moveType;
        // Stands for the daily priorities, the share and the stock, which come and go together.
        bool records;
        bool ratios;
    };
    // Each file written from the one read before it, newest first.
    const Row rows[] = {
        {ScenVersions::kScenVersionCurrent, true, true, true, true},
        {167, true, true, true, true},
        {166, true, true, true, false},
        {90, true, true, true, false},
        {89, true, false, true, false},
        {87, true, false, true, false},
        {86, false, false, true, false},
        {85, false, false, false, false},
        {83, false, false, false, false},
    };
    ScenTestScenario fixture;
    auto* entryPoint = new ScenSupplyEntryPoint();
    fixture.database->AddObject(entryPoint);
    entryPoint->SetName("Railhead");
    entryPoint->SetLocation(FPPoint<std::int32_t>(1200, 3400));
    // Location, arrival type and road type have no flag: they must come back from each version in
    // the table.
    entryPoint->SetArrivalType(ScenSupplyEntryPoint::kAirLanding);
    entryPoint->SetRoadType(2);
    entryPoint->SetOffMapMoveType(kEstabMoveFoot);
    entryPoint->SyncDailyPriorities(3);
    entryPoint->GetDailyPriorities()[1]->SetPriority(4);
    entryPoint->SetShare(CPodFloat(0.75));
    entryPoint->GetStock().SetFuel(33);
    entryPoint->SetRatios(CPodFloat(0.5), CPodFloat(2), CPodFloat(0.25));
    // Each file stays while the next is written from it.
    ScenTestFile files[std::size(rows)];
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.version);
        // After this the fixture holds what was just read, and that is what the next pass writes.
        ASSERT_TRUE(fixture.WriteAndReopen(files[i].GetPath(), row.version));
        const ScenSupplyEntryPoint* read = FirstEntryPoint(fixture);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->GetName(), row.name ? "Railhead" : "SEP");
        EXPECT_EQ(read->GetLocation(), FPPoint<std::int32_t>(1200, 3400));
        EXPECT_EQ(read->GetArrivalType(), ScenSupplyEntryPoint::kAirLanding);
        EXPECT_EQ(read->GetRoadType(), 2);
        EXPECT_EQ(read->GetOffMapMoveType(), row.moveType ? kEstabMoveFoot : kEstabMoveWheeled);
        // Without stored records the point gets plain ones on loading.
        EXPECT_EQ(read->GetPriorityForDay(2), row.records ? 4 : 1);
        // The count is 3 even for a file without records, since loading fills in the scenario's
        // three days; only day 2's priority tells stored records from new ones.
        EXPECT_EQ(read->GetDailyPriorities().size(), 3U);
        EXPECT_EQ(read->GetShare(), row.records ? CPodFloat(0.75) : CPodFloat(1));
        EXPECT_EQ(read->GetStock().GetFuel(), row.records ? 33 : 0);
        EXPECT_EQ(read->GetFuelRatio(), row.ratios ? CPodFloat(0.25) : CPodFloat(1));
    }
}
} // namespace
