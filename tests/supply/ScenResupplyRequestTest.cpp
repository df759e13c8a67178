// A unit's emergency call reaching its base: the request the depot opens,
// what it stores at each data version, and the unit's requests leaving the
// depot when they are cancelled.

#include "forces/ForceTestWorld.h"

#include "forces/ScenRealForce.h"
#include "scenario/ScenVersions.h"
#include "supply/ScenDepot.h"
#include "supply/ScenResupplyRequest.h"
#include "supply/ScenResupplyRequestEvent.h"

#include <gtest/gtest.h>

namespace
{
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
    unit->SetBase(other);
    call->Execute();
    EXPECT_FALSE(base->GetDepot().HasRequestFrom(unit));
    EXPECT_FALSE(other->GetDepot().HasRequestFrom(unit));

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
    ASSERT_TRUE(unit->HasPendingResupplyRequest());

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
        const bool suspended = state == 7 || state == 8 || state == 9 || state == 10 || state == 12;
        EXPECT_EQ(request->IsSuspended(), suspended) << state;
    }
}

TEST_F(ScenResupplyRequestTest, CancellingAUnitsRequestsLeavesTheOthers)
{
    ScenRealForce* neighbour = world.AddUnit(world.builder.GetInfantryBattalion(), 600);
    ScenDepot& depot = base->GetDepot();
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
    request->GetLoad().SetBasics(55);
    const std::int32_t requestID = request->GetObjectID();
    const std::int32_t unitID = unit->GetObjectID();
    const std::int32_t baseID = base->GetObjectID();
    struct Row
    {
        std::int32_t version;
        std::int32_t priority;
    };
    // Files before 84 hold no priority: a request read from them is routine.
    for (const Row row : {Row{ScenVersions::kScenVersionCurrent, 1}, Row{83, 0}}) {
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
        EXPECT_EQ(world.GetUnit(baseID)->GetDepot().FindRequestOf(world.GetUnit(unitID)), read);
        // Write the next version from the file just read.
        request = read;
    }
}
} // namespace
