// The stock requirement of a force tree added to a dump.

#include "forcegroups/ForceGroupTestWorld.h"

#include "allocation/DetermineStockRequirementsFunction.h"
#include "forcegroups/ScenForceGroup.h"
#include "supply/ScenDump.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <limits>

namespace
{
// A brigade headquarters over an infantry battalion and a tank company, with
// daily needs that do not divide evenly and a load of shells for the tanks.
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
        world.builder.GetTankCompany()->SetAmmoQuantity(world.builder.GetArmourPiercingAmmo(), 40);
        world.tanks->SetAfvRatio(CPodFloat(1));
        group.SetRootForce(world.brigade1);
        for (ScenRealForce* unit : {world.infantry, world.tanks}) {
            ScenForceGroup single;
            single.SetRootForce(unit);
            group.AddGroup(single);
        }
    }

    // What the units add one by one, as each asks for itself.
    static ScenDump UnitByUnit(std::initializer_list<ScenRealForce*> units, CPodFloat ammo, CPodFloat basics,
                               CPodFloat fuel)
    {
        ScenDump dump;
        for (ScenRealForce* unit : units)
            unit->AddStockRequirements(dump, ammo, basics, fuel);
        return dump;
    }

    ForceGroupTestWorld world;
    ScenForceGroup group;
};

// The walk adds what each unit's strength should carry, the same as the unit
// asks for itself (ammunition by weight in whole lots, basics and fuel at its
// strength), not its establishment's full need in rounds.
TEST_F(DetermineStockRequirementsTest, EveryUnitAddsWhatItsStrengthShouldCarryAtEachLevel)
{
    ASSERT_EQ(group.GetIndexedCount(), 3);
    world.infantry->SetPersonnel(world.infantry->GetPersonnel() / 2);
    struct Case
    {
        const char* name;
        CPodFloat ammoLevel, basicsLevel, fuelLevel;
    };
    const Case cases[] = {
        {"full load", CPodFloat(1), CPodFloat(1), CPodFloat(1)},
        {"twice", CPodFloat(2), CPodFloat(2), CPodFloat(2)},
        {"half", CPodFloat(0.5), CPodFloat(0.5), CPodFloat(0.5)},
        {"mixed levels", CPodFloat(1), CPodFloat(2), CPodFloat(0.5)},
        {"nothing", CPodFloat(0), CPodFloat(0), CPodFloat(0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScenDump expected =
            UnitByUnit({world.brigade1, world.infantry, world.tanks}, c.ammoLevel, c.basicsLevel, c.fuelLevel);
        ScenDump dump;
        dump.SetAmmo(100);
        dump.SetBasics(100);
        dump.SetFuel(100);
        DetermineStockRequirements(group, dump, c.ammoLevel, c.basicsLevel, c.fuelLevel);
        EXPECT_EQ(dump.GetAmmo(), 100 + expected.GetAmmo());
        EXPECT_EQ(dump.GetBasics(), 100 + expected.GetBasics());
        EXPECT_EQ(dump.GetFuel(), 100 + expected.GetFuel());
    }
    // The levels reach the dump: the full load asks for something of each.
    const ScenDump full = UnitByUnit({world.brigade1, world.infantry, world.tanks}, CPodFloat(1), CPodFloat(1),
                                     CPodFloat(1));
    EXPECT_GT(full.GetAmmo(), 0);
    EXPECT_GT(full.GetBasics(), 0);
    EXPECT_GT(full.GetFuel(), 0);
    // Half strength asks for less than the establishment's full need.
    ScenDump infantryOnly;
    world.infantry->AddStockRequirements(infantryOnly, CPodFloat(1), CPodFloat(1), CPodFloat(1));
    EXPECT_LT(infantryOnly.GetBasics(), 7);
}

TEST_F(DetermineStockRequirementsTest, AUnitWithoutEstablishmentNeedsNothing)
{
    world.infantry->SetEstab(nullptr);
    ScenDump dump;
    DetermineStockRequirements(group, dump, CPodFloat(1), CPodFloat(1), CPodFloat(1));
    const ScenDump expected = UnitByUnit({world.brigade1, world.tanks}, CPodFloat(1), CPodFloat(1), CPodFloat(1));
    EXPECT_EQ(dump.GetBasics(), expected.GetBasics());
    EXPECT_EQ(dump.GetAmmo(), expected.GetAmmo());
    EXPECT_EQ(dump.GetFuel(), expected.GetFuel());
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
