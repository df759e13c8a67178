// The sample order of battle: complete, linked, and with the figures its
// equipment gives.

#include "EstabForceTestSupport.h"

#include "estab/EstabAmmo.h"
#include "estab/EstabForce.h"
#include "estab/EstabNation.h"
#include "estab/EstabSampleBuilder.h"
#include "estab/EstabService.h"
#include "estab/EstabSide.h"
#include "estab/EstabVehicle.h"
#include "estab/EstabWeapon.h"

#include <gtest/gtest.h>

namespace
{
// Build runs twice on one builder, and the counts below are those of a single pass, so the second
// call must add nothing. If it built again, the 2 sides would become 4 and the 10 forces 20.
TEST(EstabSampleBuilderTest, BuildsALinkedOrderOfBattleOnce)
{
    EstabPodDatabase database;
    EstabSampleBuilder builder(database);
    builder.Build();
    builder.Build();
    EXPECT_EQ(database.CountEntries(EstabSide::GetStaticClassID()), 2);
    EXPECT_EQ(database.CountEntries(EstabForce::GetStaticClassID()), 10);
    EXPECT_EQ(database.CountEntries(EstabAmmo::GetStaticClassID()), 3);
    EXPECT_EQ(database.CountEntries(EstabWeapon::GetStaticClassID()), 5);
    EXPECT_EQ(database.CountEntries(EstabVehicle::GetStaticClassID()), 2);
    EXPECT_EQ(builder.GetNation()->GetSide(), builder.GetSide());
    EXPECT_EQ(builder.GetService()->GetNation(), builder.GetNation());
    // A lower bound, so ranks can be added to the sample without touching this test.
    EXPECT_GE(builder.GetService()->GetRankCount(), 5);
    for (EstabForce* force : {builder.GetInfantryBattalion(), builder.GetTankCompany(), builder.GetArtilleryBattery(),
                              builder.GetHeadquarters(), builder.GetSupplyBase()})
        EXPECT_EQ(force->GetService(), builder.GetService()) << force->GetName();
    EXPECT_EQ(builder.GetHeadquarters()->GetRole(), kEstabRoleHQ);
    EXPECT_EQ(builder.GetSupplyBase()->GetRole(), kEstabRoleBase);
    // The second side's forces stay in its own service.
    ASSERT_NE(builder.GetSecondSide(), nullptr);
    EXPECT_NE(builder.GetSecondInfantryBattalion()->GetService(), builder.GetService());
    // Walks up from force to service to nation to side, so a break in any of these links shows
    // here.
    EXPECT_EQ(builder.GetSecondInfantryBattalion()->GetService()->GetNation()->GetSide(), builder.GetSecondSide());
}

TEST(EstabSampleBuilderTest, FiguresFollowFromTheEquipment)
{
    EstabPodDatabase database;
    EstabSampleBuilder builder(database);
    builder.Build();

    const EstabForce* infantry = builder.GetInfantryBattalion();
    EXPECT_EQ(infantry->GetWeaponCount(), 450 + 30);
    // The 2 here are the guns that carry the 2 x 40 armour-piercing rounds checked below.
    EXPECT_EQ(infantry->GetHeavyWeaponCount(), 6 + 2);
    EXPECT_EQ(infantry->GetOtherVehicleCount(), 10);
    EXPECT_EQ(infantry->GetDismountedPersonnel(), 600 - 10);
    // Ammunition is summed over the weapons that fire it: 450 x 100 = 45000 and 30 x 1500 = 45000,
    // together 90000 rounds.
    EXPECT_EQ(infantry->GetAmmoQuantity(builder.GetSmallArmsAmmo()), 450 * 100 + 30 * 1500);
    EXPECT_EQ(infantry->GetAmmoQuantity(builder.GetArmourPiercingAmmo()), 2 * 40);
    EXPECT_EQ(infantry->GetBasicSupplyNeed(), CPodFloat(3000)); // 2.5 x 600 x 2
    // Compares two ranges instead of fixed amounts: fire at 100 m must beat fire at 1000 m,
    // whatever the exact ratings are.
    EXPECT_GT(infantry->GetAPerFirepower(0, 100), infantry->GetAPerFirepower(0, 1000));
    // The anti-tank guns must deploy: no anti-armour fire on the move.
    EXPECT_EQ(infantry->GetAArmFirepower(0, 500), 0);
    EXPECT_GT(infantry->GetAArmFirepower(1, 500), 0);

    const EstabForce* tanks = builder.GetTankCompany();
    EXPECT_EQ(tanks->GetArmouredVehicleCount(), 14);
    // The expected value is an integer division: 50 x 14 x 10 = 7000, and 7000 / 80 = 87.5 is cut
    // to 87.
    EXPECT_EQ(tanks->GetArmourValue(), (50 * 14 * 10) / 80);
    EXPECT_EQ(tanks->GetWeaponCount(), 6); // the tanks' machine guns are no infantry weapons
    EXPECT_EQ(tanks->CountCarriedInfantryWeapons(), 14);
    // The carried machine guns are left out of the weapon count but still need rounds: 6 x 100 +
    // 14 x 1500 = 21600.
    EXPECT_EQ(tanks->GetAmmoQuantity(builder.GetSmallArmsAmmo()), 6 * 100 + 14 * 1500);
    EXPECT_EQ(tanks->GetFuelVehicleCount(), 18);
    // 14 vehicles at 20 and 4 at 8 make 312, and 312 x 12 = 3744. The same 14 + 4 give the 18 fuel
    // vehicles above.
    EXPECT_EQ(tanks->GetFuelNeed(), CPodFloat((20 * 14 + 8 * 4) * 12));
    EXPECT_EQ(tanks->GetSpeed(0), CPodFloat(30));

    const EstabForce* battery = builder.GetArtilleryBattery();
    EXPECT_EQ(battery->CountHowitzers(), 4);
    EXPECT_GT(battery->GetBombardFirepower(1), 0);
    // The first argument is the deployment state: the battery bombards in state 1 and has no
    // bombardment in state 0.
    EXPECT_EQ(battery->GetBombardFirepower(0), 0);
    EXPECT_EQ(battery->GetBombardMaxRange(1), 10000);
    EXPECT_EQ(battery->GetBombardRadius(), 100); // four beaten zones of 50 m
    EXPECT_EQ(battery->GetBombardAmmunition(), battery->GetAmmoQuantity(builder.GetHighExplosiveAmmo()));
}

// A force's symbol carries the marker of its size, not the company's bar a
// new icon starts with; the symbol code and icon type stay as given.
TEST(EstabSampleBuilderTest, EachForceDrawsTheSizeMarkerOfItsSize)
{
    EstabPodDatabase database;
    EstabSampleBuilder builder(database);
    builder.Build();
    const struct
    {
        const char* name;
        const EstabForce* force;
        const char* marker;
    } cases[] = {
        {"brigade headquarters", builder.GetHeadquarters(), "X"},
        {"battalion", builder.GetInfantryBattalion(), "II"},
        {"supply base", builder.GetSupplyBase(), "II"},
        {"company", builder.GetTankCompany(), "I"},
        {"battery", builder.GetArtilleryBattery(), "I"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The icon stores a number for its marker, so the test compares the name looked up from
        // that number, by text and not by pointer.
        EXPECT_STREQ(GetSizeMarkerName(c.force->GetIcon().GetValue(EstabForceIcon::kSizeMarkerValue)), c.marker);
    }
    // A new icon holds 22 in value 2 and 14 in value 3, so a 4 in these places shows that the
    // builder's own values survived the setting of the size marker.
    EXPECT_EQ(builder.GetTankCompany()->GetIcon().GetValue(2), 4);
    EXPECT_EQ(builder.GetArtilleryBattery()->GetIcon().GetValue(3), 4);
}
} // namespace
