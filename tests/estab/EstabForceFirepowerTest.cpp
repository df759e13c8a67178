// Derived figures of unit establishments: firepower by fire state and range
// band, bombard figures, counts, and the daily supply needs.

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
// Every test follows the same path: build weapons and vehicles, list them in a new force, call
// ComputeFirepower, then read the derived figures. The calls take a fire state first, where 0 is
// not deployed and 1 is deployed.
class EstabFirepowerTest : public ::testing::Test
{
protected:
    // The strength matters beyond the headcount: it limits how many weapon crews can be manned,
    // and vehicle crews are taken off it to give the dismounted men.
    EstabForce* NewForce(std::int32_t fullStrength = 120)
    {
        EstabForce* force = AddRecord<EstabForce>(database);
        force->SetFullStrength(fullStrength);
        return force;
    }

    // A small arm whose anti-personnel fire value is rate / 10 at the points'
    // accuracies (1.0 at 100 m gives 2.0 for a rate of 20).
    EstabWeapon* SmallArm(std::int32_t crew, std::initializer_list<EstabSampleBuilder::Point> points,
                          bool mustDeploy = false, std::int32_t minRange = 0)
    {
        EstabWeapon* weapon = builder.AddWeapon("small arm", kEstabWeaponSmallArm, kEstabFireAntiPersonnel, crew,
                                                800, mustDeploy);
        // Rate 20 x accuracy 1.0 x 0.1 gives the 2.0. The velocity of 800 passed above is over the
        // 700 up to which a small arm's value still grows, so it does not reduce the result.
        EstabSampleBuilder::SetFireTable(*weapon, kEstabTableAntiPersonnel, nullptr, 0, CPodFloat(20), minRange, 0,
                                         points);
        return weapon;
    }

    // A howitzer whose bombard table reaches 10 km with the burst radius given.
    EstabWeapon* Howitzer(std::int32_t burstRadius, bool mustDeploy = true)
    {
        // The velocity of 470 is what has this gun counted as a howitzer; CountGuns takes the one
        // with 800 instead.
        EstabWeapon* weapon =
            builder.AddWeapon("howitzer", kEstabWeaponGun, kEstabFireAntiPersonnel, 6, 470, mustDeploy);
        EstabSampleBuilder::SetFireTable(*weapon, kEstabTableBombard, shell, 50, CPodFloat(4), 400, burstRadius,
                                         {{1000, 0.8}, {5000, 0.6}, {10000, 0.4}});
        return weapon;
    }

    // Members are initialised in the order declared: the builder needs the database, and the shell
    // is made by the builder. Moving either one down would use an object before it is constructed.
    EstabPodDatabase database;
    EstabSampleBuilder builder{database};
    EstabAmmo* shell = builder.AddAmmo("shell", CPodFloat(10), 10);
    // Collects the alerts raised during a test, so that the overflow test can check their number
    // and text.
    EstabAlertCapture alerts;
};

TEST_F(EstabFirepowerTest, EstablishmentWithoutEquipmentHasNoFire)
{
    EstabForce* force = NewForce();
    force->ComputeFirepower();
    for (std::int32_t state = 0; state < 2; ++state) {
        EstabForce::BandRow personnel;
        EstabForce::BandRow armour;
        EstabForce::BandRow aircraft;
        force->GetAPerTable(state, personnel);
        force->GetAArmTable(state, armour);
        force->GetAAirTable(state, aircraft);
        EXPECT_EQ(personnel, EstabForce::BandRow{});
        EXPECT_EQ(armour, EstabForce::BandRow{});
        EXPECT_EQ(aircraft, EstabForce::BandRow{});
        EXPECT_EQ(force->GetBombardFirepower(state), 0);
        EXPECT_EQ(force->GetBombardMaxRange(state), 0);
    }
    EXPECT_EQ(force->GetBombardAccuracy(), CPodFloat());
    EXPECT_EQ(force->GetBombardRadius(), 0);
    // With no vehicle to crew, the whole strength is on foot.
    EXPECT_EQ(force->GetDismountedPersonnel(), 120);
    EXPECT_EQ(force->GetArmourValue(), 0);
    EXPECT_EQ(force->GetWeaponCount() + force->GetHeavyWeaponCount() + force->GetArmouredVehicleCount() +
                  force->GetOtherVehicleCount(),
              0);
}

TEST_F(EstabFirepowerTest, ThirtyRiflesGiveSixtyAtOneHundredMetres)
{
    EstabForce* force = NewForce();
    force->SetEquipmentCount(SmallArm(1, {{100, 1.0}, {600, 0.5}}), 30);
    force->ComputeFirepower();
    // 30 rifles x 2.0 = 60. They need not deploy, so both states give the same.
    EXPECT_EQ(force->GetAPerFirepower(0, 100), 60);
    EXPECT_EQ(force->GetAPerFirepower(1, 100), 60);
    EXPECT_EQ(force->GetWeaponCount(), 30);
    EXPECT_EQ(force->GetAArmFirepower(1, 100), 0);
}

TEST_F(EstabFirepowerTest, WeaponThatMustDeployFiresOnlyWhenDeployed)
{
    EstabForce* force = NewForce();
    // The howitzers below only give bombard fire if the force may bombard, so this has to be on
    // before the figures are computed.
    force->GetCapability(kEstabTaskBombard).SetEnabled(true);
    force->SetArm(kEstabArmArtillery);
    force->SetEquipmentCount(SmallArm(1, {{100, 1.0}}, true), 10);
    force->SetEquipmentCount(Howitzer(25, true), 2);
    force->ComputeFirepower();
    EXPECT_EQ(force->GetAPerFirepower(0, 100), 0);
    // 10 weapons x 2.0 once deployed. The undeployed state gets nothing, and for the howitzers it
    // loses the maximum range too.
    EXPECT_EQ(force->GetAPerFirepower(1, 100), 20);
    EXPECT_EQ(force->GetBombardFirepower(0), 0);
    EXPECT_GT(force->GetBombardFirepower(1), 0);
    EXPECT_EQ(force->GetBombardMaxRange(0), 0);
    EXPECT_EQ(force->GetBombardMaxRange(1), 10000);
    EXPECT_EQ(force->GetBombardMinRange(1), 400);
}

TEST_F(EstabFirepowerTest, MoreWeaponCrewsThanMenScaleOnlyAntiPersonnelFire)
{
    // 50 weapons of crew 3 (150 men) in 120: anti-personnel x 0.8.
    EstabWeapon* weapon = SmallArm(3, {{100, 1.0}, {600, 0.5}});
    // The same weapon gets a second table, to show that a lack of men touches one kind of fire
    // only. Penetration 80 gives a factor of 1, so neither rate nor accuracy is reduced.
    EstabSampleBuilder::SetFireTable(*weapon, kEstabTableAntiArmour, nullptr, 0, CPodFloat(2), 0, 0,
                                     {{100, 1.0, 80}, {600, 1.0, 80}});
    EstabForce* force = NewForce(120);
    force->SetEquipmentCount(weapon, 50);
    force->ComputeFirepower();
    // 100 x (120 / 150) is 79.98 in fixed point; with the half it stores 80.
    EXPECT_EQ(force->GetAPerFirepower(1, 100), 80);
    // Anti-armour: 50 x (2 x 1.0 x 10) = 1000, unscaled.
    EXPECT_EQ(force->GetAArmFirepower(1, 100), 1000);

    EstabForce* manned = NewForce(150);
    manned->SetEquipmentCount(weapon, 50);
    manned->ComputeFirepower();
    // 150 men are just enough for 50 crews of 3, so the full 50 x 2.0 = 100 stands.
    EXPECT_EQ(manned->GetAPerFirepower(1, 100), 100);
}

TEST_F(EstabFirepowerTest, TwoBombardWeaponsShareOneBeatenZone)
{
    EstabForce* force = NewForce();
    force->SetArm(kEstabArmArtillery);
    force->GetCapability(kEstabTaskBombard).SetEnabled(true);
    force->SetEquipmentCount(Howitzer(25), 2);
    force->ComputeFirepower();
    // The zone is worked out for the two weapons together: 70 is neither the burst radius of one,
    // 25, nor the sum of both, 50.
    EXPECT_EQ(force->GetBombardRadius(), 70);
    EXPECT_EQ(force->GetHeavyWeaponCount(), 2);
    // The mean accuracy of the two at 1000 m.
    EXPECT_EQ(force->GetBombardAccuracy(), CPodFloat(0.8));
}

TEST_F(EstabFirepowerTest, ArtilleryThatMayNotBombardKeepsRangesButNoFire)
{
    EstabForce* force = NewForce();
    force->SetArm(kEstabArmArtillery);
    // What the weapons could reach, 400 to 10000 m and the radius of 70, stays on record.
    // Firepower, accuracy and bombard ammunition go to zero, although the 100 shells still count
    // in the total.
    force->GetCapability(kEstabTaskBombard).SetEnabled(false);
    force->SetEquipmentCount(Howitzer(25), 2);
    force->SetAmmoQuantity(shell, 100);
    force->ComputeFirepower();
    EXPECT_EQ(force->GetBombardFirepower(1), 0);
    EXPECT_EQ(force->GetBombardAccuracy(), CPodFloat());
    EXPECT_EQ(force->GetBombardMaxRange(1), 10000);
    EXPECT_EQ(force->GetBombardMinRange(1), 400);
    EXPECT_EQ(force->GetBombardRadius(), 70);
    EXPECT_EQ(force->GetTotalAmmunition(), 100);
    EXPECT_EQ(force->GetBombardAmmunition(), 0);

    force->GetCapability(kEstabTaskBombard).SetEnabled(true);
    // The figures are computed afresh after the capability changes, and the bombard ammunition now
    // takes in the same 100 shells.
    force->ComputeFirepower();
    EXPECT_EQ(force->GetBombardAmmunition(), 100);
}

TEST_F(EstabFirepowerTest, ArmourValueFromFrontArmour)
{
    struct Case
    {
        const char* name;
        std::int32_t vehicleType;
        double frontArmour;
        std::int32_t count;
        std::int16_t expected;
    };
    const Case cases[] = {
        {"four tanks of 50 mm", kEstabVehicleTank, 50, 4, 25},
        {"one armoured car of 5 mm", kEstabVehicleArmouredCar, 5, 1, 1},
        {"self-propelled gun counts its armour", kEstabVehicleSelfPropelledArtillery, 40, 2, 10},
        {"trucks have none", kEstabVehicleTruck, 10, 8, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EstabForce* force = NewForce();
        force->SetEquipmentCount(builder.AddVehicle("vehicle", c.vehicleType, 2, CPodFloat(c.frontArmour),
                                                    CPodFloat(1)),
                                 c.count);
        force->ComputeFirepower();
        // The cases fit count x front armour / 8: 4 x 50 / 8 = 25 and 2 x 40 / 8 = 10, while 5 / 8
        // is stored as 1 and not lost. Trucks give 0 even with 10 mm, so the vehicle type decides
        // first.
        EXPECT_EQ(force->GetArmourValue(), c.expected);
        // Each vehicle takes its crew of 2 from the 120 men: four tanks leave 112.
        EXPECT_EQ(force->GetDismountedPersonnel(), 120 - 2 * c.count);
        EXPECT_EQ(force->GetFuelVehicleCount(), c.count);
    }
}

TEST_F(EstabFirepowerTest, MaximumRangeIsThePointBeforeTheFirstBandWithoutFire)
{
    struct Case
    {
        const char* name;
        std::initializer_list<EstabSampleBuilder::Point> points;
        std::int32_t minRange;
        std::int32_t expected;
    };
    // Ranges are read from fixed bands, so a weapon that reaches 300 m counts as 250, the last
    // band with fire before 500. In the second case 250 m does have fire, but the scan stops at
    // the empty band at 0 m and so returns 0.
    const Case cases[] = {
        {"fire ends after 250 m", {{100, 1.0}, {300, 0.6}}, 0, 250},
        {"no fire at 0 m", {{300, 1.0}, {600, 0.5}}, 200, 0},
        {"fire at every band", {{100, 1.0}, {3000, 0.5}}, 0, 3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EstabForce* force = NewForce();
        force->SetEquipmentCount(SmallArm(1, c.points, false, c.minRange), 5);
        force->ComputeFirepower();
        EXPECT_EQ(force->GetAPerMaxRange(1), c.expected);
        EXPECT_EQ(force->GetAPerMaxRange(0), c.expected);
    }
}

TEST_F(EstabFirepowerTest, FirepowerQueriesStopAtThreeKilometres)
{
    EstabForce* force = NewForce();
    force->SetEquipmentCount(SmallArm(1, {{100, 1.0}, {3000, 1.0}}), 10);
    force->ComputeFirepower();
    EXPECT_EQ(force->GetAPerFirepower(1, 3000), 20);
    // One metre past the last band gives 0 instead of repeating that band's value; the unknown
    // state 2 on the next line does the same.
    EXPECT_EQ(force->GetAPerFirepower(1, 3001), 0);
    EXPECT_EQ(force->GetAPerFirepower(2, 100), 0);
}

TEST_F(EstabFirepowerTest, EffectiveAndUsefulRanges)
{
    EstabForce* force = NewForce();
    force->SetEquipmentCount(SmallArm(1, {{100, 1.0}, {400, 0.7}, {600, 0.5}, {1000, 0.3}}), 10);
    force->ComputeFirepower();
    EstabForce::BandRow bands;
    force->GetAPerTable(1, bands);
    // Each band is 10 x 2.0 x the accuracy there: at 250 m accuracy is 0.85, giving 17, and at 500
    // m it is 0.6, giving 12. Past the last point at 1000 m the bands are 0.
    ASSERT_EQ(bands, (EstabForce::BandRow{20, 20, 17, 12, 6, 0, 0, 0}));
    // Effective: below int(20 x 0.67) = 13 first at 500 m, so 250 m.
    EXPECT_EQ(force->GetAPerEffectiveRange(CPodFloat()), 250);
    // Useful: below max(1, int(20 x 0.33)) = 6 first at 1500 m, so 1000 m.
    EXPECT_EQ(force->GetAPerUsefulRange(CPodFloat()), 1000);
    // Half of 20 is 10: 500 m still has 12, 1000 m has only 6.
    EXPECT_EQ(force->GetAPerUsefulRange(CPodFloat(0.5)), 500);
    // A fraction that makes the threshold 0 gives the maximum range.
    EXPECT_EQ(force->GetAPerEffectiveRange(CPodFloat(0.01)), 1000);
    EXPECT_EQ(force->GetAPerMaxRange(1), 1000);
    // Nothing anti-armour: the maximum range of an empty table.
    EXPECT_EQ(force->GetAArmEffectiveRange(CPodFloat()), 0);
}

TEST_F(EstabFirepowerTest, MachineGunOnATankFiresButIsNoInfantryWeapon)
{
    EstabWeapon* gun = SmallArm(2, {{100, 1.0}, {800, 0.5}});
    EstabVehicle* tank = builder.AddVehicle("tank", kEstabVehicleTank, 5, CPodFloat(50), CPodFloat(20));
    // The tank and the truck carry the same weapon record, so any difference in the counts comes
    // from the carrier alone.
    tank->SetSubEquipmentCount(gun, 1);
    EstabVehicle* truck = builder.AddVehicle("truck", kEstabVehicleTruck, 1, CPodFloat(), CPodFloat(8));
    truck->SetSubEquipmentCount(gun, 1);

    EstabForce* tanks = NewForce(40);
    tanks->SetEquipmentCount(tank, 4);
    tanks->ComputeFirepower();
    // Four carried guns x 2.0, even undeployed. Being mounted on a tank does not silence them, it
    // only keeps them out of the weapon count.
    EXPECT_EQ(tanks->GetAPerFirepower(0, 100), 8);
    EXPECT_EQ(tanks->GetWeaponCount(), 0);
    EXPECT_EQ(tanks->GetArmouredVehicleCount(), 4);
    EXPECT_EQ(tanks->CountCarriedInfantryWeapons(), 4);
    // Only the tank crews leave the 40 men, 4 x 5 = 20; the carried gun's own crew of 2 is not
    // taken off as well.
    EXPECT_EQ(tanks->GetDismountedPersonnel(), 20);

    EstabForce* trucks = NewForce(40);
    trucks->SetEquipmentCount(truck, 4);
    trucks->ComputeFirepower();
    // On trucks the guns do count as weapons. CountCarriedInfantryWeapons is the counterpart: 4
    // for the tanks, 0 here.
    EXPECT_EQ(trucks->GetWeaponCount(), 4);
    EXPECT_EQ(trucks->GetOtherVehicleCount(), 4);
    EXPECT_EQ(trucks->CountCarriedInfantryWeapons(), 0);
}

TEST_F(EstabFirepowerTest, OverflowingFirepowerIsCappedWithAnAlert)
{
    EstabForce* force = NewForce(1000000);
    // 20000 small arms of 2.0 each: 40000 per band.
    force->SetEquipmentCount(SmallArm(0, {{100, 1.0}}), 20000);
    force->ComputeFirepower();
    EXPECT_EQ(force->GetAPerFirepower(1, 0), 32767);
    const std::vector<std::string> messages = alerts.Messages();
    // Accuracy ends at the 100 m point, so only the bands at 0 and 100 m overflow. The assertion
    // also guards the index used next.
    ASSERT_EQ(messages.size(), 4U); // bands 0 and 1 of both states
    EXPECT_EQ(messages[0], "APer firepower is more than 32767, will store as 32767");
}

TEST_F(EstabFirepowerTest, KindsOfGunAreCountedByTypeAndVelocity)
{
    EstabWeapon* howitzer = Howitzer(25);
    EstabWeapon* fieldGun = builder.AddWeapon("field gun", kEstabWeaponGun, kEstabFireAntiPersonnel, 6, 800, true);
    EstabWeapon* flak = builder.AddWeapon("flak", kEstabWeaponGun, kEstabFireAntiAircraft, 4, 900, true);
    EstabWeapon* mortar = builder.AddWeapon("mortar", kEstabWeaponMortar, kEstabFireAntiPersonnel, 3, 200, false);
    EstabVehicle* carrier = builder.AddVehicle("carrier", kEstabVehicleTruck, 1, CPodFloat(), CPodFloat(5));
    carrier->SetSubEquipmentCount(mortar, 2);
    EstabForce* force = NewForce();
    force->SetEquipmentCount(howitzer, 4);
    force->SetEquipmentCount(fieldGun, 5);
    force->SetEquipmentCount(flak, 3);
    force->SetEquipmentCount(mortar, 1);
    force->SetEquipmentCount(carrier, 3);
    // These counts are read without ComputeFirepower, as they come from the equipment list and not
    // from the derived figures.
    EXPECT_EQ(force->CountHowitzers(), 4);
    EXPECT_EQ(force->CountGuns(), 5);
    // The fire type sets flak apart: its velocity of 900 would otherwise put it among the guns,
    // which stay at 5.
    EXPECT_EQ(force->CountFlakGuns(), 3);
    // One listed, and the carrier's count (3) for what it carries.
    EXPECT_EQ(force->CountMortars(), 1 + 3);
    // Only the howitzer's table was given this shell, so its 4 pieces are the whole count.
    EXPECT_EQ(force->CountWeaponsUsing(shell), 4);
    EXPECT_EQ(force->CountItem(mortar, false), 1);
    // Here the number carried does multiply: 1 listed plus 3 carriers with 2 each makes 7, where
    // CountMortars gives 4.
    EXPECT_EQ(force->CountItem(mortar, true), 1 + 3 * 2);
}
} // namespace
