// A base's depot raising, refreshing and serving its units' requests: the
// requests it opens and drops, the loads it works out, how it halves an
// entry-point column, where its columns go when it leaves play, and when
// its supply cycle sends nothing.

#include "forces/ForceTestWorld.h"

#include "estab/EstabVehicle.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenUnitEquipment.h"
#include "scenario/ScenSide.h"
#include "supply/ScenDepot.h"
#include "supply/ScenResupplyRequest.h"
#include "supply/ScenSupplyTransportEvent.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Each test gets a fresh world with a supply base of 200 men and an infantry battalion of 600 that
// draws on it. Most tests drive the depot one step at a time: they open a request with
// CreateRequest, set its state or load by hand, and call the one depot method under test. What the
// depot then holds, the state of the request and the column that carries it are checked against
// each other, since a request and its column must agree about who sends and who receives.
class ScenDepotDispatchTest : public ::testing::Test
{
protected:
    // The tie between unit and base is made from both ends: the unit names its base, and the depot
    // lists the unit as one that draws on it. The depot is also told which base it belongs to. A
    // test that changes only the unit's base leaves the depot's list as it was.
    ScenDepotDispatchTest()
    {
        base = world.AddUnit(world.builder.GetSupplyBase(), 200);
        unit = world.AddUnit(world.builder.GetInfantryBattalion(), 600);
        unit->SetBase(base);
        base->GetDepot().SetBase(base);
        base->GetDepot().AddDrawingUnit(unit);
    }

    // Counts the depot's requests for one unit whatever their state, so requests on the road count
    // as well as waiting ones.
    std::int32_t RequestsOf(const ScenRealForce* who) const
    {
        std::int32_t count = 0;
        // An entry is a handle that can resolve to null, so it is tested before the requesting
        // unit is read.
        for (const CPodIDPtr<ScenResupplyRequest>& entry : base->GetDepot().GetRequests())
            if (entry.Get() != nullptr && entry.Get()->GetRequestingUnit() == who)
                ++count;
        return count;
    }

    // The world is declared before the pointers and makes the forces they point to; the fixture
    // never deletes them itself.
    ForceTestWorld world;
    ScenRealForce* base = nullptr;
    ScenRealForce* unit = nullptr;
};

// Kept as written: a unit that still needs supply gets another request
// beside the one it has open.
TEST_F(ScenDepotDispatchTest, AUnitStillInNeedGetsASecondRequest)
{
    base->GetDepot().RaiseRequests();
    // This stops the test unless exactly one request is open, so that the 2 below can only mean
    // one was added and none replaced.
    ASSERT_EQ(RequestsOf(unit), 1);
    base->GetDepot().RaiseRequests();
    EXPECT_EQ(RequestsOf(unit), 2);
}

// Only the raise at hour 18 clears the tally. The hours on either side are there to show that it
// is not cleared at every raise, nor at every raise from 18 onwards.
TEST_F(ScenDepotDispatchTest, TheEmergencyTalliesStartAgainAtSixInTheEvening)
{
    struct Case
    {
        std::int32_t hour;
        std::int32_t tally;
    };
    for (const Case c : {Case{17, 40}, Case{18, 0}, Case{19, 40}}) {
        SCOPED_TRACE(c.hour);
        // The time is given in minutes, so hour 18 becomes 1080.
        world.scenario->SetCurrentTime(FPDateTime(c.hour * 60));
        // The tally is set again in each round, because the round for hour 18 leaves it at 0 and
        // the one for 19 must start from 40.
        unit->SetAmmoInTransit(40);
        base->GetDepot().RaiseRequests();
        EXPECT_EQ(unit->GetAmmoInTransit(), c.tally);
    }
}

TEST_F(ScenDepotDispatchTest, ARefreshLeavesRequestsOnTheRoadAndHeldOnesAlone)
{
    struct Case
    {
        std::int32_t state;
        bool kept;
    };
    // The unit has moved to another base: every waiting request is dropped.
    ScenRealForce* other = world.AddUnit(world.builder.GetSupplyBase(), 200);
    unit->SetBase(other);
    // The table lists each state from 0 to 14 with whether the request survives. States 0, 6 to 10
    // and 12 are dropped; 1 to 5, 11, 13 and 14 are kept although the unit now has another base.
    const Case cases[] = {{0, false}, {1, true},  {2, true},  {3, true},  {4, true},  {5, true}, {6, false},
                          {7, false}, {8, false}, {9, false}, {10, false}, {11, true}, {12, false}, {13, true},
                          {14, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        ScenResupplyRequest* request = base->GetDepot().CreateRequest(unit);
        ASSERT_NE(request, nullptr);
        request->SetState(c.state);
        // The id is read before the refresh, because a dropped request is deleted and can
        // afterwards only be looked up by number.
        const std::int32_t id = request->GetObjectID();
        unit->SetStatus(kScenForceOnMap);
        base->GetDepot().RefreshRequests();
        EXPECT_EQ(base->GetDepot().HoldsRequest(request), c.kept);
        // A dropped request no column refers to leaves the database too.
        EXPECT_EQ(world.Get<ScenResupplyRequest>(id) != nullptr, c.kept);
        // A kept request is taken out by hand, so that the next round starts without it.
        if (c.kept)
            base->GetDepot().RemoveRequest(request);
    }
}

// The sub-base is treated as a unit drawing on the base, and its need comes from its own depot's
// stock measured against the standard level. Of the 7 it lacks, the day's share of 0.5 gives 3.5,
// which is cut down to 3.
TEST_F(ScenDepotDispatchTest, ASubBasesShortfallIsRequestedAtTheDaysShare)
{
    // Crates of a unit's weight each, so that the sub-base's stock of
    // ammunition (counted by weight) comes to more than the 7 it lacks.
    world.builder.GetSupplyBase()->SetAmmoQuantity(world.builder.AddAmmo("Crates", CPodFloat(1), 1), 50);
    ScenRealForce* subBase = world.AddUnit(world.builder.GetSupplyBase(), 200);
    subBase->SetHeavyWeaponRatio(CPodFloat(1));
    subBase->GetDepot().SetBase(subBase);
    // The shortfall is measured before any stock is set, so it serves as the full amount of each
    // kind. Stocking exactly that much basics and fuel then leaves nothing lacking in either.
    ScenDump full;
    const CPodFloat level = subBase->GetDepot().GetStandardStockLevel();
    subBase->GetDepot().GetShortfall(full, level, level, level);
    // With 7 or less the stock set below would be zero or negative, and the test would no longer
    // show a depot that is nearly full.
    ASSERT_GT(full.GetAmmo(), 7);
    // Short by 7 ammunition only.
    subBase->GetDepot().GetStock().SetAmmo(full.GetAmmo() - 7);
    subBase->GetDepot().GetStock().SetBasics(full.GetBasics());
    subBase->GetDepot().GetStock().SetFuel(full.GetFuel());
    ScenResupplyRequest* request = base->GetDepot().CreateRequest(subBase);
    ASSERT_NE(request, nullptr);
    std::int32_t payload = 0;
    std::int32_t fuel = 0;
    CPodFloat mean;
    EXPECT_FALSE(base->GetDepot().AssessRequests(true, FPFixed64(CPodFloat(0.5)), payload, fuel, mean));
    EXPECT_EQ(request->GetLoad().GetAmmo(), 3);
    EXPECT_EQ(request->GetLoad().GetBasics(), 0);
    // The total over all requests takes the rounded 3, not 3.5, and basics add nothing to it.
    EXPECT_EQ(payload, 3);
}

// The first list gives the counts to halve and the second receives the result. Seven trucks give
// 4, whatever the 2 held before. A type whose count is already 0 stays at 0, although half of the
// 4 tanks would be 2, and a type absent from the first list falls from 3 to 0.
TEST_F(ScenDepotDispatchTest, HalvingGivesEachListedTypeHalfTheOthersCountRoundedUp)
{
    const EstabVehicle* truck = world.builder.GetTruck();
    const EstabVehicle* tank = world.builder.GetTank();
    const ScenDepot::VehicleList full = {{truck, 7}, {tank, 4}};
    ScenDepot::VehicleList left = {{truck, 2}, {tank, 0}};
    ScenDepot::HalveVehicleCounts(full, left);
    EXPECT_EQ(left[0].count, 4);
    EXPECT_EQ(left[1].count, 0);
    ScenDepot::VehicleList missing = {{tank, 3}};
    ScenDepot::HalveVehicleCounts({{truck, 5}}, missing);
    EXPECT_EQ(missing[0].count, 0);
}

TEST_F(ScenDepotDispatchTest, ABaseWithoutSpareMenSendsNothing)
{
    // Fifty men are just the garrison, so no one is left to drive. The stock of 1000 makes sure
    // that it is not an empty depot that holds the column back.
    base->SetPersonnel(50);
    base->GetDepot().GetStock().SetAmmo(1000);
    ScenResupplyRequest* request = base->GetDepot().CreateRequest(unit);
    ASSERT_NE(request, nullptr);
    base->GetDepot().RunSupplyCycle(false);
    // A cycle that sends nothing must leave no trace: the request still waits, and no stock has
    // been taken for it.
    EXPECT_EQ(request->GetState(), ScenResupplyRequest::kUnprocessed);
    EXPECT_EQ(base->GetDepot().GetStock().GetAmmo(), 1000);
    EXPECT_TRUE(base->GetDepot().GetSupplyRuns().empty());
}

TEST_F(ScenDepotDispatchTest, ColumnsQueriesAnswerForTheRunsOnTheRoad)
{
    ScenResupplyRequest* request = base->GetDepot().CreateRequest(unit);
    ASSERT_NE(request, nullptr);
    // The state is set by hand because this test calls DispatchTransport directly and skips
    // DespatchRequests, which otherwise marks the request as despatched.
    request->SetState(ScenResupplyRequest::kDespatched);
    // The base is passed twice, as the run's owner and as its origin. The two can differ later, so
    // a hand-over has to change both.
    ScenSupplyTransportEvent* run = base->GetDepot().DispatchTransport(
        world.scenario->GetCurrentTime() + FPDuration(30), unit->GetLocation(), base, base, unit, FPRouteOutput(),
        request);
    ASSERT_NE(run, nullptr);
    run->GetColumn().AddVehicles(ScenUnitEquipment(world.builder.GetTruck(), 3));
    run->GetColumn().SetPersonnel(6);
    // The hand-over tests further down do without this call. The size checked next is 1, so it
    // must not leave the same run listed twice.
    base->GetDepot().AddSupplyRun(run);
    EXPECT_EQ(base->GetDepot().GetSupplyRuns().GetSize(), 1);
    EXPECT_TRUE(base->GetDepot().HasSupplyRun(run));
    EXPECT_EQ(base->GetDepot().FindSupplyRunForRequest(request), run);
    EXPECT_EQ(base->GetDepot().FindDespatchedSupplyRunTo(unit), run);
    EXPECT_EQ(base->GetDepot().GetCommittedPersonnel(), 6);
    EXPECT_EQ(base->GetDepot().GetCommittedVehicles(), 3);
    const ScenDepot::VehicleList listed = {{world.builder.GetTruck(), 5}};
    ScenDepot::VehicleList left;
    // The second list starts empty and is filled by the call: 5 trucks listed less the 3 on the
    // road leaves 2.
    base->GetDepot().SubtractCommittedVehicles(listed, left);
    EXPECT_EQ(left[0].count, 2);
    // Cancelling takes the run out of the depot's list, so the caller has no removal of its own to
    // make.
    run->Cancel();
    EXPECT_FALSE(base->GetDepot().HasSupplyRun(run));
}

TEST_F(ScenDepotDispatchTest, AUnitLeavingDropsWaitingRequestsAndCutsItsColumnsEnd)
{
    ScenResupplyRequest* waiting = base->GetDepot().CreateRequest(unit);
    ScenResupplyRequest* onTheRoad = base->GetDepot().CreateRequest(unit);
    onTheRoad->SetState(ScenResupplyRequest::kDespatched);
    ScenSupplyTransportEvent* run = base->GetDepot().DispatchTransport(
        world.scenario->GetCurrentTime() + FPDuration(30), unit->GetLocation(), base, base, unit, FPRouteOutput(),
        onTheRoad);
    ASSERT_NE(run, nullptr);
    // The waiting request goes, but the one on the road must stay, since its column still refers
    // to it. That request and its column both let go of the unit, so neither points to a force
    // that has left, while the column keeps its origin.
    base->GetDepot().DetachUnit(unit);
    EXPECT_FALSE(base->GetDepot().HoldsRequest(waiting));
    EXPECT_TRUE(base->GetDepot().HoldsRequest(onTheRoad));
    EXPECT_EQ(onTheRoad->GetRequestingUnit(), nullptr);
    EXPECT_EQ(run->GetDestination(), nullptr);
    EXPECT_EQ(run->GetOrigin(), base);
}
TEST_F(ScenDepotDispatchTest, AShortDepotSharesItsLoadsByUrgency)
{
    EstabVehicle* truck = world.builder.GetTruck();
    truck->SetPayloadCapacity(CPodFloat(1000));
    ScenRealForce* second = world.AddUnit(world.builder.GetInfantryBattalion(), 600);
    second->SetBase(base);
    ScenResupplyRequest* urgent = base->GetDepot().CreateRequest(unit);
    ScenResupplyRequest* routine = base->GetDepot().CreateRequest(second);
    ASSERT_NE(urgent, nullptr);
    ASSERT_NE(routine, nullptr);
    // An urgency counts relative to the mean, here (2 + 1) / 2 = 1.5, so the two requests weigh
    // 4/3 and 2/3.
    urgent->SetUrgency(CPodFloat(2));
    routine->SetUrgency(CPodFloat(1));
    urgent->GetLoad().SetAmmo(1000);
    routine->GetLoad().SetAmmo(1000);
    // Together the requests ask for 2000 and 1200 is in stock, which is the same 0.6 as the share
    // passed in below.
    base->GetDepot().GetStock().SetAmmo(1200);
    ScenDepot::VehicleList vehicles = {{truck, 10}};
    // The second list handed over is a separate copy, so changes to the first as trucks are taken
    // do not reach it.
    const ScenDepot::VehicleList copy = vehicles;
    // 600 of 1000 can move; the urgencies' mean is 1.5. The shares are 0.6
    // times 4/3 and times 2/3 in fixed point, each a hair under 0.8 and 0.4.
    const FPFixed64 share = FPFixed64(600) / FPFixed64(1000);
    // Ten trucks of 1000 each make the 10000 passed as capacity. That is far above the 2000 asked
    // for, so stock and not transport sets the limit.
    base->GetDepot().DespatchRequests(true, FPDuration(0), 10000, 0, share, FPFixed64(1), CPodFloat(1.5), vehicles,
                                      copy);
    // Loads are cut down to whole units, never up: 799 and 399 make 1198, which stays within the
    // 1200 in stock.
    EXPECT_EQ(urgent->GetLoad().GetAmmo(), 799);
    EXPECT_EQ(routine->GetLoad().GetAmmo(), 399);
    EXPECT_EQ(urgent->GetState(), ScenResupplyRequest::kDespatched);
    EXPECT_EQ(routine->GetState(), ScenResupplyRequest::kDespatched);
    EXPECT_EQ(base->GetDepot().GetSupplyRuns().GetSize(), 2);
}

// Once the first column has taken the last truck, or the last spare man to
// drive one, the second request gets no empty column: it stays waiting, its
// stock stays in the depot, and a later cycle can serve it.
TEST_F(ScenDepotDispatchTest, NoColumnGoesWithoutVehiclesAndTheRequestWaits)
{
    // In the first case men are plentiful and the single truck is the limit; in the second, trucks
    // remain but the men to drive them do not. Both must end the same way.
    struct Case
    {
        const char* what;
        std::int32_t trucks;
        std::int32_t personnel;
    };
    EstabVehicle* truck = world.builder.GetTruck();
    truck->SetPayloadCapacity(CPodFloat(1000));
    ScenRealForce* second = world.AddUnit(world.builder.GetInfantryBattalion(), 600);
    second->SetBase(base);
    // Two men over the garrison of fifty drive one truck and leave no one.
    for (const Case c : {Case{"the trucks run out", 1, 200}, Case{"the spare men run out", 5, 51}}) {
        SCOPED_TRACE(c.what);
        base->SetPersonnel(c.personnel);
        ScenResupplyRequest* first = base->GetDepot().CreateRequest(unit);
        ScenResupplyRequest* next = base->GetDepot().CreateRequest(second);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(next, nullptr);
        // Each load of 300 fits in one truck of 1000, so the first column needs one vehicle and
        // the stock of 1000 would cover both requests.
        first->GetLoad().SetAmmo(300);
        next->GetLoad().SetAmmo(300);
        base->GetDepot().GetStock().SetAmmo(1000);
        ScenDepot::VehicleList vehicles = {{truck, c.trucks}};
        const ScenDepot::VehicleList copy = vehicles;
        base->GetDepot().DespatchRequests(true, FPDuration(0), 1000 * c.trucks, 0, FPFixed64(1), FPFixed64(1),
                                          CPodFloat(1), vehicles, copy);
        EXPECT_EQ(first->GetState(), ScenResupplyRequest::kDespatched);
        EXPECT_EQ(next->GetState(), ScenResupplyRequest::kUnprocessed);
        // The despatch time must stay unset too, or a request that never left would carry the mark
        // of one that did.
        EXPECT_FALSE(next->GetDespatchTime().IsSet());
        ASSERT_EQ(base->GetDepot().GetSupplyRuns().GetSize(), 1);
        ScenSupplyTransportEvent* run = base->GetDepot().GetSupplyRuns()[0].Get();
        ASSERT_NE(run, nullptr);
        EXPECT_EQ(run->GetRequest(), first);
        EXPECT_EQ(run->GetColumn().GetVehicleCount(), 1);
        EXPECT_EQ(run->GetLoad().GetAmmo(), 300);
        // Only the column sent took its load.
        EXPECT_EQ(base->GetDepot().GetStock().GetAmmo(), 700);
        // The round is cleared for the next case. The run refers to the first request, so it is
        // cancelled before that request is removed.
        run->Cancel();
        base->GetDepot().RemoveRequest(first);
        base->GetDepot().RemoveRequest(next);
    }
}

// A unit dry of fuel asks for fuel the depot has none of: no column sets
// off empty to close the request. The request waits, and once fuel is in
// stock the next cycle sends it.
TEST_F(ScenDepotDispatchTest, NoColumnGoesForFuelTheDepotHasNoneOfAndTheRequestWaits)
{
    EstabVehicle* truck = world.builder.GetTruck();
    truck->SetPayloadCapacity(CPodFloat(1000));
    ScenResupplyRequest* request = base->GetDepot().CreateRequest(unit);
    ASSERT_NE(request, nullptr);
    // Even an emergency does not justify a column with nothing to carry.
    request->SetPriority(ScenResupplyRequest::kPriorityEmergency);
    request->GetLoad().SetFuel(400);
    // Ammunition in stock, none of it asked for.
    base->GetDepot().GetStock().SetAmmo(1000);
    base->GetDepot().GetStock().SetFuel(0);
    ScenDepot::VehicleList vehicles = {{truck, 4}};
    base->GetDepot().DespatchRequests(true, FPDuration(0), 4000, 0, FPFixed64(1), FPFixed64(1), CPodFloat(1),
                                      vehicles, vehicles);
    EXPECT_EQ(request->GetState(), ScenResupplyRequest::kUnprocessed);
    EXPECT_FALSE(request->GetDespatchTime().IsSet());
    EXPECT_TRUE(base->GetDepot().GetSupplyRuns().empty());
    EXPECT_EQ(base->GetDepot().GetStock().GetAmmo(), 1000);

    // The same request is served again without being refilled, so the 400 it asks for must have
    // survived the first call. With 300 in stock, the column takes the smaller amount.
    base->GetDepot().GetStock().SetFuel(300);
    base->GetDepot().DespatchRequests(true, FPDuration(0), 4000, 0, FPFixed64(1), FPFixed64(1), CPodFloat(1),
                                      vehicles, vehicles);
    EXPECT_EQ(request->GetState(), ScenResupplyRequest::kDespatched);
    ASSERT_EQ(base->GetDepot().GetSupplyRuns().GetSize(), 1);
    ScenSupplyTransportEvent* run = base->GetDepot().GetSupplyRuns()[0].Get();
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->GetLoad().GetFuel(), 300) << "all the fuel there is goes";
    // The depot holds 1000 ammunition, but spare room in the trucks is not filled with what was
    // not asked for.
    EXPECT_EQ(run->GetLoad().GetAmmo(), 0);
    run->Cancel();
}

TEST_F(ScenDepotDispatchTest, ADailyColumnToAUnitWhoseLineIsCutWaits)
{
    ScenResupplyRequest* request = base->GetDepot().CreateRequest(unit);
    ASSERT_NE(request, nullptr);
    request->GetLoad().SetAmmo(50);
    unit->SetSupplyState(2);
    ScenDepot::VehicleList vehicles = {{world.builder.GetTruck(), 4}};
    base->GetDepot().DespatchRequests(true, FPDuration(0), 1000, 0, FPFixed64(1), FPFixed64(1), CPodFloat(1),
                                      vehicles, vehicles);
    // This state tells a cut line apart from a lack of trucks, men or stock, which leaves a
    // request kUnprocessed in the tests above.
    EXPECT_EQ(request->GetState(), ScenResupplyRequest::kSuspendedNoRoute);
    EXPECT_TRUE(base->GetDepot().GetSupplyRuns().empty());
}
// The leaving base's columns follow their far ends; one that touches only
// the leaving base goes to the side's nearest other base, not to the base
// the previous column went to.
TEST_F(ScenDepotDispatchTest, ALeavingBasesColumnsFollowTheirUnitsElseGoToTheNearestBase)
{
    // The search for another base needs the whole chain built here: the bases under one
    // headquarters, a force group rooted at it, and the side holding that group as its on-map
    // forces. The units hang on their bases by SetBase alone.
    auto* side = world.Add<ScenSide>();
    ScenRealForce* top = world.AddUnit(world.builder.GetHeadquarters(), 100);
    ScenRealForce* far = world.AddUnit(world.builder.GetSupplyBase(), 200);
    ScenRealForce* near = world.AddUnit(world.builder.GetSupplyBase(), 200);
    // The near base lies 500 away along one axis, the far one 8000 along both, so there can be no
    // doubt which is nearest.
    base->SetLocation(FPPoint<std::int32_t>(1000, 1000));
    far->SetLocation(FPPoint<std::int32_t>(9000, 9000));
    near->SetLocation(FPPoint<std::int32_t>(1500, 1000));
    ScenRealForce* farUnit = world.AddUnit(world.builder.GetInfantryBattalion(), 600);
    farUnit->SetBase(far);
    ScenRealForce* nearUnit = world.AddUnit(world.builder.GetInfantryBattalion(), 600);
    nearUnit->SetBase(near);
    for (ScenRealForce* force : {top, base, far, near, unit, farUnit, nearUnit}) {
        force->SetSide(side);
        force->SetStatus(kScenForceOnMap);
    }
    for (ScenRealForce* force : {base, far, near})
        top->AddSubordinate(force, false);
    auto* group = world.Add<ScenForceGroup>();
    // The bases are put under the headquarters before this call, so that they are there for the
    // group to take in.
    group->SetRootForceAndSubordinates(top);
    side->SetOnMapForceGroup(group);

    // Sends a column from the leaving base to the given force. When that force is the base itself,
    // both ends are the leaving base and no far end names a successor.
    auto dispatch = [&](ScenRealForce* to) {
        ScenResupplyRequest* request = base->GetDepot().CreateRequest(to);
        request->SetState(ScenResupplyRequest::kDespatched);
        return base->GetDepot().DispatchTransport(world.scenario->GetCurrentTime() + FPDuration(30), to->GetLocation(),
                                                  base, base, to, FPRouteOutput(), request);
    };
    // The order matters: the column to the far base's unit comes just before the one with no
    // outside end. Were the choice carried over from one column to the next, the last would go to
    // the far base instead of the near one.
    ScenSupplyTransportEvent* toNear = dispatch(nearUnit);
    ScenSupplyTransportEvent* toFar = dispatch(farUnit);
    ScenSupplyTransportEvent* ownOnly = dispatch(base);
    ASSERT_NE(ownOnly, nullptr);
    base->GetDepot().HandOverSupplyRuns();
    EXPECT_TRUE(base->GetDepot().GetSupplyRuns().empty());
    EXPECT_TRUE(base->GetDepot().GetRequests().empty());
    EXPECT_EQ(toNear->GetOwningBase(), near);
    EXPECT_EQ(toFar->GetOwningBase(), far);
    // The origin moves along with the owner, so the column no longer refers to the base that is
    // leaving.
    EXPECT_EQ(toFar->GetOrigin(), far);
    EXPECT_EQ(ownOnly->GetOwningBase(), near);
    EXPECT_EQ(ownOnly->GetDestination(), near);
    EXPECT_TRUE(near->GetDepot().HasSupplyRun(ownOnly));
    // A request travels with its column: the new owner becomes its supplying base and holds it in
    // its own depot.
    EXPECT_EQ(ownOnly->GetRequest()->GetSupplyingBase(), near);
    EXPECT_TRUE(far->GetDepot().HoldsRequest(toFar->GetRequest()));
}

TEST_F(ScenDepotDispatchTest, WithNoOtherBaseALeavingBasesColumnsAreCalledOff)
{
    ScenResupplyRequest* request = base->GetDepot().CreateRequest(unit);
    request->SetState(ScenResupplyRequest::kDespatched);
    // Both ids are noted while the objects exist, because the hand-over deletes them and the
    // checks at the end can only search by number.
    const std::int32_t requestID = request->GetObjectID();
    ScenSupplyTransportEvent* run = base->GetDepot().DispatchTransport(
        world.scenario->GetCurrentTime() + FPDuration(30), unit->GetLocation(), base, base, unit, FPRouteOutput(),
        request);
    ASSERT_NE(run, nullptr);
    const std::int32_t runID = run->GetObjectID();
    // Without a base the unit offers no successor for the column, and no side has been set up in
    // which to find another.
    unit->SetBase(nullptr);
    base->GetDepot().HandOverSupplyRuns();
    EXPECT_TRUE(base->GetDepot().GetSupplyRuns().empty());
    // Calling off deletes the request as well as the column; emptying the depot's lists alone
    // would leave both in the database with no base to own them.
    EXPECT_EQ(world.Get<ScenResupplyRequest>(requestID), nullptr);
    EXPECT_EQ(world.Get<ScenSupplyTransportEvent>(runID), nullptr);
}
} // namespace
