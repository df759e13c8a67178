// A unit's emergency call reaching its base: the request the depot opens,
// what it stores at each data version, and the unit's requests leaving the
// depot when they are cancelled.

#include "forces/ForceTestWorld.h"

#include "forces/ScenRealForce.h"
#include "forces/ScenUnitEquipment.h"
#include "pod/CPodBadDataException.h"
#include "pod/PodPointerTestSupport.h"
#include "scenario/ScenVersions.h"
#include "supply/ScenDepot.h"
#include "supply/ScenResupplyRequest.h"
#include "supply/ScenResupplyRequestEvent.h"
#include "supply/ScenSupplyEntryPoint.h"

#include <gtest/gtest.h>

namespace
{
// Follows a resupply request from the unit's call to the depot's list, then through its rating and
// its stored form. Each test starts with a base and a battalion that draws on it. Calls are
// executed directly instead of waiting for the scenario's clock, and the depot is then asked what
// it holds. Other tests set requests up through CreateRequest and check how their urgency is
// worked out and which stored values are accepted.
class ScenResupplyRequestTest : public ::testing::Test
{
protected:
    ScenResupplyRequestTest()
    {
        base = world.AddUnit(world.builder.GetSupplyBase(), 200);
        unit = world.AddUnit(world.builder.GetInfantryBattalion(), 600);
        unit->SetLocation(FPPoint<std::int32_t>(4000, 2500));
        unit->SetBase(base);
    }

    FPDateTime Now() const { return world.scenario->GetCurrentTime(); }

    ForceTestWorld world;
    ScenRealForce* base = nullptr;
    ScenRealForce* unit = nullptr;
};

TEST_F(ScenResupplyRequestTest, TheCallOpensAnEmergencyRequestWhereTheUnitStands)
{
    ScenResupplyRequestEvent* call = ScenResupplyRequestEvent::Post(Now(), unit, base);
    ASSERT_NE(call, nullptr);
    // The posted call counts as pending by itself; the depot has no request until the call is
    // executed.
    EXPECT_TRUE(unit->HasPendingResupplyRequest());
    call->Execute();
    ScenResupplyRequest* request = base->GetDepot().FindRequestOf(unit);
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->GetPriority(), ScenResupplyRequest::kPriorityEmergency);
    EXPECT_EQ(request->GetState(), ScenResupplyRequest::kUnprocessed);
    EXPECT_EQ(request->GetLocation(), unit->GetLocation());
    EXPECT_EQ(request->GetRequestTime(), Now());
    EXPECT_EQ(request->GetSupplyingBase(), base);
    EXPECT_TRUE(base->GetDepot().HasRequestFrom(unit));
}

TEST_F(ScenResupplyRequestTest, ACallToABaseTheUnitNoLongerDrawsOnIsForgotten)
{
    ScenRealForce* other = world.AddUnit(world.builder.GetSupplyBase(), 200);
    ScenResupplyRequestEvent* call = ScenResupplyRequestEvent::Post(Now(), unit, base);
    ASSERT_NE(call, nullptr);
    // The call still names the old base. When it is executed the unit draws on another, so neither
    // depot may open a request: not the old one, and not the new one in its place.
    unit->SetBase(other);
    call->Execute();
    EXPECT_FALSE(base->GetDepot().HasRequestFrom(unit));
    EXPECT_FALSE(other->GetDepot().HasRequestFrom(unit));

    // The same call is executed again, now for a unit with no base at all.
    unit->SetBase(nullptr);
    call->Execute();
    EXPECT_TRUE(base->GetDepot().GetRequests().empty());
}

TEST_F(ScenResupplyRequestTest, AnotherCallRaisesTheRequestToAnEmergencyAndWakesItUp)
{
    ScenResupplyRequest* request = base->GetDepot().CreateRequest(unit);
    ASSERT_NE(request, nullptr);
    request->SetState(ScenResupplyRequest::kSuspendedNoRoute);
    ASSERT_EQ(request->GetPriority(), ScenResupplyRequest::kPriorityRoutine);
    // Here it is the depot's open request that counts as pending, not a call in the unit's queue.
    ASSERT_TRUE(unit->HasPendingResupplyRequest());

    // Because a request is already open, it is changed in place: routine becomes emergency and the
    // suspended state goes back to unprocessed. The depot still holds one request and no event is
    // queued.
    unit->RequestResupply();
    EXPECT_EQ(request->GetPriority(), ScenResupplyRequest::kPriorityEmergency);
    EXPECT_EQ(request->GetState(), ScenResupplyRequest::kUnprocessed);
    EXPECT_EQ(base->GetDepot().GetRequests().size(), 1U);
    EXPECT_TRUE(unit->GetEvents().empty()) << "no second call is made";

    // A request under way keeps its state.
    request->SetState(ScenResupplyRequest::kDespatched);
    unit->RequestResupply();
    EXPECT_EQ(request->GetState(), ScenResupplyRequest::kDespatched);
}

TEST_F(ScenResupplyRequestTest, OnlySuspendedStatesAreSuspended)
{
    auto* request = world.Add<ScenResupplyRequest>();
    for (std::int32_t state = 0; state <= 14; ++state) {
        request->SetState(state);
        // State 11 lies between suspended ones but is not suspended itself, so a plain range check
        // from 7 to 12 would be wrong.
        const bool suspended = state == 7 || state == 8 || state == 9 || state == 10 || state == 12;
        EXPECT_EQ(request->IsSuspended(), suspended) << state;
    }
}

TEST_F(ScenResupplyRequestTest, CancellingAUnitsRequestsLeavesTheOthers)
{
    ScenRealForce* neighbour = world.AddUnit(world.builder.GetInfantryBattalion(), 600);
    ScenDepot& depot = base->GetDepot();
    // The unit's two requests stand on either side of the neighbour's. CreateRequest does not look
    // for an open one, so the list grows to three, and cancelling has to remove both of the unit's
    // and not stop at the first.
    depot.CreateRequest(unit);
    depot.CreateRequest(neighbour);
    depot.CreateRequest(unit);
    ASSERT_EQ(depot.GetRequests().size(), 3U);
    depot.CancelUnitRequests(unit);
    ASSERT_EQ(depot.GetRequests().size(), 1U);
    EXPECT_EQ(depot.FindRequestOf(neighbour), depot.GetRequests()[0].Get());
    EXPECT_FALSE(depot.HasRequestFrom(unit));
}

TEST_F(ScenResupplyRequestTest, ARequestKeepsWhatItsDataVersionStores)
{
    ScenResupplyRequest* request = base->GetDepot().CreateRequest(unit);
    request->SetLocation(FPPoint<std::int32_t>(120, 340));
    request->SetUrgency(CPodFloat(0.75));
    request->SetState(ScenResupplyRequest::kSuspendedHostileRoute);
    request->SetPriority(ScenResupplyRequest::kPriorityEmergency);
    // Basics are used because they survive each version in the table; ScenDumpTest expects
    // ammunition to read back as 0 from version 83.
    request->GetLoad().SetBasics(55);
    request->SetEntryPoint(world.Add<ScenSupplyEntryPoint>());
    request->SetDespatchTime(Now() + FPDuration::FromMinutes(30));
    // The IDs are taken before the first reopening, since the objects are looked up afresh by ID
    // after each one.
    const std::int32_t entryPointID = request->GetEntryPoint()->GetObjectID();
    const std::int32_t requestID = request->GetObjectID();
    const std::int32_t unitID = unit->GetObjectID();
    const std::int32_t baseID = base->GetObjectID();
    struct Row
    {
        std::int32_t version;
        std::int32_t priority;
        bool entryPoint;
    };
    // Files before 91 name no entry point; before 84 they hold no priority:
    // a request read from them is routine.
    for (const Row row : {Row{ScenVersions::kScenVersionCurrent, 1, true}, Row{91, 1, true}, Row{90, 1, false},
                          Row{84, 1, false}, Row{83, 0, false}}) {
        SCOPED_TRACE(row.version);
        world.WriteAndReopen(row.version);
        ScenResupplyRequest* read = world.Get<ScenResupplyRequest>(requestID);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->GetRequestingUnit(), world.GetUnit(unitID));
        EXPECT_EQ(read->GetSupplyingBase(), world.GetUnit(baseID));
        EXPECT_EQ(read->GetLocation(), FPPoint<std::int32_t>(120, 340));
        EXPECT_EQ(read->GetUrgency(), CPodFloat(0.75));
        EXPECT_EQ(read->GetState(), ScenResupplyRequest::kSuspendedHostileRoute);
        EXPECT_EQ(read->GetPriority(), row.priority);
        EXPECT_EQ(read->GetLoad().GetBasics(), 55);
        EXPECT_EQ(read->GetRequestTime(), Now());
        EXPECT_EQ(read->GetDespatchTime(), Now() + FPDuration::FromMinutes(30));
        EXPECT_EQ(read->HasEntryPoint(), row.entryPoint);
        if (row.entryPoint) {
            EXPECT_EQ(read->GetEntryPoint()->GetObjectID(), entryPointID);
        }
        // The depot must list the very object found by its ID, not a second copy of the request.
        EXPECT_EQ(world.GetUnit(baseID)->GetDepot().FindRequestOf(world.GetUnit(unitID)), read);
        // Write the next version from the file just read.
        request = read;
    }
}
TEST_F(ScenResupplyRequestTest, UrgencyIsTheNeedTimesTheSituationsFactors)
{
    using Inputs = ScenResupplyRequest::UrgencyInputs;
    // In fixed point with 4096 to the unit, 0.6 is held as 2458, so the need is 4096 - 2458 =
    // 1638.
    const CPodFloat need = CPodFloat(1) - CPodFloat(0.6);
    struct Case
    {
        const char* name;
        Inputs inputs;
        std::int32_t raw;
    };
    // The first row leaves the need of 1638 unchanged, so the others show one factor at a time. A
    // threat at 800 m multiplies by 1.25, giving 2047 after rounding down; pressure multiplies by
    // 1.5, which is 6144 / 4096. At 1999 m the result is 1638 x 4710 / 4096 = 1883. Artillery
    // halves it to 819. In the last row two halvings would take 0.1 down to 0.025, so the lower
    // limit holds it at 0.1.
    const Case cases[] = {
        {"nothing near, no task", Inputs{need, false, 99999, false, CPodFloat(1)}, 1638},
        {"a threat at 800 m", Inputs{need, false, 800, false, CPodFloat(1)}, 2047},
        {"a threat at 1999 m", Inputs{need, false, 1999, false, CPodFloat(1)}, (1638 * 4710) >> 12},
        {"a threat at 2999 m", Inputs{need, false, 2999, false, CPodFloat(1)}, (1638 * 4506) >> 12},
        {"a threat at 3000 m counts for nothing", Inputs{need, false, 3000, false, CPodFloat(1)}, 1638},
        {"under pressure", Inputs{need, true, 99999, false, CPodFloat(1)}, (1638 * 6144) >> 12},
        {"artillery in support", Inputs{need, false, 99999, true, CPodFloat(1)}, 819},
        {"thresholds of 4.0", Inputs{need, false, 99999, false, CPodFloat(4)}, 3276},
        {"thresholds of 2.0", Inputs{need, false, 99999, false, CPodFloat(2)}, (1638 * 6144) >> 12},
        {"thresholds of 0.5", Inputs{need, false, 99999, false, CPodFloat(0.5)}, 819},
        {"full supply still counts", Inputs{CPodFloat(0.1), false, 99999, false, CPodFloat(1)}, CPodFloat(0.1).GetRaw()},
        {"never below 0.1", Inputs{CPodFloat(0.1), false, 99999, true, CPodFloat(0.5)}, CPodFloat(0.1).GetRaw()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScenResupplyRequest::RateUrgency(c.inputs).GetRaw(), c.raw) << c.name;
}

TEST_F(ScenResupplyRequestTest, AUnitsUrgencyComesFromItsLowestSupplyLevel)
{
    ScenRealForce* column = world.AddUnit(world.builder.GetInfantryBattalion(), 600);
    // Its fuel counts only because it has vehicles.
    CPodVector<ScenUnitEquipment> trucks;
    trucks.emplace_back(world.builder.GetTruck(), 3);
    column->SetEquipment(trucks);
    column->RecomputeEquipment();
    // Guards the setup: without vehicles the fuel level would be left out and the 0.8 of the
    // ammunition would decide.
    ASSERT_GT(column->GetAFVCount() + column->GetOtherVehicleCount(), 0);
    column->SetAmmoLevel(CPodFloat(0.8));
    column->SetBasicsLevel(CPodFloat(0.9));
    column->SetFuelLevel(CPodFloat(0.6));
    ScenResupplyRequest* request = base->GetDepot().CreateRequest(column);
    // The argument is zero here and does not enter the result: this unit is rated by its own
    // levels. The lowest is the fuel at 0.6, which leaves a need of 1638.
    request->ComputeUrgency(CPodFloat());
    EXPECT_EQ(request->GetUrgency().GetRaw(), 1638);

    // Without vehicles its fuel is no concern: the ammunition at 0.8 decides.
    column->SetEquipment(CPodVector<ScenUnitEquipment>());
    column->RecomputeEquipment();
    ASSERT_EQ(column->GetAFVCount() + column->GetOtherVehicleCount(), 0);
    // The levels are set again so that the result does not depend on what recomputing the
    // equipment does to them.
    column->SetAmmoLevel(CPodFloat(0.8));
    column->SetBasicsLevel(CPodFloat(0.9));
    column->SetFuelLevel(CPodFloat(0.6));
    request->ComputeUrgency(CPodFloat());
    EXPECT_EQ(request->GetUrgency(), CPodFloat(1) - CPodFloat(0.8));

    // Full everywhere: still a little urgent.
    column->SetAmmoLevel(CPodFloat(1));
    column->SetBasicsLevel(CPodFloat(1));
    column->SetFuelLevel(CPodFloat(1));
    request->ComputeUrgency(CPodFloat());
    // The need would be 1 - 1 = 0, so this is the lower limit at work.
    EXPECT_EQ(request->GetUrgency(), CPodFloat(0.1));
}

TEST_F(ScenResupplyRequestTest, ASubBaseAsksByWhatItStillHolds)
{
    ScenRealForce* subBase = world.AddUnit(world.builder.GetSupplyBase(), 150);
    ASSERT_TRUE(subBase->IsBase());
    ScenResupplyRequest* request = base->GetDepot().CreateRequest(subBase);
    // For a base the argument is the share it still holds: 300 of 400 is 0.75, so the need is
    // 0.25.
    request->ComputeUrgency(CPodFloat::FromRatio(300, 400));
    EXPECT_EQ(request->GetUrgency(), CPodFloat(0.25));
}

TEST_F(ScenResupplyRequestTest, AFetchFromAnEntryPointIsRatedByItsPriorityAlone)
{
    auto* entryPoint = world.Add<ScenSupplyEntryPoint>();
    // The base asks its own depot, as the load is to be fetched for itself. The entry point has to
    // be set before rating, because it is what selects the rating by priority.
    ScenResupplyRequest* request = base->GetDepot().CreateRequest(base);
    request->SetEntryPoint(entryPoint);
    ASSERT_TRUE(request->HasEntryPoint());
    request->SetPriority(ScenResupplyRequest::kPriorityEmergency);
    // A held share of 0.9 would give an urgency near 0.1 if it were used. The results of 2 for an
    // emergency and 1 for a routine fetch show that it is not.
    request->ComputeUrgency(CPodFloat(0.9));
    EXPECT_EQ(request->GetUrgency(), CPodFloat(2));
    request->SetPriority(ScenResupplyRequest::kPriorityRoutine);
    request->ComputeUrgency(CPodFloat(0.9));
    EXPECT_EQ(request->GetUrgency(), CPodFloat(1));
}

// A damaged file's state or priority of no known kind is refused on reading,
// never handed to the depot or to the units' checks.
TEST_F(ScenResupplyRequestTest, AStoredStateOrPriorityOfNoKnownKindFailsTheLoad)
{
    const struct
    {
        std::int32_t state;
        std::int32_t priority;
        bool valid;
    } cases[] = {
        {ScenResupplyRequest::kUnprocessed, ScenResupplyRequest::kPriorityRoutine, true},
        {ScenResupplyRequest::kWipedOut, ScenResupplyRequest::kPriorityEmergency, true},
        {ScenResupplyRequest::kWipedOut + 1, ScenResupplyRequest::kPriorityRoutine, false},
        {255, ScenResupplyRequest::kPriorityRoutine, false},
        {ScenResupplyRequest::kDespatched, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        ScenResupplyRequest stored;
        // The setters take the bad values and writing lets them through; the check is made on
        // reading, where the exception is expected.
        stored.SetState(c.state);
        stored.SetPriority(c.priority);
        MemoryArchive out(true, ScenVersions::kScenVersionCurrent);
        stored.Serialize(out);
        ScenResupplyRequest back;
        MemoryArchive in(out.bytes, ScenVersions::kScenVersionCurrent);
        if (c.valid) {
            EXPECT_NO_THROW(back.Serialize(in));
            EXPECT_EQ(back.GetState(), c.state);
        } else {
            EXPECT_THROW(back.Serialize(in), CPodBadDataException);
        }
    }
}
} // namespace
