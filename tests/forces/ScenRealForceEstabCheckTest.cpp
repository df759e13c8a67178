// The establishment check of a unit (repairs and rebuilds from the
// establishment) and the combat power by which units are compared.

#include "forces/ForceTestWorld.h"
#include "forces/ScenForceTestAccess.h"

#include "app/GameStartupException.h"
#include "estab/EstabUnitAmmo.h"
#include "estab/EstabUnitEquipment.h"
#include "estab/EstabVehicle.h"
#include "foundation/Random.h"
#include "scenario/ScenSide.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Checks what a unit holds after CheckEstab and what GetCombatPower makes of its ratings. The
// establishment tests build a unit in the fixture's world, spoil or drain it, call CheckEstab and
// then read the establishment, lists, stocks and error texts back from the same unit. A caller's
// error list decides whether a broken unit is reported or ends the load. The combat power tests
// use a world of their own: most write the ratings straight into the unit, and the last one takes
// them from the check itself.
class ScenRealForceEstabCheckTest : public ::testing::Test
{
protected:
    ScenRealForceEstabCheckTest()
    {
        side = world.Add<ScenSide>();
        // This pool entry is the default that CheckEstab substitutes for a broken establishment. A
        // test that wants no default clears the pool again before the check.
        side->GetEstabPool(2).emplace_back(world.builder.GetInfantryBattalion());
    }

    // A unit of the side with a broken equipment entry: a vehicle record
    // that has since left the establishment database.
    ScenRealForce* AddBrokenUnit()
    {
        // The tank entry is valid. It gives the unit armoured vehicles, so a count of 0 after the
        // check shows that the whole list was dropped and not just the broken entry.
        CPodVector<ScenUnitEquipment> equipment;
        equipment.emplace_back(world.builder.GetTank(), 14);
        ScenRealForce* unit = world.AddUnitWithDeletedItem(world.builder.GetTankCompany(), 80, equipment);
        unit->SetSide(side);
        unit->SetSecondName("B Squadron");
        // A stock other than zero, so that a later reading of zero proves the check cleared it.
        unit->SetBasicsQuantity(CPodFloat(5));
        return unit;
    }

    // The object ID is assigned by the world, so the expected text is built from the unit at run
    // time. The prefix is the complete message when nothing was substituted; a substitution adds a
    // sentence after it.
    std::string Prefix(const ScenRealForce& unit) const
    {
        return "B Squadron ( ID = " + std::to_string(unit.GetObjectID()) + " ) had an invalid Estab.";
    }

    ForceTestWorld world;
    ScenSide* side = nullptr;
};

TEST_F(ScenRealForceEstabCheckTest, BrokenEntryWithListTakesTheDefaultAndKeepsEmptyLists)
{
    ScenRealForce* unit = AddBrokenUnit();
    std::vector<std::string> errors;
    // Passing a list makes the check record the problem and carry on, so the unit can be examined
    // in its repaired state afterwards.
    unit->CheckEstab(&errors);

    // The unit was a tank company, so finding the infantry battalion here means the pool's entry
    // has replaced its establishment. The new establishment's lists are not filled in: equipment,
    // ammo and both stocks stay empty.
    EXPECT_EQ(unit->GetEstab(), world.builder.GetInfantryBattalion());
    EXPECT_TRUE(unit->GetEquipment().empty());
    EXPECT_TRUE(unit->GetAmmo().empty());
    EXPECT_EQ(unit->GetBasicsQuantity(), CPodFloat());
    EXPECT_EQ(unit->GetFuelQuantity(), CPodFloat());
    // The aggregate follows the emptied lists.
    EXPECT_EQ(unit->GetAFVCount(), 0);
    // ASSERT rather than EXPECT, because errors[0] below would read past the end of an empty list.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], Prefix(*unit) + " Default Estab substituted.");
}

TEST_F(ScenRealForceEstabCheckTest, BrokenEntryWithoutListBeepsAndEndsTheLoad)
{
    // Created before the check so that the beep is counted. The object must live until the count
    // is read after the catch block.
    ForceTestBeeps system;
    ScenRealForce* unit = AddBrokenUnit();
    try {
        // With no list to write to, the check throws. The side still has a default in its pool,
        // yet the establishment ends up null, so substitution belongs to the path with a list.
        unit->CheckEstab(nullptr);
        FAIL() << "the load was not ended";
    } catch (const GameStartupException& error) {
        EXPECT_EQ(std::string(error.what()), Prefix(*unit));
    }
    // The unit is read after the exception: its establishment and equipment have already been
    // cleared by the time the throw leaves CheckEstab.
    EXPECT_EQ(system.beeps, 1);
    EXPECT_EQ(unit->GetEstab(), nullptr);
    EXPECT_TRUE(unit->GetEquipment().empty());
}

TEST_F(ScenRealForceEstabCheckTest, MissingEstablishmentWithoutDefaultStaysUnrepairedAndSaysSo)
{
    // With the pool empty there is nothing to substitute. The same report is expected as for a
    // broken entry, but without the sentence about the default.
    side->GetEstabPool(2).clear();
    ScenRealForce* unit = world.AddUnit(nullptr);
    unit->SetSide(side);
    unit->SetSecondName("B Squadron");
    std::vector<std::string> errors;
    unit->CheckEstab(&errors);
    EXPECT_EQ(unit->GetEstab(), nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], Prefix(*unit));
}

TEST_F(ScenRealForceEstabCheckTest, SoundUnitIsRebuiltFromItsEstablishment)
{
    // 121 men at half strength: int(121 x 0.5 + 0.5) = 61.
    EstabForce* estab = world.builder.GetInfantryBattalion();
    // The order of these steps matters. 61 of 122 men fixes the ratio at exactly 0.5; the strength
    // then drops to 121, where 61 men would no longer be an exact half. The check has to work from
    // the ratio to arrive at 61 again.
    estab->SetFullStrength(122);
    ScenRealForce* unit = world.AddUnit(estab, 61);
    estab->SetFullStrength(121);
    // Guards the setup: the ratio must not have followed the change of full strength, or the
    // personnel figure below would prove nothing.
    ASSERT_EQ(unit->GetPersonnelRatio(), CPodFloat(0.5));
    // Emptied so that entries found after the check must have come from the establishment.
    unit->SetEquipment({});
    std::vector<std::string> errors;
    unit->CheckEstab(&errors);

    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(unit->GetEstab(), estab);
    EXPECT_EQ(unit->GetPersonnel(), 61);
    // The stocks and lists of the establishment, then what 61 men can carry
    // and man: int(61 x 1.1) = 67 infantry weapons, stocks at the strength.
    const CPodFloat ratio = unit->GetPersonnelRatio();
    EXPECT_EQ(unit->GetBasicsQuantity(), ratio * CPodFloat(1) * estab->GetBasicSupplyNeed());
    EXPECT_EQ(unit->GetFuelQuantity(), ratio * CPodFloat(1) * estab->GetFuelNeed() * CPodFloat(1));
    ASSERT_EQ(unit->GetEquipment().size(), estab->GetEquipmentList().size());
    for (std::size_t i = 0; i < estab->GetEquipmentList().size(); ++i) {
        EXPECT_EQ(unit->GetEquipment()[i].GetItem(), estab->GetEquipmentList()[i].GetEquipment()) << i;
        // The items must match one for one and in order, but the counts are held to an upper
        // bound: a unit at about half strength may carry less than its establishment lists, never
        // more.
        EXPECT_LE(unit->GetEquipment()[i].GetCount(), estab->GetEquipmentList()[i].GetCount()) << i;
    }
    ASSERT_EQ(unit->GetAmmo().size(), estab->GetAmmoList().size());
    for (std::size_t i = 0; i < estab->GetAmmoList().size(); ++i)
        EXPECT_LE(unit->GetAmmo()[i].GetQuantity(), estab->GetAmmoList()[i].GetQuantity()) << i;
    // The aggregate was rebuilt from the reconciled lists.
    EXPECT_EQ(unit->GetInfantryWeaponCount(), 67);
}

TEST_F(ScenRealForceEstabCheckTest, DepotIsEmptiedForALineUnitAndSetUpForABase)
{
    ScenRealForce* line = world.AddUnit(world.builder.GetInfantryBattalion(), 600);
    // Ammo in the depot of a unit whose role is not base. The check must remove it.
    line->GetDepot().GetStock().SetAmmo(50);
    std::vector<std::string> errors;
    line->CheckEstab(&errors);
    EXPECT_FALSE(line->GetDepot().HoldsAnything());

    EstabForce* baseEstab = world.builder.AddForce("Supply Column", kEstabArmInfantry, 1, kEstabSizeCompany,
                                                   kEstabRoleBase, 30, 2, 50, kEstabMoveWheeled, CPodFloat(30),
                                                   CPodFloat(20));
    ScenRealForce* base = world.AddUnit(baseEstab, 50);
    // The levels start at zero, so the ammo level of 1 read after the check must have been set by
    // it. The owner is checked as well, since the depot has to point back to its own unit.
    base->GetDepot().SetInitialLevels(CPodFloat(), CPodFloat(), CPodFloat());
    base->CheckEstab(&errors);
    EXPECT_EQ(base->GetDepot().GetOwner(), base);
    EXPECT_EQ(base->GetDepot().GetInitialAmmoLevel(), CPodFloat(1));
}

TEST_F(ScenRealForceEstabCheckTest, CheckOutsideAGameSeedsAnUnseededGeneratorOnce)
{
    ForceTestWorld editing(ScenarioDocument::Kind::Editor);
    ScenRealForce* unit = editing.AddUnit(editing.builder.GetInfantryBattalion(), 300);
    // The generator is global state. The flag is cleared and the seed set to 0, so that both the
    // mark and the seed 131313 found afterwards can be traced to the check.
    SetRandomSeeded(false);
    SeedRandom(0);
    std::vector<std::string> errors;
    unit->CheckEstab(&errors);
    EXPECT_TRUE(IsRandomSeeded());
    EXPECT_EQ(GetRandomSeed(), 131313);
    // Clears the global mark again, so that it does not carry over into tests that run later in
    // the same process.
    SetRandomSeeded(false);
}

TEST_F(ScenRealForceEstabCheckTest, CheckInAGameLeavesTheGeneratorUnmarked)
{
    ScenRealForce* unit = world.AddUnit(world.builder.GetInfantryBattalion(), 300);
    // The opposite start to the editor test: the generator is marked and holds seed 77. The check
    // must clear the mark and leave the seed alone.
    SetRandomSeeded(true);
    SeedRandom(77);
    std::vector<std::string> errors;
    unit->CheckEstab(&errors);
    EXPECT_FALSE(IsRandomSeeded());
    EXPECT_EQ(GetRandomSeed(), 77);
}

// ----- Combat power -----

struct CombatPowerCase
{
    const char* name;
    std::int16_t antiPersonnel;
    std::int16_t antiArmour;
    std::int16_t bombard;
    std::int16_t armour;
    bool base;
    std::int32_t personnel;
    CPodFloat expected;
};

// The rows together pin the formula: the best of personnel fire, half the anti-armour fire and
// bombardment, times an armour factor, doubled for a base, times efficiency. With 3, 9 and 0 the
// half of 9 is 4, which beats 3, so the power is 4 x 1.2. The armour factor is 1 + armour / 140 up
// to 140, then runs from 2 to 3 and stops there.
TEST(ScenRealForceCombatPowerTest, FiguresOfThePowerTable)
{
    ForceTestWorld world;
    EstabForce* lineEstab = world.builder.GetInfantryBattalion();
    EstabForce* baseEstab = world.builder.AddForce("Depot", kEstabArmInfantry, 1, kEstabSizeCompany, kEstabRoleBase,
                                                   30, 2, 50, kEstabMoveWheeled, CPodFloat(30), CPodFloat(20));
    // Every rating at 1 and no fatigue: quality 1, so the efficiency factor is 1.2.
    const CPodFloat top(1.2);
    // Lerp(141 / 450, 2, 3): 141 / 450 truncates to raw 1283.
    const CPodFloat armour141 = CPodFloat::FromRaw(2 * 4096 + 1283);
    const CombatPowerCase cases[] = {
        {"personnel fire is the best", 50, 30, 10, 0, false, 100, CPodFloat(50) * top},
        {"anti-armour counts half, fraction dropped", 3, 9, 0, 0, false, 100, CPodFloat(4) * top},
        {"bombardment is the best", 5, 8, 12, 0, false, 100, CPodFloat(12) * top},
        {"armour 70 gives 1.5", 10, 0, 0, 70, false, 100, CPodFloat(10) * CPodFloat(1.5) * top},
        {"armour 140 gives exactly 2", 10, 0, 0, 140, false, 100, CPodFloat(20) * top},
        {"armour 141 jumps to 2.313", 100, 0, 0, 141, false, 100, CPodFloat(100) * armour141 * top},
        {"armour 450 gives 3", 10, 0, 0, 450, false, 100, CPodFloat(30) * top},
        {"armour 451 gives 3", 10, 0, 0, 451, false, 100, CPodFloat(30) * top},
        {"a base doubles", 20, 0, 0, 0, true, 50, CPodFloat(40) * top},
        {"a base without fire has none whatever its armour", 0, 0, 0, 300, true, 50, CPodFloat()},
        {"no personnel, no power", 50, 30, 10, 140, false, 0, CPodFloat()},
    };
    for (const CombatPowerCase& row : cases) {
        SCOPED_TRACE(row.name);
        ScenRealForce* unit = world.AddUnit(row.base ? baseEstab : lineEstab);
        unit->SetPersonnel(row.personnel);
        // With all four at 1 the efficiency factor reaches its top of 1.2, so a row differs from
        // the next by its ratings alone.
        for (auto setter : {&ScenBaseForce::SetCohesion, &ScenBaseForce::SetMorale, &ScenBaseForce::SetExperience,
                            &ScenBaseForce::SetTraining})
            (unit->*setter)(CPodFloat(1));
        // Written after the other setters, so the row's ratings are the last figures put into the
        // unit before its power is read.
        ScenForceTestAccess::SetCloseRangeFigures(*unit, row.antiPersonnel, row.antiArmour, row.bombard, row.armour);
        EXPECT_EQ(unit->GetCombatPower(), row.expected) << unit->GetCombatPower();
    }
    // Ties the raw value to the figure in the row's name: 2 x 4096 + 1283 = 9475, and 9475 / 4096
    // is about 2.3132.
    EXPECT_NEAR(armour141.ToDouble(), 2.313, 0.001);
}

TEST(ScenRealForceCombatPowerTest, QualityScalesFromSevenTenthsToTwelveTenths)
{
    ForceTestWorld world;
    ScenRealForce* unit = world.AddUnit(world.builder.GetInfantryBattalion(), 100);
    // Personnel fire of 100 and nothing else, so the power is 100 times the efficiency factor,
    // which is what this test measures.
    ScenForceTestAccess::SetCloseRangeFigures(*unit, 100, 0, 0, 0);
    // Cohesion 1, freshness 1, morale, experience and training 0.5: quality
    // 3.5 / 5 truncates to raw 2867, and 0.7 + 0.5 x that to raw 4300.
    EXPECT_EQ(unit->GetCombatPower(), CPodFloat(100) * CPodFloat::FromRaw(4300));
    // Everything is pushed to its worst. Freshness is 1 - 0.9 = 0.1 and morale 0.05, so quality is
    // 0.15 / 5 = 0.03 and the factor about 0.7 + 0.5 x 0.03 = 0.715, just above the bottom of the
    // range.
    unit->SetCohesion(CPodFloat());
    unit->SetFatiguePoints(CPodFloat(900));
    unit->SetMorale(CPodFloat());
    unit->SetExperience(CPodFloat());
    unit->SetTraining(CPodFloat());
    // Morale stays at its floor of 0.05 and fatigue at 0.9: quality 0.03.
    EXPECT_EQ(unit->GetCombatPower(), CPodFloat(100) * CPodFloatLerp(CPodFloat(0.15) / 5, CPodFloat(0.7), CPodFloat(1.2), 0));
}

TEST(ScenRealForceCombatPowerTest, FixtureUnitsAtFullStrength)
{
    // The sample order of battle after the check, default ratings (quality
    // raw 2867, efficiency factor raw 4300).
    struct Row
    {
        const char* name;
        std::int16_t antiPersonnel;
        std::int16_t antiArmour;
        std::int16_t bombard;
        std::int16_t armour;
        std::int32_t powerRaw;
    };
    const Row rows[] = {
        // 2028 x 4300 raw.
        {"Infantry Battalion", 2028, 180, 0, 0, 8720400},
        // 222 x (1 + 87 / 140 = raw 6641) x 4300 raw.
        {"Tank Company", 222, 0, 0, 87, 1547729},
        // The bombardment figure beats the close-range fire: 417 x 4300 raw.
        {"Field Battery", 210, 0, 417, 0, 1793100},
    };
    ForceTestWorld world;
    std::vector<std::string> errors;
    // Matched to the rows by index, so both arrays must keep the same order and length.
    EstabForce* estabs[] = {world.builder.GetInfantryBattalion(), world.builder.GetTankCompany(),
                            world.builder.GetArtilleryBattery()};
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.name);
        ScenRealForce* unit = world.AddUnit(estabs[i], estabs[i]->GetFullStrength());
        // The ratings come from this check and are not written by hand as in the tests above. At
        // full strength the personnel do not scale them down.
        unit->CheckEstab(&errors);
        EXPECT_EQ(unit->GetAPerFirepower(1, 0), row.antiPersonnel);
        EXPECT_EQ(unit->GetAArmFirepower(1, 0), row.antiArmour);
        EXPECT_EQ(unit->GetBombardFirepower(1), row.bombard);
        EXPECT_EQ(unit->GetAFVArmour(), row.armour);
        // Compared in raw units, so a change in the order of multiplication or truncation shows
        // up. For the tank company 222 x 6641 x 4300 / 4096 is 1547729.15, cut to 1547729.
        EXPECT_EQ(unit->GetCombatPower(), CPodFloat::FromRaw(row.powerRaw));
    }
    EXPECT_TRUE(errors.empty());
}
} // namespace
