// The real unit's small queries: capabilities, support and base units not
// under a human player, and whether its fire relies on deploying.

#include "ForceTestWorld.h"

#include "estab/EstabVehicle.h"
#include "estab/EstabWeapon.h"
#include "forces/VectorVehicleTarget.h"

#include <gtest/gtest.h>

namespace
{
// Checks yes-or-no queries of a real unit and the bookkeeping of a list of vehicle targets. The
// fixture makes establishments and weapons in one ForceTestWorld, so that a unit gets just the
// arm, role and equipment a case needs, and the tests then compare the unit's answers. The two
// list tests use no fixture: they fill a VectorVehicleTarget by hand, then take entries or score
// them and look at where the entries ended up.
class ScenRealForceQueriesTest : public ::testing::Test
{
protected:
    EstabForce* NewEstab(std::int32_t arm, std::int32_t role)
    {
        auto* estab = new EstabForce();
        world.estabDatabase.AddObject(estab);
        estab->SetArm(arm);
        estab->SetRole(role);
        return estab;
    }

    // A weapon whose anti-personnel fire value at 100 m is the same for every
    // weapon made here.
    EstabWeapon* Weapon(bool mustDeploy)
    {
        EstabWeapon* weapon = world.builder.AddWeapon("test gun", kEstabWeaponSmallArm, kEstabFireAntiPersonnel, 1,
                                                      700, mustDeploy);
        EstabSampleBuilder::SetFireTable(*weapon, kEstabTableAntiPersonnel, nullptr, 0, CPodFloat(20), 0, 0,
                                         {{100, 1.0}, {500, 0.5}});
        return weapon;
    }

    ForceTestWorld world;
};

TEST_F(ScenRealForceQueriesTest, CapabilitiesAndRoles)
{
    ScenRealForce* battery = world.AddUnit(world.builder.GetArtilleryBattery());
    ScenRealForce* infantry = world.AddUnit(world.builder.GetInfantryBattalion());
    ScenRealForce* base = world.AddUnit(NewEstab(kEstabArmLogistics, kEstabRoleBase));
    // A unit without an establishment has nothing to look capabilities or roles up in, so its
    // queries must answer false and not follow the null pointer.
    ScenRealForce* orphan = world.AddUnit(nullptr);
    EXPECT_TRUE(battery->HasCapability(kEstabTaskBombard));
    EXPECT_FALSE(infantry->HasCapability(kEstabTaskBombard));
    EXPECT_FALSE(battery->HasCapability(27));
    EXPECT_FALSE(orphan->HasCapability(kEstabTaskMove));

    // The battery passes here as support although it is no base, so this query is wider than
    // IsBase below.
    EXPECT_TRUE(battery->IsAISupportOrBase());
    EXPECT_TRUE(base->IsAISupportOrBase());
    EXPECT_FALSE(infantry->IsAISupportOrBase());
    EXPECT_FALSE(orphan->IsAISupportOrBase());
    EXPECT_TRUE(base->IsBase());
    EXPECT_FALSE(battery->IsBase());

    infantry->SetReactionStatus(kScenReactionWithdrawing);
    EXPECT_TRUE(infantry->IsWithdrawing());
    infantry->SetReactionStatus(kScenReactionResting);
    EXPECT_FALSE(infantry->IsWithdrawing());
}

TEST_F(ScenRealForceQueriesTest, FireReliesOnDeployingFromFourTenthsOfTheWeaponsFireValue)
{
    struct Case
    {
        std::int32_t arm;
        int deployed;
        int free;
        bool relies;
    };
    // The arm can settle the answer before the share is asked: artillery relies on deploying with
    // 0 of 1, armour does not with 3 of 3. The others go by the share: 1 of 4 is 0.25 and fails, 2
    // of 5 is exactly 0.4 and passes. With no weapon there is no share, and the answer is false.
    const Case cases[] = {
        {kEstabArmArtillery, 0, 1, true}, {kEstabArmArmour, 3, 0, false}, {kEstabArmInfantry, 1, 3, false},
        {kEstabArmInfantry, 2, 3, true},  {kEstabArmInfantry, 2, 2, true},  {kEstabArmInfantry, 0, 0, false},
        {kEstabArmLogistics, 3, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.arm) + ": " + std::to_string(c.deployed) + " of " +
                     std::to_string(c.deployed + c.free));
        ScenRealForce* unit = world.AddUnit(NewEstab(c.arm, kEstabRoleLine));
        CPodVector<ScenUnitEquipment> equipment;
        // Counts do not weigh: each entry gives one value.
        for (int i = 0; i < c.deployed; ++i)
            equipment.emplace_back(Weapon(true), 1);
        // The count of 50 would show up if it weighed: 2 deployed at 1 against 3 free at 50 would
        // be 2 of 152, not 2 of 5.
        for (int i = 0; i < c.free; ++i)
            equipment.emplace_back(Weapon(false), 50);
        // The truck is no weapon and must leave the share alone; in the 0 of 0 case it is the
        // unit's whole equipment.
        equipment.emplace_back(world.builder.GetTruck(), 5);
        unit->SetEquipment(equipment);
        EXPECT_EQ(unit->ReliesOnDeployedWeapons(kEstabTableAntiPersonnel), c.relies);
    }
}
} // namespace

namespace
{
TEST(VectorVehicleTargetTest, TakingWeighsTheVehicleOnceAndRemovingClosesTheEntry)
{
    ForceTestWorld world;
    EstabVehicle* tank = world.builder.GetTank();
    EstabVehicle* truck = world.builder.GetTruck();
    VectorVehicleTarget targets;
    for (EstabVehicle* vehicle : {tank, truck, tank})
        targets.Append(VehicleTarget(vehicle));
    ASSERT_EQ(targets.GetOpenCount(), 3);
    ScenRealForce firer;

    // With false as the last argument the entry is marked, weighed and given its firer but stays
    // open, so the count remains 3.
    targets.Take(1, &firer, false);
    EXPECT_TRUE(targets[1].taken);
    EXPECT_EQ(targets[1].weight, VehicleTarget::kOtherWeight);
    EXPECT_EQ(targets[1].takenBy, &firer);
    EXPECT_EQ(targets.GetOpenCount(), 3);

    // Closing works by position: the tank taken at index 0 is afterwards found at index 2, just
    // behind the two open entries. An index kept from before a closing take may therefore name
    // another vehicle.
    targets.Take(0, &firer, true);
    EXPECT_EQ(targets.GetOpenCount(), 2);
    EXPECT_EQ(targets[2].vehicle.Get(), tank);
    EXPECT_EQ(targets[2].weight, VehicleTarget::kTankWeight);
    EXPECT_FALSE(targets[0].taken) << "the last open entry moved into the taken one's place";

    targets.Take(2, &firer, true); // closed already: nothing
    EXPECT_EQ(targets.GetOpenCount(), 2);
    // Index 0 can be taken again and again, because a still open entry moves into it until none is
    // left.
    targets.Take(0, &firer, true);
    targets.Take(0, &firer, true);
    EXPECT_TRUE(targets.NoneLeft());
}

TEST(VectorVehicleTargetTest, ScoringSharesOutTheCombinedScoresAndOrdersTheOpenEntriesLowestFirst)
{
    VectorVehicleTarget targets;
    const double threats[] = {1.0, 0.0, 0.5, 0.5};
    const double effects[] = {0.0, 1.0, 0.0, 0.0};
    for (int i = 0; i < 4; ++i) {
        VehicleTarget target;
        target.scores[2] = CPodFloat(threats[i]);
        target.scores[3] = CPodFloat(effects[i]);
        target.weight = i; // tells the entries apart
        targets.Append(target);
    }
    targets.Score();
    // Combined before sharing out: 0.8, 0.2, 0.4, 0.4 (sum 1.8).
    EXPECT_EQ(targets[0].weight, 1);
    // Entries 2 and 3 tie at 0.4 and keep the order they were appended in, behind the 0.2 of entry
    // 1 and ahead of the 0.8 of entry 0.
    EXPECT_EQ(targets[1].weight, 2);
    EXPECT_EQ(targets[2].weight, 3);
    EXPECT_EQ(targets[3].weight, 0);
    CPodFloat sum;
    for (int i = 0; i < 4; ++i)
        sum += targets[i].scores[VehicleTarget::kCombinedScore];
    EXPECT_NEAR(sum.ToDouble(), 1.0, 0.002);
}
} // namespace
