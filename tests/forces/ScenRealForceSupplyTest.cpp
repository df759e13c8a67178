// A unit's supplies: what it eats and burns, what its strength should carry
// and what is missing, the emergency request, loading times, deliveries,
// the call for resupply and the hand-over of stores when it is disbanded.

#include "forces/ForceTestWorld.h"

#include "estab/EstabAmmo.h"
#include "estab/EstabSide.h"
#include "estab/EstabWeapon.h"
#include "events/ScenEvent.h"
#include "foundation/Random.h"
#include "planning/ScenMissionPlan.h"
#include "supply/ScenDump.h"
#include "supply/ScenResupplyRequestEvent.h"
#include "tasks/ScenTask.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Enough in the third decimal for a rate built from 12-bit fractions.
constexpr double kRateTolerance = 0.002;

// Fixture for the supply tests. The constructor puts one ammunition, one gun and two vehicles with
// round figures into the sample establishment, Company() makes an establishment from a choice of
// them, and Unit() turns that into a unit holding all the listed equipment but no ammunition. A
// test then sets the ratios, levels and quantities it is about and compares the result with
// figures worked out by hand. The fixture is built anew for each test, so a test may change the
// shared shell or an establishment without affecting the next.
class ScenRealForceSupplyTest : public ::testing::Test
{
protected:
    ScenRealForceSupplyTest()
    {
        // A day has 1440 minutes, so 2.5 a man a day lets a round number of men give a round rate:
        // 576 x 2.5 / 1440 = 1.
        world.builder.GetSide()->SetBasicSupplyRate(CPodFloat(2.5));
        // Shells: 20 a round, in lots of 4 (a heavy type); a gun fires them.
        shell = world.builder.AddAmmo("Shell", CPodFloat(20), 4);
        gun = world.builder.AddWeapon("Gun", kEstabWeaponGun, kEstabFireAntiPersonnel, 4, 500, false);
        // The fire table refers to the shell, so the ammunition has to be added before the weapon
        // that fires it.
        EstabSampleBuilder::SetFireTable(*gun, kEstabTableAntiPersonnel, shell, 10, CPodFloat(2), 0, 0,
                                         {{100, 1.0}, {1000, 0.5}});
        truck = world.builder.AddVehicle("Lorry", kEstabVehicleTruck, 1, CPodFloat(), CPodFloat(24));
        // Index 0 is the rate at top speed. Index 1 keeps the 24 given above, so the two rates
        // differ and the fuel test can tell which one was picked.
        truck->SetFuelUsage(0, CPodFloat(36));
        tank = world.builder.AddVehicle("Cruiser", kEstabVehicleTank, 4, CPodFloat(50), CPodFloat(120));
    }

    // A company of 100 men: the listed equipment, basics 1000 and fuel 400 at
    // full strength, 10 shells for each gun.
    EstabForce* Company(std::int32_t arm, const std::vector<std::pair<EstabEquipment*, std::int32_t>>& equipment)
    {
        EstabForce* estab = world.builder.AddForce("Company", arm, 1, kEstabSizeCompany, kEstabRoleLine, 22, 14,
                                                   100, kEstabMoveWheeled, CPodFloat(20), CPodFloat(10));
        for (const auto& [item, count] : equipment)
            estab->SetEquipmentCount(item, count);
        // Called after the loop so that it sees the complete equipment list.
        estab->ComputeFirepower();
        estab->SetBasicSupplyNeed(CPodFloat(1000));
        estab->SetSupplyMultiplier(CPodFloat(1));
        estab->SetFuelNeed(CPodFloat(400));
        // Only guns bring shells with them. A company listing none has no ammunition entry from
        // here, so its ammunition figures stay at 0 and a test can look at basics or fuel alone.
        for (const auto& [item, count] : equipment)
            if (item == gun)
                estab->SetAmmoQuantity(shell, 10 * count);
        return estab;
    }

    // A unit of the establishment holding its whole equipment list.
    ScenRealForce* Unit(EstabForce* estab, std::int32_t personnel)
    {
        ScenRealForce* unit = world.AddUnit(estab, personnel);
        CPodVector<ScenUnitEquipment> equipment;
        for (const EstabUnitEquipment& entry : estab->GetEquipmentList())
            equipment.emplace_back(entry.GetEquipment(), entry.GetCount());
        unit->SetEquipment(equipment);
        // Each ammunition of the establishment is listed with 0 rounds. A new unit therefore
        // starts with its whole allotment missing, and a test sets only the quantities it needs.
        CPodVector<ScenUnitAmmo> ammo;
        for (const EstabUnitAmmo& entry : estab->GetAmmoList())
            ammo.emplace_back(entry.GetAmmo(), 0);
        unit->SetAmmo(ammo);
        unit->RecomputeEquipment();
        return unit;
    }

    // A task of the type whose mission plan's objective wants the levels.
    ScenTask* TaskWanting(std::int32_t type, CPodFloat ammo, CPodFloat basics, CPodFloat fuel)
    {
        // The wanted levels go on the objective of the plan and not on the returned task. The
        // request tests thus pass only if the level is looked up through the task's mission plan;
        // the type, which matters for an assault, is read from the task itself.
        auto* plan = world.Add<ScenMissionPlan>();
        auto* objective = world.Add<ScenTask>();
        objective->SetAmmoLevel(ammo);
        objective->SetBasicsLevel(basics);
        objective->SetFuelLevel(fuel);
        plan->SetObjectiveTask(objective);
        auto* task = world.Add<ScenTask>();
        task->SetType(type);
        task->SetMissionPlan(plan);
        return task;
    }

    FPDateTime Now() const { return world.scenario->GetCurrentTime(); }

    ForceTestWorld world;
    EstabAmmo* shell = nullptr;
    EstabWeapon* gun = nullptr;
    EstabVehicle* truck = nullptr;
    EstabVehicle* tank = nullptr;
};

TEST_F(ScenRealForceSupplyTest, MenEatHalfRationsOnlyOnceBasicsFallToAQuarter)
{
    // 576 men at 2.5 a man a day eat exactly one a minute.
    ScenRealForce* unit = Unit(Company(kEstabArmInfantry, {}), 576);
    struct Row
    {
        double level;
        double use;
    };
    // The quarter belongs to the low side: 0.25 still gives half rations, while 0.26 already gives
    // the full rate.
    for (const Row row : {Row{0.0, 0.5}, Row{0.25, 0.5}, Row{0.26, 1.0}, Row{1.0, 1.0}}) {
        SCOPED_TRACE(row.level);
        unit->SetBasicsLevel(CPodFloat(row.level));
        EXPECT_EQ(unit->GetBasicsUsePerMinute(), CPodFloat(row.use));
    }
}

TEST_F(ScenRealForceSupplyTest, FuelIsBurntMovingAndIdlingButNotOnOtherEvents)
{
    ScenRealForce* lorries = Unit(Company(kEstabArmInfantry, {{truck, 10}}), 100);
    ScenRealForce* armour = Unit(Company(kEstabArmArmour, {{tank, 2}, {truck, 10}}), 100);
    ScenRealForce* onFoot = Unit(Company(kEstabArmInfantry, {{world.builder.GetRifle(), 90}}), 100);
    struct Row
    {
        const char* name;
        ScenRealForce* unit;
        std::int32_t eventType;
        std::int32_t index;
        double litresPerMinute;
    };
    // The vehicles' hourly rates are summed and divided by 60. Ten lorries burn 6 an hour idling,
    // or 0.1 a minute, against 4 a minute at normal speed and 6 at top speed. The armoured unit
    // adds both kinds: (12 + 6) / 60 = 0.3.
    const Row rows[] = {
        // 2.5 % of 24 l/h for ten lorries while defending.
        {"lorries defending", lorries, 5, 1, 24 * 0.025 * 10 / 60.0},
        {"lorries bombarding", lorries, 3, 1, 24 * 0.025 * 10 / 60.0},
        {"lorries moving at normal speed", lorries, 9, 1, 24 * 10 / 60.0},
        {"lorries moving at top speed", lorries, 9, 0, 36 * 10 / 60.0},
        {"lorries on another event", lorries, 8, 1, 0},
        // Tanks idle at 5 %, the lorries at 2.5 %.
        {"armour defending", armour, 5, 1, (120 * 0.05 * 2 + 24 * 0.025 * 10) / 60.0},
        {"men on foot moving", onFoot, 9, 1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Fractions such as 0.025 have no exact binary form, so the rate is compared with a
        // tolerance instead of for equality.
        EXPECT_NEAR(row.unit->GetFuelUsePerMinute(row.eventType, row.index, CPodFloat()).ToDouble(),
                    row.litresPerMinute, kRateTolerance);
    }
}

TEST_F(ScenRealForceSupplyTest, StockRequirementsFollowStrengthAndTheVehiclesLeft)
{
    // Half the men and half the lorries: basics 1000 x 0.5; fuel 400 x (1 +
    // 0.5) / 2, an establishment without armour counting its share as whole.
    ScenRealForce* unit = Unit(Company(kEstabArmInfantry, {{truck, 10}}), 50);
    unit->SetOtherVehicleRatio(CPodFloat(0.5));
    ScenDump totals;
    // The totals start above zero to show that the unit's requirement is added to what is there.
    // This allows one dump to gather the needs of several units.
    totals.SetBasics(10);
    totals.SetFuel(5);
    unit->AddStockRequirements(totals, CPodFloat(1), CPodFloat(1), CPodFloat(1));
    EXPECT_EQ(totals.GetBasics(), 10 + 500);
    EXPECT_EQ(totals.GetFuel(), 5 + 300);
    EXPECT_EQ(totals.GetAmmo(), 0);

    // The factors are in the order ammunition, basics, fuel and scale each requirement separately:
    // basics 500 x 2 = 1000, fuel 300 x 0.5 = 150. Both come on top of the totals of the first
    // call.
    unit->AddStockRequirements(totals, CPodFloat(1), CPodFloat(2), CPodFloat(0.5));
    EXPECT_EQ(totals.GetBasics(), 510 + 1000);
    EXPECT_EQ(totals.GetFuel(), 305 + 150);
}

TEST_F(ScenRealForceSupplyTest, ResupplyNeedsAreWhatIsMissingAndNeverNegative)
{
    ScenRealForce* unit = Unit(Company(kEstabArmInfantry, {{truck, 10}}), 50);
    unit->SetOtherVehicleRatio(CPodFloat(0.5));
    struct Row
    {
        double basicsHeld;
        double fuelHeld;
        std::int32_t basicsNeed;
        std::int32_t fuelNeed;
    };
    // Targets: basics 500, fuel 300.
    for (const Row row : {Row{200, 100, 300, 200}, Row{500, 300, 0, 0}, Row{900, 350, 0, 0}}) {
        SCOPED_TRACE(row.basicsHeld);
        unit->SetBasicsQuantity(CPodFloat(row.basicsHeld));
        unit->SetFuelQuantity(CPodFloat(row.fuelHeld));
        ScenDump needs;
        // Unlike AddStockRequirements, which adds to the totals, this calculation starts from an
        // empty dump. The 77 would survive in the result if it did not.
        needs.SetAmmo(77); // cleared first
        unit->ComputeResupplyNeeds(needs, CPodFloat(1), CPodFloat(1), CPodFloat(1));
        EXPECT_EQ(needs.GetBasics(), row.basicsNeed);
        EXPECT_EQ(needs.GetFuel(), row.fuelNeed);
        EXPECT_EQ(needs.GetAmmo(), 0);
    }
}

TEST_F(ScenRealForceSupplyTest, AmmunitionIsReckonedInWholeLots)
{
    // One gun: 10 shells in lots of 4 at 20 a shell.
    ScenRealForce* unit = Unit(Company(kEstabArmInfantry, {{gun, 1}}), 100);
    unit->SetHeavyWeaponRatio(CPodFloat(1));
    // The requirement is taken to the nearest lot: 10 shells make 3 lots (2.5
    // rounded up), 9 shells 2 lots (2.25 rounded down).
    EXPECT_EQ(unit->ComputeAmmunitionRequirement(CPodFloat(1)), 3 * 20);
    // 10 shells x 0.9 = 9, and 9 / 4 = 2.25 gives 2 lots. The weight is counted by the lot, 20 for
    // each.
    EXPECT_EQ(unit->ComputeAmmunitionRequirement(CPodFloat(0.9)), 2 * 20);

    // A shortfall is raised to the next whole lot: 7 missing ask for 8.
    struct Row
    {
        std::int32_t held;
        std::int32_t rounds;
        std::int32_t weight;
    };
    // Missing rounds are raised to whole lots. Holding 3 of 10 leaves 7 missing, so 8 rounds in 2
    // lots weigh 40; holding 9 leaves 1 missing, which still costs a full lot of 4. At 10 or above
    // nothing is missing, and the surplus of 14 must not turn into a negative need.
    for (const Row row : {Row{3, 8, 2 * 20}, Row{9, 4, 1 * 20}, Row{10, 0, 0}, Row{14, 0, 0}}) {
        SCOPED_TRACE(row.held);
        unit->SetAmmoQuantity(shell, row.held);
        std::vector<ScenRealForce::AmmoShortfall> list;
        EXPECT_EQ(unit->ComputeAmmunitionShortfall(list, CPodFloat(1)), row.weight);
        if (row.rounds == 0) {
            EXPECT_TRUE(list.empty());
        } else {
            ASSERT_EQ(list.size(), 1U);
            EXPECT_EQ(list[0].ammo, shell);
            EXPECT_EQ(list[0].rounds, row.rounds);
        }
        ScenDump needs;
        // The resupply needs must report the same weight as the shortfall list, as both describe
        // the same missing lots.
        unit->ComputeResupplyNeeds(needs, CPodFloat(1), CPodFloat(1), CPodFloat(1));
        EXPECT_EQ(needs.GetAmmo(), row.weight);
    }
}

TEST_F(ScenRealForceSupplyTest, AnAmmunitionWithoutALotSizeAsksForNothing)
{
    // Rounds are divided by the lot size to get lots, so a size of 0 has to be caught before that
    // division. Such a type drops out of the requirement and the shortfall alike.
    shell->SetBatchSize(0);
    ScenRealForce* unit = Unit(Company(kEstabArmInfantry, {{gun, 1}}), 100);
    unit->SetHeavyWeaponRatio(CPodFloat(1));
    std::vector<ScenRealForce::AmmoShortfall> list;
    EXPECT_EQ(unit->ComputeAmmunitionRequirement(CPodFloat(1)), 0);
    EXPECT_EQ(unit->ComputeAmmunitionShortfall(list, CPodFloat(1)), 0);
    EXPECT_TRUE(list.empty());
    // With no shortfall to fill and a requirement of 0, there is nothing to share the 100 by. The
    // delivery must leave the shells at 0 and not divide by the empty requirement.
    unit->ReceiveAmmunition(100);
    EXPECT_EQ(unit->GetAmmoQuantity(shell), 0);
}

TEST_F(ScenRealForceSupplyTest, TheRequestScalesWithTheMissionsWantedLevel)
{
    // Basics alone: 1000 at full strength.
    ScenRealForce* unit = Unit(Company(kEstabArmInfantry, {}), 100);
    struct Row
    {
        double level;
        std::int32_t basics;
    };
    // The level picks a step and is not used as a plain factor. Of the 1000 needed, level 3 asks
    // for double, 2 for all, 1.5 and 1 both for three quarters, 0.5 for half and 0.4 for a
    // quarter.
    for (const Row row : {Row{3, 2000}, Row{2, 1000}, Row{1.5, 750}, Row{1, 750}, Row{0.5, 500}, Row{0.4, 250}}) {
        SCOPED_TRACE(row.level);
        unit->SetTask(TaskWanting(kEstabTaskDefend, CPodFloat(1), CPodFloat(row.level), CPodFloat(1)));
        ScenDump request;
        unit->ComputeResupplyRequest(request);
        EXPECT_EQ(request.GetBasics(), row.basics);
    }
    // Without a task the level is 1.
    unit->SetTask(nullptr);
    // A fresh dump, so that the 750 can only come from this call. It equals the row for level 1
    // above.
    ScenDump request;
    unit->ComputeResupplyRequest(request);
    EXPECT_EQ(request.GetBasics(), 750);
}

TEST_F(ScenRealForceSupplyTest, WhatIsOnItsWayIsDeductedDownToAMinimumShare)
{
    ScenRealForce* unit = Unit(Company(kEstabArmInfantry, {}), 100);
    // Basics at level 2 give a request of exactly 1000 before deductions, which makes the shares
    // below easy to read.
    unit->SetTask(TaskWanting(kEstabTaskDefend, CPodFloat(1), CPodFloat(2), CPodFloat(1)));
    ScenDump shipment;
    shipment.SetBasics(100);
    unit->AddSuppliesInTransit(shipment);
    ScenDump request;
    unit->ComputeResupplyRequest(request);
    EXPECT_EQ(request.GetBasics(), 900);

    // Most of it already sent: a quarter still goes, half for an assault.
    shipment.SetBasics(800);
    // Shipments add up: 100 + 800 = 900 on the way. That would leave 100 of the 1000, less than
    // the minimum of a quarter, so 250 is asked for.
    unit->AddSuppliesInTransit(shipment);
    EXPECT_EQ(unit->GetBasicsInTransit(), 900);
    request.Clear();
    unit->ComputeResupplyRequest(request);
    EXPECT_EQ(request.GetBasics(), 250);
    // Only the task type changes here, and the 900 stay in transit. The higher minimum for an
    // assault alone lifts the request from 250 to 500.
    unit->SetTask(TaskWanting(kEstabTaskAssault, CPodFloat(1), CPodFloat(2), CPodFloat(1)));
    request.Clear();
    unit->ComputeResupplyRequest(request);
    EXPECT_EQ(request.GetBasics(), 500);
}

TEST_F(ScenRealForceSupplyTest, ArtilleryAsksAtLeastAQuarterOfItsShellsAtLevelOneAndAHalf)
{
    ScenRealForce* battery = Unit(Company(kEstabArmArtillery, {{gun, 4}}), 100);
    battery->SetHeavyWeaponRatio(CPodFloat(1));
    battery->SetTask(TaskWanting(kEstabTaskDefend, CPodFloat(1.5), CPodFloat(1), CPodFloat(1)));
    ScenDump open;
    // The request with nothing in transit serves as the yardstick. The checks below are stated
    // relative to it, so they hold whatever the open request comes to.
    battery->ComputeResupplyRequest(open);
    ASSERT_GT(open.GetAmmo(), 0);

    ScenDump shipment;
    // Ten times the open request is far more than could be deducted, so the result can only be the
    // minimum share. The division by 4 below is an integer one and rounds down.
    shipment.SetAmmo(open.GetAmmo() * 10);
    battery->AddSuppliesInTransit(shipment);
    ScenDump request;
    battery->ComputeResupplyRequest(request);
    EXPECT_EQ(request.GetAmmo(), open.GetAmmo() / 4);
    // Nothing else is on its way: the basics are asked for in full.
    EXPECT_EQ(request.GetBasics(), open.GetBasics());
}

TEST_F(ScenRealForceSupplyTest, LiftsComeFromTheMenAndBasesNeedTen)
{
    EstabForce* line = Company(kEstabArmInfantry, {});
    struct Row
    {
        const char* name;
        bool base;
        std::int32_t personnel;
        std::int32_t lifts;
    };
    // The same 51 men give a line unit 5 lifts but a base 10. A line unit keeps one lift even
    // without men, whereas a base drops to none below ten men.
    const Row rows[] = {{"line unit without men", false, 0, 1}, {"line unit of 51", false, 51, 5},
                        {"base of 9", true, 9, 0},                {"base of 10", true, 10, 1},
                        {"base of 51", true, 51, 10}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScenRealForce* unit = world.AddUnit(row.base ? world.builder.GetSupplyBase() : line);
        unit->SetPersonnel(row.personnel);
        EXPECT_EQ(unit->GetSupplyLiftCount(), row.lifts);
        // Each lift carries 20, so a unit without lifts has a capacity of 0.
        EXPECT_EQ(unit->GetSupplyLiftCapacity(0), 20 * row.lifts);
    }
}

TEST_F(ScenRealForceSupplyTest, LoadingTimeTakesALiftForEach3000AndTheUnitsOwn)
{
    ScenDump dump;
    dump.SetAmmo(4000);
    dump.SetBasics(3000);
    dump.SetFuel(3000);
    ScenRealForce* unit = world.AddUnit(Company(kEstabArmInfantry, {}), 51);
    ScenRealForce* base = world.AddUnit(world.builder.GetSupplyBase(), 9);
    // The times below rest on these counts. If they are off, the test stops here and does not
    // report misleading minutes.
    ASSERT_EQ(unit->GetSupplyLiftCount(), 5);
    ASSERT_EQ(base->GetSupplyLiftCount(), 0);
    // 3 + 5 lifts carry 160 a turn: 10080 / 160; 3 lifts carry 60: 10030 / 60.
    EXPECT_EQ(unit->EstimateLoadingTime(dump, 0).GetMinutes(), 63U);
    // The load is 10000 in all, which brings 10000 / 3000 = 3 lifts with it, so a base without
    // lifts of its own can still load. Half the divisor is added before dividing, which rounds to
    // the nearest minute: 10000 / 60 = 166.7 becomes 167, and 62.5 for the other unit becomes 63.
    EXPECT_EQ(base->EstimateLoadingTime(dump, 0).GetMinutes(), 167U);
    // The short estimate comes to three quarters of the full one: 7500 / 60 = 125.
    EXPECT_EQ(base->EstimateShortLoadingTime(dump, 0).GetMinutes(), 125U);
    // Lifts given are used as they stand.
    EXPECT_EQ(unit->EstimateLoadingTime(dump, 2).GetMinutes(), 250U);
    // An empty dump takes no time, and a negative number of lifts also gives 0 instead of a
    // negative or huge duration.
    EXPECT_EQ(unit->EstimateLoadingTime(ScenDump(), 0).GetMinutes(), 0U);
    EXPECT_EQ(unit->EstimateLoadingTime(dump, -3).GetMinutes(), 0U);
}

TEST_F(ScenRealForceSupplyTest, StoresNeverGoNegative)
{
    ScenRealForce* unit = Unit(Company(kEstabArmInfantry, {{truck, 10}}), 100);
    unit->SetFuelQuantity(CPodFloat(200));
    // The 200 set before matters: a setter that merely ignored the negative value would leave it
    // in place. The store must drop to 0, and the level derived from it must follow.
    unit->SetFuelQuantity(CPodFloat(-5));
    EXPECT_EQ(unit->GetFuelQuantity(), CPodFloat());
    EXPECT_EQ(unit->GetFuelLevel(), CPodFloat());
    unit->SetBasicsQuantity(CPodFloat(-1));
    EXPECT_EQ(unit->GetBasicsQuantity(), CPodFloat());
    EXPECT_EQ(unit->GetBasicsLevel(), CPodFloat());
}

TEST_F(ScenRealForceSupplyTest, TooFewRoundsStillGiveEveryShortTypeOne)
{
    EstabAmmo* bullets = world.builder.GetSmallArmsAmmo();
    EstabForce* estab = Company(kEstabArmInfantry, {{gun, 1}, {world.builder.GetRifle(), 10}});
    estab->SetAmmoQuantity(bullets, 1000);
    ScenRealForce* unit = Unit(estab, 100);
    unit->SetHeavyWeaponRatio(CPodFloat(1));
    unit->SetInfantryWeaponRatio(CPodFloat(1));
    std::vector<ScenRealForce::AmmoShortfall> list;
    const std::int32_t total = unit->ComputeAmmunitionShortfall(list, CPodFloat(1));
    ASSERT_EQ(list.size(), 2U);
    ASSERT_GT(total, 1);

    // One of 60: the shells' share (12 / 60) rounds up to a round, the
    // bullets get their share of 1000 / 60.
    ASSERT_EQ(total, 60);
    // The whole 60 comes from the shells, 10 missing raised to 12 in 3 lots of 20; the bullets add
    // nothing to it. A delivery of 1 is a sixtieth: 12 / 60 = 0.2 is lifted to one shell, and 1000
    // / 60 = 16.7 is cut to 16 bullets.
    unit->ReceiveAmmunition(1);
    EXPECT_EQ(unit->GetAmmoQuantity(shell), 1);
    EXPECT_EQ(unit->GetAmmoQuantity(bullets), 16);
    // Nothing delivered gives nothing.
    unit->ReceiveAmmunition(0);
    EXPECT_EQ(unit->GetAmmoQuantity(shell), 1);
}

TEST_F(ScenRealForceSupplyTest, ASurplusTopsUpWhatIsHeldInProportion)
{
    EstabAmmo* bullets = world.builder.GetSmallArmsAmmo();
    ScenRealForce* unit = Unit(Company(kEstabArmInfantry, {{gun, 1}}), 100);
    unit->SetHeavyWeaponRatio(CPodFloat(1));
    // Full of shells (no shortfall); bullets are listed but none held.
    CPodVector<ScenUnitAmmo> ammo;
    // Ten shells are exactly what the establishment allots, so no part of the delivery is used up
    // by a shortfall and all of it counts as surplus.
    ammo.emplace_back(shell, 10);
    ammo.emplace_back(bullets, 0);
    unit->SetAmmo(ammo);
    // The requirement is 3 lots of 20: a delivery of 60 is a surplus of one
    // whole requirement and doubles what is held.
    unit->ReceiveAmmunition(60);
    // 10 x (1 + 60 / 60) = 20: the surplus may take the unit above its establishment.
    EXPECT_EQ(unit->GetAmmoQuantity(shell), 20);
    // The surplus multiplies what is held, so a type with 0 rounds stays at 0.
    EXPECT_EQ(unit->GetAmmoQuantity(bullets), 0);
}

TEST_F(ScenRealForceSupplyTest, FuelReachingAUnitHoldingOnLowTanksIsReported)
{
    EstabForce* estab = Company(kEstabArmInfantry, {{truck, 10}});
    struct Row
    {
        const char* name;
        std::int32_t taskType;
        double fuelHeld;
        bool reported;
    };
    // 400 is a full load.
    const Row rows[] = {{"holding, half full", kEstabTaskHold, 200, true},
                        {"holding, exactly full", kEstabTaskHold, 400, true},
                        {"holding, over full", kEstabTaskHold, 440, false},
                        {"defending, half full", kEstabTaskDefend, 200, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScenRealForce* unit = Unit(estab, 100);
        auto* task = world.Add<ScenTask>();
        task->SetType(row.taskType);
        unit->SetTask(task);
        unit->SetFuelQuantity(CPodFloat(row.fuelHeld));
        ScenDump dump;
        dump.SetFuel(50);
        dump.SetBasics(30);
        EXPECT_EQ(unit->ReceiveDelivery(dump, 0, 3), row.reported);
        // The delivery empties the caller's dump, so the same load cannot be handed over twice.
        EXPECT_TRUE(dump.IsEmpty());
        EXPECT_EQ(unit->GetSupplyState(), 3);
        EXPECT_EQ(unit->GetLastResupplyTime(), Now());
        EXPECT_EQ(unit->GetBasicsQuantity(), CPodFloat(30));
    }
}

TEST_F(ScenRealForceSupplyTest, ABaseTakesADeliveryIntoItsDepot)
{
    ScenRealForce* base = Unit(world.builder.GetSupplyBase(), 200);
    // The 5 already in stock shows that the delivery is added to the depot: 5 + 100 = 105. The
    // base's own basics stay at 0 because the load went to the depot alone.
    base->GetDepot().GetStock().SetAmmo(5);
    ScenDump dump;
    dump.SetAmmo(100);
    dump.SetBasics(200);
    dump.SetFuel(300);
    EXPECT_FALSE(base->ReceiveDelivery(dump, ScenRealForce::kDeliveryToDepot, 1));
    EXPECT_EQ(base->GetDepot().GetStock().GetAmmo(), 105);
    EXPECT_EQ(base->GetDepot().GetStock().GetBasics(), 200);
    EXPECT_EQ(base->GetDepot().GetStock().GetFuel(), 300);
    EXPECT_EQ(base->GetBasicsQuantity(), CPodFloat());
    EXPECT_TRUE(dump.IsEmpty());
    EXPECT_EQ(base->GetSupplyState(), 1);
}

TEST_F(ScenRealForceSupplyTest, NeedsResupplyWhenFuelBasicsOrAmmunitionRunLow)
{
    EstabForce* estab = Company(kEstabArmInfantry, {{truck, 10}, {gun, 1}});
    struct Row
    {
        const char* name;
        double fuel;
        double basicsLevel;
        double weaponRatio;
        double ammoLevel;
        std::int32_t shells;
        bool needs;
    };
    // Each row after the first lets one store fall short, apart from the one without weapons. Fuel
    // stands at 40 / 400 = 0.1, while the basics and ammunition levels sit exactly on the
    // threshold of 0.2, which already counts as low.
    const Row rows[] = {
        {"well found", 400, 1, 1, 1, 10, false},
        {"low on fuel", 40, 1, 1, 1, 10, true},
        {"hungry", 400, 0.2, 1, 1, 10, true},
        {"short of ammunition overall", 400, 1, 1, 0.2, 10, true},
        // Without weapons the ammunition is not looked at.
        {"no weapons left", 400, 1, 0, 0, 0, false},
        // Two shells of ten: eight missing, two whole lots, no draw needed.
        {"short of shells", 400, 1, 1, 1, 2, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScenRealForce* unit = Unit(estab, 100);
        unit->SetFuelQuantity(CPodFloat(row.fuel));
        unit->SetBasicsLevel(CPodFloat(row.basicsLevel));
        unit->SetWeaponRatio(CPodFloat(row.weaponRatio));
        unit->SetAmmoLevel(CPodFloat(row.ammoLevel));
        unit->SetAmmoQuantity(shell, row.shells);
        // The count is compared before and after because random numbers come from one shared
        // sequence. A draw made where the outcome is certain would shift the results of later
        // draws.
        const std::uint64_t draws = GetRandomDrawCount();
        EXPECT_EQ(unit->NeedsResupply(CPodFloat(0.2), CPodFloat(0.2), CPodFloat(0.2)), row.needs);
        EXPECT_EQ(GetRandomDrawCount(), draws);
    }
}

TEST_F(ScenRealForceSupplyTest, AShortfallUnderALotIsLeftToChance)
{
    // Eight shells of ten at threshold 0.8: two missing of a lot of four, a
    // chance of one half, one draw.
    ScenRealForce* unit = Unit(Company(kEstabArmInfantry, {{gun, 1}}), 100);
    unit->SetWeaponRatio(CPodFloat(1));
    unit->SetAmmoLevel(CPodFloat(1));
    unit->SetBasicsLevel(CPodFloat(1));
    unit->SetAmmoQuantity(shell, 8);
    SeedRandom(0); // every draw is 0: the chance always comes up
    // Read after seeding, so that the difference is only what NeedsResupply draws itself.
    const std::uint64_t draws = GetRandomDrawCount();
    EXPECT_TRUE(unit->NeedsResupply(CPodFloat(0.8), CPodFloat(0.2), CPodFloat(0.2)));
    EXPECT_EQ(GetRandomDrawCount(), draws + 1);
    // At threshold 0.75 the eight shells are enough: no draw.
    EXPECT_FALSE(unit->NeedsResupply(CPodFloat(0.75), CPodFloat(0.2), CPodFloat(0.2)));
    EXPECT_EQ(GetRandomDrawCount(), draws + 1);
}

TEST_F(ScenRealForceSupplyTest, AUnitWithoutMenNeverAsksForBasics)
{
    ScenRealForce* unit = Unit(Company(kEstabArmInfantry, {}), 100);
    unit->SetPersonnel(0);
    ASSERT_EQ(unit->GetPersonnelRatio(), CPodFloat());
    // A level of 0 is under the threshold and would make a unit with men ask, as the hungry row
    // above does. Only the missing men keep it quiet here.
    unit->SetBasicsLevel(CPodFloat());
    EXPECT_FALSE(unit->NeedsResupply(CPodFloat(0.2), CPodFloat(0.2), CPodFloat(0.2)));
}

// Picks the resupply requests out of the unit's event list. An entry without an event is skipped,
// since dynamic_cast of a null pointer gives null. The pointers are borrowed from the unit's
// events and must not be deleted by the caller.
std::vector<ScenResupplyRequestEvent*> QueuedRequests(const ScenRealForce& unit)
{
    std::vector<ScenResupplyRequestEvent*> requests;
    for (const CPodIDPtr<ScenEvent>& entry : unit.GetEvents())
        if (auto* request = dynamic_cast<ScenResupplyRequestEvent*>(entry.Get()))
            requests.push_back(request);
    return requests;
}

TEST_F(ScenRealForceSupplyTest, ARequestReachesTheBaseAfterTheStaffHaveDealtWithIt)
{
    struct Row
    {
        double staffQuality;
        std::uint32_t delay;
    };
    // The delay falls evenly from 30 minutes at quality 0 to 10 at quality 1: 30 - 20 x 0.5 = 20
    // for the middle row.
    for (const Row row : {Row{1, 10}, Row{0, 30}, Row{0.5, 20}}) {
        SCOPED_TRACE(row.staffQuality);
        ScenRealForce* base = Unit(world.builder.GetSupplyBase(), 200);
        ScenRealForce* unit = Unit(Company(kEstabArmInfantry, {}), 100);
        unit->SetBase(base);
        unit->SetStaffQuality(CPodFloat(row.staffQuality));
        unit->RequestResupply();
        const std::vector<ScenResupplyRequestEvent*> requests = QueuedRequests(*unit);
        ASSERT_EQ(requests.size(), 1U);
        EXPECT_EQ(requests[0]->GetTime(), Now() + FPDuration::FromMinutes(row.delay));
        EXPECT_EQ(requests[0]->GetBase(), base);
        EXPECT_EQ(requests[0]->GetUnit(), unit);
        // Asking does not count as being supplied. The time is set by a delivery, and the waiting
        // interval is measured from there.
        EXPECT_EQ(unit->GetLastResupplyTime(), FPZeroDateTime);
    }
}

TEST_F(ScenRealForceSupplyTest, OnlyOneRequestIsEverOnItsWay)
{
    ScenRealForce* base = Unit(world.builder.GetSupplyBase(), 200);
    ScenRealForce* unit = Unit(Company(kEstabArmInfantry, {}), 100);
    // Without a base the call must do nothing, and it must not stop the request made once a base
    // is set.
    unit->RequestResupply();
    EXPECT_TRUE(QueuedRequests(*unit).empty()) << "no base to ask";

    unit->SetBase(base);
    unit->RequestResupply();
    // The first request is still queued, so the second call adds none.
    unit->RequestResupply();
    EXPECT_EQ(QueuedRequests(*unit).size(), 1U);
    EXPECT_TRUE(unit->HasPendingResupplyRequest());
}

TEST_F(ScenRealForceSupplyTest, ARequestWaitsOutTheIntervalSinceTheLastDelivery)
{
    ScenRealForce* base = Unit(world.builder.GetSupplyBase(), 200);
    struct Row
    {
        const char* name;
        CPodFloat level; // the task's largest level; 0 for no task
        std::uint32_t interval;
    };
    // The higher the level, the shorter the wait: 120 minutes at level 3, 360 at 1 and 600 at 0.4.
    // Having no task gives 240, so it is not treated like level 1 here, although the size of a
    // request is.
    const Row rows[] = {{"no task", CPodFloat(), 240}, {"level 3", CPodFloat(3), 120}, {"level 1", CPodFloat(1), 360},
                        {"level 0.4", CPodFloat(0.4), 600}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (const bool elapsed : {false, true}) {
            ScenRealForce* unit = Unit(Company(kEstabArmInfantry, {}), 100);
            unit->SetBase(base);
            if (row.level != CPodFloat()) {
                auto* task = world.Add<ScenTask>();
                task->SetType(kEstabTaskDefend);
                // Only the ammunition carries the full level and the other two get half of it. A
                // wait based on the basics, the fuel or an average would miss the expected
                // interval. The levels sit on the task itself here, not on a plan's objective.
                task->SetAmmoLevel(row.level);
                task->SetBasicsLevel(row.level / 2);
                task->SetFuelLevel(row.level / 2);
                unit->SetTask(task);
            }
            // Exactly the interval ago is not yet past it.
            const std::uint32_t ago = row.interval + (elapsed ? 1 : 0);
            // One minute separates the two cases: for 240, a delivery 240 minutes ago still blocks
            // the request and one 241 minutes ago lets it through.
            unit->SetLastResupplyTime(Now() - FPDuration::FromMinutes(ago));
            unit->RequestResupply();
            EXPECT_EQ(QueuedRequests(*unit).size(), elapsed ? 1U : 0U);
        }
    }
}

TEST_F(ScenRealForceSupplyTest, AllStoresPassToTheUnitThatCanHoldThem)
{
    EstabAmmo* bullets = world.builder.GetSmallArmsAmmo();
    EstabWeapon* rifle = world.builder.GetRifle();
    EstabForce* from = Company(kEstabArmInfantry, {{gun, 2}, {truck, 4}, {rifle, 10}});
    from->SetAmmoQuantity(bullets, 500);
    // The receiver holds no guns and carries no fuel.
    EstabForce* into = Company(kEstabArmInfantry, {{truck, 3}, {rifle, 20}});
    into->SetAmmoQuantity(bullets, 1000);
    // With a fuel need of 0 the receiver has no place for fuel, so the giver must be left with its
    // 90 instead of losing them.
    into->SetFuelNeed(CPodFloat());
    ScenRealForce* giver = Unit(from, 100);
    giver->SetAmmoQuantity(bullets, 300);
    giver->SetAmmoQuantity(shell, 12);
    giver->SetBasicsQuantity(CPodFloat(70));
    giver->SetFuelQuantity(CPodFloat(90));
    ScenRealForce* taker = Unit(into, 100);
    taker->SetAmmoQuantity(bullets, 100);
    taker->SetBasicsQuantity(CPodFloat(5));

    // The first argument is the share to pass on, 1 being everything. What the receiver's
    // establishment lists moves over even beyond its listed count, so 4 lorries join 3 to make 7.
    // The guns and their 12 shells stay behind, as the receiver lists neither.
    giver->TransferStores(CPodFloat(1), taker);
    EXPECT_EQ(giver->GetEquipmentCount(truck), 0);
    EXPECT_EQ(giver->GetEquipmentCount(rifle), 0);
    EXPECT_EQ(giver->GetEquipmentCount(gun), 2);
    EXPECT_EQ(taker->GetEquipmentCount(truck), 7);
    EXPECT_EQ(taker->GetEquipmentCount(rifle), 30);
    EXPECT_EQ(taker->GetEquipmentCount(gun), 0);
    EXPECT_EQ(giver->GetAmmoQuantity(bullets), 0);
    EXPECT_EQ(taker->GetAmmoQuantity(bullets), 400);
    EXPECT_EQ(giver->GetAmmoQuantity(shell), 12);
    EXPECT_EQ(giver->GetBasicsQuantity(), CPodFloat());
    EXPECT_EQ(taker->GetBasicsQuantity(), CPodFloat(75));
    EXPECT_EQ(giver->GetFuelQuantity(), CPodFloat(90));
    EXPECT_EQ(taker->GetFuelQuantity(), CPodFloat());
}

TEST_F(ScenRealForceSupplyTest, ItemsTheReceiverHasLostFromItsListStillArrive)
{
    EstabWeapon* rifle = world.builder.GetRifle();
    EstabForce* estab = Company(kEstabArmInfantry, {{rifle, 20}});
    ScenRealForce* giver = Unit(estab, 100);
    // Made without Unit(), so the establishment lists the rifles while the unit's own equipment
    // list is empty. The transfer has to go by the establishment and create the missing entry;
    // otherwise the 20 rifles would be lost or stay behind.
    ScenRealForce* taker = world.AddUnit(estab, 100);
    ASSERT_TRUE(taker->GetEquipment().empty());
    giver->TransferStores(CPodFloat(1), taker);
    EXPECT_EQ(taker->GetEquipmentCount(rifle), 20);
    EXPECT_EQ(giver->GetEquipmentCount(rifle), 0);
}

TEST_F(ScenRealForceSupplyTest, MergingPoolsMenAndMoraleAndDisbandsTheUnit)
{
    EstabForce* estab = Company(kEstabArmInfantry, {{world.builder.GetRifle(), 20}});
    ScenRealForce* absorbed = Unit(estab, 100);
    ScenRealForce* keeper = Unit(estab, 100);
    // Both units start on the map, so that the destroyed status checked at the end can only come
    // from the merge.
    absorbed->SetStatus(kScenForceOnMap);
    keeper->SetStatus(kScenForceOnMap);
    absorbed->SetMorale(CPodFloat(0.5));
    keeper->SetMorale(CPodFloat(0.5));
    absorbed->SetBasicsQuantity(CPodFloat(40));

    absorbed->MergeInto(keeper);
    EXPECT_EQ(keeper->GetPersonnel(), 200);
    // Two units at 0.5 would average 0.5, so the 0.6 shows that the merge itself raises the
    // keeper's morale.
    EXPECT_NEAR(keeper->GetMorale().ToDouble(), 0.6, 0.001);
    EXPECT_EQ(keeper->GetEquipmentCount(world.builder.GetRifle()), 40);
    EXPECT_EQ(keeper->GetBasicsQuantity(), CPodFloat(40));
    EXPECT_EQ(absorbed->GetStatus(), kScenForceDestroyed);
    // The reason sets a unit dissolved by a merge apart from one destroyed in another way, as the
    // status alone is the same.
    EXPECT_EQ(absorbed->GetRemovalReason(), kScenRemovalDisbanded);
}

TEST_F(ScenRealForceSupplyTest, MergingUnitsWithoutMenKeepsTheMorale)
{
    EstabForce* estab = Company(kEstabArmInfantry, {});
    ScenRealForce* absorbed = Unit(estab, 100);
    ScenRealForce* keeper = Unit(estab, 100);
    // Pooling morale by numbers divides by the men of both units together, which is 0 here. The
    // merge must skip that step and leave the keeper's 0.7 untouched, without the rise seen in the
    // test above.
    absorbed->SetPersonnel(0);
    keeper->SetPersonnel(0);
    keeper->SetMorale(CPodFloat(0.7));
    absorbed->MergeInto(keeper);
    EXPECT_EQ(keeper->GetPersonnel(), 0);
    EXPECT_EQ(keeper->GetMorale(), CPodFloat(0.7));
}
} // namespace
