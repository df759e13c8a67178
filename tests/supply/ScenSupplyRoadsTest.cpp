// Supply on a real map: how a depot plans and trims its roads, which units
// its supply lines reach, where a load lands beside its entry point, a
// base's cycle outside the daily run serving three units, the hold of routine
// columns for nightfall, and a seeded day of cycles with its draws pinned.

#include "forces/ForceTestWorld.h"
#include "intel/RouteTestSupport.h"

#include "estab/EstabVehicle.h"
#include "events/ScenEventRunner.h"
#include "events/ScenDailyWeather.h"
#include "events/ScenWeatherRegion.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenUnitEquipment.h"
#include "foundation/Random.h"
#include "foundation/GridLoc.h"
#include "intel/FPRouteOutput.h"
#include "intel/ScenSideIntel.h"
#include "scenario/ScenSide.h"
#include "supply/ScenDepot.h"
#include "supply/ScenResupplyRequest.h"
#include "supply/ScenSupplyArrivalEvent.h"
#include "supply/ScenSupplyEntryPoint.h"
#include "supply/ScenSupplyTransportEvent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>
#include <set>
#include <string>

namespace
{
class ScenSupplyRoadsTest : public ::testing::Test
{
protected:
    ScenSupplyRoadsTest() : terrain(RiverFixture::Build())
    {
        world.scenario->SetMap(terrain->map);
        world.builder.GetTruck()->SetPayloadCapacity(CPodFloat(2000));
        base = AddOnMap(world.builder.GetSupplyBase(), 200, CellCentre(2, 1));
        base->GetDepot().SetBase(base);
        CPodVector<ScenUnitEquipment> trucks;
        trucks.emplace_back(world.builder.GetTruck(), 20);
        base->SetEquipment(trucks);
    }

    ScenRealForce* AddOnMap(EstabForce* estab, std::int32_t personnel, const RoutePoint& where)
    {
        ScenRealForce* unit = world.AddUnit(estab, personnel);
        unit->SetStatus(kScenForceOnMap);
        unit->SetLocation(where);
        return unit;
    }

    ScenRealForce* AddDrawingUnit(const RoutePoint& where)
    {
        ScenRealForce* unit = AddOnMap(world.builder.GetInfantryBattalion(), 600, where);
        unit->SetBase(base);
        base->GetDepot().AddDrawingUnit(unit);
        return unit;
    }

    // Two days of clear weather whose light fails at 17:00 and is gone by
    // 18:00, starting on the day the world's clock stands at 16:00.
    void AddWeatherWithNightfallAtSix()
    {
        using W = ScenWeatherConditions;
        const std::uint32_t midnight = world.scenario->GetCurrentTime().GetMinutes() / 1440 * 1440;
        world.scenario->SetStartTime(FPDateTime(midnight));
        auto* region = world.Add<ScenWeatherRegion>();
        CPodVector<ScenDailyWeather> days(2);
        for (ScenDailyWeather& day : days) {
            for (int h = 0; h < 24; ++h) {
                W& hour = day.GetHour(h);
                hour.sunState = h < 7 || h > 17 ? W::kSunNone : W::kSunHigh;
                hour.baseType = W::kBaseClear;
                hour.strength = 0;
            }
            day.GetHour(17).sunState = W::kSunDusk;
        }
        region->SetDays(days);
        world.scenario->GetWeatherRegions().emplace_back(region);
        world.scenario->GetWeatherRegion() = region;
    }

    FPDateTime AtHour(int hour) const
    {
        return FPDateTime(world.scenario->GetCurrentTime().GetMinutes() / 1440 * 1440 +
                          static_cast<std::uint32_t>(hour) * 60);
    }

    ForceTestWorld world;
    std::unique_ptr<RouteMap> terrain;
    ScenRealForce* base = nullptr;
};

TEST_F(ScenSupplyRoadsTest, AnEndTrimCutsTheLastHalfKilometreButNeverAShortRoad)
{
    const RoutePoint from = CellCentre(1, 10);
    const RoutePoint to = CellCentre(8, 10);
    FPRouteOutput whole;
    ASSERT_TRUE(base->GetDepot().PlanSupplyRoute(whole, from, to, RouteMap::kWheeled, RouteMap::kWheeled, 0, 0));
    ASSERT_EQ(whole.GetPointCount(), 8);
    FPRouteOutput trimmed;
    ASSERT_TRUE(base->GetDepot().PlanSupplyRoute(trimmed, from, to, RouteMap::kWheeled, RouteMap::kWheeled, 0, 500));
    // The average cell step is 120 m: 500 m are four points.
    EXPECT_EQ(trimmed.GetPointCount(), 4);
    EXPECT_EQ(trimmed.GetPoints()[0], from);
    FPRouteOutput shortRoad;
    ASSERT_TRUE(base->GetDepot().PlanSupplyRoute(shortRoad, CellCentre(1, 10), CellCentre(2, 10), RouteMap::kWheeled,
                                                 RouteMap::kWheeled, 500, 500));
    EXPECT_EQ(shortRoad.GetPointCount(), 2);
}

TEST_F(ScenSupplyRoadsTest, ASupplyLineAcrossTheRiverIsOpen)
{
    ScenRealForce* across = AddDrawingUnit(CellCentre(15, 8));
    across->SetSupplyState(2);
    base->GetDepot().CheckSupplyLines();
    EXPECT_EQ(across->GetSupplyState(), 0);
    ASSERT_TRUE(across->GetRoute().HasRoute());
    // The last 500 m before the unit are left out of the road.
    const CPodVector<RoutePoint>& points = across->GetRoute().GetPoints();
    EXPECT_TRUE(points[points.GetSize() - 1].IsFartherThan(across->GetLocation(), 300));
}

TEST_F(ScenSupplyRoadsTest, AUnitAtTheBaseIsReachedFromAPointBesideIt)
{
    ScenRealForce* atBase = AddDrawingUnit(base->GetLocation());
    SeedRandom(321);
    const std::uint64_t before = GetRandomDrawCount();
    base->GetDepot().CheckSupplyLines();
    EXPECT_EQ(GetRandomDrawCount() - before, 1u);
    EXPECT_EQ(atBase->GetSupplyState(), 0);
    ASSERT_TRUE(atBase->GetRoute().HasRoute());
    EXPECT_NE(atBase->GetRoute().GetPoints()[0], base->GetLocation());
}

TEST_F(ScenSupplyRoadsTest, ALoadForABaseBesideItsEntryPointLandsNearTheEntryPoint)
{
    auto* entryPoint = world.Add<ScenSupplyEntryPoint>();
    entryPoint->SetLocation(base->GetLocation() + FPPoint<std::int32_t>(40, 0));
    auto* arrival = world.Add<ScenSupplyArrivalEvent>();
    arrival->SetBase(base);
    arrival->SetEntryPoint(entryPoint);
    arrival->GetLoad().SetAmmo(60);
    SeedRandom(77);
    const std::uint64_t before = GetRandomDrawCount();
    arrival->Execute();
    // One draw picks the point beside the entry point; the road found, no
    // threat on it, the whole load arrives.
    EXPECT_EQ(GetRandomDrawCount() - before, 1u);
    ASSERT_TRUE(arrival->GetRoute().HasRoute());
    const CPodVector<RoutePoint>& points = arrival->GetRoute().GetPoints();
    EXPECT_NE(points[points.GetSize() - 1], base->GetLocation());
    EXPECT_EQ(base->GetDepot().GetStock().GetAmmo(), 60);
    EXPECT_EQ(base->GetSupplyState(), 0);
}

// Three units draw on the base: one beside it, two beyond the river. The
// cycle outside the daily run plans each road itself; only the unit at the
// base needs a point drawn beside it, and no nightfall is near.
TEST_F(ScenSupplyRoadsTest, ACycleOutsideTheDailyRunServesThreeUnitsWithOneDraw)
{
    ScenRealForce* units[] = {AddDrawingUnit(base->GetLocation()), AddDrawingUnit(CellCentre(15, 8)),
                              AddDrawingUnit(CellCentre(17, 2))};
    base->GetDepot().GetStock().SetAmmo(100000);
    base->GetDepot().GetStock().SetBasics(100000);
    base->GetDepot().GetStock().SetFuel(100000);
    for (ScenRealForce* unit : units)
        ASSERT_NE(base->GetDepot().CreateRequest(unit), nullptr);
    SeedRandom(2024);
    const std::uint64_t before = GetRandomDrawCount();
    base->GetDepot().RunSupplyCycle(false);
    EXPECT_EQ(GetRandomDrawCount() - before, 1u);
    EXPECT_EQ(base->GetDepot().CountDespatchedRequests(), 3);
    ASSERT_EQ(base->GetDepot().GetSupplyRuns().GetSize(), 3);
    for (const CPodIDPtr<ScenSupplyTransportEvent>& entry : base->GetDepot().GetSupplyRuns()) {
        const ScenSupplyTransportEvent* run = entry.Get();
        ASSERT_NE(run, nullptr);
        EXPECT_GT(run->GetColumn().GetVehicleCount(), 0);
        EXPECT_FALSE(run->GetLoad().IsEmpty());
        // Loading at least 10, unloading at least 7 and travel at least 3
        // minutes, the whole stretched by a tenth.
        EXPECT_GE(run->GetTime(), world.scenario->GetCurrentTime() + FPDuration(22));
    }
    for (ScenRealForce* unit : units)
        EXPECT_TRUE(unit->GetRoute().HasRoute());
}
TEST_F(ScenSupplyRoadsTest, TheDailyRunKeepsAFifthOfTheStockBack)
{
    struct Case
    {
        bool daily;
        std::int32_t usable;
    };
    for (const Case c : {Case{true, 800}, Case{false, 1000}}) {
        SCOPED_TRACE(c.daily);
        ScenRealForce* unit = AddDrawingUnit(CellCentre(15, 8));
        base->GetDepot().CheckSupplyLines();
        base->ApplyStockLevels();
        base->GetDepot().GetStock().Clear();
        // A thousand in all, some of each kind the unit may want.
        base->GetDepot().GetStock().SetAmmo(400);
        base->GetDepot().GetStock().SetBasics(300);
        base->GetDepot().GetStock().SetFuel(300);
        ScenResupplyRequest* request = base->GetDepot().CreateRequest(unit);
        ASSERT_NE(request, nullptr);
        base->GetDepot().RunSupplyCycle(c.daily);
        ASSERT_EQ(request->GetState(), ScenResupplyRequest::kDespatched);
        // What the request may take is the usable stock, less what the
        // fixed-point share loses to rounding down.
        const std::int32_t total = request->GetLoad().GetTotalStock();
        EXPECT_LE(total, c.usable);
        EXPECT_GE(total, c.usable - 3);
        base->GetDepot().RemoveRequest(request);
        base->GetDepot().RemoveDrawingUnit(unit);
    }
}
TEST_F(ScenSupplyRoadsTest, AColumnHaltedWithSurvivorsTurnsBackFromWhereItWasStopped)
{
    ScenRealForce* unit = AddDrawingUnit(CellCentre(8, 10));
    FPRouteOutput road;
    ASSERT_TRUE(base->GetDepot().PlanSupplyRoute(road, base->GetLocation(), unit->GetLocation(), RouteMap::kWheeled,
                                                 RouteMap::kWheeled, 0, 0));
    ASSERT_GT(road.GetPointCount(), 5);
    // The side knows the enemy's fire to cover one point of the road.
    auto* side = world.Add<ScenSide>();
    auto* enemy = world.Add<ScenSide>();
    side->SetEnemySide(enemy);
    side->GetSideIntel() = ScenSideIntel(RiverFixture::kColumns, RiverFixture::kRows);
    enemy->GetSideIntel() = ScenSideIntel(RiverFixture::kColumns, RiverFixture::kRows);
    const RoutePoint ambush = road.GetPoints()[4];
    side->GetSideIntel().SetLayerValue(ScenSideIntel::kEnemyAntiPersonnelCoverLayer, GridLoc(ambush), 50);
    base->SetSide(side);
    ScenResupplyRequest* request = base->GetDepot().CreateRequest(unit);
    ASSERT_NE(request, nullptr);
    request->SetState(ScenResupplyRequest::kDespatched);
    auto* leg = world.Add<ScenSupplyTransportEvent>();
    leg->SetOwningBase(base);
    leg->SetOrigin(base);
    leg->SetDestination(unit);
    leg->SetRequest(request);
    leg->SetRoute(road);
    leg->SetPosition(unit->GetLocation());
    leg->GetColumn().SetHomeBase(base);
    leg->GetColumn().AddVehicles(ScenUnitEquipment(world.builder.GetTruck(), 2));
    leg->GetColumn().SetPersonnel(4);
    leg->GetLoad().SetAmmo(500);
    // Seed 0 draws 0 throughout: the first truck is hit and the column
    // stopped at once; one of two trucks survives.
    SeedRandom(0);
    leg->Execute();
    EXPECT_EQ(request->GetState(), ScenResupplyRequest::kAbortedReturning);
    EXPECT_EQ(unit->GetSupplyState(), 2);
    ASSERT_EQ(base->GetDepot().GetSupplyRuns().GetSize(), 1);
    const ScenSupplyTransportEvent* home = base->GetDepot().GetSupplyRuns()[0].Get();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->GetDestination(), base);
    ASSERT_TRUE(home->GetRoute().HasRoute());
    EXPECT_EQ(home->GetRoute().GetPoints()[0], ambush);
    EXPECT_EQ(home->GetColumn().GetVehicleCount(), 1);
    ASSERT_EQ(unit->GetResupplyRecords().GetSize(), 1);
    EXPECT_EQ(unit->GetResupplyRecords()[0].amount, 1);
}

TEST_F(ScenSupplyRoadsTest, AnEntryRunWithoutCrewsStillLoadsInAFixedTime)
{
    auto* entryPoint = world.Add<ScenSupplyEntryPoint>();
    entryPoint->SetLocation(CellCentre(7, 10));
    entryPoint->AddBase(base);
    entryPoint->GetStock().SetAmmo(400);
    ScenResupplyRequest* request = base->GetDepot().CreateRequest(base);
    ASSERT_NE(request, nullptr);
    request->SetEntryPoint(entryPoint);
    request->SetState(ScenResupplyRequest::kDespatched);
    request->GetLoad().SetAmmo(300);
    FPRouteOutput stay;
    stay.GetPoints().push_back(entryPoint->GetLocation());
    stay.GetPoints().push_back(entryPoint->GetLocation());
    auto* leg = world.Add<ScenSupplyTransportEvent>();
    leg->SetOwningBase(base);
    leg->SetOrigin(base);
    leg->SetDestination(base);
    leg->SetRequest(request);
    leg->SetRoute(stay);
    leg->SetPosition(entryPoint->GetLocation());
    leg->GetColumn().SetHomeBase(base);
    leg->GetColumn().AddVehicles(ScenUnitEquipment(world.builder.GetTruck(), 2));
    leg->Execute();
    EXPECT_EQ(entryPoint->GetStock().GetAmmo(), 100);
    EXPECT_EQ(request->GetState(), ScenResupplyRequest::kArrivedReturning);
    ASSERT_EQ(base->GetDepot().GetSupplyRuns().GetSize(), 1);
    const ScenSupplyTransportEvent* home = base->GetDepot().GetSupplyRuns()[0].Get();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->GetLoad().GetAmmo(), 300);
    // Fifteen minutes' loading and at least fifteen unloading on top of the drive.
    const FPDuration travel = home->GetRoute().GetUnweightedTravelTime(CPodFloat(24));
    EXPECT_GE(home->GetTime(), world.scenario->GetCurrentTime() + travel + FPDuration(30));
}

// A routine column that would arrive before nightfall waits for the dark and
// comes in within ten minutes after it, at the cost of one draw; an emergency
// column drives in by day.
TEST_F(ScenSupplyRoadsTest, ARoutineColumnDueBeforeNightfallWaitsForTheDark)
{
    AddWeatherWithNightfallAtSix();
    const FPDateTime nightfall = AtHour(18);
    struct Case
    {
        std::int32_t priority;
        bool held;
    };
    for (const Case c : {Case{ScenResupplyRequest::kPriorityRoutine, true},
                         Case{ScenResupplyRequest::kPriorityEmergency, false}}) {
        SCOPED_TRACE(c.priority);
        world.scenario->SetCurrentTime(AtHour(16) + FPDuration(30));
        ASSERT_EQ(world.scenario->GetWeatherRegion().Get()->GetNextNightfallTime(world.scenario->GetCurrentTime()),
                  nightfall);
        ScenRealForce* unit = AddDrawingUnit(CellCentre(6, 1));
        base->GetDepot().GetStock().SetAmmo(100000);
        base->GetDepot().GetStock().SetBasics(100000);
        base->GetDepot().GetStock().SetFuel(100000);
        ScenResupplyRequest* request = base->GetDepot().CreateRequest(unit);
        ASSERT_NE(request, nullptr);
        request->SetPriority(c.priority);
        SeedRandom(4242);
        const std::uint64_t before = GetRandomDrawCount();
        base->GetDepot().RunSupplyCycle(false);
        ASSERT_EQ(request->GetState(), ScenResupplyRequest::kDespatched);
        const ScenSupplyTransportEvent* run = nullptr;
        for (const CPodIDPtr<ScenSupplyTransportEvent>& entry : base->GetDepot().GetSupplyRuns())
            if (entry.Get() != nullptr && entry.Get()->GetRequest() == request)
                run = entry.Get();
        ASSERT_NE(run, nullptr);
        EXPECT_EQ(GetRandomDrawCount() - before, c.held ? 1u : 0u);
        if (c.held) {
            EXPECT_GE(run->GetTime(), nightfall);
            EXPECT_LE(run->GetTime(), nightfall + FPDuration(10));
        } else {
            // Its own timing brings it in well before dark.
            EXPECT_LT(run->GetTime(), nightfall);
        }
        base->GetDepot().RemoveDrawingUnit(unit);
    }
}

// A seeded day of one base with three drawing units: the daily run at six,
// a cycle at eleven and one late in the afternoon that holds its routine
// columns for the dark. Each step's draws and the columns it sends (the unit
// served, minutes after midnight the column arrives, then the load it
// carries) are pinned, so drawing in another order, or another number of
// times, shows here. By the late cycle the base has lent out all but one
// truck: one column goes, the other two requests wait for the trucks to come
// home and are served by the evening cycle.
TEST_F(ScenSupplyRoadsTest, ASeededDayOfThreeDrawingUnitsDrawsInItsFixedOrder)
{
    AddWeatherWithNightfallAtSix();
    const ScenRealForce* units[] = {AddDrawingUnit(base->GetLocation()), AddDrawingUnit(CellCentre(15, 8)),
                                    AddDrawingUnit(CellCentre(6, 1))};
    base->GetDepot().GetStock().SetAmmo(30000);
    base->GetDepot().GetStock().SetBasics(30000);
    base->GetDepot().GetStock().SetFuel(30000);
    const FPDateTime midnight = AtHour(0);
    std::string trace;
    std::set<std::int32_t> seen;
    auto step = [&](int hour, int minute, bool daily, bool raise) {
        world.scenario->SetCurrentTime(AtHour(hour) + FPDuration(minute));
        const std::uint64_t before = GetRandomDrawCount();
        if (daily)
            base->GetDepot().CheckSupplyLines();
        if (raise)
            base->GetDepot().RaiseRequests();
        base->GetDepot().RunSupplyCycle(daily);
        char line[64];
        std::snprintf(line, sizeof line, "%02d:%02d draws %d;", hour, minute,
                      static_cast<int>(GetRandomDrawCount() - before));
        trace += line;
        for (const CPodIDPtr<ScenSupplyTransportEvent>& entry : base->GetDepot().GetSupplyRuns()) {
            const ScenSupplyTransportEvent* run = entry.Get();
            ASSERT_NE(run, nullptr);
            if (!seen.insert(run->GetObjectID()).second || run->GetDestination() == base)
                continue;
            // Every column sent has vehicles and men to drive them.
            EXPECT_GT(run->GetColumn().GetVehicleCount(), 0);
            EXPECT_GT(run->GetColumn().GetPersonnel(), 0);
            const auto unit = std::find(std::begin(units), std::end(units), run->GetDestination()) - std::begin(units);
            std::snprintf(line, sizeof line, " u%d %u/%d/%d/%d;", static_cast<int>(unit),
                          run->GetTime().GetMinutes() - midnight.GetMinutes(), run->GetLoad().GetAmmo(),
                          run->GetLoad().GetBasics(), run->GetLoad().GetFuel());
            trace += line;
        }
    };
    SeedRandom(1944);
    step(6, 0, true, true);
    step(11, 0, false, true);
    step(16, 45, false, true);
    std::int32_t waiting = 0;
    for (const CPodIDPtr<ScenResupplyRequest>& entry : base->GetDepot().GetRequests())
        waiting += entry.Get() != nullptr && entry.Get()->GetState() == ScenResupplyRequest::kUnprocessed;
    EXPECT_EQ(waiting, 2);
    // The columns deliver and drive home as the evening goes on (those of the
    // morning too, whose events this trace has not run until now).
    ScenEventRunner runner;
    for (FPDateTime t = AtHour(16) + FPDuration(46); t <= AtHour(21); t = t + FPDuration(1)) {
        world.scenario->SetCurrentTime(t);
        seen.clear();
        for (const CPodIDPtr<ScenSupplyTransportEvent>& entry : base->GetDepot().GetSupplyRuns())
            if (entry.Get() != nullptr)
                seen.insert(entry.Get()->GetObjectID());
        ASSERT_TRUE(runner.RunTick(*world.scenario, 1, 1));
    }
    // The evening cycle, as a base's restocking review runs it, serves the
    // requests already waiting and raises none.
    step(21, 0, false, false);
    // The unit standing on the base costs a draw for a point beside it each
    // time a column sets out for it, and once more for the supply-line check
    // of the daily run. Nightfall is more than six hours off at six and at
    // eleven, so only the late cycle holds its routine column, one draw,
    // coming in just after 18:00; the evening cycle, after dark, holds
    // nothing and sends the two columns that waited.
    EXPECT_EQ(trace, "06:00 draws 2; u0 382/0/1500/240; u1 383/0/1500/240; u2 382/0/1500/240;"
                     "11:00 draws 1; u0 682/0/3000/480; u1 682/0/3000/480; u2 682/0/1000/480;"
                     "16:45 draws 2; u0 1083/0/0/91;"
                     "21:00 draws 0; u1 1283/0/0/480; u2 1282/0/500/480;");
}
} // namespace
