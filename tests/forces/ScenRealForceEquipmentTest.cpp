// The equipment aggregate over fixture units: counts, ratios, armour, the
// firepower tables by row and band, bombardment figures and ammunition.

#include "ForceTestWorld.h"
#include "ScenForceTestAccess.h"

#include "estab/EstabVehicle.h"
#include "estab/EstabWeapon.h"
#include "pod/FPFixed64.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <utility>
#include <vector>

namespace
{
// Builds small infantry, tank and artillery units and checks the figures derived from what they
// hold against sums worked out independently. The fixture first sets up weapons, vehicles and
// establishments; Unit then gives a unit its holdings and has it recompute, after which the
// getters are read. ExpectRow compares a firepower row band by band with Expected, which reads its
// ranges from this array, so the array needs an entry for every band of a row. The last test
// changes holdings after the figures were derived and checks that a refresh gives what a newly
// built unit would have.
constexpr std::array<std::int32_t, 8> kTestRangePoints = {0, 100, 250, 500, 1000, 1500, 2000, 3000};

// n pieces of a weapon firing one table.
struct Pieces
{
    const EstabWeapon* weapon;
    std::int32_t count;
};

// What the pieces add up to in a band: the sum of count x fire value, then
// rounded and capped as a table entry is.
std::int16_t Expected(std::int32_t table, std::size_t band, std::initializer_list<Pieces> pieces)
{
    // The sum is kept as a fraction and rounded once at the end; rounding each weapon's share
    // would give other totals.
    FPFixed64 sum;
    for (const Pieces& p : pieces)
        sum += FPFixed64(p.weapon->GetFireValue(table, kTestRangePoints[band], 1)) * FPFixed64(p.count);
    // Adding a half and dropping the 16 fraction bits rounds to the nearest whole: three pieces
    // worth 0.5 each make 1.5, which becomes 2.
    const std::int64_t whole = (sum + FPFixed64(CPodFloat(0.5))).GetValue() >> 16;
    // The cap is applied while the value is still wide, as a narrowing cast of a larger sum would
    // not keep it.
    return static_cast<std::int16_t>(std::min<std::int64_t>(whole, 32767));
}

CPodFloat Ratio(std::int32_t a, std::int32_t b)
{
    return CPodFloat::FromRatio(a, b);
}

// Supplies three establishments to measure units against: a rifle company with mortars, a tank
// platoon whose guns are mounted, and a self-propelled battery that can bombard. Ratios compare a
// unit's holdings with these counts, so changing a number here shifts the expected figures in
// several tests.
class ScenRealForceEquipmentTest : public ::testing::Test
{
protected:
    ScenRealForceEquipmentTest()
    {
        EstabSampleBuilder& b = world.builder;
        rifle = b.GetRifle();
        machineGun = b.GetMachineGun();
        heavyAmmo = b.GetHighExplosiveAmmo();
        // A mortar that fires only once set up.
        mortar = b.AddWeapon("Heavy Mortar", kEstabWeaponMortar, kEstabFireAntiPersonnel, 4, 200, true);
        EstabSampleBuilder::SetFireTable(*mortar, kEstabTableAntiPersonnel, heavyAmmo, 30, CPodFloat(10), 0, 15,
                                         {{100, 0.8}, {1000, 0.6}, {3000, 0.4}});
        // The bombardment table starts at 300 and ends at 3000, which are the ranges expected of
        // the company later. The anti-personnel table above has no such minimum.
        EstabSampleBuilder::SetFireTable(*mortar, kEstabTableBombard, heavyAmmo, 30, CPodFloat(10), 300, 15,
                                         {{500, 0.8}, {1500, 0.6}, {3000, 0.4}});
        tank = b.AddVehicle("Cruiser Tank", kEstabVehicleTank, 5, CPodFloat(50), CPodFloat(20));
        tank->SetSubEquipmentCount(machineGun, 2);
        spGun = b.AddWeapon("SP Howitzer", kEstabWeaponGun, kEstabFireAntiPersonnel, 5, 470, true);
        // The howitzer gets a bombardment table alone, so it adds nothing to the fire against men
        // or armour.
        EstabSampleBuilder::SetFireTable(*spGun, kEstabTableBombard, heavyAmmo, 60, CPodFloat(4), 500, 25,
                                         {{1000, 0.8}, {5000, 0.6}, {10000, 0.4}});
        spVehicle = b.AddVehicle("SP Carriage", kEstabVehicleSelfPropelledArtillery, 5, CPodFloat(20), CPodFloat(15));
        spVehicle->SetSubEquipmentCount(spGun, 1);

        infantryEstab = b.AddForce("Rifle Company", kEstabArmInfantry, 1, kEstabSizeCompany, kEstabRoleLine, 22, 14,
                                   120, kEstabMoveFoot, CPodFloat(4), CPodFloat(3));
        infantryEstab->SetEquipmentCount(rifle, 100);
        infantryEstab->SetEquipmentCount(machineGun, 6);
        infantryEstab->SetEquipmentCount(mortar, 2);
        // Called once the equipment is entered, since the establishment's firepower is worked out
        // from it.
        infantryEstab->ComputeFirepower();

        tankEstab = b.AddForce("Tank Platoon", kEstabArmArmour, 101, kEstabSizePlatoon, kEstabRoleLine, 4, 0, 20,
                               kEstabMoveTracked, CPodFloat(30), CPodFloat(18));
        tankEstab->SetEquipmentCount(tank, 4);
        tankEstab->ComputeFirepower();

        batteryEstab = b.AddForce("SP Battery", kEstabArmArtillery, 215, kEstabSizeCompany, kEstabRoleSupport, 9, 4,
                                  80, kEstabMoveTracked, CPodFloat(30), CPodFloat(18));
        batteryEstab->SetEquipmentCount(spVehicle, 4);
        batteryEstab->SetAmmoQuantity(heavyAmmo, 240);
        // Enabled here for the battery and not for the company, which is why the company's mortars
        // give it no bombardment fire.
        batteryEstab->GetCapability(kEstabTaskBombard).SetEnabled(true);
        batteryEstab->ComputeFirepower();
    }

    // Both lists are set even when empty, so a unit holds exactly what the test names. The
    // recompute comes last because the figures depend on men, equipment and ammunition together; a
    // test that changes holdings afterwards must recompute or refresh before reading them.
    ScenRealForce* Unit(EstabForce* estab, std::int32_t personnel, std::vector<std::pair<EstabEquipment*, int>> items,
                        std::vector<std::pair<EstabAmmo*, int>> ammo = {})
    {
        ScenRealForce* unit = world.AddUnit(estab, personnel);
        CPodVector<ScenUnitEquipment> equipment;
        for (const auto& [item, count] : items)
            equipment.emplace_back(item, count);
        unit->SetEquipment(equipment);
        CPodVector<ScenUnitAmmo> stocks;
        for (const auto& [type, quantity] : ammo)
            stocks.emplace_back(type, quantity);
        unit->SetAmmo(stocks);
        unit->RecomputeEquipment();
        return unit;
    }

    // Row 0 is the fire of weapons that need not deploy, and row 1 that of the deployed unit. Any
    // table other than the anti-personnel one is read as anti-armour, so this does not serve for
    // bombardment.
    static void ExpectRow(const ScenRealForce& unit, std::int32_t row, std::int32_t table,
                          std::initializer_list<Pieces> pieces)
    {
        ScenBaseForce::BandRow bands{};
        if (table == kEstabTableAntiPersonnel)
            unit.GetAPerFirepowerTable(row, bands);
        else
            unit.GetAArmFirepowerTable(row, bands);
        for (std::size_t band = 0; band < bands.size(); ++band)
            EXPECT_EQ(bands[band], Expected(table, band, pieces)) << "row " << row << " band " << band;
    }

    ForceTestWorld world;
    EstabWeapon* rifle = nullptr;
    EstabWeapon* machineGun = nullptr;
    EstabWeapon* mortar = nullptr;
    EstabWeapon* spGun = nullptr;
    EstabAmmo* heavyAmmo = nullptr;
    EstabVehicle* tank = nullptr;
    EstabVehicle* spVehicle = nullptr;
    EstabForce* infantryEstab = nullptr;
    EstabForce* tankEstab = nullptr;
    EstabForce* batteryEstab = nullptr;
};

TEST_F(ScenRealForceEquipmentTest, FixtureUnitsGiveTheirCountsRatiosAndArmour)
{
    struct Case
    {
        const char* name;
        ScenRealForce* unit;
        std::int32_t afv, other, heavy, infantry;
        std::int16_t armour;
        CPodFloat afvRatio, otherRatio, heavyRatio, infantryRatio, weaponRatio;
        std::int32_t bombardWeapons, bombardMin1, bombardMax0, bombardMax1;
    };
    // The company is 20 rifles short of its establishment, the platoon one tank short and the
    // battery complete, so the ratios cover both partial and full holdings.
    ScenRealForce* company = Unit(infantryEstab, 120, {{rifle, 80}, {machineGun, 6}, {mortar, 2}});
    ScenRealForce* platoon = Unit(tankEstab, 20, {{tank, 3}});
    ScenRealForce* battery = Unit(batteryEstab, 80, {{spVehicle, 4}}, {{heavyAmmo, 480}});
    // A ratio whose establishment count is nought is expected as 0, not as 1 or a division by
    // zero. The company's mortars are counted and given bombardment ranges although it may not
    // bombard.
    const Case cases[] = {
        // 86 of 106 infantry weapons; mortars are heavy.
        {"infantry company", company, 0, 0, 2, 86, 0, CPodFloat(), CPodFloat(), CPodFloat(1),
         (FPFixed64(86) / FPFixed64(106)).ToCPodFloat(), (FPFixed64(88) / FPFixed64(108)).ToCPodFloat(), 2, 300, 0,
         3000},
        // Mounted machine guns are small arms on AFVs, not infantry weapons:
        // 3 x 2 of 4 x 2. Armour int(150 / 80 x 10) = 18.
        {"tank platoon", platoon, 3, 0, 0, 0, 18, Ratio(3, 4), CPodFloat(), CPodFloat(), CPodFloat(), Ratio(6, 8),
         0, 0, 0, 0},
        // SP carriages are other vehicles whose armour counts: int(80 / 80 x 10).
        {"SP battery", battery, 0, 4, 4, 0, 10, CPodFloat(), CPodFloat(1), CPodFloat(1), CPodFloat(), CPodFloat(1),
         4, 500, 0, 10000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.unit->GetAFVCount(), c.afv);
        EXPECT_EQ(c.unit->GetOtherVehicleCount(), c.other);
        EXPECT_EQ(c.unit->GetHeavyWeaponCount(), c.heavy);
        EXPECT_EQ(c.unit->GetInfantryWeaponCount(), c.infantry);
        EXPECT_EQ(ScenForceTestAccess::GetStoredAfvArmour(*c.unit), c.armour);
        EXPECT_EQ(c.unit->GetAfvRatio(), c.afvRatio);
        EXPECT_EQ(c.unit->GetOtherVehicleRatio(), c.otherRatio);
        EXPECT_EQ(c.unit->GetHeavyWeaponRatio(), c.heavyRatio);
        EXPECT_EQ(c.unit->GetInfantryWeaponRatio(), c.infantryRatio);
        EXPECT_EQ(c.unit->GetWeaponRatio(), c.weaponRatio);
        EXPECT_EQ(c.unit->GetBombardWeaponCount(), c.bombardWeapons);
        // Row 0 has no bombardment range in any case here, because the mortars and howitzers all
        // have to deploy first.
        EXPECT_EQ(c.unit->GetBombardMinRange(0), 0);
        EXPECT_EQ(c.unit->GetBombardMinRange(1), c.bombardMin1);
        EXPECT_EQ(c.unit->GetBombardMaxRange(0), c.bombardMax0);
        EXPECT_EQ(c.unit->GetBombardMaxRange(1), c.bombardMax1);
    }
    EXPECT_EQ(company->GetIndirectAmmoRatio(), CPodFloat(-1)) << "not artillery";
    // 480 rounds for 4 guns against a standard 240 for 4: capped at 1.
    EXPECT_EQ(battery->GetIndirectAmmoRatio(), CPodFloat(1));
    EXPECT_EQ(battery->GetIndirectAmmoHeld(), 480);
    EXPECT_EQ(battery->GetAmmoTotal(), 480);
}

// Whether a weapon must deploy decides if it is left out of row 0, and the rows are otherwise
// built alike. The mortars therefore make the whole difference between the company's two rows.
TEST_F(ScenRealForceEquipmentTest, RowZeroCountsOnlyWeaponsThatFireWithoutDeploying)
{
    ScenRealForce* company = Unit(infantryEstab, 120, {{rifle, 80}, {machineGun, 6}, {mortar, 2}});
    ExpectRow(*company, 0, kEstabTableAntiPersonnel, {{rifle, 80}, {machineGun, 6}});
    ExpectRow(*company, 1, kEstabTableAntiPersonnel, {{rifle, 80}, {machineGun, 6}, {mortar, 2}});
    // The company cannot bombard, so neither row holds bombardment fire.
    EXPECT_EQ(company->GetBombardFirepower(0), 0);
    EXPECT_EQ(company->GetBombardFirepower(1), 0);

    // A mounting fires as one piece per vehicle, not per gun it carries.
    ScenRealForce* platoon = Unit(tankEstab, 20, {{tank, 3}});
    // Three tanks with two machine guns each count as 3 pieces here, not 6, although the weapon
    // ratio does count all six guns.
    ExpectRow(*platoon, 0, kEstabTableAntiPersonnel, {{machineGun, 3}});
    ExpectRow(*platoon, 1, kEstabTableAntiPersonnel, {{machineGun, 3}});

    ScenRealForce* battery = Unit(batteryEstab, 80, {{spVehicle, 4}}, {{heavyAmmo, 480}});
    const CPodFloat value = spGun->GetFireValue(kEstabTableBombard, 1000, 1);
    // Without this a table that gave nothing would let the comparison below pass as nought against
    // nought.
    ASSERT_GT(value, CPodFloat());
    EXPECT_EQ(battery->GetBombardFirepower(0), 0) << "the guns must deploy";
    // The figure rests on the fire value at range 1000, times the four guns, rounded to the
    // nearest whole.
    EXPECT_EQ(battery->GetBombardFirepower(1),
              static_cast<std::int16_t>(((FPFixed64(value) * FPFixed64(4)) + FPFixed64(CPodFloat(0.5))).ToInt()));
}

// With 40 of the 80 men needed, half the crews are there and 40 guns fire on men like 20. The
// anti-armour row is not scaled by crews and keeps all 40.
TEST_F(ScenRealForceEquipmentTest, AUnitShortOfCrewsFiresItsAntiPersonnelWeaponsInProportion)
{
    // 40 machine guns need 80 men.
    ScenRealForce* full = Unit(infantryEstab, 80, {{machineGun, 40}});
    ScenRealForce* half = Unit(infantryEstab, 40, {{machineGun, 40}});
    ScenBaseForce::BandRow fullRow{};
    ScenBaseForce::BandRow halfRow{};
    full->GetAPerFirepowerTable(1, fullRow);
    half->GetAPerFirepowerTable(1, halfRow);
    ExpectRow(*full, 1, kEstabTableAntiPersonnel, {{machineGun, 40}});
    ExpectRow(*half, 1, kEstabTableAntiPersonnel, {{machineGun, 20}});
    ExpectRow(*half, 1, kEstabTableAntiArmour, {{machineGun, 40}});
    // Guards the comparisons above from being met by rows of zeros.
    EXPECT_GT(fullRow[1], 0);
}

TEST_F(ScenRealForceEquipmentTest, AUnitWithoutEstablishmentCountsNothing)
{
    ScenRealForce* unit = Unit(infantryEstab, 120, {{rifle, 80}, {tank, 2}});
    // Set after the unit's first recompute, which would have overwritten it. This gives the later
    // check a value that no count of the holdings would produce.
    unit->SetWeaponRatio(CPodFloat(0.7));
    unit->SetEstab(nullptr);
    // The rifles and tanks are still held, but with no establishment to measure them by, the pass
    // clears its counts and ratios instead of working from the holdings.
    unit->RecomputeEquipment();
    EXPECT_EQ(unit->GetAFVCount() + unit->GetOtherVehicleCount() + unit->GetHeavyWeaponCount() +
                  unit->GetInfantryWeaponCount(),
              0);
    EXPECT_EQ(unit->GetAfvRatio(), CPodFloat());
    EXPECT_EQ(unit->GetInfantryWeaponRatio(), CPodFloat());
    EXPECT_EQ(unit->GetAmmoLevel(), CPodFloat());
    EXPECT_EQ(unit->GetWeaponRatio(), CPodFloat(0.7)) << "kept";
    // The unset mark of -1 is used here and not 0, which means artillery that lacks its indirect
    // weapons.
    EXPECT_EQ(unit->GetIndirectAmmoRatio(), CPodFloat(-1));
    EXPECT_EQ(unit->GetAFVArmour(), 0);
    EXPECT_EQ(unit->GetEquipmentRatio(), CPodFloat());
}

TEST_F(ScenRealForceEquipmentTest, SumsThatWouldWrapSixteenBitsSaturateInstead)
{
    // 2000 tanks of armour 50: a 16-bit sum would wrap past 32767 and turn
    // negative; the sum is kept wide and only the scaled value is stored.
    ScenRealForce* horde = Unit(tankEstab, 20, {{tank, 2000}});
    // 2000 x 50 is 100000, and 100000 / 80 x 10 is 12500, which fits the stored 16 bits although
    // the sum does not.
    EXPECT_EQ(horde->GetAFVArmour(), 12500);
    // A single AFV of armour 1 still counts as armoured.
    EstabVehicle* tin = world.builder.AddVehicle("Tin Box", kEstabVehicleArmouredCar, 2, CPodFloat(1), CPodFloat(5));
    // 1 / 80 x 10 is 0.125 and would be cut to 0, making the car look unarmoured, so any armour at
    // all is raised to at least 1.
    EXPECT_EQ(Unit(tankEstab, 20, {{tin, 1}})->GetAFVArmour(), 1);
    // Fire beyond the table's reach stays at its cap.
    ScenRealForce* mob = Unit(infantryEstab, 500000, {{machineGun, 200000}});
    ScenBaseForce::BandRow row{};
    mob->GetAPerFirepowerTable(1, row);
    EXPECT_EQ(row[1], 32767);
}

TEST_F(ScenRealForceEquipmentTest, ArtilleryWithoutOrWithoutAnyOfItsIndirectWeapons)
{
    // No indirect-fire weapon in the establishment: the ratio stays unset.
    EstabForce* towed = world.builder.AddForce("Towed Battery", kEstabArmArtillery, 215, kEstabSizeCompany,
                                               kEstabRoleSupport, 9, 4, 80, kEstabMoveWheeled, CPodFloat(30),
                                               CPodFloat(18));
    // Rifles are all this artillery establishment lists, so there is no standard of rounds per gun
    // to compare with and -1 is the answer.
    towed->SetEquipmentCount(rifle, 10);
    towed->GetCapability(kEstabTaskBombard).SetEnabled(true);
    towed->ComputeFirepower();
    EXPECT_EQ(Unit(towed, 80, {{rifle, 10}})->GetIndirectAmmoRatio(), CPodFloat(-1));
    // Holding none of its indirect weapons while the estab lists them: 0.
    // (The carriage is gone, so no guns are counted.)
    EXPECT_EQ(Unit(batteryEstab, 80, {{spVehicle, 0}}, {{heavyAmmo, 480}})->GetIndirectAmmoRatio(), CPodFloat(0));
}

// The unit holds its full establishment here, which makes the equipment ratio exactly 1 and leaves
// the ratings as the one thing varied.
TEST_F(ScenRealForceEquipmentTest, DerivedRatings)
{
    ScenRealForce* unit = Unit(infantryEstab, 120, {{rifle, 100}, {machineGun, 6}, {mortar, 2}});
    unit->SetCohesion(CPodFloat(1));
    unit->SetFatiguePoints(CPodFloat(500));
    unit->SetMorale(CPodFloat(0.5));
    unit->SetExperience(CPodFloat(0.5));
    unit->SetTraining(CPodFloat(0.5));
    // 500 fatigue points count as 0.5, and the 1.5 is morale, experience and training at 0.5 each.
    // The five parts weigh the same: (1 + 0.5 + 1.5) / 5 = 0.6.
    EXPECT_EQ(unit->GetQuality(), (CPodFloat(1) + (CPodFloat(1) - CPodFloat(0.5)) + CPodFloat(1.5)) / 5);
    EXPECT_EQ(unit->ScaleByEfficiency(CPodFloat(10), CPodFloat(20)), CPodFloatLerp(unit->GetQuality(), CPodFloat(10), CPodFloat(20), 0));
    EXPECT_EQ(unit->GetEquipmentRatio(), CPodFloat(1));
    // The 120 men and the two mortars are counted, while rifles and machine guns add nothing
    // beyond the men who carry them.
    EXPECT_EQ(unit->GetElementCount(), 120 + 2);
    EXPECT_EQ(unit->GetMainStrengthRatio(), unit->GetPersonnelRatio());
}
} // namespace

namespace
{
// Every figure the equipment pass derives, side by side.
std::vector<std::int64_t> EquipmentFigures(const ScenRealForce& unit)
{
    // Ratios go in as raw stored values, so two lists are equal only when the figures match to the
    // last bit. A figure added to the equipment pass has to be added here too, or the refresh test
    // will not notice when it goes stale.
    std::vector<std::int64_t> figures{unit.GetAFVCount(),
                                      unit.GetOtherVehicleCount(),
                                      unit.GetHeavyWeaponCount(),
                                      unit.GetInfantryWeaponCount(),
                                      ScenForceTestAccess::GetStoredAfvArmour(unit),
                                      unit.GetAfvRatio().GetRaw(),
                                      unit.GetOtherVehicleRatio().GetRaw(),
                                      unit.GetHeavyWeaponRatio().GetRaw(),
                                      unit.GetInfantryWeaponRatio().GetRaw(),
                                      unit.GetWeaponRatio().GetRaw(),
                                      unit.GetAmmoLevel().GetRaw(),
                                      unit.GetAmmoTotal(),
                                      unit.GetIndirectAmmoHeld(),
                                      unit.GetIndirectAmmoRatio().GetRaw(),
                                      unit.GetBombardWeaponCount()};
    // Both rows are taken, since a change to a weapon that must deploy would leave row 0 as it
    // was.
    for (std::int32_t row = 0; row < 2; ++row) {
        ScenBaseForce::BandRow bands{};
        unit.GetAPerFirepowerTable(row, bands);
        figures.insert(figures.end(), bands.begin(), bands.end());
        unit.GetAArmFirepowerTable(row, bands);
        figures.insert(figures.end(), bands.begin(), bands.end());
        figures.push_back(unit.GetBombardMaxRange(row));
    }
    return figures;
}
} // namespace

// The figures are kept while the unit holds what it held, and recomputed at
// the next refresh once a loss, a resupply or a detachment changes it: the
// refreshed unit reads as a unit built afresh with its new holdings.
TEST_F(ScenRealForceEquipmentTest, RefreshingKeepsTheFiguresUntilALossResupplyOrDetachmentChangesTheHoldings)
{
    // Each case is a recipe and not a finished unit, so a unit is made and changed within its own
    // turn of the loop.
    struct Case
    {
        const char* name;
        std::function<ScenRealForce*()> make;
        // Changes the unit's holdings; returns a second unit it changed too, if any.
        std::function<ScenRealForce*(ScenRealForce&)> change;
    };
    const Case cases[] = {
        {"rifles lost in combat", [&] { return Unit(infantryEstab, 120, {{rifle, 80}, {machineGun, 6}, {mortar, 2}}); },
         [&](ScenRealForce& unit) -> ScenRealForce* {
             unit.SetEquipmentCount(rifle, 50);
             return nullptr;
         }},
        // Too few men left to crew every weapon.
        {"men lost", [&] { return Unit(infantryEstab, 120, {{rifle, 80}, {machineGun, 6}, {mortar, 2}}); },
         [](ScenRealForce& unit) -> ScenRealForce* {
             // Takes 100 of the 120 men. Fire against men depends on the crews, so a loss of men
             // must count as a change even though it is not a loss of weapons.
             unit.ApplyPersonnelLosses(100, 0);
             return nullptr;
         }},
        {"a tank knocked out", [&] { return Unit(tankEstab, 20, {{tank, 3}}); },
         [&](ScenRealForce& unit) -> ScenRealForce* {
             unit.SetEquipmentCount(tank, 2);
             return nullptr;
         }},
        {"ammunition resupplied", [&] { return Unit(batteryEstab, 80, {{spVehicle, 4}}, {{heavyAmmo, 60}}); },
         [](ScenRealForce& unit) -> ScenRealForce* {
             // The battery starts with 60 rounds, 15 a gun against a standard of 60, so its
             // ammunition ratio is below the cap of 1 and has room to rise.
             unit.ReceiveAmmunition(120);
             return nullptr;
         }},
        {"ammunition fired", [&] { return Unit(batteryEstab, 80, {{spVehicle, 4}}, {{heavyAmmo, 200}}); },
         [&](ScenRealForce& unit) -> ScenRealForce* {
             unit.SetAmmoQuantity(heavyAmmo, 20);
             return nullptr;
         }},
        {"half its stores detached to another unit",
         [&] { return Unit(batteryEstab, 80, {{spVehicle, 4}}, {{heavyAmmo, 200}}); },
         [&](ScenRealForce& unit) -> ScenRealForce* {
             // The detachment starts with no vehicles and an empty stock of the same ammunition.
             // It is returned because the transfer changes both units, and the loop then checks
             // the receiver as well as the giver.
             ScenRealForce* detachment = Unit(batteryEstab, 40, {}, {{heavyAmmo, 0}});
             unit.TransferStores(CPodFloat(0.5), detachment);
             return detachment;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScenRealForce* unit = c.make();
        const std::vector<std::int64_t> before = EquipmentFigures(*unit);
        // Unit has already recomputed the figures, so a refresh straight afterwards has nothing to
        // do and reports false.
        EXPECT_FALSE(unit->RefreshEquipment()) << "nothing changed: the figures are kept";
        EXPECT_EQ(EquipmentFigures(*unit), before);

        ScenRealForce* other = c.change(*unit);
        // The second entry is null in the cases that change a single unit.
        for (ScenRealForce* changed : {unit, other}) {
            if (changed == nullptr)
                continue;
            changed->RefreshEquipment();
            // The same holdings counted by a unit that never had others.
            ScenRealForce* fresh = world.AddUnit(changed->GetEstab(), changed->GetPersonnel());
            // The new unit gets the establishment, men, equipment and ammunition of the changed
            // one and nothing of its past. A figure left over from the earlier holdings would show
            // as a difference between the two lists.
            fresh->SetEquipment(changed->GetEquipment());
            fresh->SetAmmo(changed->GetAmmo());
            fresh->RecomputeEquipment();
            EXPECT_EQ(EquipmentFigures(*changed), EquipmentFigures(*fresh));
            // The earlier figures belong to the first unit, so a detachment has nothing to be
            // compared with here. The check proves that the change was large enough for a skipped
            // refresh to be noticed.
            if (changed == unit) {
                EXPECT_NE(EquipmentFigures(*changed), before) << "the change shows in the figures";
            }
            // A refresh has to record the holdings it worked from; otherwise each later call would
            // find a change again and repeat the work.
            EXPECT_FALSE(changed->RefreshEquipment()) << "and they are kept again";
        }
    }
}
