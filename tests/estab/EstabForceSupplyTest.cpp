// Daily supply needs of unit establishments and the ammunition list rebuilt
// from the standard loads of every weapon held or carried.

#include "EstabForceTestSupport.h"

#include "estab/EstabAmmo.h"
#include "estab/EstabForce.h"
#include "estab/EstabSampleBuilder.h"
#include "estab/EstabService.h"
#include "estab/EstabSide.h"
#include "estab/EstabVehicle.h"
#include "estab/EstabWeapon.h"

#include <gtest/gtest.h>

namespace
{
// GoogleTest builds a new fixture for each test, so the records a test adds to the database never
// reach the next one. The helpers hand out raw pointers to records that the builder adds; a test
// changes those records through them and then calls ComputeSupplyNeeds.
class EstabSupplyTest : public ::testing::Test
{
protected:
    void SetUp() override { builder.Build(); }

    // A weapon with a standard load of 40 for its anti-personnel table.
    EstabWeapon* LoadedWeapon()
    {
        EstabWeapon* weapon =
            builder.AddWeapon("carbine", kEstabWeaponSmallArm, kEstabFireAntiPersonnel, 1, 700, false);
        EstabSampleBuilder::SetFireTable(*weapon, kEstabTableAntiPersonnel, ammo, 40, CPodFloat(10), 0, 0,
                                         {{100, 1.0}});
        return weapon;
    }

    // The force starts with no equipment, so a test's totals come just from what it lists itself.
    // The 120 is the number of men that the basic supply figures below are worked from.
    EstabForce* NewForce()
    {
        return builder.AddForce("test", kEstabArmInfantry, 0, kEstabSizeCompany, kEstabRoleLine, 22, 14, 120,
                                kEstabMoveFoot, CPodFloat(4), CPodFloat(3));
    }

    EstabPodDatabase database;
    // The order of these members matters: the builder takes the database, and the initializer of
    // ammo already calls the builder. Members are initialized in the order they are declared, so
    // moving ammo up would use a builder that does not exist yet.
    EstabSampleBuilder builder{database};
    EstabAmmo* ammo = builder.AddAmmo("carbine round", CPodFloat(0.02), 500);
};

TEST_F(EstabSupplyTest, LoadsOfListedAndCarriedWeaponsAddUp)
{
    // Listed 3 times, and carried twice by each of 2 listed vehicles: 40 x 7.
    EstabWeapon* weapon = LoadedWeapon();
    EstabVehicle* vehicle = builder.AddVehicle("scout car", kEstabVehicleArmouredCar, 2, CPodFloat(10), CPodFloat(4));
    vehicle->SetSubEquipmentCount(weapon, 2);
    EstabForce* force = NewForce();
    force->SetEquipmentCount(weapon, 3);
    force->SetEquipmentCount(vehicle, 2);
    force->ComputeSupplyNeeds();
    // Both routes lead to the same ammunition record, so their loads must be summed into one entry
    // and not listed twice.
    ASSERT_EQ(force->GetAmmoList().size(), 1U);
    EXPECT_EQ(force->GetAmmoQuantity(ammo), 280);
}

TEST_F(EstabSupplyTest, TableWithoutRangeOrAmmunitionAddsNoLoad)
{
    EstabWeapon* weapon = LoadedWeapon();
    // This table names the same round but has no range points, so its load of 500 must not count;
    // if it did, the total would be 540. The bombard table below is the opposite case, with a
    // range but no ammunition to book the load under.
    EstabSampleBuilder::SetFireTable(*weapon, kEstabTableAntiArmour, ammo, 500, CPodFloat(1), 0, 0, {});
    EstabSampleBuilder::SetFireTable(*weapon, kEstabTableBombard, nullptr, 500, CPodFloat(1), 0, 0, {{100, 1.0}});
    EstabForce* force = NewForce();
    force->SetEquipmentCount(weapon, 1);
    force->SetAmmoQuantity(builder.GetSmallArmsAmmo(), 999); // dropped by the rebuild
    force->ComputeSupplyNeeds();
    EXPECT_EQ(force->GetAmmoQuantity(ammo), 40);
    EXPECT_EQ(force->GetAmmoQuantity(builder.GetSmallArmsAmmo()), 0);
}

TEST_F(EstabSupplyTest, BasicSupplyAndFuelNeeds)
{
    EstabForce* force = NewForce();
    force->SetEquipmentCount(builder.GetTruck(), 5); // 8 per hour in mode 1
    force->SetSupplyMultiplier(CPodFloat(1.5));
    force->ComputeSupplyNeeds();
    // 2.5 x 1.5 per man, 120 men, twice a day.
    EXPECT_EQ(force->GetBasicSupplyRate(), CPodFloat(3.75));
    EXPECT_EQ(force->GetBasicSupplyNeed(), CPodFloat(900));
    // 8 x 5 vehicles x 12 hours.
    EXPECT_EQ(force->GetFuelNeed(), CPodFloat(480));

    // The second pass checks that the needs are worked out anew from the side and the force. The
    // rate becomes 2 x 1.5 = 3 per man, so 3 x 120 x 2 = 720, and the fuel 8 x 5 x 10 = 400.
    builder.GetSide()->SetBasicSupplyRate(CPodFloat(2));
    force->SetVehicleHoursPerDay(CPodFloat(10));
    force->ComputeSupplyNeeds();
    EXPECT_EQ(force->GetBasicSupplyNeed(), CPodFloat(720));
    EXPECT_EQ(force->GetFuelNeed(), CPodFloat(400));
}

TEST_F(EstabSupplyTest, WithoutASideTheBasicSupplyNeedIsZero)
{
    EstabForce* orphan = AddRecord<EstabForce>(database);
    // The need is preset to 77 so that the zero below can come only from ComputeSupplyNeeds
    // writing it, not from a value left untouched.
    orphan->SetBasicSupplyNeed(CPodFloat(77));
    orphan->ComputeSupplyNeeds();
    EXPECT_EQ(orphan->GetBasicSupplyRate(), CPodFloat());
    EXPECT_EQ(orphan->GetBasicSupplyNeed(), CPodFloat());
}

TEST_F(EstabSupplyTest, EquipmentThatCarriesItselfDoesNotRecurseForever)
{
    // A carries a weapon and B, B carries a weapon and A, and C carries itself.
    EstabWeapon* weapon = LoadedWeapon();
    EstabVehicle* a = builder.AddVehicle("a", kEstabVehicleTruck, 1, CPodFloat(), CPodFloat(1));
    EstabVehicle* b = builder.AddVehicle("b", kEstabVehicleTruck, 1, CPodFloat(), CPodFloat(1));
    EstabVehicle* c = builder.AddVehicle("c", kEstabVehicleTruck, 1, CPodFloat(), CPodFloat(1));
    a->SetSubEquipmentCount(weapon, 1);
    a->SetSubEquipmentCount(b, 1);
    b->SetSubEquipmentCount(weapon, 1);
    b->SetSubEquipmentCount(a, 1);
    // A count of 2 on itself must not double the load of c: the walk does not enter a vehicle
    // again while it is already inside it.
    c->SetSubEquipmentCount(c, 2);
    c->SetSubEquipmentCount(weapon, 1);
    EstabForce* force = NewForce();
    force->SetEquipmentCount(a, 1);
    force->SetEquipmentCount(c, 1);
    force->ComputeSupplyNeeds();
    // a's weapon, b's weapon (through a), c's weapon: each once.
    EXPECT_EQ(force->GetAmmoQuantity(ammo), 3 * 40);
    // The firepower computation has to cope with the same loops. The expected 2 is the number of
    // listed vehicles, one a and one c.
    force->ComputeFirepower();
    EXPECT_EQ(force->GetOtherVehicleCount(), 2);
}

// The chain is four vehicles longer than the limit and holds one weapon per level. The listed
// vehicle counts as the first level, so kMaxCarryDepth weapons are reached and the last four add
// nothing.
TEST_F(EstabSupplyTest, DeepChainsOfCarriedEquipmentStopAtTheDepthLimit)
{
    EstabWeapon* weapon = LoadedWeapon();
    std::vector<EstabVehicle*> chain;
    for (std::int32_t level = 0; level < EstabForce::kMaxCarryDepth + 4; ++level) {
        chain.push_back(builder.AddVehicle("level", kEstabVehicleTruck, 1, CPodFloat(), CPodFloat(1)));
        chain.back()->SetSubEquipmentCount(weapon, 1);
        if (level > 0)
            chain[static_cast<std::size_t>(level - 1)]->SetSubEquipmentCount(chain.back(), 1);
    }
    EstabForce* force = NewForce();
    force->SetEquipmentCount(chain.front(), 1);
    force->ComputeSupplyNeeds();
    EXPECT_EQ(force->GetAmmoQuantity(ammo), EstabForce::kMaxCarryDepth * 40);
}

TEST_F(EstabSupplyTest, AmmunitionListKeepsNoZeroEntries)
{
    EstabForce* force = NewForce();
    const std::int32_t modifications = force->GetModificationCount();
    // Setting zero for a round that is not listed changes nothing, so the record must not count as
    // modified either.
    force->SetAmmoQuantity(ammo, 0);
    EXPECT_TRUE(force->GetAmmoList().empty());
    EXPECT_EQ(force->GetModificationCount(), modifications);
    force->SetAmmoQuantity(ammo, 5);
    // A second call replaces the quantity, giving 7 and not 12, and keeps the single entry.
    // Setting zero afterwards removes the entry, which does count as a modification.
    force->SetAmmoQuantity(ammo, 7);
    ASSERT_EQ(force->GetAmmoList().size(), 1U);
    EXPECT_EQ(force->GetAmmoQuantity(ammo), 7);
    force->SetAmmoQuantity(ammo, 0);
    EXPECT_TRUE(force->GetAmmoList().empty());
    EXPECT_GT(force->GetModificationCount(), modifications);
}
} // namespace
