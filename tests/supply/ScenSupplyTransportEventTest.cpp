// The attack a supply column's leg may meet: which draws it makes, how many
// vehicles it hits and when the column is stopped.

#include "forces/ForceTestWorld.h"

#include "estab/EstabVehicle.h"
#include "forces/ScenUnitEquipment.h"
#include "foundation/Random.h"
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
} // namespace
