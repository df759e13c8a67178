// The stock requirement of a force tree added to a dump.

#include "forcegroups/ForceGroupTestWorld.h"

#include "allocation/DetermineStockRequirementsFunction.h"
#include "forcegroups/ScenForceGroup.h"
#include "supply/ScenDump.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// A brigade headquarters over an infantry battalion and a tank company, with
// daily needs that do not divide evenly.
class DetermineStockRequirementsTest : public ::testing::Test
{
protected:
    DetermineStockRequirementsTest()
    {
        world.hqEstab->SetBasicSupplyNeed(CPodFloat(3));
        world.hqEstab->SetFuelNeed(CPodFloat(1.5));
        world.builder.GetInfantryBattalion()->SetBasicSupplyNeed(CPodFloat(7));
        world.builder.GetInfantryBattalion()->SetFuelNeed(CPodFloat(0));
        world.builder.GetTankCompany()->SetBasicSupplyNeed(CPodFloat(2));
        world.builder.GetTankCompany()->SetFuelNeed(CPodFloat(5.25));
        group.SetRootForce(world.brigade1);
        for (ScenRealForce* unit : {world.infantry, world.tanks}) {
            ScenForceGroup single;
            single.SetRootForce(unit);
            group.AddGroup(single);
        }
    }

    std::int32_t Ammo(ScenRealForce* unit) const { return unit->GetEstab()->GetTotalAmmunition(); }

    ForceGroupTestWorld world;
    ScenForceGroup group;
};

TEST_F(DetermineStockRequirementsTest, EveryUnitAddsItsNeedAtTheLevelOfEachQuantity)
{
    ASSERT_EQ(group.GetIndexedCount(), 3);
    const std::int32_t hq = Ammo(world.brigade1);
    const std::int32_t infantry = Ammo(world.infantry);
    const std::int32_t tanks = Ammo(world.tanks);
    ASSERT_GT(infantry + tanks, 0);

    struct Case
    {
        CPodFloat ammoLevel, basicsLevel, fuelLevel;
        std::int32_t ammo, basics, fuel;
    };
    // Each unit's share is floored on its own: 1.5 and 5.25 fuel give 1 + 5.
    const Case cases[] = {
        {CPodFloat(1), CPodFloat(1), CPodFloat(1), hq + infantry + tanks, 12, 6},
        {CPodFloat(2), CPodFloat(2), CPodFloat(2), 2 * (hq + infantry + tanks), 24, 3 + 10},
        {CPodFloat(0.5), CPodFloat(0.5), CPodFloat(0.5), hq / 2 + infantry / 2 + tanks / 2, 1 + 3 + 1, 0 + 2},
        {CPodFloat(1), CPodFloat(2), CPodFloat(0.5), hq + infantry + tanks, 24, 2},
        {CPodFloat(0), CPodFloat(0), CPodFloat(0), 0, 0, 0},
    };
    for (const Case& c : cases) {
        ScenDump dump;
        dump.SetAmmo(100);
        dump.SetBasics(100);
        dump.SetFuel(100);
        DetermineStockRequirements(group, dump, c.ammoLevel, c.basicsLevel, c.fuelLevel);
        EXPECT_EQ(dump.GetAmmo(), 100 + c.ammo) << c.ammoLevel.ToDouble();
        EXPECT_EQ(dump.GetBasics(), 100 + c.basics) << c.basicsLevel.ToDouble();
        EXPECT_EQ(dump.GetFuel(), 100 + c.fuel) << c.fuelLevel.ToDouble();
    }
}

TEST_F(DetermineStockRequirementsTest, AUnitWithoutEstablishmentNeedsNothing)
{
    world.infantry->SetEstab(nullptr);
    ScenDump dump;
    DetermineStockRequirements(group, dump, CPodFloat(1), CPodFloat(1), CPodFloat(1));
    EXPECT_EQ(dump.GetBasics(), 3 + 2);
    EXPECT_EQ(dump.GetAmmo(), Ammo(world.brigade1) + Ammo(world.tanks));
}

TEST_F(DetermineStockRequirementsTest, AFullDumpStopsAtTheLargestQuantity)
{
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    ScenDump dump;
    dump.SetBasics(kMax - 1);
    dump.SetFuel(kMax);
    DetermineStockRequirements(group, dump, CPodFloat(1), CPodFloat(1), CPodFloat(1));
    EXPECT_EQ(dump.GetBasics(), kMax);
    EXPECT_EQ(dump.GetFuel(), kMax);
}

TEST_F(DetermineStockRequirementsTest, AHeadlessGroupAndNoDumpAddNothing)
{
    ScenDump dump;
    DetermineStockRequirements(ScenForceGroup(), dump, CPodFloat(1), CPodFloat(1), CPodFloat(1));
    EXPECT_TRUE(dump.IsEmpty());
    DetermineStockRequirementsFunction withoutDump(nullptr, CPodFloat(1), CPodFloat(1), CPodFloat(1));
    EXPECT_FALSE(ProcessForceGroup(group, withoutDump));
}
} // namespace
