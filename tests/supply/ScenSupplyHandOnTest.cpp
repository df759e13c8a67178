// An entry point handing its stock on to its bases: the shares by the bases'
// needs, the split of a base's load, the arrival times and what a ground and
// an air point leave behind.

#include "forces/ForceTestWorld.h"

#include "estab/EstabForce.h"
#include "forces/ScenRealForce.h"
#include "pod/CPodObjectIterator.h"
#include "scenario/ScenSide.h"
#include "supply/ScenDepot.h"
#include "supply/ScenResupplyRequest.h"
#include "supply/ScenSupplyArrivalEvent.h"
#include "supply/ScenSupplyEntryPoint.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Hands out an entry point's stock one daily run at a time and checks what comes of it: arrival
// events for a ground point, requests at the bases' depots for an air point. The constructor makes
// a side and a ground point with 1000 in stock, and AddBase gives that point bases of known need.
// A test adds its bases first, then calls DistributeDailySupply and looks at the events, the
// depots and the stock left. The clock is not moved on, so a load sent stays an event and does not
// reach its depot.
class ScenSupplyHandOnTest : public ::testing::Test
{
protected:
    ScenSupplyHandOnTest()
    {
        side = world.Add<ScenSide>();
        point = world.Add<ScenSupplyEntryPoint>();
        point->SetSide(side);
        point->SetLocation(FPPoint<std::int32_t>(1000, 1000));
        // Wheeled on a good road: the plain two hours.
        point->SetOffMapMoveType(kEstabMoveWheeled);
        point->SetRoadType(4);
        // The stock is put in as ammunition alone, yet the loads hold basics and fuel too: the
        // point shares out its total and splits it anew by need.
        point->GetStock().SetAmmo(1000);
        // Ten days leave ample time for a load to arrive, so the cut-off at the scenario's end
        // plays no part unless a test moves it.
        world.scenario->SetEndTime(Now() + FPDuration(10 * 24 * 60));
    }

    FPDateTime Now() const { return world.scenario->GetCurrentTime(); }

    // A base whose own need at level 1 is the three figures (its ammunition
    // comes in crates of a unit's weight); its hundred men handle a load of
    // 1000 in two minutes.
    ScenRealForce* AddBase(std::int32_t ammo, std::int32_t basics, std::int32_t fuel)
    {
        // Counted up first, so the first base is Base 1 with number 701. The count runs on through
        // the cases of a test, which keeps names and numbers distinct.
        ++m_bases;
        EstabForce* estab = world.builder.AddForce("Base " + std::to_string(m_bases), kEstabArmLogistics,
                                                   700 + m_bases, kEstabSizeCompany, kEstabRoleBase, 1, 1, 100,
                                                   kEstabMoveWheeled, CPodFloat(25), CPodFloat(15));
        if (ammo != 0) {
            // Made when a base first needs ammunition and shared by the bases after it. At a
            // weight of 1, the quantity set is also the need.
            if (m_crates == nullptr)
                m_crates = world.builder.AddAmmo("Crates", CPodFloat(1), 1);
            estab->SetAmmoQuantity(m_crates, ammo);
            estab->ComputeFirepower();
        }
        estab->SetBasicSupplyNeed(CPodFloat(basics));
        estab->SetFuelNeed(CPodFloat(fuel));
        ScenRealForce* base = world.AddUnit(estab, 100);
        base->SetHeavyWeaponRatio(CPodFloat(1));
        base->SetSide(side);
        // Joins the point's list of bases, among which the daily run shares the stock.
        point->AddBase(base);
        return base;
    }

    // Walks the arrival events in the database but keeps only those the scenario's event list
    // still holds, so clearing that list between cases is enough to forget earlier loads.
    std::vector<ScenSupplyArrivalEvent*> Arrivals()
    {
        std::vector<ScenSupplyArrivalEvent*> arrivals;
        for (CPodObjectIterator<ScenSupplyArrivalEvent> it(world.scenarioDatabase.get()); !it.AtEnd(); it.Next())
            if (ScenSupplyArrivalEvent* event = it.Current();
                event != nullptr && world.scenario->GetEvents().Contains(event))
                arrivals.push_back(event);
        return arrivals;
    }

    // Builds an expected load in the order the tests use throughout: ammunition, basics, fuel.
    static ScenDump Dump(std::int32_t ammo, std::int32_t basics, std::int32_t fuel)
    {
        ScenDump dump;
        dump.SetAmmo(ammo);
        dump.SetBasics(basics);
        dump.SetFuel(fuel);
        return dump;
    }

    ForceTestWorld world;
    ScenSide* side = nullptr;
    ScenSupplyEntryPoint* point = nullptr;

private:
    std::int32_t m_bases = 0;
    EstabAmmo* m_crates = nullptr;
};

TEST_F(ScenSupplyHandOnTest, OneBaseTakesTheWholeStockSplitByItsNeedsTruncated)
{
    ScenRealForce* base = AddBase(600, 300, 100);
    ScenDump need;
    base->GetDepot().AccumulateRequirements(need, CPodFloat(1), CPodFloat(1), CPodFloat(1));
    // Settles the input first: 600, 300 and 100 of 1000 are the parts 0.6, 0.3 and 0.1 that the
    // load is split by.
    ASSERT_EQ(need, Dump(600, 300, 100));

    point->DistributeDailySupply(CPodFloat(1), CPodFloat(1), CPodFloat(1));

    const std::vector<ScenSupplyArrivalEvent*> arrivals = Arrivals();
    ASSERT_EQ(arrivals.size(), 1u);
    const ScenSupplyArrivalEvent& arrival = *arrivals[0];
    // 0.6, 0.3 and 0.1 held to 16 fraction bits each lose the last unit.
    EXPECT_EQ(arrival.GetLoad(), Dump(599, 299, 99));
    EXPECT_EQ(arrival.GetBase(), base);
    EXPECT_EQ(arrival.GetEntryPoint(), point);
    EXPECT_EQ(arrival.GetSide(), side);
    EXPECT_FALSE(arrival.IsReroute());
    // No road: (two hours + 0 + 2 minutes' handling) x 1.1, a minute after now.
    ASSERT_EQ(base->EstimateLoadingTime(arrival.GetLoad(), 0), FPDuration(2));
    // 122 minutes x 1.1 is 134.2, cut to 134, and the extra minute makes 135.
    EXPECT_EQ(arrival.GetTime(), Now() + FPDuration(1 + 134));
    EXPECT_TRUE(point->GetStock().IsEmpty()) << "a ground point drops what is left";
    EXPECT_TRUE(base->GetDepot().GetStock().IsEmpty()) << "the load is on its way, not in the depot";
}

TEST_F(ScenSupplyHandOnTest, TheStockIsSharedByTheBasesNeeds)
{
    struct Case
    {
        const char* name;
        // One row per base, in the order they are added: its need of ammunition, basics and fuel.
        std::vector<std::vector<std::int32_t>> needs;
        // Per base, the load it is sent; an empty row for none.
        std::vector<std::vector<std::int32_t>> loads;
    };
    // In the last case the needs add up to 400, so the bases get 3/4 and 1/4 of 1000. Both are
    // exact binary fractions, so 750 and 250 lose nothing, and each load goes wholly to the one
    // kind its base needs.
    const Case cases[] = {
        // The second base's share is 0 and the leftover max(0, 1 - 1) is 0.
        {"needs 300 and nothing", {{0, 300, 0}, {0, 0, 0}}, {{0, 1000, 0}, {}}},
        // Nobody needs anything: a third each (1365/4096 of 1000 is 333),
        // half ammunition, a fifth basics, three tenths fuel.
        {"three bases without needs", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {{166, 66, 99}, {166, 66, 99}, {166, 66, 99}}},
        {"needs 300 and 100", {{0, 300, 0}, {0, 0, 100}}, {{0, 750, 0}, {0, 0, 250}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.scenario->GetEvents().Clear();
        world.NewScenario();
        // The new scenario needs its own side and point. The fixture's members are set to them
        // because AddBase works on those members.
        side = world.Add<ScenSide>();
        point = world.Add<ScenSupplyEntryPoint>();
        point->SetSide(side);
        point->SetOffMapMoveType(kEstabMoveWheeled);
        point->GetStock().SetAmmo(1000);
        std::vector<ScenRealForce*> bases;
        for (const std::vector<std::int32_t>& need : c.needs)
            bases.push_back(AddBase(need[0], need[1], need[2]));

        point->DistributeDailySupply(CPodFloat(1), CPodFloat(1), CPodFloat(1));

        const std::vector<ScenSupplyArrivalEvent*> arrivals = Arrivals();
        std::size_t sent = 0;
        for (std::size_t i = 0; i < bases.size(); ++i) {
            SCOPED_TRACE(i);
            const ScenSupplyArrivalEvent* found = nullptr;
            // Matched by base, so the test does not depend on the order in which the events are
            // found.
            for (ScenSupplyArrivalEvent* arrival : arrivals)
                if (arrival->GetBase() == bases[i])
                    found = arrival;
            if (c.loads[i].empty()) {
                EXPECT_EQ(found, nullptr);
                continue;
            }
            ++sent;
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(found->GetLoad(), Dump(c.loads[i][0], c.loads[i][1], c.loads[i][2]));
        }
        // Catches a second event for the same base, which the search above would pass over.
        EXPECT_EQ(arrivals.size(), sent);
    }
}

TEST_F(ScenSupplyHandOnTest, AnAirPointOpensRequestsAtTheBasesAndKeepsItsStock)
{
    point->SetArrivalType(ScenSupplyEntryPoint::kAirDrop);
    ScenRealForce* base = AddBase(600, 300, 100);

    point->DistributeDailySupply(CPodFloat(1), CPodFloat(1), CPodFloat(1));

    EXPECT_TRUE(Arrivals().empty());
    // The request is filed at the base's own depot, with the base as the requesting unit and the
    // point as the place to fetch from.
    ASSERT_EQ(base->GetDepot().GetRequests().size(), 1u);
    const ScenResupplyRequest* request = base->GetDepot().GetRequests()[0].Get();
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->GetRequestingUnit(), base);
    EXPECT_EQ(request->GetEntryPoint(), point);
    EXPECT_EQ(request->GetPriority(), ScenResupplyRequest::kPriorityEmergency);
    // The same split and the same rounding as a load sent by a ground point.
    EXPECT_EQ(request->GetLoad(), Dump(599, 299, 99));
    EXPECT_EQ(point->GetStock().GetAmmo(), 1000) << "the drop waits at the point for the base's columns";
}

TEST_F(ScenSupplyHandOnTest, NothingIsSentThatWouldArriveAfterTheEnd)
{
    // Over a poor road a ground load takes (167 + 2) x 1.1 + 1 = 186
    // minutes; an air point doubles the handling but keeps its two hours
    // whatever the road: (120 + 4) x 1.1 + 1 = 137.
    struct Case
    {
        const char* name;
        std::int32_t arrivalType;
        // Minutes from the current time to the scenario's end.
        std::int32_t endMinutes;
        bool sent;
    };
    // Fractions of a minute are dropped before the last one is added: 169 x 1.1 is 185.9, so 185 +
    // 1 = 186, and 124 x 1.1 is 136.4, so 136 + 1 = 137. An arrival at the very end still counts
    // as in time.
    const Case cases[] = {
        {"ground, ends at the arrival", ScenSupplyEntryPoint::kGround, 186, true},
        {"ground, ends a minute before", ScenSupplyEntryPoint::kGround, 185, false},
        {"air, ends at the arrival", ScenSupplyEntryPoint::kAirLanding, 137, true},
        {"air, ends a minute before", ScenSupplyEntryPoint::kAirLanding, 136, false},
    };
    point->SetRoadType(1);
    ScenRealForce* base = AddBase(600, 300, 100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.scenario->GetEvents().Clear();
        // A request left from an earlier air case would be found below and pass for a new one.
        base->GetDepot().CancelUnitRequests(base);
        point->SetArrivalType(c.arrivalType);
        // A ground run empties the point, so the stock is filled again for each case.
        point->GetStock().SetAmmo(1000);
        world.scenario->SetEndTime(Now() + FPDuration(c.endMinutes));

        point->DistributeDailySupply(CPodFloat(1), CPodFloat(1), CPodFloat(1));

        // Each kind of point leaves its own trace: an event on its way from a ground point, an
        // open request at the depot from an air point.
        const bool sent = c.arrivalType == ScenSupplyEntryPoint::kGround
                              ? !Arrivals().empty()
                              : base->GetDepot().FindOpenRequest(base) != nullptr;
        EXPECT_EQ(sent, c.sent);
    }
}

TEST_F(ScenSupplyHandOnTest, APointWithoutBasesDropsAGroundStockButKeepsAnAirOne)
{
    for (const std::int32_t type : {ScenSupplyEntryPoint::kGround, ScenSupplyEntryPoint::kAirDrop}) {
        SCOPED_TRACE(type);
        point->SetArrivalType(type);
        point->GetStock().SetAmmo(1000);
        point->DistributeDailySupply(CPodFloat(1), CPodFloat(1), CPodFloat(1));
        // With no base to send to, a ground point still loses its stock, so nothing is saved up
        // for the next day's run.
        EXPECT_EQ(point->GetStock().GetAmmo(), type == ScenSupplyEntryPoint::kGround ? 0 : 1000);
        EXPECT_TRUE(Arrivals().empty());
    }
}

TEST_F(ScenSupplyHandOnTest, ABaseWhoseAllotmentTruncatesToNothingGetsNothing)
{
    // Three bases without needs share a stock of 2: each third truncates to 0.
    std::vector<ScenRealForce*> bases{AddBase(0, 0, 0), AddBase(0, 0, 0), AddBase(0, 0, 0)};
    point->GetStock().SetAmmo(2);
    point->DistributeDailySupply(CPodFloat(1), CPodFloat(1), CPodFloat(1));
    // A third of 2 is about 0.67, so each load comes to 0, and a base with an empty load gets no
    // event at all, not an event with nothing in it.
    EXPECT_TRUE(Arrivals().empty());
    // The 2 units are dropped although no base received them, as with the remainder of a load that
    // was sent.
    EXPECT_TRUE(point->GetStock().IsEmpty());
}
} // namespace
