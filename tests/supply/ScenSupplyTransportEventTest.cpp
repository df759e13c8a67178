// The attack a supply column's leg may meet: which draws it makes, how many
// vehicles it hits and when the column is stopped.

#include "forces/ForceTestWorld.h"

#include "estab/EstabVehicle.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenUnitEquipment.h"
#include "intel/FPRouteOutput.h"
#include "foundation/Random.h"
#include "supply/ScenDepot.h"
#include "supply/ScenResupplyRequest.h"
#include "supply/ScenSupplyEntryPoint.h"
#include "supply/ScenSupplyTransportEvent.h"

#include <gtest/gtest.h>

namespace
{
class ScenSupplyTransportEventTest : public ::testing::Test
{
protected:
    ScenSupplyTransportEventTest()
    {
        base = world.AddUnit(world.builder.GetSupplyBase(), 200);
        base->SetStatus(kScenForceOnMap);
        leg = world.Add<ScenSupplyTransportEvent>();
        leg->SetOwningBase(base);
    }

    void Vehicles(std::int32_t count)
    {
        leg->GetColumn().AddVehicles(ScenUnitEquipment(world.builder.GetTruck(), count));
    }

    ForceTestWorld world;
    ScenRealForce* base = nullptr;
    ScenSupplyTransportEvent* leg = nullptr;
};

TEST_F(ScenSupplyTransportEventTest, NoDangerDrawsNothingAndCostsNothing)
{
    Vehicles(4);
    SeedRandom(99);
    const std::uint64_t before = GetRandomDrawCount();
    const ScenSupplyTransportEvent::Attack attack = leg->ResolveAttack(0);
    EXPECT_EQ(GetRandomDrawCount(), before);
    EXPECT_EQ(attack.hits, 0);
    EXPECT_FALSE(attack.stopped);
    EXPECT_EQ(attack.loss, CPodFloat());
}

TEST_F(ScenSupplyTransportEventTest, AnAttackDrawsTwiceAVehicleAtMostAndStopsWhenTold)
{
    Vehicles(4);
    for (int seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        SeedRandom(seed);
        const std::uint64_t before = GetRandomDrawCount();
        const ScenSupplyTransportEvent::Attack attack = leg->ResolveAttack(20);
        const std::uint64_t draws = GetRandomDrawCount() - before;
        EXPECT_LE(draws, 8u);
        EXPECT_EQ(draws % 2, 0u);
        // Fewer than eight draws only when the column was stopped.
        if (draws < 8) {
            EXPECT_TRUE(attack.stopped);
        }
        EXPECT_LE(attack.hits, static_cast<std::int32_t>(draws / 2));
        if (attack.hits == 4) {
            EXPECT_EQ(attack.loss, CPodFloat(1));
            EXPECT_TRUE(attack.stopped);
        }
    }
}

TEST_F(ScenSupplyTransportEventTest, EveryVehicleHitLosesAllAndStops)
{
    // With the seed 0 every draw is 0: every vehicle is hit and the first
    // stop roll ends the attack after one vehicle.
    Vehicles(1);
    SeedRandom(0);
    const ScenSupplyTransportEvent::Attack attack = leg->ResolveAttack(20);
    EXPECT_EQ(attack.hits, 1);
    EXPECT_TRUE(attack.stopped);
    EXPECT_EQ(attack.loss, CPodFloat(1));
}

TEST_F(ScenSupplyTransportEventTest, PartOfTheColumnHitIsScaledByTheBasesRatings)
{
    // Seed 0 draws 0 throughout: the first vehicle is hit, then the column
    // stops: one hit of two at ratings 0.5 (both factors 1.0).
    Vehicles(2);
    SeedRandom(0);
    const ScenSupplyTransportEvent::Attack attack = leg->ResolveAttack(20);
    EXPECT_EQ(attack.hits, 1);
    EXPECT_TRUE(attack.stopped);
    EXPECT_EQ(attack.loss, CPodFloat(0.5));
}
TEST_F(ScenSupplyTransportEventTest, AUnitOnItsOwnBaseIsServedWithoutADriveHome)
{
    ScenRealForce* unit = world.AddUnit(world.builder.GetInfantryBattalion(), 600);
    unit->SetStatus(kScenForceOnMap);
    base->SetLocation(FPPoint<std::int32_t>(450, 450));
    unit->SetLocation(base->GetLocation());
    ScenResupplyRequest* request = base->GetDepot().CreateRequest(unit);
    ASSERT_NE(request, nullptr);
    request->SetState(ScenResupplyRequest::kDespatched);
    FPRouteOutput stay;
    stay.GetPoints().push_back(base->GetLocation());
    stay.GetPoints().push_back(base->GetLocation());
    leg->SetRoute(stay);
    leg->SetOrigin(base);
    leg->SetDestination(unit);
    leg->SetRequest(request);
    leg->SetPosition(unit->GetLocation());
    Vehicles(2);
    leg->GetColumn().SetHomeBase(base);
    leg->GetColumn().SetPersonnel(4);
    leg->GetLoad().SetBasics(60);
    const std::int32_t basicsBefore = static_cast<std::int32_t>(unit->GetBasicsQuantity().ToInt());
    const std::int32_t menBefore = base->GetPersonnel();
    leg->Execute();
    EXPECT_EQ(request->GetState(), ScenResupplyRequest::kReturned);
    EXPECT_GT(unit->GetBasicsQuantity().ToInt(), basicsBefore);
    EXPECT_EQ(unit->GetSupplyState(), 0);
    EXPECT_EQ(base->GetPersonnel(), menBefore + 4);
    EXPECT_TRUE(base->GetDepot().GetSupplyRuns().empty());
    ASSERT_EQ(unit->GetResupplyRecords().GetSize(), 1);
    EXPECT_EQ(unit->GetResupplyRecords()[0].amount, 0);
}

TEST_F(ScenSupplyTransportEventTest, AnUnfinishedFetchFromAnEntryPointGoesBackToWaiting)
{
    struct Case
    {
        const char* name;
        std::int32_t minutesAgo;
        std::int32_t state;
    };
    // Without the once-a-day flag the fetch may go on until 660 minutes
    // after the request.
    const Case cases[] = {{"well within", 600, ScenResupplyRequest::kUnprocessed},
                          {"one minute before", 659, ScenResupplyRequest::kUnprocessed},
                          {"at the limit", 660, ScenResupplyRequest::kReturned}};
    base->SetLocation(FPPoint<std::int32_t>(450, 450));
    auto* entryPoint = world.Add<ScenSupplyEntryPoint>();
    entryPoint->AddBase(base);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.scenario->SetCurrentTime(FPDateTime(10000));
        entryPoint->GetStock().SetAmmo(500);
        ScenResupplyRequest* request = base->GetDepot().CreateRequest(base);
        ASSERT_NE(request, nullptr);
        request->SetEntryPoint(entryPoint);
        request->SetRequestTime(FPDateTime(10000 - c.minutesAgo));
        request->SetState(ScenResupplyRequest::kArrivedReturning);
        request->GetLoad().SetAmmo(300);
        auto* home = world.Add<ScenSupplyTransportEvent>();
        home->SetOwningBase(base);
        home->SetDestination(base);
        home->SetRequest(request);
        // The column stands at its base at the end of its road home, so the
        // leg has no road to judge and nothing to draw: the outcome must not
        // hang on what earlier draws left in the generator.
        home->SetPosition(base->GetLocation());
        FPRouteOutput road;
        road.GetPoints().push_back(base->GetLocation());
        home->SetRoute(road);
        home->GetLoad().SetAmmo(100);
        base->GetDepot().GetStock().Clear();
        const std::uint64_t drawsBefore = GetRandomDrawCount();
        home->Execute();
        EXPECT_EQ(GetRandomDrawCount(), drawsBefore);
        EXPECT_EQ(request->GetState(), c.state);
        EXPECT_EQ(request->GetLoad().GetAmmo(), 200);
        EXPECT_EQ(base->GetDepot().GetStock().GetAmmo(), 100);
    }
}
} // namespace
