// The side's twice-daily supply: the day's supply at its level, in two halves
// or one whole delivery at 18:00, shared over the open entry points by their
// priorities and handed on to the bases.

#include "scenario/ScenSideTestWorld.h"

#include "supply/ScenDailySEPPriority.h"
#include "supply/ScenDailySupplyPriority.h"
#include "supply/ScenDepot.h"
#include "supply/ScenDump.h"
#include "supply/ScenSupplyArrivalEvent.h"
#include "supply/ScenSupplyEntryPoint.h"
#include "pod/CPodObjectIterator.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Checks how a side's daily supply becomes deliveries to its bases. The fixture gives the side a
// fixed daily amount and one supply record per scenario day; a test then adds entry points and
// bases, sets the clock and calls DistributeDailySupply with the fixture's list of bases. The
// amount delivered is read back from the side's second dump, while what a base is sent is read
// from the arrival events, because a load does not reach the depot in the same call. Entry points
// must be added before the call, since a side without them leaves its last delivery untouched.
class ScenSideSupplyTest : public ScenSideTestWorld
{
protected:
    // Minutes are counted from the 06:00 determination, so 18:00 is twelve hours later, at minute
    // 720.
    static constexpr std::int32_t kSixPm = 12 * 60;

    ScenSideSupplyTest()
    {
        // These are amounts for a whole day: at level 1 in two halves, one delivery is 500
        // ammunition and 200 basics.
        own->GetDump().SetAmmo(1000);
        own->GetDump().SetBasics(400);
        own->GetDump().SetFuel(0);
        // This brings the per-day records in line with the scenario's days. SetToday relies on the
        // record for day 1 being there.
        own->UpdateDailySupplyPriorities();
    }

    ScenSupplyEntryPoint* AddEntryPoint(const Point& location, std::int32_t priority)
    {
        auto* entryPoint = new ScenSupplyEntryPoint();
        fixture.database->AddObject(entryPoint);
        entryPoint->SetSide(own);
        entryPoint->SetLocation(location);
        // The records have to exist before the loop below can write to them. Giving each day the
        // same priority makes the result independent of the day the clock stands on.
        entryPoint->SyncDailyPriorities(fixture.scenario->GetDayCount());
        for (const CPodIDPtr<ScenDailySEPPriority>& record : entryPoint->GetDailyPriorities())
            record->SetPriority(priority);
        own->AddEntryPoint(entryPoint);
        return entryPoint;
    }

    ScenRealForce* AddBase(const Point& location)
    {
        ScenRealForce* base = AddUnit(own, location);
        // The distribution is handed this list, so a unit put here takes part as a base without
        // any search along the chains of command.
        bases.emplace_back(base);
        return base;
    }

    void SetToday(CPodFloat level, bool onceADay)
    {
        // Days are numbered from 1. A failed assertion leaves only this helper, not the test that
        // called it.
        ScenDailySupplyPriority* today = own->GetDailySupplyPriority(1);
        ASSERT_NE(today, nullptr);
        today->SetLevel(level);
        today->SetOnceADay(onceADay);
    }

    // The load posted to reach the base from its entry point; empty when
    // none is on its way.
    ScenDump LoadFor(const ScenRealForce* base)
    {
        // An arrival event counts only while the scenario's event list holds it; being in the
        // database is not enough. The first match is returned, so a second load for the same base
        // would not show up here.
        for (CPodObjectIterator<ScenSupplyArrivalEvent> it(fixture.database.get()); !it.AtEnd(); it.Next())
            if (ScenSupplyArrivalEvent* event = it.Current();
                event != nullptr && event->GetBase() == base && fixture.scenario->GetEvents().Contains(event))
                return event->GetLoad();
        return ScenDump();
    }

    static ScenDump Dump(std::int32_t ammo, std::int32_t basics, std::int32_t fuel)
    {
        ScenDump dump;
        dump.SetAmmo(ammo);
        dump.SetBasics(basics);
        dump.SetFuel(fuel);
        return dump;
    }

    std::vector<CPodPtr<ScenRealForce>> bases;
};

TEST_F(ScenSideSupplyTest, TheDaysSupplyComesInTwoHalvesOrOnceAtSixInTheEvening)
{
    AddEntryPoint(Centre(2, 2), 1);
    struct Case
    {
        const char* name;
        double level;
        bool onceADay;
        std::int32_t morningAmmo;
        std::int32_t eveningAmmo;
        std::int32_t eveningBasics;
    };
    // The level scales the day before it is halved: at 0.75, 1000 ammunition becomes 750 and each
    // half 375, and 400 basics become 300 and then 150. Once a day leaves the morning with nothing
    // and the evening with the full amount.
    const Case cases[] = {
        {"two halves", 1.0, false, 500, 500, 200},
        {"once a day", 1.0, true, 0, 1000, 400},
        {"a day at 0.75: truncated halves", 0.75, false, 375, 375, 150},
        {"a day at level 0", 0.0, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetToday(CPodFloat(c.level), c.onceADay);
        // A stale amount shows that the morning delivery replaces the old one. In the once-a-day
        // and level 0 cases the 77 must become 0, not stay or be added to.
        own->GetDump2().SetAmmo(77);
        SetMinute(0);
        own->DistributeDailySupply(bases);
        EXPECT_EQ(own->GetDump2().GetAmmo(), c.morningAmmo);
        SetMinute(kSixPm);
        own->DistributeDailySupply(bases);
        EXPECT_EQ(own->GetDump2().GetAmmo(), c.eveningAmmo);
        EXPECT_EQ(own->GetDump2().GetBasics(), c.eveningBasics);
        // The factor tells only how the day is split. It stays 0.5 for two halves even where the
        // level is 0.75 or 0.
        EXPECT_EQ(own->GetDailySupplyFactor(), c.onceADay ? CPodFloat(1) : CPodFloat(0.5));
    }
}

TEST_F(ScenSideSupplyTest, OpenEntryPointsShareByPriorityAndAnEnemyHeldOneGetsNothing)
{
    // The enemy holds a 10 x 10 block around the third entry point.
    Draw(own, 1, 5,
         {"2222222222", "2222222222", "2222222222", "2222222222", "2222222222", "2222222222", "2222222222",
          "2222222222", "2222222222", "2222222222"});
    ScenSupplyEntryPoint* first = AddEntryPoint(Centre(2, 2), 1);
    ScenSupplyEntryPoint* second = AddEntryPoint(Centre(18, 2), 3);
    ScenSupplyEntryPoint* held = AddEntryPoint(Centre(10, 6), 5);
    // Neither value could come out of the distribution by itself, so the checks below can tell
    // what is cleared from what is kept.
    held->GetStock().SetAmmo(999);
    held->SetShare(CPodFloat(0.5));
    ScenRealForce* westBase = AddBase(Centre(1, 3));
    ScenRealForce* eastBase = AddBase(Centre(19, 3));
    // With basics at 0 the evening half is 500 ammunition alone, which makes the stocks 125 for
    // the first point and 375 for the second.
    own->GetDump().SetBasics(0);
    SetMinute(kSixPm);
    own->DistributeDailySupply(bases);

    // The held point's priority of 5 is left out of the sum: 1 / (1 + 3) and 3 / (1 + 3). Counting
    // it would give 1/9 and 3/9.
    EXPECT_EQ(first->GetShare(), CPodFloat(0.25));
    EXPECT_EQ(second->GetShare(), CPodFloat(0.75));
    // The enemy-held point keeps its share but loses its stock and ratios.
    EXPECT_EQ(held->GetShare(), CPodFloat(0.5));
    EXPECT_TRUE(held->GetStock().IsEmpty());
    EXPECT_EQ(held->GetAmmoRatio(), CPodFloat(0));
    EXPECT_TRUE(held->GetBases().empty());
    // Each base draws on its nearest open point and is sent its stock; with
    // no needs to go by, half ammunition, a fifth basics, the rest fuel.
    EXPECT_EQ(first->GetBases().size(), 1U);
    EXPECT_TRUE(first->HasBase(westBase));
    EXPECT_TRUE(second->HasBase(eastBase));
    EXPECT_EQ(westBase->GetSupplyEntryPoint(), first);
    // From 125 the parts are 62.5 and 37.5 cut to 62 and 37, with basics expected at 24, one under
    // the exact fifth. The parts add up to 123, so fuel is a truncated three tenths and not the
    // remainder.
    EXPECT_EQ(LoadFor(westBase), Dump(62, 24, 37));
    EXPECT_EQ(LoadFor(eastBase), Dump(187, 74, 112));
    EXPECT_TRUE(westBase->GetDepot().GetStock().IsEmpty()) << "the load is still on the road";
    EXPECT_TRUE(first->GetStock().IsEmpty());
    // Nobody requires anything: the ratios are 1.0.
    EXPECT_EQ(first->GetAmmoRatio(), CPodFloat(1));
}

TEST_F(ScenSideSupplyTest, WithNoOpenEntryPointEveryBaseIsCutOff)
{
    // Priority 0 keeps a point from being open, though it is still listed with the side. That is
    // why the delivery below is worked out at 500 even though no base can receive it.
    ScenSupplyEntryPoint* idle = AddEntryPoint(Centre(2, 2), 0);
    ScenRealForce* base = AddBase(Centre(1, 3));
    // The base starts out tied to the idle point, so an earlier tie must not save it from being
    // cut off.
    base->SetSupplyEntryPoint(idle);
    SetMinute(kSixPm);
    own->DistributeDailySupply(bases);
    EXPECT_EQ(own->GetDump2().GetAmmo(), 500);
    EXPECT_EQ(base->GetSupplyState(), 2);
    EXPECT_TRUE(base->GetDepot().GetStock().IsEmpty());
}

TEST_F(ScenSideSupplyTest, ASideWithoutEntryPointsKeepsItsLastDelivery)
{
    // With an empty list of entry points the delivery is not worked out at all; otherwise the 321
    // would become 500.
    own->GetDump2().SetAmmo(321);
    SetMinute(kSixPm);
    own->DistributeDailySupply(bases);
    EXPECT_EQ(own->GetDump2().GetAmmo(), 321);
}

// Two bases on one point, neither needing anything, share its stock
// equally; what does not divide is dropped with the stock.
TEST_F(ScenSideSupplyTest, BasesOnOnePointShareItsStock)
{
    ScenSupplyEntryPoint* point = AddEntryPoint(Centre(2, 2), 2);
    ScenRealForce* a = AddBase(Centre(1, 3));
    ScenRealForce* b = AddBase(Centre(3, 3));
    a->GetDepot().GetStock().SetAmmo(10);
    // The odd amount tests the halving: 500.5 is cut to 500. With 200 basics that makes 700 on the
    // point, and the two loads of 349 leave 2 that are dropped.
    own->GetDump().SetAmmo(1001);
    SetMinute(kSixPm);
    own->DistributeDailySupply(bases);
    EXPECT_EQ(own->GetDump2().GetAmmo(), 500);
    // 700 in all, 350 each.
    EXPECT_EQ(LoadFor(a), Dump(175, 69, 105));
    EXPECT_EQ(LoadFor(b), Dump(175, 69, 105));
    EXPECT_EQ(a->GetDepot().GetStock().GetAmmo(), 10) << "the depot's own stock waits for the load";
    EXPECT_TRUE(point->GetStock().IsEmpty());
}

TEST_F(ScenSideSupplyTest, ASideWithoutBasesOnTheMapDoesNothingAtADetermination)
{
    // The entry point is open and stocked, so it is the lack of bases that stops the
    // determination, not the lack of a point. DetermineSupply is called here in place of the
    // distribution itself, at both supply times.
    ScenSupplyEntryPoint* point = AddEntryPoint(Centre(2, 2), 1);
    point->GetStock().SetAmmo(40);
    own->GetDump2().SetAmmo(321);
    own->DetermineOnMapForceGroup();
    for (const std::int32_t minute : {0, kSixPm}) {
        SCOPED_TRACE(minute);
        SetMinute(minute);
        own->DetermineSupply();
        EXPECT_EQ(own->GetDump2().GetAmmo(), 321);
        EXPECT_EQ(point->GetStock().GetAmmo(), 40);
        EXPECT_EQ(own->GetSupplyTally().received, 0);
    }
}

TEST_F(ScenSideSupplyTest, TheSideKeepsOneSupplyRecordPerScenarioDay)
{
    ASSERT_EQ(own->GetDailySupplyPriorities().GetSize(), 3);
    for (std::int32_t day = 1; day <= 3; ++day) {
        const ScenDailySupplyPriority* record = own->GetDailySupplyPriority(day);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->GetLevel(), CPodFloat(1));
        EXPECT_FALSE(record->IsOnceADay());
        EXPECT_EQ(record->GetSide(), own);
    }
    EXPECT_EQ(own->GetDailySupplyPriority(4), nullptr);
    // The ID is taken while the record exists, because shortening the scenario removes the record
    // from the database as well as from the list.
    const std::int32_t lastID = own->GetDailySupplyPriority(3)->GetObjectID();
    // An end 1440 minutes after minute 0 falls on the second day, so two records remain and the
    // third goes.
    fixture.scenario->SetEndTime(Now(1440));
    own->UpdateDailySupplyPriorities();
    EXPECT_EQ(own->GetDailySupplyPriorities().GetSize(), 2);
    EXPECT_FALSE(fixture.database->Contains(ScenDailySupplyPriority::GetStaticClassID(), lastID));
}
} // namespace
