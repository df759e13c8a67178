// A daily load arriving from a ground entry point: what the road's threat
// takes, what a lost road costs, and its stored form at each version.

#include "forces/ForceTestWorld.h"

#include "foundation/GridLoc.h"
#include "foundation/Random.h"
#include "intel/ScenSideIntel.h"
#include "scenario/ScenSide.h"
#include "supply/ScenSupplyArrivalEvent.h"
#include "supply/ScenSupplyEntryPoint.h"

#include <gtest/gtest.h>

namespace
{
// Runs supply loads towards a base and checks how much reaches its depot. The fixture's arrival
// carries 30 of each supply for one base, and the tests set its reroute flag, its time or the
// threat before asking for the loss or executing it. The last test builds its own air drops, whose
// loss comes from the threat recorded at the base's location.
class ScenSupplyArrivalEventTest : public ::testing::Test
{
protected:
    ScenSupplyArrivalEventTest()
    {
        base = world.AddUnit(world.builder.GetSupplyBase(), 200);
        arrival = world.Add<ScenSupplyArrivalEvent>();
        arrival->SetBase(base);
        arrival->GetLoad().SetAmmo(30);
        arrival->GetLoad().SetBasics(30);
        arrival->GetLoad().SetFuel(30);
    }

    ForceTestWorld world;
    ScenRealForce* base = nullptr;
    ScenSupplyArrivalEvent* arrival = nullptr;
};

TEST_F(ScenSupplyArrivalEventTest, TheRoadsThreatTakesAShareOfTheLoad)
{
    struct Case
    {
        const char* name;
        std::int32_t threat;
        std::int32_t raw;
    };
    // Load 90, ratings 0.5: k = threat / 10 over per = 30.
    const Case cases[] = {
        {"no threat", 0, 0},
        {"below ten", 9, 0},
        {"average 25", 25, 273},
        {"a threat beyond the load", 400, 4096},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(arrival->ComputeLossFraction(c.threat).GetRaw(), c.raw);
    }
}

TEST_F(ScenSupplyArrivalEventTest, ALostRoadCostsARandomShareBelowAQuarter)
{
    arrival->SetReroute(true);
    SeedRandom(4242);
    const std::uint64_t before = GetRandomDrawCount();
    CPodFloat fraction;
    EXPECT_TRUE(arrival->ApplyRouteLosses(fraction));
    // Exactly one draw for the whole load: one share applies to all three supplies. A second draw
    // would also shift the random sequence for whatever follows.
    EXPECT_EQ(GetRandomDrawCount() - before, 1u);
    EXPECT_LT(fraction, CPodFloat(0.25));
    // The loss is rounded down, so what is kept is rounded up. With a share below a quarter at
    // most 7 of 30 can go.
    const std::int32_t kept = 30 - static_cast<std::int32_t>((30 * fraction.GetRaw()) >> 12);
    EXPECT_EQ(arrival->GetLoad().GetAmmo(), kept);
    EXPECT_EQ(arrival->GetLoad().GetFuel(), kept);
}

TEST_F(ScenSupplyArrivalEventTest, NoRepostPastTheEndButTheLineIsCut)
{
    // The scenario ends now: the hour's retry would come after it.
    world.scenario->SetEndTime(world.scenario->GetCurrentTime());
    arrival->SetReroute(true);
    arrival->SetTime(world.scenario->GetCurrentTime());
    // Starts at 0, so the 2 checked below has to come from executing the arrival.
    base->SetSupplyState(0);
    arrival->Execute();
    EXPECT_EQ(base->GetSupplyState(), 2);
    EXPECT_TRUE(base->GetDepot().GetStock().IsEmpty());
}

TEST_F(ScenSupplyArrivalEventTest, AnArrivalComesBackFromAFileAtEachVersion)
{
    arrival->SetReroute(true);
    const std::int32_t arrivalID = arrival->GetObjectID();
    const std::int32_t baseID = base->GetObjectID();
    struct Row
    {
        std::int32_t version;
        bool base;
    };
    // The oldest version comes last because reading it drops the base and the reroute flag. The
    // one column serves both checks, as the two values are expected back from the same versions.
    for (const Row& row : {Row{ScenVersions::kScenVersionCurrent, true}, Row{106, true}, Row{84, true},
                          Row{83, false}}) {
        SCOPED_TRACE(row.version);
        world.WriteAndReopen(row.version);
        auto* read = world.Get<ScenSupplyArrivalEvent>(arrivalID);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->GetLoad().GetBasics(), 30);
        EXPECT_EQ(read->GetBase(), row.base ? world.GetUnit(baseID) : nullptr);
        EXPECT_EQ(read->IsReroute(), row.base);
    }
}
TEST_F(ScenSupplyArrivalEventTest, AnAirLoadReachesTheDepotWithTheCostOfTheEnemyNearTheBase)
{
    struct Case
    {
        const char* name;
        std::uint16_t threat;
        std::int32_t kept;
        std::int32_t supplyState;
    };
    // Load 90 at ratings 0.5: a threat of 25 takes 273/4096 of each 30.
    const Case cases[] = {{"no enemy near", 0, 30, 0}, {"threat 25", 25, 29, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScenSide* side = world.Add<ScenSide>();
        ScenSide* enemy = world.Add<ScenSide>();
        side->SetEnemySide(enemy);
        // The grid is put in place before the threat is entered; assigning it afterwards would
        // wipe the value out.
        enemy->GetSideIntel() = ScenSideIntel(10, 10);
        base->SetSide(side);
        base->SetLocation(FPPoint<std::int32_t>(250, 250));
        // The threat is entered in the enemy side's intelligence, in the cell where the base
        // stands, and the drop finds it through the base's side and that side's enemy.
        enemy->GetSideIntel().SetLayerValue(0, GridLoc(base->GetLocation()), c.threat);
        auto* entryPoint = world.Add<ScenSupplyEntryPoint>();
        entryPoint->SetArrivalType(ScenSupplyEntryPoint::kAirDrop);
        auto* drop = world.Add<ScenSupplyArrivalEvent>();
        drop->SetBase(base);
        drop->SetEntryPoint(entryPoint);
        drop->GetLoad().SetAmmo(30);
        drop->GetLoad().SetBasics(30);
        drop->GetLoad().SetFuel(30);
        // The base is shared by the cases, so its stock is emptied and its supply state set to 2,
        // a value neither case expects. Otherwise the second case would add to the first one's 30.
        base->GetDepot().GetStock().Clear();
        base->SetSupplyState(2);
        drop->Execute();
        EXPECT_EQ(base->GetDepot().GetStock().GetAmmo(), c.kept);
        EXPECT_EQ(base->GetDepot().GetStock().GetFuel(), c.kept);
        EXPECT_TRUE(drop->GetLoad().IsEmpty());
        EXPECT_EQ(base->GetSupplyState(), c.supplyState);
    }
}
} // namespace
